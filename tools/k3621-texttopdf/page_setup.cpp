/*
 * Turns a print job's option string and the driver file's default paper name into a PageSetup.
 * Page_Setup starts from PageSetup's defaults and takes the driver paper through Paper_Size. The
 * job's media, PageSize or PageRegion then overrides it, a landscape request swaps the sides, and
 * margins, lines per inch and characters per inch are parsed with CUPS's option parser.
 * Ppd_Default_PageSize extracts that driver paper name from the driver file's text. Unknown names
 * and out-of-range numbers leave earlier values in place.
 */
#include "tools/k3621-texttopdf/page_setup.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cups/cups.h>
#include <string>

namespace trv {

namespace {

struct Paper {
    const char* ppd;  // the driver file's name
    const char* ipp;  // the IPP media name
    double width, height;
};

// Sizes in points (1/72 inch), portrait; e.g. A4's 210 mm is 210 / 25.4 * 72, about 595.
constexpr Paper kPapers[] = {
    {"A4", "iso_a4_210x297mm", 595, 842},       {"A3", "iso_a3_297x420mm", 842, 1191},
    {"A5", "iso_a5_148x210mm", 420, 595},       {"B5", "jis_b5_182x257mm", 516, 729},
    {"Letter", "na_letter_8.5x11in", 612, 792}, {"Legal", "na_legal_8.5x14in", 612, 1008},
};

// Case-insensitive, so "a4" and "LETTER" match the table.
bool same_text(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A number option in a sane range; false when absent or out of range.
bool number(int n, cups_option_t* opts, const char* name, double lo, double hi, double& out) {
    const char* v = cupsGetOption(name, n, opts);
    if (!v || !*v) return false;
    char* end = nullptr;
    double d = std::strtod(v, &end);
    // Trailing text such as "12pt" is refused, and NaN fails the range test because every
    // comparison with it is false.
    if (end == v || *end != '\0' || !(d >= lo && d <= hi)) return false;
    out = d;
    return true;
}

} // namespace

bool Paper_Size(std::string_view name, double& width, double& height) {
    for (const Paper& p : kPapers) {
        if (same_text(name, p.ppd) || same_text(name, p.ipp)) {
            width = p.width;
            height = p.height;
            return true;
        }
    }
    return false;
}

std::string Ppd_Default_PageSize(std::string_view ppd) {
    constexpr std::string_view key = "*DefaultPageSize:";
    // Only a key at the very start of a line counts, and the first one wins. A CR before the LF is
    // cut with the trailing space, so "*DefaultPageSize: A4\r" gives "A4".
    for (std::size_t at = 0; at < ppd.size();) {
        std::size_t end = ppd.find('\n', at);
        if (end == std::string_view::npos) end = ppd.size();
        std::string_view line = ppd.substr(at, end - at);
        at = end + 1;
        if (line.substr(0, key.size()) != key) continue;
        line.remove_prefix(key.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.remove_suffix(1);
        return std::string(line);
    }
    return {};
}

PageSetup Page_Setup(const std::string& options, const std::string& ppd_paper) {
    PageSetup s;
    (void)Paper_Size(ppd_paper, s.width, s.height);
    cups_option_t* opts = nullptr;
    const int n = cupsParseOptions(options.c_str(), 0, &opts);
    // The paper: the first name of "media" (it may list a tray too) or PageSize/PageRegion.
    bool paper = false;
    if (const char* media = cupsGetOption("media", n, opts)) {
        std::string list = media;
        // Tries each comma-separated name until one is known; e.g. "Tray1,iso_a4_210x297mm" fails
        // on Tray1 and takes A4.
        for (std::size_t at = 0; !paper && at <= list.size();) {
            std::size_t comma = std::min(list.find(',', at), list.size());
            paper = Paper_Size(std::string_view(list).substr(at, comma - at), s.width, s.height);
            at = comma + 1;
        }
    }
    // Consulted only when media named no known paper, PageSize before PageRegion.
    for (const char* name : {"PageSize", "PageRegion"})
        if (const char* v = cupsGetOption(name, n, opts); !paper && v) paper = Paper_Size(v, s.width, s.height);
    const char* orient = cupsGetOption("orientation-requested", n, opts);
    // Any "landscape" option, whatever its value, or IPP orientation 4 (landscape) or 5 (reverse
    // landscape) swaps width and height.
    if (cupsGetOption("landscape", n, opts) || (orient && (std::string(orient) == "4" || std::string(orient) == "5")))
        std::swap(s.width, s.height);

    // Margins as CUPS's own text filter takes them, in points.
    PageSetup m = s;
    (void)number(n, opts, "page-left", 0, s.width, m.left);
    (void)number(n, opts, "page-right", 0, s.width, m.right);
    (void)number(n, opts, "page-top", 0, s.height, m.top);
    (void)number(n, opts, "page-bottom", 0, s.height, m.bottom);
    // The four margins are taken together or not at all; e.g. on A4, page-left=300 with
    // page-right=300 leaves -5 points, so all four defaults stay.
    if (m.width - m.left - m.right >= 72 && m.height - m.top - m.bottom >= 72) s = m;
    double lpi = 0;
    // Lines per inch become a pitch; lpi=6 gives 72 / 6 = 12 points.
    if (number(n, opts, "lpi", 1, 72, lpi)) s.line_pitch = 72 / lpi;
    (void)number(n, opts, "cpi", 1, 72, s.cpi);
    // The values cupsGetOption returned live in opts, so every use of them comes before this.
    cupsFreeOptions(n, opts);
    return s;
}

} // namespace trv
