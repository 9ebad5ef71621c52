#include "shared/textutil.h"

namespace trv {

std::string Str_Replace(const std::string& text, const std::string& what, const std::string& with) {
    if (what.empty()) return text;
    std::string out;
    std::size_t pos = 0;
    for (;;) {
        std::size_t hit = text.find(what, pos);
        if (hit == std::string::npos) break;
        out.append(text, pos, hit - pos);
        out += with;
        pos = hit + what.size();
    }
    out.append(text, pos, std::string::npos);
    return out;
}

std::string Str_GetTag(const std::string& text, const std::string& open, const std::string& close) {
    std::size_t a = text.find(open);
    if (a == std::string::npos) return {};
    a += open.size();
    std::size_t b = text.find(close, a);
    if (b == std::string::npos) return {};
    return text.substr(a, b - a);
}

std::vector<std::string> Str_Split2(const std::string& text, const std::string& sep) {
    std::vector<std::string> out;
    if (sep.empty()) {
        out.push_back(text);
        return out;
    }
    std::size_t pos = 0;
    for (;;) {
        std::size_t hit = text.find(sep, pos);
        if (hit == std::string::npos) break;
        out.push_back(text.substr(pos, hit - pos));
        pos = hit + sep.size();
    }
    out.push_back(text.substr(pos));
    return out;
}

} // namespace trv
