#include "converter/page_extract.h"

#include <vector>

#include "converter/pdf_concat.h"
#include "converter/pdf_tools.h"
#include "converter/settings.h"
#include "shared/files/fileops.h"
#include "shared/platform/process.h"
#include "shared/runtime/error_report.h"
#include "shared/runtime/log.h"

namespace trv {

namespace {

// One extraction attempt into `target`; true when it holds pages afterwards.
bool extract_once(const std::string& source, const std::string& target, const std::string& first,
                  const std::string& last) {
    File_Kill(target);
    const std::string tool = Pdf_Tool();
    if (Pdf_ToolIsOurs(tool)) {
        PdfStatus s = Pdf_Extract(source, target, Lenient_Int(first), Lenient_Int(last));
        if (!s) Log_Err("Page_Extract: " + s.error);
    } else {
        ProcessOptions opt;
        opt.stdin_path = "/dev/null";
        ProcessResult r = Process_Run({tool, "/outfile", target, source + "#" + first + "-" + last}, opt);
        if (!r.started) VB_Err_Errno(r.error, tool, "Page_Extract " + tool, 0);
    }
    if (File_Size(target) > 0) return true;
    File_Kill(target);  // an outside tool may leave an empty file
    return false;
}

} // namespace

std::string Extract_TargetPath(const std::string& workFolder, const std::string& outputName) {
    PathParts p = Path_Split(outputName);
    return workFolder + p.base + "-2" + p.ext;
}

PageExtraction Page_Extract(const std::string& workFolder, const std::string& outputName,
                            const std::string& firstText, const std::string& lastText) {
    PageExtraction x;
    const std::string source = workFolder + outputName;
    if (outputName.empty() || !File_Exist(source)) return x;
    x.ran = true;
    x.lastText = Lenient_Int(lastText) < Lenient_Int(firstText) ? firstText : lastText;
    const std::string target = Extract_TargetPath(workFolder, outputName);
    x.boxName = Path_FileName(target);
    x.result = "NG";
    for (int attempt = 1; attempt <= 2; ++attempt) {
        if (extract_once(source, target, firstText, x.lastText)) {
            x.result = "OK";
            break;
        }
        if (attempt == 1) {
            std::string message;
            (void)PDF2UnANGO(source, message, 0);
        }
    }
    return x;
}

int Page_Extract_Save(const std::string& workFolder, const std::string& outputName, const std::string& boxName) {
    const std::string extracted = workFolder + boxName;
    if (boxName.empty() || File_Size(extracted) <= 0) return 0;
    if (File_Copy_Atomic(extracted, workFolder + outputName) != 0) return 0;
    File_Kill(extracted);
    return 1;
}

} // namespace trv
