#pragma once
// Names of the pages of an output whose format holds one page per file
// (PNG, JPEG, BMP, PCX, and the BMP steps of a GIF): page 1 takes the
// output's own name, page k (2, 3, ...) "<base>_<k><ext>" beside it.
#include "shared/fileops.h"

#include <string>

namespace trv {

[[nodiscard]] inline std::string Gs_PagePath(const std::string& output, int page) {
    const PathParts p = Path_Split(output);
    return p.folder + p.base + "_" + std::to_string(page) + p.ext;
}

} // namespace trv
