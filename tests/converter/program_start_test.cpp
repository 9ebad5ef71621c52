// What K3621 answers on its command line before any job: its usage, and a
// document that is not there.
#include "conv_fixtures.h"
#include "shared/platform/process.h"

#include <gtest/gtest.h>

namespace {

struct Answer {
    int code;
    std::string out, err;
};

Answer K3621(const conv_test::Root& r, const std::vector<std::string>& args) {
    trv::ProcessOptions opt;
    opt.stdin_path = "/dev/null";
    opt.stdout_path = r.path("out.txt");
    opt.stderr_path = r.path("err.txt");
    std::vector<std::string> argv{trv_test::BinDir() + "K3621"};
    argv.insert(argv.end(), args.begin(), args.end());
    Answer a{trv::Process_Run(argv, opt).exit_code, {}, {}};
    (void)trv::File_Read_Bytes(r.path("out.txt"), a.out);
    (void)trv::File_Read_Bytes(r.path("err.txt"), a.err);
    return a;
}

TEST(ProgramStart, HelpMissingDocumentsAndUnknownOptions) {
    conv_test::Root r;
    Answer help = K3621(r, {"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.out.rfind("Usage: K3621", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");
    // Neither a file nor an option word: the document is missing.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"missing.pdf"}, {r.path("gone.ps"), "out.pdf", "BAT"}}) {
        Answer a = K3621(r, args);
        EXPECT_EQ(a.code, 1) << args[0];
        EXPECT_NE(a.err.find(args[0] + " : ファイルが見つかりません"), std::string::npos) << a.err;
        EXPECT_EQ(a.out, "") << args[0];
        EXPECT_TRUE(conv_test::Files(r.work()).empty() ||
                    conv_test::Files(r.work()) == std::vector<std::string>{"K3621.ERR"});
    }
    Answer bad = K3621(r, {"--bogus"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("unknown option --bogus"), std::string::npos) << bad.err;
    // Option words alone are no document: the run goes on as before.
    EXPECT_EQ(K3621(r, {"PDF"}).code, 0);
}

} // namespace
