/*
 * Tests URL_Encode, which percent-encodes the CP932 bytes of a text and turns a space into '+',
 * and URL_Fix, which adds a scheme when none is given and appends the separator.
 */
#include "shared/base/url_text.h"

#include <gtest/gtest.h>

using namespace trv;

TEST(UrlText, UrlEncodeWorksOnCp932Bytes) {
    EXPECT_EQ(URL_Encode("a@Z 9*-._"), "a@Z+9*-._");
    EXPECT_EQ(URL_Encode("日"), "%93%FA");
    EXPECT_EQ(URL_Encode("表"), "%95%5C") << "a trail byte that is a backslash";
    EXPECT_EQ(URL_Encode("ｱ/&"), "%B1%2F%26") << "half-width kana is one byte";
    EXPECT_EQ(URL_Fix("Example.com/x", "/"), "http://Example.com/x/");
    EXPECT_EQ(URL_Fix("HTTPS://e.org/", "/"), "HTTPS://e.org/");
}
