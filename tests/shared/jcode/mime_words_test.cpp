// Encoded words of header text and the charset names mailers write.
#include "shared/jcode/jcode.h"

#include <gtest/gtest.h>

namespace {

TEST(MimeWords, EachWordDecodedOnItsOwn) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        // ISO-2022-JP words, the first ending in "=" padding: nothing is cut.
        {"=?ISO-2022-JP?B?GyRCIVo4K0BRIVsjMiMwIzIjNEcvRVkbKEIgGyRCOGY4K0BRPXEbKEI=?= "
         "=?ISO-2022-JP?B?GyRCJE5Bd0lVJEskRCQkJEYbKEI=?=",
         "【見積】２０２４年度 御見積書の送付について"},
        // UTF-8 words with padding, and a character cut between two words.
        {"=?UTF-8?B?5pel5pys6Kqe44Go?= =?UTF-8?B?RW5nbGlzaA==?= =?utf-8?b?44GM5re3?= =?utf-8?b?5Zyo?=",
         "日本語とEnglishが混在"},
        {"=?UTF-8?B?5pel5pys6Kqe44E=?= =?UTF-8?B?qEVuZ2xpc2g=?=", "日本語とEnglish"},
        {"Re: =?utf-8?Q?caf=C3=A9_au_lait?= and more", "Re: café au lait and more"},
        {"=?utf-8*ja?B?5pel5pys?=", "日本"},
        {"=?ks_c_5601-1987?B?vsiz58fPvLy/5A==?=", "안녕하세요"},
        {"=?x-sjis?B?k/qWe4zq?=", "日本語"},
        // Not words: kept as they stand.
        {"a =?utf-8?X?abc?= b", "a =?utf-8?X?abc?= b"},
        {"=?utf-8?B?broken", "=?utf-8?B?broken"},
        {"plain text  with  blanks", "plain text  with  blanks"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(trv::Mime_Words_Dec(c.in), c.out) << c.in;
}

TEST(MimeWords, CharsetAliases) {
    const std::string sjis = "\x93\xfa\x96\x7b";  // 日本 in Shift_JIS
    for (const char* name : {"shift_jis", "Shift-JIS", "x-sjis", "cp932", "windows-31j", "MS_Kanji", "\"SJIS\""})
        EXPECT_EQ(trv::Charset_Dec(sjis, name).value_or("?"), "日本") << name;
    EXPECT_EQ(trv::Charset_Dec("\xbe\xc8", "ks_c_5601-1987").value_or("?"), "안");
    EXPECT_EQ(trv::Charset_Dec("caf\xe9", "iso-8859-1").value_or("?"), "café");
    EXPECT_EQ(trv::Charset_Dec("a\xff", "utf-8").value_or("?"), "a\xEF\xBF\xBD");
    EXPECT_FALSE(trv::Charset_Dec("abc", "x-no-such-charset").has_value());
    EXPECT_EQ(trv::Charset_Dec_Or_Utf8("abc", "x-no-such-charset"), "abc");
}

} // namespace
