#pragma once
// A label that acts on a click or a double click, as the mail windows'
// starred labels do.
#include <QLabel>
#include <functional>

namespace trv {

class ClickLabel : public QLabel {
public:
    ClickLabel(const char* text, QWidget* parent, std::function<void()> click, bool doubleClick = false)
        : QLabel(text, parent), click_(std::move(click)), double_(doubleClick) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent*) override {
        if (!double_) click_();
    }
    void mouseDoubleClickEvent(QMouseEvent*) override {
        if (double_) click_();
    }

private:
    std::function<void()> click_;
    bool double_;
};

} // namespace trv
