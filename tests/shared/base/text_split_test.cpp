/*
 * Tests the splitters. Str_Split2 splits at an exact separator, resizes the array to the pieces
 * and returns their number, or 0 for an empty text. Str_Split splits at any of several characters,
 * drops empty pieces and returns the count through its limit argument. It keeps a larger array but
 * clears the old entries. CSV_Split reads comma fields with quotes.
 */
#include "shared/base/text_split.h"
#include "shared/base/variant.h"

#include <gtest/gtest.h>

using namespace trv;

namespace {
using V = std::vector<std::string>;
} // namespace

TEST(TextSplit, Split2PiecesAndCounts) {
    struct Case {
        std::string text, sep;
        int count;
        V arr;
    } cases[] = {
        {"a/b/", "/", 3, {"a", "b", ""}},
        {"abc", "/", 1, {"abc"}},
        {"", "/", 0, {""}},
        {"l1\r\nl2", "\r\n", 2, {"l1", "l2"}},
        {"aXbxc", "x", 2, {"aXb", "c"}},   // the count uses an exact search
        {"aXb", "x", 1, {"aXb"}},
    };
    for (const auto& c : cases) {
        // The array starts with stale entries to show that it is replaced, not appended to.
        V arr = {"old", "old"};
        EXPECT_EQ(Str_Split2(arr, c.text, c.sep), c.count) << c.text;
        EXPECT_EQ(arr, c.arr) << c.text;
        EXPECT_EQ(Str_Split2(c.text, c.sep), c.arr) << c.text;
    }
    // The variant is reset right after the call, so it never stays set for the checks or for later
    // tests.
    Lib_Variant_Set(LibVariant::Mailer);
    V arr = {"old"};
    int n = Str_Split2(arr, "", "/");
    Lib_Variant_Reset();
    EXPECT_EQ(n, 0);
    EXPECT_EQ(arr, V{"old"}) << "the mail sender's form leaves the array for an empty text";
}

TEST(TextSplit, SplitAtSeveralCharactersAndCsvFields) {
    V arr = {"x", "x", "x", "x", "x"};
    int limit = 5;
    Str_Split(arr, limit, "  a  b,c\r\nd ", " ,\r\n");
    // Four pieces come from "a", "b", "c" and "d". The runs of separators give no empty pieces,
    // and the fifth slot is cleared.
    EXPECT_EQ(limit, 4);
    EXPECT_EQ(arr, (V{"a", "b", "c", "d", ""})) << "old elements cleared, array kept";
    limit = 0;
    Str_Split(arr, limit, "a, b", ", ");
    EXPECT_EQ(limit, 2);
    EXPECT_EQ(arr, (V{"a", "b"}));

    struct Case {
        std::string line;
        V fields;
    } cases[] = {
        {"a,b,,c", {"a", "b", "", "c"}},
        {"\"x,y\"tail,z", {"x,y", "z"}},
        {"\"open,end", {"open,end"}},
        {"a,", {"a", ""}},
        {"", {}},
    };
    // A quoted field keeps its commas, and text after the closing quote up to the next comma is
    // dropped. An unclosed quote runs to the end, and an empty line gives no fields.
    for (const auto& c : cases) {
        V f;
        EXPECT_EQ(CSV_Split(f, c.line), static_cast<int>(c.fields.size())) << c.line;
        EXPECT_EQ(f, c.fields) << c.line;
    }
}
