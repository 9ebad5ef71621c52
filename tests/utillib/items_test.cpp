/*
 * Tests the built-in web item table. Web_Item looks up a name, and m5102_GetSize must agree with
 * the size it finds. The first test walks every name and checks each item's opening bytes against
 * its kind. The second checks that m5102_GetDataX2 hands out an item's bytes as two letters each
 * and stops at the item's end.
 */
#include "m5102.h"
#include "webitems.h"

#include <gtest/gtest.h>
#include <string>

using namespace trv;

namespace {

// Room for two letters per byte plus one; the result is cut at the first NUL, so its length shows
// how many letters were written.
std::string letters_of(const std::string& name, int32_t count) {
    std::string out(2 * static_cast<std::size_t>(count > 0 ? count : 0) + 1, '#');
    m5102_GetDataX2(out.data(), name.c_str(), count);
    return out.substr(0, out.find('\0'));
}

} // namespace

TEST(WebItems, EveryNameOfTheTableIsServedWithItsShippedSize) {
    const char* names[] = {"/plus", "/kappa", "/minus", "/sun", "/box", "/snow", "/up", "/trffc09", "/caution",
                           "/w95mbx02", "/question", "/w95mbx04", "/bicycle", "/mail05a", "/cabinet", "/mail05b",
                           "/cdrom01", "/rocket", "/crdfle12", "/trash01", "/earth", "/sorry", "/files03b",
                           "/secur04", "/files04", "/secur05", "/files07", "/clip04", "/folder04", "/clip07",
                           "/folder06", "/graph14", "/folder06b", "/timer01", "/folder06b_plus", "/folder06bplus",
                           "/kamo", "/folder06b_minus", "/folder06bminus", "/kamo2", "/graph11", "/sunset",
                           "/hammer", "/toggledisp", "/handshak", "/pop_win", "/pop_win2", "/pop_win_left",
                           "/pop_win_right", "/form_center", "/a_href", "/a_menu"};
    for (const char* n : names) {
        const WebItem* item = Web_Item(n);
        ASSERT_NE(item, nullptr) << n;
        EXPECT_EQ(m5102_GetSize(n), static_cast<int32_t>(item->size)) << n;
        EXPECT_GT(item->size, 0u) << n;
        const std::string kind = item->kind;
        // GIF data must start "GIF8" and JPEG data FF D8; any other kind must be .js text.
        const std::string head(reinterpret_cast<const char*>(item->data), 4);
        if (kind == ".gif") {
            EXPECT_EQ(head, "GIF8") << n;
        } else if (kind == ".jpg") {
            EXPECT_EQ(head.substr(0, 2), "\xFF\xD8") << n;
        } else {
            EXPECT_EQ(kind, ".js") << n;
            std::string text(reinterpret_cast<const char*>(item->data), item->size);
            EXPECT_NE(text.find("function"), std::string::npos) << n;
            // The first LF must follow a CR directly.
            EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1) << n << ": CR LF line ends";
        }
    }
    // Both spellings of these names give the same size.
    EXPECT_EQ(m5102_GetSize("/folder06b_plus"), m5102_GetSize("/folder06bplus"));
    EXPECT_EQ(m5102_GetSize("/folder06b_minus"), m5102_GetSize("/folder06bminus"));
    EXPECT_EQ(m5102_GetSize("/Plus"), 0) << "names are compared with case";
    EXPECT_EQ(m5102_GetSize("plus"), 0);
}

TEST(WebItems, DataComesInLetterFormAndNeverPastTheItem) {
    const WebItem* item = Web_Item("/plus");
    ASSERT_NE(item, nullptr);
    // "GIF" is 0x47 0x49 0x46.
    EXPECT_EQ(letters_of("/plus", 3), "ehejeg");
    const auto size = static_cast<int32_t>(item->size);
    EXPECT_EQ(letters_of("/plus", size).size(), 2 * item->size);
    // Asking for 50 bytes more than the item holds still gives exactly twice its size in letters.
    EXPECT_EQ(letters_of("/plus", size + 50).size(), 2 * item->size);
    char untouched[8] = "same";
    // An unknown name returns 0 and leaves the buffer as it was.
    EXPECT_EQ(m5102_GetDataX2(untouched, "/nothing", 3), 0);
    EXPECT_STREQ(untouched, "same");
}
