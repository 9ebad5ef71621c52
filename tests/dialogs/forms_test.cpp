// Helpers of every window: placement over the owner and on the screen, the
// status line shown whole, list selection.
#include "shared/dialogs/forms.h"

#include "dialog_fixture.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

QRect screen_area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// A dialog laid out by its layout and never resized by hand: its size is
// known only once it is laid out, as with the windows that opened with
// their corner at the centre.
std::unique_ptr<QDialog> laid_out_dialog(QWidget* owner, int rows) {
    auto d = std::make_unique<QDialog>(owner);
    auto* grid = new QGridLayout(d.get());
    for (int i = 0; i < rows; ++i) {
        grid->addWidget(new QLabel(QString("項目 %1").arg(i), d.get()), i, 0);
        grid->addWidget(new QLineEdit(d.get()), i, 1);
    }
    grid->addWidget(new QPushButton("戻る", d.get()), rows, 1);
    return d;
}

bool near(QPoint a, QPoint b, int by = 2) { return (a - b).manhattanLength() <= by; }

TEST_F(Dialogs, CentredOnTheScreenBySizeItShowsWith) {
    auto d = laid_out_dialog(nullptr, 6);
    trv::Form_Center(d.get());
    d->show();
    // With no window shown before it there is no frame to go by: off by the frame at most.
    const int by = 2 + (d->frameGeometry().width() - d->width()) + (d->frameGeometry().height() - d->height()) / 2;
    EXPECT_TRUE(near(d->frameGeometry().center(), screen_area().center(), by))
        << d->frameGeometry().center().x() << "," << d->frameGeometry().center().y();
}

// The owner at the middle and at each edge and corner of the screen: the
// window is centred over it where there is room and always whole on the screen.
TEST_F(Dialogs, PlacedOverItsOwnerAndKeptWholeOnTheScreen) {
    const QRect a = screen_area();
    QWidget owner;
    owner.resize(420, 90);
    owner.show();
    const QSize o = owner.frameGeometry().size();
    struct Case {
        const char* where;
        QPoint at;  // the owner's frame corner
        bool room;  // the window fits centred over it
    } cases[] = {
        {"middle", a.center() - QPoint(o.width() / 2, o.height() / 2), true},
        {"left edge", {a.left(), a.center().y()}, false},
        {"right edge", {a.right() + 1 - o.width(), a.center().y()}, false},
        {"top edge", {a.center().x() - o.width() / 2, a.top()}, false},
        {"bottom edge", {a.center().x() - o.width() / 2, a.bottom() + 1 - o.height()}, false},
        {"bottom right, half off", a.bottomRight() - QPoint(o.width() / 2, o.height() / 2), false},
        {"top left, half off", a.topLeft() - QPoint(o.width() / 2, o.height() / 2), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        owner.move(c.at);
        QCoreApplication::processEvents();
        auto d = laid_out_dialog(&owner, 8);
        trv::Form_Place(d.get(), &owner);
        d->show();
        const QRect f = d->frameGeometry();
        EXPECT_TRUE(a.contains(f)) << f.x() << "," << f.y() << " " << f.width() << "x" << f.height();
        EXPECT_GT(f.width(), 100) << "placed by the size it shows with";
        if (c.room) {
            EXPECT_TRUE(near(f.center(), owner.frameGeometry().center()));
        }
        // The centre over the owner where the screen lets it be: along an
        // edge the other direction stays centred.
        if (std::string(c.where) == "left edge" || std::string(c.where) == "right edge") {
            EXPECT_LE(std::abs(f.center().y() - owner.frameGeometry().center().y()), 1);
        }
        if (std::string(c.where) == "top edge" || std::string(c.where) == "bottom edge") {
            EXPECT_LE(std::abs(f.center().x() - owner.frameGeometry().center().x()), 1);
        }
    }

    // A window larger than the screen keeps its corner, and title bar, on it.
    auto big = laid_out_dialog(&owner, 1);
    big->resize(a.width() + 200, a.height() + 200);
    trv::Form_Place(big.get(), &owner);
    EXPECT_EQ(big->pos(), a.topLeft());

    // A minimised owner leaves the window where it is.
    owner.showMinimized();
    auto d = laid_out_dialog(&owner, 2);
    d->move(7, 9);
    trv::Form_Place(d.get(), &owner);
    EXPECT_EQ(d->pos(), QPoint(7, 9));
}

TEST_F(Dialogs, StatusLineShownWholeByWideningItsWindow) {
    QDialog d;
    auto* lay = new QGridLayout(&d);
    lay->addWidget(new QPushButton("閉", &d), 0, 0);
    auto* bar = new QStatusBar(&d);
    lay->addWidget(bar, 1, 0);
    d.adjustSize();
    d.setFixedSize(d.size());
    const int narrow = d.width();
    const std::string longLine = "Clip = /home/yamada/TRV/USERS/yamada/PdfWriter/四半期報告書-2.PDF 1,234,567";
    trv::Status_Show(bar, longLine);
    EXPECT_EQ(bar->currentMessage().toStdString(), longLine);
    EXPECT_GT(d.width(), narrow);
    EXPECT_EQ(d.minimumWidth(), d.maximumWidth()) << "a fixed window stays fixed, only wider";
    d.show();
    EXPECT_GE(bar->width(), bar->fontMetrics().horizontalAdvance(bar->currentMessage()));

    // Longer than the screen: as wide as the screen, the middle shortened, the whole line as the tip.
    const std::string endless = "Clip = /" + std::string(600, 'x') + "/end.PDF 1";
    trv::Status_Show(bar, endless);
    EXPECT_LE(d.frameGeometry().width(), screen_area().width());
    EXPECT_TRUE(screen_area().contains(d.frameGeometry()));
    const QString shown = bar->currentMessage();
    EXPECT_TRUE(shown.startsWith("Clip = /xxx") && shown.endsWith("end.PDF 1") && shown.contains(QChar(0x2026)))
        << shown.toStdString();
    EXPECT_EQ(bar->toolTip().toStdString(), endless);
}

TEST_F(Dialogs, ComboSelectTakesTheEqualEntryElseTheFirst) {
    QComboBox c;
    c.addItems({"PDF", "TIF"});
    trv::Combo_Select(&c, "TIF");
    EXPECT_EQ(c.currentText(), "TIF");
    trv::Combo_Select(&c, "XYZ");
    EXPECT_EQ(c.currentText(), "PDF");
    c.setEditable(true);
    trv::Combo_Select(&c, "XYZ");
    EXPECT_EQ(c.currentText(), "XYZ");
}

} // namespace
