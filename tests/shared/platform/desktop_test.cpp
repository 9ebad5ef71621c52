/*
 * Checks the desktop helpers against files in a scratch home: moving files to the trash with their
 * info records, the XDG special folders, writing and reading desktop entries, turning Exec lines
 * into argument vectors, and finding a MIME type by file name. ScratchHome points XDG_DATA_HOME
 * and XDG_CONFIG_HOME at a temporary tree in its constructor and unsets them in its destructor. A
 * test must therefore declare one before it calls the desktop code, and then sees only its own
 * files.
 */
#include "shared/platform/desktop.h"
#include "shared/platform/fd_io.h"
#include "shared/platform/files.h"
#include "test_util.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace trv;

namespace {
// Points the XDG folders at a scratch tree for the life of the test.
struct ScratchHome {
    // Members are built before the constructor body runs, so the folder exists when the variables
    // are set. It is removed only after the destructor body has unset them.
    trv_test::TempDir dir;
    ScratchHome() {
        ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    }
    ~ScratchHome() {
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("XDG_CONFIG_HOME");
    }
};
} // namespace

TEST(Desktop, TrashKeepsTheFileAndWhereItCameFrom) {
    ScratchHome h;
    ASSERT_EQ(File_Replace_Atomic(h.dir / "doc one.pdf", "pdf"), 0);
    ASSERT_TRUE(Folder_Make(h.dir / "sub"));
    ASSERT_EQ(File_Replace_Atomic(h.dir / "sub/doc one.pdf", "second"), 0);
    EXPECT_EQ(Desktop_Trash(h.dir / "doc one.pdf"), 1);
    // The second file has the same name, so it goes in as "doc one.2.pdf", with the number placed
    // before the extension, as read back below.
    EXPECT_EQ(Desktop_Trash(h.dir / "sub/doc one.pdf"), 1) << "a name already in the trash gets another";
    EXPECT_FALSE(std::filesystem::exists(h.dir / "doc one.pdf"));
    std::string info, body;
    ASSERT_EQ(Path_Read_All(h.dir / "data/Trash/info/doc one.pdf.trashinfo", info), 0);
    // The recorded original path is percent-encoded, so the space appears as %20.
    EXPECT_NE(info.find("doc%20one.pdf\n"), std::string::npos) << info;
    EXPECT_NE(info.find("DeletionDate="), std::string::npos);
    ASSERT_EQ(Path_Read_All(h.dir / "data/Trash/files/doc one.2.pdf", body), 0);
    EXPECT_EQ(body, "second");
    // A missing source gives 0, and success gives 1.
    EXPECT_EQ(Desktop_Trash(h.dir / "missing"), 0);
}

TEST(Desktop, SpecialFoldersFollowXdg) {
    ScratchHome h;
    EXPECT_EQ(Desktop_SpecialFolder(SpecialFolder::Startup), h.dir / "config/autostart/");
    EXPECT_EQ(Desktop_SpecialFolder(SpecialFolder::SendTo), h.dir / "data/applications/");
    // The Desktop folder is not under the scratch tree, so the test only requires a trailing
    // slash.
    EXPECT_EQ(Desktop_SpecialFolder(SpecialFolder::Desktop).back(), '/');
}

TEST(Desktop, LinkIsADesktopEntryThatQuotesItsTarget) {
    ScratchHome h;
    std::string link = h.dir / "data/applications/K3621.desktop";
    // The return is 1 on success. The target path has a space in it, so the Exec line must quote
    // it.
    ASSERT_EQ(Desktop_WriteLink(link, "/opt/my tools/K3621", "%f", "/opt", "Converter", "application/pdf;"), 1);
    std::string text;
    ASSERT_EQ(Path_Read_All(link, text), 0);
    EXPECT_NE(text.find("[Desktop Entry]\nType=Application\nName=K3621\n"), std::string::npos);
    EXPECT_NE(text.find("Exec=\"/opt/my tools/K3621\" %f\n"), std::string::npos);
    EXPECT_NE(text.find("MimeType=application/pdf;\n"), std::string::npos);
}

// Exec lines become argument vectors: the document is one argument in
// place of its field code, quotes and escapes as desktop entries define them.
TEST(Desktop, ExecLinesBecomeArgumentVectors) {
    // The space, $(x) and the quotes check that the document becomes one literal argument and is
    // never read by a shell.
    const std::string doc = "/tmp/a b/$(x) \"q\".odt";
    struct Case {
        std::string exec;
        std::vector<std::string> argv;
    } cases[] = {
        {"viewer --print %f", {"viewer", "--print", doc}},
        {"\"/opt/My App/run\" -p %U --icon %i", {"/opt/My App/run", "-p", doc, "--icon"}},
        {"tool \"say \\\"hi\\\" \\$HOME\" --file=%f 100%%", {"tool", "say \"hi\" $HOME", "--file=" + doc, "100%"}},
        {"lp-helper -d", {"lp-helper", "-d", doc}},
    };
    // %U also takes the document; %i with no icon is dropped; %% becomes %. A line with no field
    // code gets the document added at the end.
    for (const Case& c : cases) EXPECT_EQ(Desktop_ExecArgv(c.exec, doc), c.argv) << c.exec;
}

TEST(Desktop, PrintActionsAndTypesComeFromTheDesktopFiles) {
    ScratchHome home;
    ASSERT_TRUE(Folder_Make(home.dir / "data/applications"));
    const std::string with = home.dir / "data/applications/with.desktop";
    const std::string without = home.dir / "data/applications/without.desktop";
    ASSERT_EQ(File_Replace_Atomic(with, "[Desktop Entry]\nType=Application\nExec=app %f\nActions=new;Print;\n\n"
                                        "[Desktop Action new]\nName=New\nExec=app --new\n\n"
                                        "[Desktop Action Print]\nName=Print\nExec=app --print %f\n"),
              0);
    ASSERT_EQ(File_Replace_Atomic(without, "[Desktop Entry]\nType=Application\nExec=other %u\n"), 0);
    EXPECT_EQ(Desktop_EntryPath("with.desktop"), with);
    // A name that climbs out of the applications folder is refused with an empty path.
    EXPECT_EQ(Desktop_EntryPath("../with.desktop"), "");
    // The Print action is found through the Actions list and its own group. An entry without one
    // gives an empty string.
    EXPECT_EQ(Desktop_PrintExec(with), "app --print %f");
    EXPECT_EQ(Desktop_PrintExec(without), "");
    EXPECT_EQ(Desktop_EntryValue(with, "Desktop Entry", "Exec"), "app %f");
    // Types by name from the shared MIME database, any case.
    if (!std::filesystem::exists("/usr/share/mime/globs2")) GTEST_SKIP() << "no shared MIME database";
    EXPECT_EQ(Desktop_MimeOfName("/x/Report.PDF"), "application/pdf");
    EXPECT_EQ(Desktop_MimeOfName("a.tar.gz"), "application/x-compressed-tar");
    EXPECT_EQ(Desktop_MimeOfName("book.xlsx"), "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    EXPECT_EQ(Desktop_MimeOfName("noextension"), "");
}
