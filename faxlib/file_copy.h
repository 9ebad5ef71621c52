#pragma once
// The file copy that starts a join: the source becomes the target, with the
// source's modification time.
namespace trv::fax {

// Copies `from` to `to` (replacing it) through a temporary file beside `to`,
// so a failure leaves no partial target. Messages go to standard output.
[[nodiscard]] bool File_CopyWithTime(const char* from, const char* to);

} // namespace trv::fax
