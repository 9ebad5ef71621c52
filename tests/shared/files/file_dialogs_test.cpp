/*
 * Checks that Path_Browse and File_Select take their answers from the queued ui.inputs in turn,
 * and how a chosen path is split into folder and name.
 */
#include "shared/files/file_dialogs.h"
#include "tests/shared/shared_env.h"

using namespace trv;

namespace {
class FileDialogs : public shared_test::Env {};
} // namespace

TEST_F(FileDialogs, AnsweredThroughTheQuestionInterface) {
    ui.inputs = {"/home/x/docs", "/home/x/a.pdf"};
    EXPECT_EQ(Path_Browse("/home/x"), "/home/x/docs");
    std::string folder, name = "start.pdf";
    int err = -1;
    EXPECT_EQ(File_Select("*.pdf,*.ps", folder, name, err), "/home/x/a.pdf");
    EXPECT_EQ(err, 0);
    // The folder keeps its trailing slash.
    EXPECT_EQ(folder, "/home/x/");
    EXPECT_EQ(name, "a.pdf");
    // With the queue used up, the select returns an empty path and sets err to kErrCancelSelected.
    EXPECT_EQ(File_Select("", folder, name, err), "") << "cancelled";
    EXPECT_EQ(err, kErrCancelSelected);
    EXPECT_EQ(Path_Browse(""), "");
}
