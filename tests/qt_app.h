#pragma once
// One QApplication for a widget test executable (offscreen, set by the test's ENVIRONMENT).
#include <QApplication>

namespace trv_test {

inline void EnsureQtApp() {
    if (QApplication::instance()) return;
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

// As a test fixture's first member: the application exists before its widgets.
struct QtApp {
    QtApp() { EnsureQtApp(); }
};

} // namespace trv_test
