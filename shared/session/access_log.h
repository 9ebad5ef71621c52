#pragma once
// The access log of a file: who opened it and when.
#include <string>

namespace trv {

// Writes the access log "<folder of path>/trv/<name>.ACC": a START and an END
// line with date, time, ID, login name and full name in fixed widths.
void File_Acc(const std::string& path);

} // namespace trv
