/*
 * Tests Kana_Full, which widens half-width katakana in place. It joins a voicing mark with the
 * kana before it when they form one letter, widens a lone mark on its own, and leaves other text
 * alone.
 */
#include "shared/base/kana.h"

#include <gtest/gtest.h>

using namespace trv;

TEST(Kana, HalfWidthBecomesFullWidth) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"ｶﾞｷ", "ガキ"},
        {"ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ", "パピプペポ"},
        {"ｱｲｳｴｵﾝｦｧｯｰ", "アイウエオンヲァッー"},
        {"ﾞﾟｶﾞﾞ", "゛°ガ゛"},
        {"ABCかな", "ABCかな"},
    };
    for (auto c : cases) {
        std::string t = c.in;
        EXPECT_EQ(Kana_Full(t), c.out) << c.in;
        EXPECT_EQ(t, c.out);
    }
}
