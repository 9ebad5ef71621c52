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
    EXPECT_EQ(Desktop_Trash(h.dir / "sub/doc one.pdf"), 1) << "a name already in the trash gets another";
    EXPECT_FALSE(std::filesystem::exists(h.dir / "doc one.pdf"));
    std::string info, body;
    ASSERT_EQ(Path_Read_All(h.dir / "data/Trash/info/doc one.pdf.trashinfo", info), 0);
    EXPECT_NE(info.find("doc%20one.pdf\n"), std::string::npos) << info;
    EXPECT_NE(info.find("DeletionDate="), std::string::npos);
    ASSERT_EQ(Path_Read_All(h.dir / "data/Trash/files/doc one.2.pdf", body), 0);
    EXPECT_EQ(body, "second");
    EXPECT_EQ(Desktop_Trash(h.dir / "missing"), 0);
}

TEST(Desktop, SpecialFoldersFollowXdg) {
    ScratchHome h;
    EXPECT_EQ(Desktop_SpecialFolder(SpecialFolder::Startup), h.dir / "config/autostart/");
    EXPECT_EQ(Desktop_SpecialFolder(SpecialFolder::SendTo), h.dir / "data/applications/");
    EXPECT_EQ(Desktop_SpecialFolder(SpecialFolder::Desktop).back(), '/');
}

TEST(Desktop, LinkIsADesktopEntryThatQuotesItsTarget) {
    ScratchHome h;
    std::string link = h.dir / "data/applications/K3621.desktop";
    ASSERT_EQ(Desktop_WriteLink(link, "/opt/my tools/K3621", "%f", "/opt", "Converter", "application/pdf;"), 1);
    std::string text;
    ASSERT_EQ(Path_Read_All(link, text), 0);
    EXPECT_NE(text.find("[Desktop Entry]\nType=Application\nName=K3621\n"), std::string::npos);
    EXPECT_NE(text.find("Exec=\"/opt/my tools/K3621\" %f\n"), std::string::npos);
    EXPECT_NE(text.find("MimeType=application/pdf;\n"), std::string::npos);
}
