/*
 * Returns the build-supplied version text, or "0.0.0" when the build gives none.
 */
#include "shared/base/version.h"

#ifndef TRV_VERSION_TEXT
#define TRV_VERSION_TEXT "0.0.0"
#endif

namespace trv {

std::string App_Version() { return TRV_VERSION_TEXT; }

} // namespace trv
