/*
 * Tests the search helpers. Str_Replace works in folding and exact modes, sets a found flag and
 * stores its result back. Str_GetTag takes the text between two markers matched in any case and
 * reports where it stopped, so a loop can walk repeated tags. Str_GetTag_Bin is its exact form.
 * Str_CutTags removes marked spans. The NUL and tail helpers are checked last.
 */
#include "shared/base/text_search.h"

#include <gtest/gtest.h>

using namespace trv;

TEST(TextSearch, ReplaceInBothCompareModes) {
    struct Case {
        std::string text, find, rep;
        int mode;
        std::string out;
        int found;
    } cases[] = {
        {"aAbA", "a", "-", kCompareText, "--b-", 1},
        {"aAbA", "a", "-", kCompareBinary, "-AbA", 1},
        {"ＡＢａ", "ａ", "x", kCompareText, "xＢx", 1},   // full-width letters fold too
        {"Ärger är", "ä", "ae", kCompareText, "aerger aer", 1},
        {"abc", "z", "y", kCompareText, "abc", 0},
        {"abc", "", "y", kCompareText, "abc", 0},
        {"aaa", "aa", "b", kCompareBinary, "ba", 1},
        {"a-b-c", "-", "--", kCompareBinary, "a--b--c", 1}, // the replacement holds the pattern
    };
    for (auto c : cases) {
        // found starts at -1 so the test can tell that it was set to 0 as well as to 1.
        int found = -1;
        std::string text = c.text;
        // "aaa" with "aa" gives "ba": the scan resumes after each replaced piece, so matches do
        // not overlap and a replacement is not searched again.
        EXPECT_EQ(Str_Replace(text, c.find, c.rep, found, c.mode), c.out) << c.text << " " << c.mode;
        EXPECT_EQ(text, c.out) << "stored back";
        EXPECT_EQ(found, c.found) << c.text;
    }
    EXPECT_EQ(Str_Replace("aAbA", "a", "-"), "-AbA") << "the short form compares exactly";
}

TEST(TextSearch, GetTagFindsMarkersInAnyCaseAndReportsPositions) {
    int endpos = 0;
    EXPECT_EQ(Str_GetTag("x<DATE>2020</DATE>y", "<date>", "</date>", 1, endpos), "2020");
    // Positions are 1-based. "x<DATE>2020" is 11 characters, so the end marker starts at 12.
    EXPECT_EQ(endpos, 12);
    EXPECT_EQ(Str_GetTag("x<A>val</A>y", "<A>", "</A>"), "val");
    EXPECT_EQ(Str_GetTag("<a></a>", "<a>", "</a>"), "") << "nothing between";
    EXPECT_EQ(Str_GetTag("x<A>val", "<A>", "</A>"), "");
    EXPECT_EQ(Str_GetTag("", "<A>", "</A>"), "");
    EXPECT_EQ(Str_GetTag("abc=rest", "=", "", 1, endpos), "rest");
    // With an empty end marker the value runs to the end of the text, and endpos comes back as 5,
    // where the value begins.
    EXPECT_EQ(endpos, 5);
    EXPECT_EQ(Str_GetTag("k1=v1;k2=v2;", "", ";"), "k1=v1") << "empty start marker means the start";
    // Walking a text: the next search starts at the end marker of the last.
    std::string t = "<b>1</b><b>2</b>";
    endpos = 0;
    EXPECT_EQ(Str_GetTag(t, "<b>", "</b>", 1, endpos), "1");
    // The first call sets endpos to 5, where the first "</b>" starts, so the second search begins
    // there and finds the second "<b>".
    EXPECT_EQ(Str_GetTag(t, "<b>", "</b>", endpos, endpos), "2");

    EXPECT_EQ(Str_GetTag_Bin("x<A>val", "<A>", "</A>"), "val") << "rest without end marker";
    EXPECT_EQ(Str_GetTag_Bin("x<a>val</a>", "<A>", "</A>"), "") << "exact search";

    // An unclosed start marker cuts to the end, so "<!--open" goes, while the '-' between the
    // second comment and 'c' stays.
    std::string cut = "a<!--x-->b<!--Y-->-c<!--open";
    Str_CutTags(cut, "<!--", "-->");
    EXPECT_EQ(cut, "ab-c");
    cut = "p<SCRIPT>x</script>q";
    // Lower-case markers remove "<SCRIPT>…</script>", so the cut also matches in any case.
    Str_CutTags(cut, "<script>", "</script>");
    EXPECT_EQ(cut, "pq");
}

TEST(TextSearch, NulsAndTails) {
    // The NUL bytes are removed, not treated as an end, and the spaces are trimmed: 7 bytes in,
    // "abc" out.
    EXPECT_EQ(Str_CutNull(std::string(" ab\0c \0", 7)), "abc");
    EXPECT_EQ(Str_AddLast("dir", "/"), "dir/");
    EXPECT_EQ(Str_AddLast("dir/", "/"), "dir/");
    // An empty string gets no separator added.
    EXPECT_EQ(Str_AddLast("", "/"), "");
}
