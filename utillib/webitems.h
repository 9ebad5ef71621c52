#pragma once
// The table of built-in web items: pictures and script texts served by name.
#include <cstddef>
#include <string_view>

namespace trv {

struct WebItem {
    const char* name; // "/plus"; compared exactly, case included
    const char* kind; // file extension of the data: ".gif", ".jpg", ".js"
    const unsigned char* data;
    std::size_t size;
};

// The item of a name (an alias gives its item), nullptr when there is none.
[[nodiscard]] const WebItem* Web_Item(std::string_view name);

extern const WebItem kWebItems[];
extern const std::size_t kWebItemCount;

} // namespace trv
