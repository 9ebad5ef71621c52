/*
 * Asks a YES/NO/X question that can answer itself. Main sizes the box to the message, picks the
 * preset answer and its default button, and then runs the dialog modally. When seconds is
 * positive, a one-second timer calls Tick, which counts down in the caption and gives the preset
 * answer once the count drops below zero. Every way out (a button, Y, N, Escape, the timer) goes
 * through answer, which stops the timer, stores the reply and ends exec. A close from the title
 * bar stores "X".
 */
#include "shared/dialogs/pop_yesno.h"

#include "shared/dialogs/forms.h"

#include <QCloseEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace trv {

POP_YESNO::POP_YESNO(QWidget* parent)
    : QDialog(parent), text_(new QLabel(this)), yes_(new QPushButton("YES", this)),
      no_(new QPushButton("NO", this)), x_(new QPushButton("X", this)), timer_(new QTimer(this)) {
    setObjectName("POP_YESNO");
    yes_->setObjectName("YES");
    no_->setObjectName("NO");
    x_->setObjectName("X");
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    connect(yes_, &QPushButton::clicked, this, [this] { answer("YES"); });
    connect(no_, &QPushButton::clicked, this, [this] { answer("NO"); });
    connect(x_, &QPushButton::clicked, this, [this] { answer("X"); });
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &POP_YESNO::Tick);
    resize(Twips_ToPixels(this, 4800), Twips_ToPixels(this, 1300));
}

std::string POP_YESNO::Main(QWidget* owner, const std::string& message, const std::string& defaultAnswer,
                            int seconds, bool) {
    const QString text = QString::fromStdString(message);
    text_->setText(text);
    int width = this->width();
    // The box is the text's width plus a 2000-twip margin; with no text it keeps the constructor's
    // width.
    if (!text.isEmpty()) width = QFontMetrics(text_->font()).horizontalAdvance(text) + Twips_ToPixels(this, 2000);
    const int bw = Twips_ToPixels(this, 1000), bh = Twips_ToPixels(this, 400), mid = width / 2;
    const int row = Twips_ToPixels(this, 600);
    resize(width, row + bh + Twips_ToPixels(this, 200));
    text_->setGeometry(0, Twips_ToPixels(this, 120), width, Twips_ToPixels(this, 360));
    text_->setAlignment(Qt::AlignCenter);
    // The three buttons touch, centred on mid: with width 400 and bw 100, mid is 200 and YES spans
    // 50–150, NO 150–250, X 250–350.
    yes_->setGeometry(mid - bw * 3 / 2, row, bw, bh);
    no_->setGeometry(mid - bw / 2, row, bw, bh);
    x_->setGeometry(mid + bw / 2, row, bw, bh);
    Form_Place(this, owner);

    // Any other default, such as "X", stays as given: no button becomes default and the timer
    // returns it as it is.
    preset_ = defaultAnswer == "OK" ? std::string("YES") : defaultAnswer;
    if (preset_.empty() || preset_ == "YES") {
        preset_ = "YES";
        yes_->setDefault(true);
        no_->setFocusPolicy(Qt::NoFocus);
        yes_->setFocus();
        QCursor::setPos(yes_->mapToGlobal(yes_->rect().center()));
    } else {
        no_->setDefault(preset_ == "NO");
        setFocus();
    }
    // Cleared so that closeEvent can tell whether this run has an answer yet.
    answer_.clear();
    count_ = seconds;
    // Seconds of 0 or below start no timer: the box waits for the user.
    if (seconds > 0) timer_->start();
    exec();
    timer_->stop();
    return answer_;
}

void POP_YESNO::Tick() {
    // With seconds 3 the caption shows 2, 1, 0, then -1, so the preset is given on the fourth
    // tick.
    --count_;
    setWindowTitle(QString::number(count_));
    if (count_ < 0) answer(preset_);
}

void POP_YESNO::answer(const std::string& a) {
    timer_->stop();
    answer_ = a;
    done(0);
}

void POP_YESNO::keyPressEvent(QKeyEvent* e) {
    // Only a bare Y or N answers. Escape answers "X" with any modifier and is handled before
    // QDialog's own Escape handling.
    if (e->modifiers() == Qt::NoModifier && e->key() == Qt::Key_Y) return answer("YES");
    if (e->modifiers() == Qt::NoModifier && e->key() == Qt::Key_N) return answer("NO");
    if (e->key() == Qt::Key_Escape) return answer("X");
    QDialog::keyPressEvent(e);
}

void POP_YESNO::closeEvent(QCloseEvent* e) {
    if (answer_.empty()) answer_ = "X";
    QDialog::closeEvent(e);
}

} // namespace trv
