#include "converter/tif2pdf.h"

#include "shared/files/fileops.h"
#include "shared/platform/process.h"
#include "shared/runtime/error_report.h"
#include "shared/runtime/log.h"

namespace trv {

int TIF2PDF(const std::string& tiffPath, const std::string& pdfPath) {
    std::string tool = Which("tiff2pdf");
    if (tool.empty()) {
        Log_Err("TIF2PDF: tiff2pdf is not installed (Debian package libtiff-tools)");
        return 0;
    }
    ProcessOptions opt;
    opt.stdin_path = "/dev/null";
    ProcessResult r = Process_Run({tool, "-o", pdfPath, tiffPath}, opt);
    if (!r.started) VB_Err_Errno(r.error, tool, "TIF2PDF " + tiffPath, 0);
    return File_Size(pdfPath) > 0 ? 1 : 0;
}

} // namespace trv
