#include "shared/dialogs/forms.h"

#include "shared/dialogs/place_file.h"
#include "shared/platform/paths.h"
#include "shared/session/identity.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

namespace trv {

namespace {

int dpi(const QWidget* w) {
    int d = w ? w->logicalDpiX() : 96;
    return d > 0 ? d : 96;
}

QRect screen_of(const QWidget* w) {
    QScreen* s = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1280, 800);
}

bool settled(const QWidget* w) { return !(w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)); }

} // namespace

int Twips_ToPixels(const QWidget* w, int twips) { return (twips * dpi(w) + 720) / 1440; }
int Pixels_ToTwips(const QWidget* w, int pixels) { return pixels * 1440 / dpi(w); }

void Form_Center(QWidget* w) {
    if (!w || !settled(w)) return;
    QRect s = screen_of(w);
    w->move(s.center() - QPoint(w->frameGeometry().width() / 2, w->frameGeometry().height() / 2));
}

void Form_Place(QWidget* w, const QWidget* owner) {
    if (!w || !owner || !settled(w) || (owner->windowState() & Qt::WindowMinimized)) return;
    QRect o = owner->frameGeometry();
    w->move(o.center() - QPoint(w->frameGeometry().width() / 2, w->frameGeometry().height() / 2));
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
