#pragma once
// Several print jobs of one document become one output file. A document is
// the run of jobs that one user queued with one title: while more of them
// wait in the printer's queue, each result is parked as a numbered part
// "<k>.<format>" in a folder of its own under "<work folder>parts/", and the
// last job joins the parts under its own name. Parts never sit among the
// user's files, so they cannot replace one, and a part folder takes only the
// jobs it was told to expect, so parts left by an interrupted document never
// capture a later one.
#include <string>
#include <vector>

namespace trv {

enum class AssemblyStep { Continue, EndProgram };

// The print job in hand as CUPS described it to the backend.
struct JobOrigin {
    int id = 0;          // CUPS job id; 0 when the job did not come through CUPS
    std::string user;    // the job's user name
    std::string title;   // the job's title as CUPS gives it
    std::string queue;   // the printer whose queue holds the job
};

// The job that the backend handed over (TRV_JOB_ID, TRV_JOB_USER,
// TRV_JOB_TITLE, TRV_JOB_QUEUE); id 0 when K3621 was started otherwise.
[[nodiscard]] JobOrigin Job_Origin_FromEnv();

// Ids of the active jobs in `origin.queue` with the user and title of
// `origin`, the job in hand included; empty when the queue cannot be read.
[[nodiscard]] std::vector<int> Job_Queue_SameDocument(const JobOrigin& origin);

// The folder that holds the part folders.
[[nodiscard]] std::string Parts_Folder(const std::string& workFolder);

// `result` is the output's file name in `workFolder`; `queued` the ids of the
// document's jobs still queued (Job_Queue_SameDocument). TIFF parts are
// joined by the fax library; PDF parts by the PDF appender. When parts cannot
// be joined, every part file stays in its folder, the reason is logged and
// the last job's result is the one shown: no page is lost.
[[nodiscard]] AssemblyStep Assemble_Jobs(std::string& result, const std::string& workFolder,
                                         const std::string& format, const JobOrigin& origin,
                                         const std::vector<int>& queued);

// Appends the pages of `part` to `target`. 1 done, 0 not (reason logged).
int Append_Part(const std::string& target, const std::string& part, const std::string& format);

// True when parts of `format` can be joined in this build.
[[nodiscard]] bool Can_Join(const std::string& format);

} // namespace trv
