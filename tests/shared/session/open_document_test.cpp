// Opening documents, folders and addresses on the desktop.
#include "shared/runtime/wait.h"
#include "shared/session/open_document.h"
#include "shared/session/print_document.h"

#include "tests/shared/session/launch_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using shared_test::Launch;

// Associations come from the desktop's files: the shared MIME database's
// globs, mimeapps.list and the application's desktop entry.
TEST_F(Launch, AssociationsComeFromTheDesktopsFiles) {
    const std::string data = dir / "data/", config = dir / "config/";
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ASSERT_TRUE(trv::Dir_Make(data + "mime"));
    ASSERT_TRUE(trv::Dir_Make(data + "applications"));
    ASSERT_TRUE(trv::Dir_Make(config));
    // (xdg-mime takes the Exec line's first word up to a space as the program.)
    ASSERT_TRUE(trv::Dir_Make(dir / "apps"));
    const std::string app = Probe(dir / "apps/viewer", "viewer");
    Put(data + "mime/globs2", "50:application/x-k3test:*.k3t\n");
    Put(data + "applications/k3test.desktop",
        "[Desktop Entry]\nType=Application\nName=Viewer\nExec=" + app + " --view %f\n");
    Put(config + "mimeapps.list", "[Default Applications]\napplication/x-k3test=k3test.desktop\n");

    EXPECT_EQ(trv::Assoc_Command("report.K3T"), app);
    EXPECT_EQ(trv::Assoc_Command(".nosuchtype"), "");
    const std::string doc0 = dir / "cwd/plain.k3t";
    Put(doc0, "\x01\x02");
    EXPECT_EQ(trv::Find_Exe(doc0), app);
    // The document is one argument however it is named.
    const std::string doc = dir / "cwd/a b $(c).k3t";
    Put(doc, "x");
    std::string ext;
    trv::Shell_file(doc, 1, ext);
    EXPECT_EQ(ext, "k3t");
    EXPECT_EQ(Recorded(), "viewer\n[" + doc + "]\n");
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_CONFIG_HOME");
}

// The desktop's tools: a terminal in the folder, the printer settings, the
// software centre after the question.
TEST_F(Launch, TerminalPrinterSettingsAndSoftwareCentre) {
    Put(dir / "bin/x-terminal-emulator", "#!/bin/sh\npwd >> " + Record() + "\n");
    ::chmod((dir / "bin/x-terminal-emulator").c_str(), 0755);
    Probe(dir / "bin/system-config-printer", "printer settings");
    Probe(dir / "bin/gnome-software", "software centre");
    ASSERT_TRUE(trv::Dir_Make(dir / "work dir"));
    trv::Dos_Prompt(1, dir / "work dir");
    trv::Printers_Folder();
    ui.answers = {trv::Answer::No, trv::Answer::Yes};
    trv::AppWiz_Open(0);
    trv::AppWiz_Open(0);
    for (int i = 0; i < 200 && Recorded().find("software centre") == std::string::npos; ++i)
        trv::Wait(10);
    EXPECT_EQ(Recorded(), dir / "work dir" + "\nprinter settings\nsoftware centre\n");
    ASSERT_EQ(ui.asked.size(), 2u);
    EXPECT_EQ(ui.asked[0].text, "「プログラムの変更と削除」を開きます");
}

TEST_F(Launch, OpeningWhatIsNotThereSaysSo) {
    EXPECT_EQ(trv::Shell_Open(dir / "cwd/missing.pdf"), 0); // nothing to open: no message
    EXPECT_EQ(trv::Explorer_Open(dir / "no/such/folder"), trv::kShellPathNotFound);
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].text, dir / "no/such/folder" + " : パスが見つかりません");
}

} // namespace
