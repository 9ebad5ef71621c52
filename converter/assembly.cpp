#include "converter/assembly.h"

#include "converter/settings.h"
#include "faxlib/include/m5133.h"
#include "shared/errmap.h"
#include "shared/fileops.h"
#include "shared/libload.h"
#include "shared/log.h"
#include "shared/platform/printers.h"
#include "shared/text_search.h"

namespace trv {

namespace {

std::string part_path(const std::string& workFolder, int k, const std::string& format) {
    return workFolder + std::to_string(k) + "." + format;
}

int stored_count(const std::string& path) {
    std::string bytes;
    if (!File_Read_Bytes(path, bytes)) return 0;
    int n = Lenient_Int(bytes);
    return n > 0 ? n : 0;
}

} // namespace

bool Can_Join(const std::string& format) {
    // PDF parts need the PDF appender, which this build does not have yet.
    if (Str_UCase(format) == "PDF") return false;
    return Lib_Func<M5133_ADD_FN>(kLibFax, "fax_add_vb") != nullptr;
}

int Append_Part(const std::string& target, const std::string& part, const std::string& format) {
    if (Str_UCase(format) == "PDF") {
        Log_Err("parts kept: PDF parts cannot be joined yet (no PDF appender): " + part);
        return 0;
    }
    auto add = Lib_Func<M5133_ADD_FN>(kLibFax, "fax_add_vb");
    if (!add) {
        Log_Err("parts kept: the fax library cannot be loaded to join " + part);
        return 0;
    }
    int32_t rc = add(target.c_str(), part.c_str());
    if (rc != M5133_ADD_OK && rc != M5133_ADD_TARGET_COPIED) {
        Log_Err("parts kept: fax_add_vb(" + target + ", " + part + ") = " + std::to_string(rc));
        return 0;
    }
    return 1;
}

AssemblyStep Assemble_Jobs(std::string& result, const std::string& workFolder, const std::string& format,
                           const std::string& printer) {
    std::string queue = printer.empty() ? Printer_Default() : printer;
    int count = queue.empty() ? 0 : Printer_Jobs(queue);
    if (count <= 0) return AssemblyStep::Continue;  // the queue cannot be read, or is empty

    const std::string cnt = workFolder + "mp.cnt";
    const int stored = stored_count(cnt);
    const int n = stored + 1;
    const std::string target = workFolder + result;

    if (count > 1) {
        // More jobs of the document follow: park this one as part n.
        int rc = File_Write_All(cnt, std::to_string(n));
        if (rc != 0) VB_Err(rc, "mp.cnt", "Assemble_Jobs " + cnt, 0);
        if (!File_Move(target, part_path(workFolder, n, format)))
            VB_Err(kErrPathAccess, "part not parked", "Assemble_Jobs " + target, 0);
        return AssemblyStep::EndProgram;
    }

    // The last job of the document.
    if (stored > 0) {
        if (!Can_Join(format)) {
            // Nothing can be joined: the parts stay as they are and this job's
            // own result is shown, so every page is still on disk.
            Log_Err("parts 1.." + std::to_string(stored) + "." + format + " kept in " + workFolder +
                    ": they cannot be joined onto " + result + " in this build");
        } else {
            (void)File_Move(target, part_path(workFolder, n, format));
            (void)File_Move(part_path(workFolder, 1, format), target);
            for (int k = 2; k <= n; ++k) {
                std::string part = part_path(workFolder, k, format);
                if (!Append_Part(target, part, format)) {
                    Log_Err("join stopped at part " + std::to_string(k) + "; parts " + std::to_string(k) + ".." +
                            std::to_string(n) + " kept beside " + result);
                    break;
                }
                File_del(part);
            }
        }
    }
    File_del(cnt);
    return AssemblyStep::Continue;
}

} // namespace trv
