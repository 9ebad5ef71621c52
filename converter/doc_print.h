#pragma once
// Printing a document through its own application onto the converter's
// printer, so that the job comes back through the converter's backend.
// Workbooks print every sheet in one job; other documents print as the
// desktop prints them (Shell_Print).
#include <string>

namespace trv {

// Prints `document` on `printer` and waits until the queue is empty again.
// 1 printed, 0 not (the reason is logged and shown).
int Document_Print(const std::string& document, const std::string& printer);

// True for spreadsheet workbooks (xls, xlsx, xlsm, ods, fods).
[[nodiscard]] bool Is_Workbook(const std::string& path);

// Prints every sheet of the workbook `path` as one job on `printer` (in/out:
// "" becomes the default printer's name), which is the user's default for the
// time of the print. With `waitFlag` 1 the queue is waited empty before and
// after. 0 printed, else the failure code.
int PrintWorkbook(const std::string& path, std::string& printer, int waitFlag);

// Opens `document` in its application for the user to print. 1 started, 0 not.
int Document_OpenForPrint(const std::string& document);

} // namespace trv
