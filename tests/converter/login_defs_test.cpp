// Which accounts the print backend converts for: the ordinary users that
// /etc/login.defs defines, and their umask.
#include "tools/k3621-backend/login_defs.h"

#include <gtest/gtest.h>

namespace {

TEST(LoginDefs, ValuesAndTheirDefaults) {
    struct Case {
        const char* text;
        uid_t min, max;
        mode_t umask;
    } cases[] = {
        {"", 1000, 60000, 022},
        {"UID_MIN\t\t 500\nUID_MAX 30000\nUMASK\t077\n", 500, 30000, 077},
        {"# UID_MIN 5\n  UID_MIN 2000 # comment\r\nUMASK 027\r\n", 2000, 60000, 027},
        {"UID_MIN\nUID_MAX -1\nUMASK 0999\nUID_MINX 7\n", 1000, 60000, 022},  // unreadable values keep defaults
        {"UID_MIN 99999999999999999999\nUMASK 1777\n", 1000, 60000, 022},
    };
    for (const Case& c : cases) {
        trv::LoginDefs d = trv::LoginDefs_Parse(c.text);
        EXPECT_EQ(d.uid_min, c.min) << c.text;
        EXPECT_EQ(d.uid_max, c.max) << c.text;
        EXPECT_EQ(d.umask, c.umask) << c.text;
    }
}

TEST(LoginDefs, OrdinaryUsersOnly) {
    trv::LoginDefs d;
    for (uid_t uid : {0u, 1u, 999u, 60001u, 65534u}) EXPECT_FALSE(trv::Ordinary_User(uid, d)) << uid;
    for (uid_t uid : {1000u, 1001u, 60000u}) EXPECT_TRUE(trv::Ordinary_User(uid, d)) << uid;
    d.uid_min = 0;  // a machine that calls root ordinary still does not get root
    EXPECT_FALSE(trv::Ordinary_User(0, d));
}

} // namespace
