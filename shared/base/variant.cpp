#include "shared/base/program_names.h"
#include "shared/base/variant.h"

#include "shared/platform/paths.h"

namespace trv {

namespace {
// When g_forced is false, the form follows the program name and g_variant is ignored.
bool g_forced = false;
LibVariant g_variant = LibVariant::Converter;
} // namespace

LibVariant Lib_Variant() {
    if (g_forced) return g_variant;
    return Program_Name() == kProgramMailer ? LibVariant::Mailer : LibVariant::Converter;
}

void Lib_Variant_Set(LibVariant v) {
    g_forced = true;
    g_variant = v;
}

// Only the flag is cleared, so Lib_Variant goes back to deriving the form from the program name.
void Lib_Variant_Reset() { g_forced = false; }

} // namespace trv
