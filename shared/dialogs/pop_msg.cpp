/*
 * Shows a message in a window whose caption counts down each second. Main sizes the window to the
 * longest line and starts the one-second timer. Tick lowers count_ on each timeout and hides the
 * window at zero. Modal calls wait in exec. Modeless calls wait in a nested event loop until the
 * timer stops.
 */
#include "shared/dialogs/pop_msg.h"

#include "shared/dialogs/forms.h"

#include <QApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

namespace trv {

Pop_msg::Pop_msg(QWidget* parent) : QDialog(parent), text_(new QLabel(this)), timer_(new QTimer(this)) {
    setObjectName("Pop_msg");
    text_->setObjectName("Text1");
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &Pop_msg::Tick);
    resize(Twips_ToPixels(this, 4500), Twips_ToPixels(this, 1000));
}

void Pop_msg::Main(const std::string& message, int seconds, bool modal, const std::string& caption) {
    const QString text = QString::fromStdString(message);
    // Lines are split only on CR LF, so a bare LF does not count as a line for sizing.
    const QStringList lines = text.split("\r\n");
    QString longest;
    for (const QString& l : lines)
        if (l.size() > longest.size()) longest = l;
    const int wanted = QFontMetrics(text_->font()).horizontalAdvance(longest) + Twips_ToPixels(this, 1000);
    const int width = std::max(this->width(), wanted);
    // Each line gets 250 twips. At 96 dpi that is 17 pixels, so three lines give a 51-pixel label
    // in an 84-pixel window.
    const int boxHeight = Twips_ToPixels(this, 250) * static_cast<int>(lines.size());
    text_->setGeometry(0, 0, width, boxHeight);
    resize(width, boxHeight + Twips_ToPixels(this, 500));
    Form_Center(this);
    // Hidden first so that exec opens it afresh as a modal window.
    if (modal && isVisible() && !(windowState() & Qt::WindowMinimized)) hide();

    setWindowTitle(QString::fromStdString(caption));
    text_->setText(QString(text).replace("\r\n", "\n"));
    count_ = seconds;
    // With zero or fewer seconds no countdown runs, and the window stays until it is closed or
    // hidden.
    if (seconds > 0) timer_->start();
    if (modal) {
        exec();
        return;
    }
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    show();
    // Once more on top shortly after showing: a window opened meanwhile may have covered it.
    QTimer::singleShot(200, this, [this] { raise(); });
    if (seconds > 0) {
        QEventLoop wait;
        connect(timer_, &QTimer::timeout, &wait, [&] {
            // Every timeout is checked, but the loop ends only after Tick has stopped the timer at
            // zero.
            if (!timer_->isActive()) wait.quit();
        });
        if (timer_->isActive()) wait.exec();
    }
}

void Pop_msg::Tick() {
    --count_;
    // Example: with 3 seconds, the caption shows 2, then 1, and the window hides on the third
    // tick.
    if (count_ > 0) {
        setWindowTitle(QString::number(count_));
        return;
    }
    timer_->stop();
    hide();
    if (isModal()) done(0);
}

void Pop_msg::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        timer_->stop();
        count_ = 0;
        // done ends a modal exec. The hide covers the modeless case.
        done(0);
        hide();
        return;
    }
    QDialog::keyPressEvent(e);
}

// A click hides the window but leaves the timer running, so a modeless Main keeps waiting until
// the count reaches zero.
void Pop_msg::mousePressEvent(QMouseEvent*) { hide(); }

} // namespace trv
