#include "shared/platform/clipboard.h"

#include "shared/ui.h"

#include <QClipboard>
#include <QGuiApplication>

namespace trv {

// The clipboard belongs to the window system: only a running Qt application
// with a real display can reach it.
static QClipboard* clipboard() {
    if (!Has_Display()) return nullptr;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
    return QGuiApplication::clipboard();
}

std::string Clipboard_GetText() {
    QClipboard* c = clipboard();
    return c ? c->text().toStdString() : std::string();
}

void Clipboard_SetText(const std::string& text) {
    if (QClipboard* c = clipboard()) c->setText(QString::fromStdString(text));
}

} // namespace trv
