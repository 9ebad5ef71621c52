/*
 * Tests HTML escaping, which widens half-width kana on the way, and the BR form for line breaks.
 * Also covers mail links built around an address found in a text, and Str_ChgHtml_Reverse, which
 * highlights exact matches of a word outside tags and works on CP932 bytes.
 */
#include "shared/base/codepage.h"
#include "shared/base/html_text.h"

#include <gtest/gtest.h>

using namespace trv;

TEST(HtmlText, EscapingLinksAndHighlights) {
    std::string h = "<a href=\"x\">&ｶﾞ";
    EXPECT_EQ(Html_Escape(h), "&lt;a href=&quot;x&quot;&gt;&amp;ガ");
    EXPECT_EQ(Html_Escape_BR("a\r\nb<"), "a<BR>b&lt;");

    EXPECT_EQ(Mail_Link("no address"), "");
    EXPECT_EQ(Mail_Link("a@b.jp"), "<A href=\"mailto:a@b.jp\">a@b.jp</A>");
    EXPECT_EQ(Mail_Link("Name <a@b.jp> x"), "Name <<A href=\"mailto:a@b.jp\">a@b.jp</A>> x");

    std::string out;
    Str_ChgHtml_Reverse(out, "<p class=\"Word\">a Word, WORD</p>", "Word");
    EXPECT_EQ(out, "<p class=\"Word\">a <SPAN STYLE=\"BACKGROUND:Blue\"><FONT color=\"white\">Word"
                   "</FONT></SPAN>, WORD</p>");
    Str_ChgHtml_Reverse(out, Ansi_FromUtf8("<b>日本語</b>"), "本");
    EXPECT_EQ(Ansi_ToUtf8(out), "<b>日<SPAN STYLE=\"BACKGROUND:Blue\"><FONT color=\"white\">本</FONT></SPAN>語</b>");
    // A search word made only of spaces gives an empty result.
    Str_ChgHtml_Reverse(out, "<b>x</b>", "  ");
    EXPECT_EQ(out, "");
}
