// The access log: who opened a file and when, in fixed widths.
#include "shared/session/access_log.h"

#include "shared/base/clock.h"
#include "shared/base/codepage.h"
#include "shared/session/identity.h"
#include "tests/shared/shared_env.h"

using namespace trv;

namespace {
class AccessLog : public shared_test::Env {
protected:
    void SetUp() override {
        Env::SetUp();
        // Fixing the clock makes the date and time fields of the log predictable; TearDown passes
        // 0 to release it for later tests.
        Clock_Fix(shared_test::Local_Moment(2024, 1, 31, 9, 8, 7));
    }
    void TearDown() override {
        Clock_Fix(0);
        Env::TearDown();
    }
};
} // namespace

TEST_F(AccessLog, FixedWidths) {
    Identity& me = Trv_Identity();
    me = Identity{};
    me.id = "012";
    me.login = "yamada";
    me.full_name = "山田太郎";
    File_Acc(dir / "data/LIST.TXT");
    // Fixed widths: the ID is padded to 4 characters, the login to 20, and the name is followed by
    // 36 spaces. The same fields follow START and END, each line ending in CRLF.
    const std::string fields = ",2024/01/31,09:08:07,012 ,yamada              ,山田太郎" + std::string(36, ' ');
    EXPECT_EQ(Read(dir / "data/trv/LIST.ACC"), Ansi_FromUtf8("START" + fields + "\r\nEND" + fields + "\r\n"));
    me = Identity{};
}
