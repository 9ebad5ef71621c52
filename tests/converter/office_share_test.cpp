// One converter for an office: the converter's queue of one print server is
// shared with `k3621-setup-printer --share`; another server (the machine of
// a user) has a queue pointing at it over IPP; a job printed there lands
// converted in that user's folder on the converter's server. Both servers
// are private cupsds talking over the loopback interface.
#include "print_server.h"

#include <gtest/gtest.h>

namespace {

using conv_test::Capture;
using conv_test::Quiet;

TEST(OfficeShare, AJobPrintedOnAnotherMachineLandsConvertedInTheUsersFolder) {
    if (std::string why = conv_test::Print_Server_Missing(); !why.empty()) GTEST_SKIP() << why;
    if (!trv::File_Exist("/usr/lib/cups/backend/ipp")) GTEST_SKIP() << "the ipp backend is not installed";
    trv_test::TempDir dir;
    ::chmod(dir.str().c_str(), 0755);
    const int port = trv_test::Closed_Port();
    ASSERT_GT(port, 0);
    conv_test::PrintServer server, client;
    ASSERT_TRUE(server.Start(dir.str() + "server/", {"CUPSD_PORT=" + std::to_string(port)}));
    ASSERT_TRUE(client.Start(dir.str() + "client/", {"CUPSD_BACKENDS=ipp"}));

    // The set-up on the server. (cupsctl edits the configuration of the server
    // in CUPS_SERVERROOT and keeps its port from IPP_PORT.) The user here has
    // no password to give the server: the office's network is trusted.
    std::string out =
        Capture(server.Cmd({"env", "CUPS_SERVERROOT=" + server.Cups_Etc(), "IPP_PORT=" + std::to_string(port),
                            trv_test::BinDir() + "k3621-setup-printer", "--share", "--no-auth"}));
    EXPECT_NE(out.find("printer K3621 shared: other machines print to ipp://<this server>/printers/K3621"),
              std::string::npos)
        << out;
    EXPECT_NE(Capture(server.Cmd({"lpoptions", "-p", "K3621"})).find("printer-is-shared=true"),
              std::string::npos);
    std::string conf;
    ASSERT_TRUE(trv::File_Read_Bytes(server.Cups_Etc() + "/cupsd.conf", conf));
    EXPECT_NE(conf.find("Browsing On"), std::string::npos) << conf;

    // The user's machine prints to the server's queue.
    ASSERT_EQ(Quiet(client.Cmd({"lpadmin", "-p", "OFFICE", "-E", "-v",
                                "ipp://127.0.0.1:" + std::to_string(port) + "/printers/K3621"})),
              0);
    conv_test::Account user;
    ASSERT_TRUE(user.Create("k3621o" + std::to_string(::getpid() % 100000), dir.str() + "home"));
    const std::string memo = dir / "memo.txt";
    ASSERT_EQ(trv::File_Write_All(memo, "Minutes of the office meeting\n"), 0);
    ::chmod(memo.c_str(), 0644);
    ASSERT_EQ(Quiet(client.Cmd({"lp", "-U", user.Name(), "-d", "OFFICE", "-t", "Minutes", memo})), 0);

    const std::string result = user.Work() + "Minutes.PDF";
    for (int i = 0; i < 600 && !(trv::File_Exist(result) && client.Jobs() == 0 && server.Jobs() == 0); ++i)
        ::usleep(100000);
    ASSERT_TRUE(trv::File_Exist(result)) << Capture({"ls", "-R", user.Home()});
    EXPECT_EQ(conv_test::Pages(result), 1);
    EXPECT_EQ(conv_test::Files(user.Work()), (std::vector<std::string>{"Minutes.PDF", "Minutes.job.pdf"}));
}

} // namespace
