// The conversion's output on its way into the print server's log: nothing of
// it can be read by the server as a message to itself.
#include "tools/k3621-backend/job_output.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Collects every line the JobOutput hands to its sink, and the reason it reports once the feeding
// is done.
struct Relayed {
    std::vector<std::string> lines;
    std::string reason;
};

// Feeds the chunks in order, so a line split across two chunks must come out joined. The last
// chunk may lack a line end, so Finish is called before Reason is read.
Relayed Relay(const std::vector<std::string>& chunks) {
    Relayed r;
    trv::JobOutput out([&](const std::string& line) { r.lines.push_back(line); });
    for (const std::string& c : chunks) out.Feed(c.data(), c.size());
    out.Finish();
    r.reason = out.Reason();
    return r;
}

TEST(JobOutput, EveryLineIsTheServersDebuggingOutput) {
    Relayed r = Relay({"PPD: DefaultPage", "Size=Letter\r\nSTATE: +media-empty-error\nATTR: a\x1b[1m\x7f\tb\n",
                       "/home/a/TRV/USERS/a/PdfWriter/Report.PDF"});
    EXPECT_EQ(r.lines, (std::vector<std::string>{"DEBUG: PPD: DefaultPageSize=Letter",
                                                 "DEBUG: STATE: +media-empty-error", "DEBUG: ATTR: a?[1m??b",
                                                 "DEBUG: /home/a/TRV/USERS/a/PdfWriter/Report.PDF"}));
    EXPECT_EQ(r.reason, "");
}

TEST(JobOutput, TheFirstErrorIsTheReason) {
    // Only the first ERROR: line becomes the reason, without its "ERROR: " prefix. The later one
    // is still relayed, so there are three lines.
    Relayed r = Relay({"INFO: x\nERROR: K3621: the work folder /w/ cannot be written: Path/File access error\n",
                       "ERROR: K3621: no output for /w/x.PDF\n"});
    EXPECT_EQ(r.reason, "K3621: the work folder /w/ cannot be written: Path/File access error");
    EXPECT_EQ(r.lines.size(), 3u);
}

TEST(JobOutput, LinesAndTheirNumberAreBounded) {
    const std::string kanji = "\xe6\x97\xa5";  // three bytes
    std::string long_line;
    while (long_line.size() < 2 * trv::JobOutput::kLineMax) long_line += kanji;
    // A single line of 2 * kLineMax bytes, followed by kLinesMax + 50 line ends. Past kLinesMax
    // lines, the rest are replaced by one notice, giving kLinesMax + 1 lines in all.
    Relayed r = Relay({"ERROR: x" + long_line + "\n", std::string(trv::JobOutput::kLinesMax + 50, '\n')});
    ASSERT_EQ(r.lines.size(), static_cast<std::size_t>(trv::JobOutput::kLinesMax) + 1);
    // Cut at the bound, which falls inside a character: that character goes.
    const std::string kept = long_line.substr(0, (trv::JobOutput::kLineMax - 8) / 3 * 3);
    // The 8 bytes of "ERROR: x" count toward the bound. With kLineMax = 1000, say, 992 bytes
    // remain, and 992 / 3 * 3 = 990 are kept: 330 whole characters, while the partly cut 331st is
    // dropped.
    EXPECT_EQ(r.lines[0], "DEBUG: ERROR: x" + kept);
    // The reason is taken from the already cut line.
    EXPECT_EQ(r.reason, "x" + kept);
    EXPECT_EQ(r.lines.back(), "DEBUG: (the conversion wrote more lines; they are left out)");
}

} // namespace
