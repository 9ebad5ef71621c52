/*
 * Connects the platform clipboard hooks to Qt's clipboard once Clipboard_Install_Qt registers
 * get_text and set_text.
 */
#include "shared/dialogs/qt_ui.h"
#include "shared/platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace trv {

namespace {

QClipboard* clipboard() {
    // A core application with no GUI has no clipboard. In that case reading yields "" and writing
    // does nothing.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
    return QGuiApplication::clipboard();
}

std::string get_text() {
    QClipboard* c = clipboard();
    return c ? c->text().toStdString() : std::string();
}

void set_text(const std::string& text) {
    if (QClipboard* c = clipboard()) c->setText(QString::fromStdString(text));
}

} // namespace

void Clipboard_Install_Qt() { Clipboard_Hooks_Set({&get_text, &set_text}); }

} // namespace trv
