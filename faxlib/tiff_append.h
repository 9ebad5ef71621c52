#pragma once
// Appending the pages of one TIFF file to the end of another. Each source
// directory is copied (less Software and DateTime) with its out-of-line values
// and strips into a new block at the target's end, and then linked in, so the
// target is a complete TIFF after every page. Both files are checked before
// anything is written; a failed write puts the target back as it was.
#include "fax_io.h"

namespace trv::fax {

enum class AppendResult { kOk, kBadTarget, kBadSource, kWriteFailed };

[[nodiscard]] AppendResult Tiff_AppendPages(FaxFile& target, const FaxFile& source);

} // namespace trv::fax
