/*
 * Routes a document to the converter's printer by its extension: workbooks print through the
 * office suite as one job, with the queue waited empty before and after, and anything else goes to
 * the desktop's print command.
 */
#include "converter/doc_print.h"

#include "shared/base/text_search.h"
#include "shared/files/fileops.h"
#include "shared/platform/desktop.h"
#include "shared/runtime/ui.h"
#include "shared/session/print_document.h"

namespace trv {

bool Is_Workbook(const std::string& path) {
    const std::string e = Str_UCase(Path_Split(path).ext);
    return e == ".XLS" || e == ".XLSX" || e == ".XLSM" || e == ".ODS" || e == ".FODS";
}

int PrintWorkbook(const std::string& path, std::string& printer, int waitFlag) {
    Default_Printer_Scope scope(printer);
    if (waitFlag == 1) (void)Printer_Wait(printer, false);
    // LibreOffice has queued the whole book as one job when it returns.
    const int rc = Office_Print(path, printer, true);
    // The second wait runs only after a successful print, so a failed job never waits on the
    // queue.
    if (rc == 0 && waitFlag == 1) (void)Printer_Wait(printer, false);
    return rc;
}

int Document_Print(const std::string& document, const std::string& printer) {
    if (Is_Workbook(document)) {
        std::string p = printer;
        // PrintWorkbook's 0 means printed; here that becomes 1.
        if (PrintWorkbook(document, p, 1) == 0) return 1;
        Ui().Notice(document + " : 印刷できませんでした", "確認", 3);
        return 0;
    }
    // Shell_Print's 0 means success and becomes 1.
    return Shell_Print(document, printer, 1) == 0 ? 1 : 0;
}

int Document_OpenForPrint(const std::string& document) {
    return Desktop_Open(document);
}

} // namespace trv
