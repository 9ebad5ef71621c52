#include "webitems.h"

namespace trv {

namespace {

// Second names under which two items are also known.
struct Alias {
    std::string_view alias, name;
};
constexpr Alias kAliases[] = {
    {"/folder06bplus", "/folder06b_plus"},
    {"/folder06bminus", "/folder06b_minus"},
};

} // namespace

const WebItem* Web_Item(std::string_view name) {
    for (const auto& a : kAliases)
        if (a.alias == name) name = a.name;
    for (std::size_t i = 0; i < kWebItemCount; ++i)
        if (kWebItems[i].name == name) return &kWebItems[i];
    return nullptr;
}

} // namespace trv
