/*
 * Without a display the clipboard holds nothing: text that is set reads back as empty.
 */
#include "shared/platform/clipboard.h"

#include <gtest/gtest.h>

using namespace trv;

TEST(Clipboard, EmptyWithoutADisplay) {
    Clipboard_SetText("K3335|x.pdf");
    EXPECT_EQ(Clipboard_GetText(), "");
}
