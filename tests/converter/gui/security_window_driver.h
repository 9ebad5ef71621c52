#pragma once
// Lets the core open the real PDF security window inside an offscreen test,
// and finds that window while it waits for an answer.
#include "converter/gui/pop_pwd_pdf.h"
#include "converter/pdf_concat.h"

#include <QApplication>
#include <QWidget>
#include <cstdlib>

namespace pdf_test {

// The core opens windows only with a display; the widgets here stay offscreen.
class DisplayForTheCore {
public:
    DisplayForTheCore() {
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::setenv("DISPLAY", ":99", 1);
        trv::PdfSecurityWindow_Set(&trv::PdfSecurityWindow_Run);
    }
    ~DisplayForTheCore() {
        trv::PdfSecurityWindow_Set(nullptr);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::unsetenv("DISPLAY");
    }
    DisplayForTheCore(const DisplayForTheCore&) = delete;
    DisplayForTheCore& operator=(const DisplayForTheCore&) = delete;
};

// The security window on the screen, or nullptr.
inline trv::Pop_PWD_PDF* SecurityWindowShown() {
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* p = dynamic_cast<trv::Pop_PWD_PDF*>(t); p && p->isVisible()) return p;
    return nullptr;
}

} // namespace pdf_test
