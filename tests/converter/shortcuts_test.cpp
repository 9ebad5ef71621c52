// The "Open With" entry and the desktop icon, written through the network
// library into private XDG folders.
#include "converter/shortcuts.h"

#include "answers_ui.h"
#include "conv_fixtures.h"
#include "shared/files/fileops.h"

#include <gtest/gtest.h>

namespace {

// When the caption starts with the program name, the rest is kept up to " - " or "/", leading
// space included ("K3621 FAX/TIF" gives " FAX"). Any other caption is returned whole.
TEST(SendTo, NameFromTheMainWindowsCaption) {
    trv::Program_Name_Set("K3621");
    const std::pair<const char*, const char*> cases[] = {
        {"K3621 TIF PDF", " TIF PDF"},
        {"K3621 TIF PDF - a.PDF", " TIF PDF"},
        {"K3621 FAX/TIF", " FAX"},
        {"Office", "Office"},
    };
    for (const auto& [caption, name] : cases) EXPECT_EQ(trv::SendTo_Name(caption), name) << caption;
}

TEST(SendTo, RegisterThenDeleteAndTheDesktopIcon) {
    trv_test::TempDir home;
    ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    // The desktop folder: xdg-user-dir's answer when it is installed, else ~/Desktop.
    const std::string old_home = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", home.str().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    ::setenv("XDG_DESKTOP_DIR", (home / "Desktop").c_str(), 1);
    ::setenv("TRV_LIB_DIR", trv_test::BinDir().c_str(), 1);
    trv::Program_Name_Set("K3621");
    // AnswersUi answers the confirmation dialogs from its `answers` list. UseUi installs it for
    // this scope. An empty list answers No.
    conv_test::AnswersUi ui;
    conv_test::UseUi use(ui);

    // The entry goes under XDG_DATA_HOME/applications as <program>_<name>.desktop.
    const std::string link = home / "data/applications/K3621_ TIF PDF.desktop";
    EXPECT_EQ(trv::SendTo_LinkPath("K3621 TIF PDF"), link);
    // The caption names the next action: "登録" while no entry exists, "削除" once one does.
    std::string caption = trv::SendTo_ButtonCaption("K3621 TIF PDF");
    EXPECT_EQ(caption, "登録");

    // RegisterSendTo takes the caption by reference. Declining returns 0 and leaves both the
    // caption and the folder untouched.
    EXPECT_EQ(trv::RegisterSendTo(caption, "K3621 TIF PDF"), 0);  // answered No
    EXPECT_EQ(ui.asked.back(), "確認|エクスプローラ「送る」アイコンを登録します");
    EXPECT_FALSE(trv::File_Exist(link));

    ui.answers = {trv::Answer::Yes};
    EXPECT_EQ(trv::RegisterSendTo(caption, "K3621 TIF PDF"), 1);
    EXPECT_EQ(caption, "削除");
    std::string text;
    ASSERT_TRUE(trv::File_Read_Bytes(link, text));
    // Exec quotes the program path, so a path with spaces still works, and passes the chosen file
    // as %f.
    EXPECT_NE(text.find("Exec=\"" + trv::Exe_Path() + "\" %f\n"), std::string::npos) << text;
    EXPECT_NE(text.find("MimeType=application/postscript;"), std::string::npos) << text;
    // Every kind the converter can print is offered, presentations and RTF too.
    for (const char* type : {"application/vnd.openxmlformats-officedocument.presentationml.presentation;",
                             "application/vnd.ms-powerpoint;", "application/vnd.oasis.opendocument.presentation;",
                             "application/rtf;", "image/gif;", "application/vnd.ms-excel.sheet.macroEnabled.12;"})
        EXPECT_NE(text.find(type), std::string::npos) << type;
    EXPECT_EQ(trv::SendTo_ButtonCaption("K3621 TIF PDF"), "削除");

    ui.answers = {trv::Answer::Yes};
    // With the caption now "削除", the same call deletes the entry and switches the caption back.
    EXPECT_EQ(trv::RegisterSendTo(caption, "K3621 TIF PDF"), 1);
    EXPECT_EQ(caption, "登録");
    EXPECT_FALSE(trv::File_Exist(link));

    ui.answers = {trv::Answer::Yes};
    // With XDG_DESKTOP_DIR set above, the icon lands in that folder.
    EXPECT_EQ(trv::CreateDesktopIcon(), 1);
    EXPECT_EQ(trv::DesktopIcon_Path(), home / "Desktop/K3621.desktop");
    EXPECT_TRUE(trv::File_Exist(home / "Desktop/K3621.desktop"));
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_DESKTOP_DIR");
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", old_home.c_str(), 1);
}

} // namespace
