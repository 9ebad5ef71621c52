#pragma once
// Fixtures of the converter's tests: PostScript jobs, a private folder root,
// a recording wrapper around the real Ghostscript, and file-type checks.
#include "converter/settings.h"
#include "shared/fileops.h"
#include "shared/platform/paths.h"
#include "shared/platform/process.h"
#include "shared/platform/sysinfo.h"
#include "test_util.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace conv_test {

// A PostScript job of `pages` pages; `title_line` is the raw text after
// "%%Title:" (no line when empty).
inline std::string PsJob(const std::string& title_line, int pages) {
    std::string ps = "%!PS-Adobe-3.0\n";
    if (!title_line.empty()) ps += "%%Title: " + title_line + "\n";
    ps += "%%Pages: " + std::to_string(pages) + "\n%%EndComments\n";
    for (int p = 1; p <= pages; ++p) {
        ps += "%%Page: " + std::to_string(p) + " " + std::to_string(p) + "\n";
        ps += "/Helvetica findfont 24 scalefont setfont 72 720 moveto (Page " + std::to_string(p) + ") show\n";
        ps += "1 0 0 setrgbcolor 72 600 moveto 300 0 rlineto 0 -100 rlineto -300 0 rlineto closepath fill\n";
        ps += "showpage\n";
    }
    return ps + "%%EOF\n";
}

// A folder root of its own (TRV_ROOT) for one test, with the user's work folder.
class Root {
public:
    Root() {
        ::setenv("TRV_ROOT", dir_.str().c_str(), 1);
        // The machine's own installation settings (a converter printer for
        // every user, say) must not reach the tests.
        ::setenv("TRV_ETC", (dir_ / "etc-trv").c_str(), 1);
        // No print server unless a test starts one: queues read as empty.
        ::setenv("CUPS_SERVER", (dir_ / "no-cupsd.sock").c_str(), 1);
        trv::Program_Name_Set("K3621");
    }
    ~Root() {
        ::unsetenv("TRV_ROOT");
        ::unsetenv("TRV_ETC");
    }
    [[nodiscard]] std::string root() const { return dir_.str(); }
    [[nodiscard]] std::string user() const;
    [[nodiscard]] std::string work() const { return user() + "PdfWriter/"; }
    [[nodiscard]] std::string path(const std::string& name) const { return dir_ / name; }
    // Writes K3621.ini from a settings record.
    void Settings(const trv::ConverterSettings& s) const {
        trv::Dir_Make(user());
        (void)trv::SaveSettings(s, user() + "K3621.ini");
    }
    // A wrapper named in GS.TXT that records its arguments (one a line) and runs gs.
    void RecordGs() const {
        std::string script = dir_ / "gs-wrapper.sh";
        (void)trv::File_Write_All(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + ArgsLog() +
                                              "'\nexec /usr/bin/gs \"$@\"\n");
        ::chmod(script.c_str(), 0755);
        (void)trv::File_Write_All(root() + "GS/GS.TXT", script);
    }
    [[nodiscard]] std::string ArgsLog() const { return dir_ / "gs-args.txt"; }
    [[nodiscard]] std::vector<std::string> GsArgs() const {
        std::string text;
        std::vector<std::string> out;
        if (!trv::File_Read_Bytes(ArgsLog(), text)) return out;
        std::size_t pos = 0;
        while (pos < text.size()) {
            std::size_t lf = text.find('\n', pos);
            out.push_back(text.substr(pos, lf - pos));
            pos = lf == std::string::npos ? text.size() : lf + 1;
        }
        return out;
    }

private:
    trv_test::TempDir dir_;
};

// A folder for the machine's installation settings (TRV_ETC) as a test
// running as root needs it: root reads them only from a folder that is
// root's and closed to others all the way up, which nothing under /tmp (open
// to all) is. As root it is made under /run, else in the temporary folder.
class EtcDir {
public:
    EtcDir() {
        const bool root = ::geteuid() == 0 && ::access("/run", W_OK) == 0;
        std::string tmpl = root ? std::string("/run/trv-test-etc.XXXXXX")
                                : (std::filesystem::temp_directory_path() / "trv-test-etc.XXXXXX").string();
        if (::mkdtemp(tmpl.data())) {
            path_ = tmpl;
            ::chmod(path_.c_str(), 0755);
        }
    }
    ~EtcDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    EtcDir(const EtcDir&) = delete;
    EtcDir& operator=(const EtcDir&) = delete;
    [[nodiscard]] std::string str() const { return path_ + "/"; }
    [[nodiscard]] std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline std::string Root::user() const {
    std::string login = trv::Login_Name();
    return root() + "USERS/" + (login.empty() ? std::string("ZZZ") : login) + "/";
}

// What the file's first bytes say it is: "PDF", "TIF", "PNG", "JPG", "BMP", "PCX", "PS" or "".
inline std::string Magic(const std::string& path) {
    std::string b;
    if (!trv::File_Read_Bytes(path, b) || b.size() < 4) return {};
    if (b.compare(0, 4, "%PDF") == 0) return "PDF";
    if (b.compare(0, 4, std::string("II*\0", 4)) == 0 || b.compare(0, 4, std::string("MM\0*", 4)) == 0) return "TIF";
    if (b.compare(0, 4, "\x89PNG") == 0) return "PNG";
    if (b.compare(0, 3, "\xFF\xD8\xFF") == 0) return "JPG";
    if (b.compare(0, 2, "BM") == 0) return "BMP";
    if (b[0] == 0x0A && b[2] == 1) return "PCX";
    if (b.compare(0, 2, "%!") == 0) return "PS";
    if (b.compare(0, 4, "GIF8") == 0) return "GIF";
    return {};
}

// How many images one file holds: PNG IEND chunks / JPEG start-of-image
// markers at image starts / BMP headers by the size field.
inline int ImageCount(const std::string& path) {
    std::string b;
    if (!trv::File_Read_Bytes(path, b)) return 0;
    std::string m = Magic(path);
    if (m == "PNG") {
        int n = 0;
        for (std::size_t p = b.find("IEND"); p != std::string::npos; p = b.find("IEND", p + 4)) ++n;
        return n;
    }
    if (m == "BMP") {
        std::size_t size = static_cast<unsigned char>(b[2]) | static_cast<unsigned char>(b[3]) << 8 |
                           static_cast<unsigned char>(b[4]) << 16 | static_cast<std::size_t>(static_cast<unsigned char>(b[5])) << 24;
        return size == b.size() ? 1 : 2;
    }
    return 1;
}

// Runs a command and returns its standard output.
inline std::string Capture(const std::vector<std::string>& argv) {
    trv_test::TempDir t;
    trv::ProcessOptions opt;
    opt.stdout_path = t / "out";
    opt.stdin_path = "/dev/null";
    (void)trv::Process_Run(argv, opt);
    std::string out;
    (void)trv::File_Read_Bytes(t / "out", out);
    return out;
}

// Pages of a PDF (pdfinfo) or TIFF (tiffinfo); 0 when unreadable.
inline int Pages(const std::string& path) {
    std::string m = Magic(path);
    if (m == "PDF") {
        std::string info = Capture({"pdfinfo", path});
        auto p = info.find("Pages:");
        return p == std::string::npos ? 0 : std::atoi(info.c_str() + p + 6);
    }
    if (m == "TIF") {
        std::string info = Capture({"tiffinfo", path});
        int n = 0;
        for (auto p = info.find("TIFF Directory"); p != std::string::npos; p = info.find("TIFF Directory", p + 1)) ++n;
        return n;
    }
    return 0;
}

// Everything under a folder, as paths relative to it, sorted.
inline std::vector<std::string> Files(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        out.push_back(std::filesystem::relative(it->path(), folder).string());
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace conv_test
