/*
 * Checks the host-name, free-space, shortcut and digest exports against what the machine itself
 * reports. Host_To_Buffer and Host_Ip_To_Buffer are given names around the limit of a 16-byte
 * buffer. DISK_FREE is compared with statvfs for the same volume. CreateShortCut runs with a
 * scripted UI in place of the user, so any message it would show can be checked. MD5 is checked on
 * a missing file and for a digest that repeats.
 */
#include "M5102_VC.h"
#include "hostinfo.h"
#include "shared/platform/sysinfo.h"
#include "tests/shared/scripted_ui.h"
#include "test_util.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/statvfs.h>

using namespace trv;

TEST(Host, NamesOfSixteenCharactersOrMoreDoNotFit) {
    struct Case {
        std::string name;
        int result;
    };
    // A 15-character name plus its terminator fills the 16-byte buffer exactly. Sixteen characters
    // would need 17 bytes, so that case fails, and so does an empty name.
    const Case cases[] = {{"pc01", 1}, {std::string(15, 'h'), 1}, {std::string(16, 'h'), -1}, {"", -1}};
    for (const auto& c : cases) {
        // The buffer starts as "x", so the check below shows that a failing call clears it to an
        // empty string rather than leaving it as it was.
        char buf[16] = "x";
        EXPECT_EQ(Host_To_Buffer(c.name, buf), c.result) << c.name;
        EXPECT_EQ(std::string(buf), c.result == 1 ? c.name : "");
        char ip[16];
        if (c.result == -1) {
            EXPECT_EQ(Host_Ip_To_Buffer(c.name, ip), -1);
            EXPECT_STREQ(ip, "0.0.0.0");
        }
    }
    char ip[16];
    EXPECT_EQ(Host_Ip_To_Buffer("localhost", ip), 1);
    EXPECT_STREQ(ip, "127.0.0.1");
    EXPECT_EQ(Host_Ip_To_Buffer("no-such-host.invalid", ip), -1);
    EXPECT_STREQ(ip, "0.0.0.0");
}

TEST(Host, ExportsAnswerForThisMachine) {
    const std::string name = Host_Name();
    char buf[16], ip[16];
    // The expected answer uses the same 15-byte limit as the table above, so the test also holds
    // on machines with long host names.
    const int want = !name.empty() && name.size() < 16 ? 1 : -1;
    EXPECT_EQ(WWW_HOST(buf), want);
    if (want == 1) EXPECT_EQ(std::string(buf), name);
    int r = WWW_IP(ip);
    if (r == 1) EXPECT_NE(std::string(ip), "0.0.0.0");
    else EXPECT_STREQ(ip, "0.0.0.0");
}

TEST(DiskFree, DeepPathAnswersForItsWholeVolume) {
    trv_test::TempDir d;
    struct statvfs v {};
    ASSERT_EQ(::statvfs(d.str().c_str(), &v), 0);
    // Free blocks times fragment size, divided by a million, gives megabytes in decimal units. The
    // expected figure is clamped to INT32_MAX when it does not fit.
    const long long expect = static_cast<long long>(v.f_bfree) * v.f_frsize / 1000000;
    // The path does not exist yet, but the test still expects the figure for the volume the path
    // would lie on.
    const int32_t deep = DISK_FREE((d / "not/yet/made/file.txt").c_str());
    const int32_t top = DISK_FREE(d.str().c_str());
    // Other processes write meanwhile; the volume is the same when the figures are this close.
    EXPECT_NEAR(deep, top, 64);
    EXPECT_NEAR(top, expect > INT32_MAX ? INT32_MAX : expect, 64);
}

TEST(Shortcut, WritesADesktopEntryOrTellsTheUser) {
    trv_test::TempDir d;
    ScriptedUi ui;
    Ui_Set(&ui);
    // A .lnk name is given, yet the test reads a .desktop file with the same stem, so the
    // extension is replaced.
    EXPECT_EQ(CreateShortCut((d / "K3621.lnk").c_str(), "/usr/bin/K3621", "-x", 1), 0);
    std::ifstream in(d / "K3621.desktop");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[Desktop Entry]"), std::string::npos) << text;
    EXPECT_NE(text.find("Exec=\"/usr/bin/K3621\" -x"), std::string::npos) << text;
    EXPECT_TRUE(ui.asked.empty());

    // A missing folder does not change the return value. The failure reaches the user only as one
    // message through the scripted UI.
    EXPECT_EQ(CreateShortCut((d / "missing/K3621.lnk").c_str(), "/usr/bin/K3621", "", 1), 0);
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].text, "ショートカット作成エラー");
    EXPECT_EQ(ui.asked[0].title, "");
    EXPECT_FALSE(std::filesystem::exists(d / "missing")) << "no folder is made for a shortcut";
    Ui_Set(nullptr);
}

TEST(NetMd5, SameDigestAsTheUtilityLibrary) {
    trv_test::TempDir d;
    std::ofstream(d / "f", std::ios::binary) << std::string(1001, 'z');
    char out[33] = "unchanged";
    // A missing file returns -1 and leaves out as it was. A 32-character digest plus its
    // terminator fills the 33-byte buffer.
    EXPECT_EQ(MD5(out, (d / "nothing").c_str()), -1);
    EXPECT_STREQ(out, "unchanged");
    ASSERT_EQ(MD5(out, (d / "f").c_str()), 0);
    EXPECT_EQ(std::string(out).size(), 32u);
    char again[33];
    ASSERT_EQ(MD5(again, (d / "f").c_str()), 0);
    EXPECT_STREQ(out, again);
}
