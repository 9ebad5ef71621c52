#pragma once
// Choosing a folder or a file through the question interface (shared/ui.h),
// so that tests answer the dialogs and headless runs get "cancelled".
#include <string>

namespace trv {

// The error number File_Select gives when the user cancels.
inline constexpr int kErrCancelSelected = 32755;

// A folder chosen in the folder browser ("" when cancelled); "" start = desktop.
[[nodiscard]] std::string Path_Browse(const std::string& start_folder);
// A file chosen in the open dialog; "" and err = kErrCancelSelected when
// cancelled. `folder` and `name` are updated on a choice. Filters "a,b" or
// "x" become "a|a|b|b" / "x|x".
[[nodiscard]] std::string File_Select(const std::string& filter, std::string& folder, std::string& name, int& err);

} // namespace trv
