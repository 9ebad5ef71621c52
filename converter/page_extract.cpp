#include "converter/page_extract.h"

#include <sys/stat.h>

#include "converter/pdf_concat.h"
#include "converter/pdf_tools.h"
#include "converter/settings.h"
#include "shared/fileops.h"
#include "shared/log.h"

namespace trv {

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
    File_Kill(target);
    // A protected output is read with the master password of the user's
    // record on the second attempt. The output itself keeps its protection,
    // and so do the pages cut from it.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        std::string password;
        if (attempt == 2) {
            LoadPdfSecurity();
            password = Pdf_Security().PdfMasterPasswd;
            if (password.empty()) break;
        }
        PdfStatus s = Pdf_Extract(source, target, Lenient_Int(firstText), Lenient_Int(x.lastText), password);
        if (s) {
            x.result = "OK";
            x.why.clear();
            break;
        }
        x.why = s.error;
        Log_Err("Page_Extract: " + s.error);
    }
    return x;
}

int Page_Extract_Save(const std::string& workFolder, const std::string& outputName, const std::string& boxName) {
    const std::string extracted = workFolder + boxName;
    const std::string output = workFolder + outputName;
    if (boxName.empty() || File_Size(extracted) <= 0) return 0;
    // The output keeps its permission bits: a private output stays private.
    struct stat st {};
    if (::stat(output.c_str(), &st) == 0 && ::chmod(extracted.c_str(), st.st_mode & 0777) != 0) return 0;
    if (File_Copy_Atomic(extracted, output) != 0) return 0;
    File_Kill(extracted);
    return 1;
}

} // namespace trv
