#include "shared/dialogs/qt_ui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QRadioButton>

namespace trv {

namespace {

// Enter and Return on a focused push or tool button press it, as Space does;
// Qt itself reacts to them only on a dialog's default buttons. Check boxes
// and radio buttons keep Space alone.
class EnterPresses : public QObject {
protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
        if (k->modifiers() & ~Qt::KeypadModifier) return false;
        auto* b = qobject_cast<QAbstractButton*>(o);
        if (!b || qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) return false;
        // Keys reach a button only while it has the focus.
        if (!b->isEnabled() || k->isAutoRepeat()) return false;
        b->click();
        return true;
    }
};

} // namespace

void Enter_Presses_Buttons() {
    static EnterPresses* filter = nullptr;
    if (filter || !qApp) return;
    filter = new EnterPresses;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}

} // namespace trv
