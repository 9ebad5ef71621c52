// Helpers of every window: list selection.
#include "shared/dialogs/forms.h"

#include "dialog_fixture.h"

#include <QComboBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Combo_Select picks the entry equal to the text, or the first entry when none matches. An
// editable box takes the unknown text as its own.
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
