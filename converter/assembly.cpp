/*
 * Turns the print jobs of one document into a single output file. Job_Origin_FromEnv reads the job
 * in hand, Job_Queue_SameDocument asks CUPS which active jobs share its user and title, and
 * Assemble_Jobs uses that list to decide what to do. While other jobs of the document are still
 * queued, it moves the result into a part folder and ends the program. The last job joins the
 * stored parts with its own result. Each part folder holds parts "1.<format>" to "n.<format>", a
 * count file with n, and a jobs file listing the ids still expected; find_set locates the folder
 * by searching these jobs files.
 */
#include "converter/assembly.h"

#include "converter/gs_engine.h"
#include "converter/pdf_tools.h"
#include "converter/settings.h"
#include "faxlib/include/m5133.h"
#include "shared/errmap.h"
#include "shared/fileops.h"
#include "shared/libload.h"
#include "shared/log.h"
#include "shared/platform/fd_io.h"
#include "shared/platform/printers.h"
#include "shared/text_search.h"
#include "shared/text_split.h"

#include <algorithm>
#include <cstdlib>
#include <cups/cups.h>
#include <filesystem>
#include <sys/stat.h>

namespace trv {

namespace {

// Holds the number of parts stored so far; stored_count reads it and Assemble_Jobs rewrites it
// after parking each part.
constexpr const char* kCountFile = "mp.cnt";
// Holds the ids of the document's jobs that are still to come, one per line; find_set matches a
// job to its folder through this list.
constexpr const char* kJobsFile = "jobs";

// For example, set "/w/parts/17/", k 2 and format "PDF" give "/w/parts/17/2.PDF"; `set` must end
// in "/".
std::string part_path(const std::string& set, int k, const std::string& format) {
    return set + std::to_string(k) + "." + format;
}

int stored_count(const std::string& set) {
    std::string bytes;
    if (!File_Read_Bytes(set + kCountFile, bytes)) return 0;
    int n = Lenient_Int(bytes);
    // A count file that is missing, cannot be read or holds a value of 0 or less counts as no
    // parts, so such a folder starts again from part 1.
    return n > 0 ? n : 0;
}

std::vector<int> expected_jobs(const std::string& set) {
    std::vector<int> ids;
    std::string bytes;
    if (!File_Read_Bytes(set + kJobsFile, bytes)) return ids;
    for (const std::string& line : Str_Split2(bytes, "\n"))
        if (int id = Lenient_Int(line); id > 0) ids.push_back(id);
    return ids;
}

// The part folder that expects job `id`, "" when none does.
std::string find_set(const std::string& parts, int id) {
    std::error_code ec;
    // Because of the error_code overload, a parts folder that is missing or cannot be read ends
    // the loop instead of throwing, and the result is "".
    for (const auto& e : std::filesystem::directory_iterator(parts, ec)) {
        if (!e.is_directory(ec)) continue;
        std::string set = e.path().string() + "/";
        std::vector<int> ids = expected_jobs(set);
        // The first folder whose jobs list contains `id` is returned; directory order is
        // unspecified, so a job id listed in two folders may match either one.
        if (std::find(ids.begin(), ids.end(), id) != ids.end()) return set;
    }
    return {};
}

// A new part folder, 0700, named after the document's first job.
std::string new_set(const std::string& parts, int id) {
    // The parts folder is created on first use; EEXIST is accepted in case another process created
    // it at the same moment.
    if (!Dir_Exist(parts) && ::mkdir(parts.c_str(), 0700) != 0 && errno != EEXIST) return {};
    for (int k = 0; k < 100; ++k) {
        // For id 17 this tries "17/", then "17_1/" up to "17_99/". A suffix is used only while
        // older folders for that id still exist, and "" is returned when all 100 names are taken.
        std::string set = parts + std::to_string(id) + (k ? "_" + std::to_string(k) : std::string()) + "/";
        if (::mkdir(set.c_str(), 0700) == 0) return set;
        if (errno != EEXIST) return {};
    }
    return {};
}

// Removes exactly parts 1..`parts` and the two bookkeeping files; rmdir then fails quietly if the
// folder still holds anything else.
void remove_set(const std::string& set, int parts, const std::string& format) {
    for (int k = 1; k <= parts; ++k) File_del(part_path(set, k, format));
    File_del(set + kCountFile);
    File_del(set + kJobsFile);
    ::rmdir(set.c_str());
}

// Joins parts 1..stored of `set` and then `last` into one file that replaces
// `last`. Nothing is deleted unless the whole join succeeded.
bool join(const std::string& set, int stored, const std::string& last, const std::string& format) {
    // The join is built in a scratch file inside the set, so `last` is not touched unless every
    // append has succeeded.
    const std::string joined = set + "joined." + format;
    // Part 1 is copied as the base and later parts are appended in order; `last` is appended at
    // the end, so its pages close the document.
    bool ok = File_cpy(part_path(set, 1, format), joined) == 1;
    for (int k = 2; ok && k <= stored; ++k) ok = Append_Part(joined, part_path(set, k, format), format) == 1;
    if (ok) ok = Append_Part(joined, last, format) == 1;
    if (ok && ::rename(joined.c_str(), last.c_str()) != 0) {
        Log_Err("Assemble_Jobs: " + joined + " cannot replace " + last + ": " +
                Err_Description(Err_FromErrno(errno, last)));
        ok = false;
    }
    // On any failure only the scratch file is removed; the parts and `last` are left as they were.
    if (!ok) File_del(joined);
    return ok;
}

} // namespace

JobOrigin Job_Origin_FromEnv() {
    JobOrigin o;
    auto env = [](const char* name) {
        const char* v = std::getenv(name);
        return v ? std::string(v) : std::string();
    };
    o.id = Lenient_Int(env("TRV_JOB_ID"));
    // A negative id is clamped to 0, which Assemble_Jobs treats as a job that did not come through
    // CUPS.
    if (o.id < 0) o.id = 0;
    o.user = env("TRV_JOB_USER");
    o.title = env("TRV_JOB_TITLE");
    o.queue = env("TRV_JOB_QUEUE");
    return o;
}

std::vector<int> Job_Queue_SameDocument(const JobOrigin& origin) {
    std::vector<int> ids;
    // Without a job id or a queue name the list is empty, so Assemble_Jobs continues with the
    // result as a document of its own.
    if (origin.id <= 0 || origin.queue.empty()) return ids;
    cups_job_t* jobs = nullptr;
    int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, origin.queue.c_str(), 0, CUPS_WHICHJOBS_ACTIVE);
    for (int i = 0; i < n; ++i) {
        const cups_job_t& j = jobs[i];
        // Jobs with no user or no title are skipped; the user and title must match exactly.
        if (j.user && j.title && origin.user == j.user && origin.title == j.title) ids.push_back(j.id);
    }
    cupsFreeJobs(n, jobs);
    return ids;
}

std::string Parts_Folder(const std::string& workFolder) { return workFolder + "parts/"; }

bool Can_Join(const std::string& format) {
    // PDF can always be joined; any other format can be joined only when the fax library exports
    // fax_add_vb.
    if (Str_UCase(format) == "PDF") return true;
    return Lib_Func<M5133_ADD_FN>(kLibFax, "fax_add_vb") != nullptr;
}

int Append_Part(const std::string& target, const std::string& part, const std::string& format) {
    if (Str_UCase(format) == "PDF") {
        std::string why;
        if (!PdfAppend(target, part, &why)) {
            Log_Err("parts kept: " + part + " cannot be appended to " + target + ": " + why);
            return 0;
        }
        return 1;
    }
    auto add = Lib_Func<M5133_ADD_FN>(kLibFax, "fax_add_vb");
    if (!add) {
        Log_Err("parts kept: the fax library cannot be loaded to join " + part);
        return 0;
    }
    int32_t rc = add(target.c_str(), part.c_str());
    // M5133_ADD_TARGET_COPIED also counts as success.
    if (rc != M5133_ADD_OK && rc != M5133_ADD_TARGET_COPIED) {
        Log_Err("parts kept: fax_add_vb(" + target + ", " + part + ") = " + std::to_string(rc));
        return 0;
    }
    return 1;
}

AssemblyStep Assemble_Jobs(std::string& result, const std::string& workFolder, const std::string& format,
                           const JobOrigin& origin, const std::vector<int>& queued) {
    // Only a job that CUPS still holds can have more jobs of its document behind it.
    if (origin.id <= 0 || std::find(queued.begin(), queued.end(), origin.id) == queued.end())
        return AssemblyStep::Continue;
    const std::string parts = Parts_Folder(workFolder);
    const std::string target = workFolder + result;
    std::string set = find_set(parts, origin.id);
    // `stored` is the number of parts already parked for this document; it is 0 when no folder
    // expects this job.
    const int stored = set.empty() ? 0 : stored_count(set);

    // `queued` includes this job, so more than one id means other jobs of the document follow.
    if (queued.size() > 1) {
        // More jobs of the document follow: park this one as part n.
        if (set.empty()) set = new_set(parts, origin.id);
        if (set.empty()) {
            Job_Error("no part folder in " + parts + ": " + Err_Description(Err_FromErrno(errno, parts)) + "; " +
                      result + " stays a document of its own");
            return AssemblyStep::Continue;
        }
        // For example, with 2 parts stored this result becomes part 3.
        const int n = stored + 1;
        const std::string part = part_path(set, n, format);
        if (::rename(target.c_str(), part.c_str()) != 0) {
            Job_Error("part " + part + " cannot be parked: " + Err_Description(Err_FromErrno(errno, part)) + "; " +
                      result + " stays a document of its own");
            return AssemblyStep::Continue;
        }
        // The jobs file is rewritten to list the queued ids except this one; for queued {17, 18,
        // 19} and origin 18 it becomes "17\n19\n".
        std::string expect;
        for (int id : queued)
            if (id != origin.id) expect += std::to_string(id) + "\n";
        int rc = File_Replace_Atomic(set + kJobsFile, expect);
        // The count is written only after the jobs list has been written. If either write fails,
        // the part is renamed back to `target`, so the result stays in the work folder.
        if (rc == 0) rc = File_Replace_Atomic(set + kCountFile, std::to_string(n));
        if (rc != 0) {
            Job_Error("part folder " + set + " cannot be written: " + Err_Description(Err_FromErrno(rc, set)) +
                      "; " + result + " stays a document of its own");
            (void)::rename(part.c_str(), target.c_str());
            return AssemblyStep::Continue;
        }
        // EndProgram means this job's result is not shown; the last job of the document shows the
        // joined file.
        return AssemblyStep::EndProgram;
    }

    // The last job of the document.
    if (stored > 0) {
        if (!Can_Join(format) || !join(set, stored, target, format)) {
            // Nothing is lost: the parts stay in their folder and this job's
            // own result is shown.
            Log_Err("parts 1.." + std::to_string(stored) + "." + format + " kept in " + set +
                    ": they could not be joined onto " + result);
            (void)File_Replace_Atomic(set + kJobsFile, "");
            return AssemblyStep::Continue;
        }
        // The parts and the folder are removed only after a successful join has replaced `target`.
        remove_set(set, stored, format);
    }
    // When no parts are stored, the last job's result is left as it is.
    return AssemblyStep::Continue;
}

} // namespace trv
