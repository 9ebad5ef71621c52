// Entry of a program's windows module: the Qt application around the body.
#include "shared/app.h"
#include "shared/dialogs/qt_ui.h"

#include <QApplication>
#include <QLocale>

extern "C" __attribute__((visibility("default"))) int trv_gui_run(int argc, char** argv, trv::AppBody body) {
    QApplication app(argc, argv);
    trv::Qt_Texts_Install(QLocale::system());
    trv::Enter_Presses_Buttons();
    trv::Ui_Install_Windows();
    return body(argc, argv);
}
