#pragma once
// The page a text job is laid out on, from the job's options as the print
// server passes them (media, orientation, margins, characters and lines per
// inch) and the driver file's default paper.
#include <string>
#include <string_view>

namespace trv {

struct PageSetup {
    double width = 595, height = 842;  // points (1/72 inch); A4
    double left = 42.5, right = 42.5, top = 42.5, bottom = 42.5;  // 15 mm
    double font_size = 10;             // points
    double cpi = 0;                    // characters per inch; > 0 sizes the font instead
    double line_pitch = 12;            // baseline to baseline, points (6 lines per inch)
    // Fixed-pitch with Japanese: IPA Gothic's half-width letters are exactly
    // half its full-width characters, so columns line up across scripts.
    std::string font = "IPAGothic, Monospace";
};

// Paper of a name as the driver file (A4, A3, B5, Letter, Legal, A5) or IPP
// (iso_a4_210x297mm, na_letter_8.5x11in, jis_b5_182x257mm, ...) gives it;
// false for a name not known.
[[nodiscard]] bool Paper_Size(std::string_view name, double& width, double& height);

// The "*DefaultPageSize:" of a driver file's text; empty when it has none.
[[nodiscard]] std::string Ppd_Default_PageSize(std::string_view ppd);

// The page for a job: `options` as the print server's fifth argument
// ("name=value name2=value2 ..."), `ppd_paper` the driver file's default.
// Unknown or unreadable values leave the defaults; margins that would leave
// less than an inch to print on are not taken.
[[nodiscard]] PageSetup Page_Setup(const std::string& options, const std::string& ppd_paper);

} // namespace trv
