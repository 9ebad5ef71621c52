// An HTML file reduced to plain text.
#include "shared/base/html_text.h"
#include "shared/base/text_search.h"
#include "shared/files/fileops.h"
#include "shared/jcode/internal.h"
#include "shared/jcode/jcode_files.h"
#include "shared/runtime/error_report.h"
#include "shared/runtime/log.h"

#include <cerrno>
#include <unistd.h>

namespace trv {

namespace jcode {

namespace {

// Tags go from "<" to the next ">"; a "<" before that ">" is a syntax error
// and the tag starts again there. A "<" that never closes stays as text.
std::string drop_tags(const std::string& s, int* errors) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t lt = s.find('<', i);
        if (lt == std::string::npos) {
            out.append(s, i, std::string::npos);
            break;
        }
        out.append(s, i, lt - i);
        std::size_t gt = s.find('>', lt + 1);
        if (gt == std::string::npos) {
            // A "<" with no ">" after it keeps the rest of the text as it stands.
            out.append(s, lt, std::string::npos);
            break;
        }
        // A "<" inside the tag restarts the tag there, and the text from the first "<" up to it is
        // dropped. For example, "a<b<c>d" gives "ad" with one error.
        std::size_t next_lt = s.find('<', lt + 1);
        if (next_lt != std::string::npos && next_lt < gt) {
            if (errors) ++*errors;
            i = next_lt;
            continue;
        }
        i = gt + 1;
    }
    return out;
}

// "{" to its matching "}", nested spans going with the outer one. An
// unmatched "{" stays.
std::string drop_braces(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] != '{') {
            out += s[i++];
            continue;
        }
        // Depth counts "{" and "}" from i, so "a{b{c}d}e" gives "ae". A "}" outside any span is
        // copied as text.
        int depth = 0;
        std::size_t j = i;
        for (; j < s.size(); ++j) {
            if (s[j] == '{') ++depth;
            if (s[j] == '}' && --depth == 0) break;
        }
        // With no matching "}", the rest of the text from this "{" is kept, including any braces
        // inside it.
        if (j >= s.size()) {
            out.append(s, i, std::string::npos);
            break;
        }
        i = j + 1;
    }
    return out;
}

// Only spaces are trimmed, since TABs were removed earlier; a line of blanks alone becomes empty.
std::string trim_blanks(const std::string& s) {
    std::size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    std::size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

} // namespace

std::string Html_Reduce(const std::string& html, int* syntax_errors) {
    if (syntax_errors) *syntax_errors = 0;
    // Tags are dropped before entities are replaced, so characters that entities produce are never
    // taken as tags. Braces they produce are still removed by drop_braces.
    std::string s = drop_tags(html, syntax_errors);
    s = Str_Replace(Html_Entities_Text(s), "\t", "");
    s = drop_braces(s);
    std::string out;
    std::size_t p = 0;
    // The loop runs until p equals the size so that the last line counts even without a final
    // newline. A text ending in a newline ends with an empty line, which is dropped.
    while (p <= s.size()) {
        std::size_t nl = s.find('\n', p);
        std::string line = s.substr(p, nl == std::string::npos ? std::string::npos : nl - p);
        if (!line.empty() && line.back() == '\r') line.pop_back();  // CR LF, or LF alone
        line = trim_blanks(line);
        if (!line.empty()) {
            // CR LF goes only between kept lines, so the result never ends in one.
            if (!out.empty()) out += "\r\n";
            out += line;
        }
        if (nl == std::string::npos) break;
        p = nl + 1;
    }
    return out;
}

} // namespace jcode

void Load_Html2Text(const std::string& path, std::string& title, std::string& subject, std::string& keyword,
                    std::string& text, std::string& address) {
    title.clear();
    subject.clear();
    keyword.clear();
    text.clear();
    address.clear();
    if (File_Size(path) == 0) return;  // missing or empty
    // An unreadable file is reported once here and leaves every output empty.
    if (::access(path.c_str(), R_OK) != 0) {
        VB_Err_Errno(errno, path, path + "Load_Html2Text ");
        return;
    }
    std::string html, charset;
    Load_Html(html, path, charset);
    // Between matches case-insensitively; each marker value runs to the next ">".
    title = jcode::Between(html, "<TITLE>", "</TITLE>");
    subject = jcode::Between(html, "<!SUBJECT=", ">");
    keyword = jcode::Between(html, "<!KEYWORD=", ">");
    address = jcode::Between(html, "<!URL=", ">");
    int errors = 0;
    text = jcode::Html_Reduce(html, &errors);
    // Writes one log line for each "<" that reopened a tag.
    for (int i = 0; i < errors; ++i) Log_Err("< 文法エラー");
}

} // namespace trv
