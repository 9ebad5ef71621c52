/*
 * Checks that App_Version holds only digits and dots, with exactly two dots.
 */
#include "shared/base/version.h"

#include <algorithm>

#include <gtest/gtest.h>

using namespace trv;

TEST(Version, ThreeNumbers) {
    EXPECT_EQ(App_Version().find_first_not_of("0123456789."), std::string::npos);
    const std::string v = App_Version();
    EXPECT_EQ(std::count(v.begin(), v.end(), '.'), 2) << v;
}
