#include "shared/fileops.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
int run(const std::string& args) {
    int rc = std::system((trv_test::BinDir() + "jconv " + args + " 2>/dev/null").c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}
std::string read(const std::string& path) {
    std::string b;
    EXPECT_TRUE(trv::File_Read_Bytes(path, b)) << path;
    return b;
}
} // namespace

TEST(Jconv, ConvertsFilesAndPipes) {
    trv_test::TempDir dir;
    ASSERT_EQ(trv::File_Write_All(dir / "in.sjis", "\x8A\xBF\x8E\x9A" "a\xB1\r\n"), 0);
    struct Case {
        const char* args;
        std::string out;
    } cases[] = {
        {"-f SJIS -t EUC", "\xB4\xC1\xBB\xFA" "a\x8E\xB1\r\n"},
        {"-f sjis -t utf8", "漢字aｱ\r\n"},
        {"-f auto -t JIS", "\x1B$(O4A;z\x1B(Ba\x1B(I1\x1B(B\r\n"},
        {"-f SJIS -t JIS", "\x1B$B4A;z\x1B(Ba\x1B(I1\x1B(B\r\n"},
    };
    for (const auto& c : cases) {
        std::remove((dir / "out").c_str());
        EXPECT_EQ(run(std::string(c.args) + " " + (dir / "in.sjis") + " " + (dir / "out")), 0) << c.args;
        EXPECT_EQ(read(dir / "out"), c.out) << c.args;
    }
    // Standard input and output, and UTF-8 detected by auto.
    EXPECT_EQ(run("-f SJIS -t UTF8 < " + (dir / "in.sjis") + " | " + trv_test::BinDir() + "jconv -f auto -t SJIS > " +
                  (dir / "out")), 0);
    EXPECT_EQ(read(dir / "out"), "\x8A\xBF\x8E\x9A" "a\xB1\r\n");
}

TEST(Jconv, RejectsBadArguments) {
    trv_test::TempDir dir;
    EXPECT_EQ(run("-f SJIS -t KOI8 /dev/null"), 2);
    EXPECT_EQ(run("-t EUC /dev/null"), 2);
    EXPECT_EQ(run("-f SJIS -t EUC " + (dir / "missing")), 1);
    EXPECT_EQ(run("-f SJIS -t EUC /dev/null " + (dir / "no/such/dir/") ), 1);
}
