// The library reads its one installation setting, the CA file for HTTPS,
// from the same sources in the same order as the programs do: a CA named
// only in the machine's file is trusted, one named where root may not trust
// it is not.
#include "M5102_VC.h"
#include "tests/install_sources.h"
#include "tls_script_server.h"

#include <gtest/gtest.h>

TEST(InstallSetting, TheCaFileComesFromEachSourceInTheProgramsOrder) {
    trv_test::TempDir d;
    trv_test::TlsScriptServer server(d, trv_test::SourceDir() + "tests/netlib/tls_server.py");
    ASSERT_GT(server.Port(), 0) << "openssl and python3 start the test server";
    const std::string url = "https://127.0.0.1:" + std::to_string(server.Port()) + "/x";
    for (const auto& row : trv_test::kInstallSources) {
        trv_test::TempDir s;
        const std::string winner = trv_test::Install_Winner(row);
        // Only the winning source names the server's CA; the others name a file that trusts nothing.
        trv_test::Apply_Install_Sources(row, s, "HTTP_CA_FILE", [&](const std::string& source) {
            return source == winner ? server.CaFile() : s / "no-such-ca.pem";
        });
        char buf[64] = "";
        EXPECT_EQ(WWW_GET(url.c_str(), buf, sizeof buf), winner.empty() ? -1 : 0) << row.name;
        trv_test::Clear_Install_Sources("HTTP_CA_FILE");
    }
}
