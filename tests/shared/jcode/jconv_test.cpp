/*
 * Runs the jconv program through the shell and checks its exit codes and output bytes, both
 * against fixed expectations and against what Jcode_Conv gives in-process for the same input. run
 * builds each command from the test binary folder, throws standard error away and turns the wait
 * status into the exit code. read loads an output file and flags a failed read. Each case removes
 * the output file before running, so a stale file from an earlier case cannot pass.
 */
#include "shared/files/fileops.h"
#include "shared/jcode/jcode.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
int run(const std::string& args) {
    // std::system returns a wait status rather than the exit code; WIFEXITED and WEXITSTATUS take
    // the code out, and a run ended by a signal gives -1, which no expectation uses.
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
        // With the old output gone, a run that writes nothing fails the content check instead of
        // matching the previous case's file.
        std::remove((dir / "out").c_str());
        EXPECT_EQ(run(std::string(c.args) + " " + (dir / "in.sjis") + " " + (dir / "out")), 0) << c.args;
        EXPECT_EQ(read(dir / "out"), c.out) << c.args;
    }
    // Standard input and output, and UTF-8 detected by auto.
    EXPECT_EQ(run("-f SJIS -t UTF8 < " + (dir / "in.sjis") + " | " + trv_test::BinDir() + "jconv -f auto -t SJIS > " +
                  (dir / "out")), 0);
    EXPECT_EQ(read(dir / "out"), "\x8A\xBF\x8E\x9A" "a\xB1\r\n");
}

TEST(Jconv, WritesWhatJcodeConvGivesThroughEveryPath) {
    // Kanji enough for auto to say SJIS, then every byte pair and random bytes,
    // longer than the program's output buffer.
    std::string sjis;
    for (int i = 0; i < 600; ++i) sjis += "\x8A\xBF\x8E\x9A";
    for (int c = 0; c < 256; ++c)
        for (int t = 0; t < 256; ++t) sjis += {static_cast<char>(c), static_cast<char>(t)};
    unsigned x = 7;
    while (sjis.size() < (700u << 10)) sjis += static_cast<char>((x = x * 1103515245u + 12345u) >> 16);
    // The input ends on a single 0x81 byte with nothing after it, so every path must treat a cut
    // sequence at the very end the way Jcode_Conv does.
    sjis += '\x81';
    trv_test::TempDir dir;
    const std::string in = dir / "in.sjis", out = dir / "out";
    ASSERT_EQ(trv::File_Write_All(in, sjis), 0);
    struct Case {
        const char *from, *to;
    } cases[] = {{"SJIS", "EUC"}, {"auto", "EUC"}, {"auto", "JIS"}, {"SJIS", "JIS"}};
    for (const auto& c : cases) {
        // For auto the library gets an empty source name, so the expected bytes come from its own
        // detection, just as the program's do.
        std::string expected = sjis, source = std::string(c.from) == "auto" ? "" : c.from;
        trv::Jcode_Conv(expected, c.to, source);
        const std::string args = std::string("-f ") + c.from + " -t " + c.to;
        // Mapped file to standard output, a pipe to standard output, a file to a file.
        for (const std::string& form : {args + " " + in + " > " + out, args + " < " + in + " | cat > " + out,
                                        "cat " + in + " | " + trv_test::BinDir() + "jconv " + args + " - " + out,
                                        args + " " + in + " " + out}) {
            std::remove(out.c_str());
            // rfind with position 0 tests for a prefix: the form that starts with cat already
            // holds the jconv path, and every other form gets that path put in front.
            const std::string cmd = form.rfind("cat ", 0) == 0 ? form : trv_test::BinDir() + "jconv " + form;
            ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
            // Comparing with == inside EXPECT_TRUE keeps a failure from printing two strings of
            // several hundred KiB.
            EXPECT_TRUE(read(out) == expected) << cmd;
        }
    }
}

TEST(Jconv, RejectsBadArguments) {
    trv_test::TempDir dir;
    // Exit code 2 marks bad arguments: an unknown target name here, and a missing -f on the next
    // line.
    EXPECT_EQ(run("-f SJIS -t KOI8 /dev/null"), 2);
    EXPECT_EQ(run("-t EUC /dev/null"), 2);
    // Exit code 1 marks an I/O failure: an input that does not exist, or an output path inside a
    // folder that does not exist.
    EXPECT_EQ(run("-f SJIS -t EUC " + (dir / "missing")), 1);
    EXPECT_EQ(run("-f SJIS -t EUC /dev/null " + (dir / "no/such/dir/") ), 1);
}
