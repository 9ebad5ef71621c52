#include "shared/dialogs/forms.h"

#include "shared/base/variant.h"
#include "shared/dialogs/place_file.h"
#include "shared/platform/paths.h"
#include "shared/session/identity.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QStatusBar>
#include <QWidget>

namespace trv {

namespace {

int dpi(const QWidget* w) {
    int d = w ? w->logicalDpiX() : 96;
    return d > 0 ? d : 96;
}

QRect screen_area(QScreen* s) { return s ? s->availableGeometry() : QRect(0, 0, 1280, 800); }

QRect screen_of(const QWidget* w) {
    return screen_area(w && w->screen() ? w->screen() : QGuiApplication::primaryScreen());
}

bool settled(const QWidget* w) { return !(w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)); }

// The window manager's frame around a window (title bar, borders).
QMargins frame_margins(const QWidget* w) {
    const QRect f = w->frameGeometry(), g = w->geometry();
    return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
}

// A window not shown yet has no frame: the frame of its owner, or of any
// window already shown, stands in for the one it is going to get.
QMargins expected_frame(const QWidget* w, const QWidget* owner) {
    if (w->isVisible()) return frame_margins(w);
    if (owner && owner->isVisible()) return frame_margins(owner);
    for (const QWidget* t : QApplication::topLevelWidgets())
        if (t != w && t->isVisible() && t->isWindow() && !(t->windowType() == Qt::Popup || t->windowType() == Qt::ToolTip))
            return frame_margins(t);
    return {};
}

// Lays out a window that has not been shown yet, as showing it would, so
// that it is placed by the size it is going to have.
void settle_size(QWidget* w) {
    if (w->isVisible()) return;
    w->ensurePolished();
    if (w->layout()) w->layout()->activate();
    if (!w->testAttribute(Qt::WA_Resized)) w->adjustSize();
}

// Puts the window's frame centred on `centre`, then pulls it back whole
// into `area`; a window larger than the area keeps its top-left corner (and
// so its title bar) on it.
void put_centred(QWidget* w, QPoint centre, const QRect& area, const QMargins& frame) {
    settle_size(w);
    QRect r(QPoint(0, 0), w->size().grownBy(frame));
    r.moveCenter(centre);
    if (r.right() > area.right()) r.moveRight(area.right());
    if (r.bottom() > area.bottom()) r.moveBottom(area.bottom());
    if (r.left() < area.left()) r.moveLeft(area.left());
    if (r.top() < area.top()) r.moveTop(area.top());
    w->move(r.topLeft());
}

// The window that owns `w`: its parent's window, when that is shown.
const QWidget* owner_of(const QWidget* w) {
    const QWidget* p = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    return p && p->isVisible() ? p : nullptr;
}

} // namespace

int Twips_ToPixels(const QWidget* w, int twips) { return (twips * dpi(w) + 720) / 1440; }
int Pixels_ToTwips(const QWidget* w, int pixels) { return pixels * 1440 / dpi(w); }

void Form_Center(QWidget* w) {
    if (!w || !settled(w)) return;
    const QWidget* owner = owner_of(w);
    const QRect area = owner ? screen_of(owner) : screen_of(w);
    put_centred(w, area.center(), area, expected_frame(w, owner));
}

void Form_Place(QWidget* w, const QWidget* owner) {
    if (!w || !settled(w)) return;
    const QWidget* o = owner ? owner->window() : nullptr;
    if (!o || !o->isVisible()) {
        Form_Center(w);
        return;
    }
    if (o->windowState() & Qt::WindowMinimized) return;
    put_centred(w, o->frameGeometry().center(), screen_of(o), expected_frame(w, o));
}

void Status_Show(QStatusBar* bar, const std::string& text) {
    if (!bar) return;
    QString t = QString::fromStdString(text);
    QWidget* w = bar->window();
    // The bar draws its message inside a small margin of its own.
    const int margin = Twips_ToPixels(bar, 300);
    const int need = bar->fontMetrics().horizontalAdvance(t) + margin;
    // A window not shown yet is laid out first, so that the bar has its width.
    settle_size(w);
    if (!w->isVisible() && w->layout()) {
        w->layout()->invalidate();
        w->layout()->activate();
    }
    int room = bar->width();
    if (need > room && settled(w)) {
        const QRect area = screen_of(w);
        const QMargins frame = expected_frame(w, owner_of(w));
        const int widest = area.width() - frame.left() - frame.right();
        const int width = std::min(w->width() + need - room, widest);
        if (width > w->width()) {
            room += width - w->width();
            if (w->minimumWidth() == w->maximumWidth()) w->setFixedWidth(width);
            else w->resize(width, w->height());
            if (w->isVisible() && w->x() + width + frame.left() + frame.right() > area.right() + 1)
                w->move(std::max(area.left(), area.right() + 1 - width - frame.left() - frame.right()), w->y());
        }
    }
    bar->setToolTip({});
    if (need > room) {
        bar->setToolTip(t);
        t = bar->fontMetrics().elidedText(t, Qt::ElideMiddle, room - margin);
    }
    bar->showMessage(t);
}

Buttons Notice_Buttons() {
    return Lib_Variant() == LibVariant::Mailer ? Buttons::Ok : Buttons::YesNo;
}

void Combo_Select(QComboBox* c, const std::string& text) {
    if (!c) return;
    const QString t = QString::fromStdString(text);
    const int i = c->findText(t, Qt::MatchExactly | Qt::MatchCaseSensitive);
    c->setCurrentIndex(i >= 0 ? i : (c->count() > 0 ? 0 : -1));
    if (c->isEditable()) c->setEditText(t);
}

void Text_SelectAll(QLineEdit* box) {
    if (box) box->selectAll();
}

std::string Place_DefaultPath() { return Trv_Folders().user + Program_Name() + ".win"; }

bool Place_Restore(QWidget* w, const std::string& path, bool sizeable) {
    WinPlace stored;
    if (!w || !Place_Read(path, stored)) return false;
    const QRect s = screen_of(w);
    const WinPlace now{Pixels_ToTwips(w, w->y()), Pixels_ToTwips(w, w->x()), Pixels_ToTwips(w, w->height()),
                       Pixels_ToTwips(w, w->width())};
    const WinPlace p = Place_Fit(stored, now, sizeable, Pixels_ToTwips(w, s.right() + 1),
                                 Pixels_ToTwips(w, s.bottom() + 1));
    if (sizeable) w->resize(Twips_ToPixels(w, p.width), w->height());
    w->move(Twips_ToPixels(w, p.left), Twips_ToPixels(w, p.top));
    return true;
}

void Place_Save(const QWidget* w, const std::string& path) {
    if (!w || (w->windowState() & Qt::WindowMinimized)) return;
    const WinPlace p{Pixels_ToTwips(w, w->y()), Pixels_ToTwips(w, w->x()), Pixels_ToTwips(w, w->height()),
                     Pixels_ToTwips(w, w->width())};
    (void)Place_Write(path, p);
}

} // namespace trv

#include <QToolButton>

namespace trv {

QToolButton* Ime_Label(QWidget* parent, QWidget* box, bool kanji) {
    auto* b = new QToolButton(parent);
    b->setObjectName("IME");
    b->setAutoRaise(true);
    auto apply = [b, box](bool k) {
        b->setText(k ? QStringLiteral("漢") : QStringLiteral("ANK"));
        box->setInputMethodHints(k ? Qt::ImhNone : Qt::ImhLatinOnly);
        box->setAttribute(Qt::WA_InputMethodEnabled, k);
    };
    apply(kanji);
    QObject::connect(b, &QToolButton::clicked, b, [b, apply] { apply(b->text() != QStringLiteral("漢")); });
    return b;
}

} // namespace trv
