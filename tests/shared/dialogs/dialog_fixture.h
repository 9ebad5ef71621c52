#pragma once
// Shared by the dialogs' tests: modal windows are answered from the event
// loop they run, and countdowns are driven tick by tick, never by the clock.
#include "qt_app.h"
#include "test_util.h"

#include <QApplication>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

// Runs `act` once the next modal window's event loop is running.
inline void when_shown(std::function<void()> act) { QTimer::singleShot(0, qApp, std::move(act)); }

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override { trv_test::EnsureQtApp(); }
};
