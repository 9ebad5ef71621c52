// Several jobs of one document: parts parked in print order and joined by the
// last job; a join that cannot finish loses no page.
#include "converter/assembly.h"
#include "pdf_fixtures.h"

namespace {

using trv::AssemblyStep;

struct Document {
    conv_test::Root root;
    std::string work = root.work();

    Document() { EXPECT_TRUE(trv::Dir_Make(work)); }

    // Job `id` of the document "Report" finishes with `pages` pages while
    // `queued` (this job first) are still in the printer's queue.
    AssemblyStep Job(int id, int pages, const std::string& label, const std::vector<int>& queued) {
        pdf_test::MakePdf(work + "Report.PDF", pages, label);
        std::string result = "Report.PDF";
        trv::JobOrigin o{id, "alice", "Report", "K3621"};
        return trv::Assemble_Jobs(result, work, "PDF", o, queued);
    }
};

TEST(Assembly, ThreeJobsBecomeOneFileInPrintOrder) {
    Document d;
    EXPECT_EQ(d.Job(11, 1, "A", {11, 12, 13}), AssemblyStep::EndProgram);
    EXPECT_EQ(d.Job(12, 2, "B", {12, 13}), AssemblyStep::EndProgram);
    EXPECT_EQ(d.Job(13, 1, "C", {13}), AssemblyStep::Continue);
    EXPECT_EQ(pdf_test::PageTexts(d.work + "Report.PDF"), "A1|B1|B2|C1|");
    // The parts go only once the joined file is complete.
    EXPECT_EQ(conv_test::Files(d.work), (std::vector<std::string>{"Report.PDF", "parts"}));
}

TEST(Assembly, AFailedJoinKeepsEveryPartAndTheLastJob) {
    Document d;
    ASSERT_EQ(d.Job(21, 1, "A", {21, 22, 23}), AssemblyStep::EndProgram);
    ASSERT_EQ(d.Job(22, 2, "B", {22, 23}), AssemblyStep::EndProgram);
    std::vector<std::string> parked = conv_test::Files(d.work + "parts");
    std::string part2;
    for (const std::string& f : parked)
        if (f.size() > 6 && f.compare(f.size() - 6, 6, "/2.PDF") == 0) part2 = d.work + "parts/" + f;
    ASSERT_FALSE(part2.empty()) << ::testing::PrintToString(parked);
    // The second part is damaged on disk: it cannot be appended.
    ASSERT_EQ(trv::File_Write_All(part2, "%PDF-1.4\nnot a PDF any more\n"), 0);

    EXPECT_EQ(d.Job(23, 1, "C", {23}), AssemblyStep::Continue);
    // The last job's own result stands, and both parts are still there.
    EXPECT_EQ(pdf_test::PageTexts(d.work + "Report.PDF"), "C1|");
    std::string first = part2.substr(0, part2.size() - 5) + "1.PDF";
    EXPECT_EQ(pdf_test::PageTexts(first), "A1|");
    EXPECT_TRUE(trv::File_Exist(part2));
    for (const std::string& f : conv_test::Files(d.work)) EXPECT_EQ(f.find("joined"), std::string::npos) << f;
    std::string err;
    (void)trv::File_Read_Bytes(trv::Log_Err_Path(), err);
    EXPECT_NE(err.find("could not be joined onto Report.PDF"), std::string::npos) << err;
}

} // namespace
