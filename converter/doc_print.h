#pragma once
// Printing a document through its own application onto the converter's
// printer. Printing documents other than PostScript is not built yet: the
// call says so (error log and message) and does nothing.
#include <string>

namespace trv {

// Prints `document` on `printer` and waits for the job. 1 printed, 0 not
// (the reason is logged and shown).
int Document_Print(const std::string& document, const std::string& printer);

// Opens `document` in its application for the user to print. 1 started, 0 not.
int Document_OpenForPrint(const std::string& document);

} // namespace trv
