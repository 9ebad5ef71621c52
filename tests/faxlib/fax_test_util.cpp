/*
 * Builds bilevel test pages, moves them through libtiff to and from multi-page TIFF files, reads
 * raw files and little-endian fields, and predicts the page a conversion must produce. WriteTiff
 * turns each InPage into one TIFF directory and inverts rows for black-is-zero pages. ReadTiff
 * walks the directories back into OutPages and undoes that inversion, so images always compare as
 * 1 = black. ExpectedPage works only from a decoded page's bits, laid out at the first page's row
 * width.
 */
#include "fax_test_util.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <tiffio.h>

namespace fax_test {

namespace {
// Constructed at static initialisation; only libtiff's warning handler is cleared, so warnings
// about test files are not printed.
struct QuietTiff {
    QuietTiff() { TIFFSetWarningHandler(nullptr); }
} quiet;
} // namespace

Bitmap TextPage(uint32_t w, uint32_t h, uint32_t seed) {
    Bitmap b(w, h);
    std::mt19937 rng(seed);
    for (uint32_t y = 0; y < h; ++y) {
        // Rows 28..39 of every 40 stay blank; for example y = 70 gives 70 % 40 = 30 and is
        // skipped.
        if (y % 40 >= 28) continue; // line spacing
        for (uint32_t x = 8; x + 8 < w;) {
            // Each pass skips 0..8 white dots and then paints 1..6 black ones; the inner loop's x
            // < w test lets a run reach the right edge.
            x += rng() % 9;
            const uint32_t run = 1 + rng() % 6;
            for (uint32_t i = 0; i < run && x < w; ++i, ++x) b.Set(x, y);
        }
    }
    // Columns 0 and w - 1 are black on every row, so every row starts with a black run.
    for (uint32_t y = 0; y < h; ++y) b.Set(0, y), b.Set(w - 1, y);          // border
    // The y < h test keeps the bar inside pages only a row or two high.
    for (uint32_t y = h / 2; y < h / 2 + 3 && y < h; ++y)                   // a solid bar
        for (uint32_t x = 0; x < w; ++x) b.Set(x, y);
    return b;
}

bool WriteTiff(const std::string& path, const std::vector<InPage>& pages) {
    TIFF* t = TIFFOpen(path.c_str(), "w");
    if (!t) return false;
    bool ok = true;
    for (size_t i = 0; i < pages.size() && ok; ++i) {
        const InPage& p = pages[i];
        TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, p.image.w);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, p.image.h);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(t, TIFFTAG_COMPRESSION, p.compression);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, p.photometric ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_MINISWHITE);
        TIFFSetField(t, TIFFTAG_FILLORDER, p.fill_order == 2 ? FILLORDER_LSB2MSB : FILLORDER_MSB2LSB);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_XRESOLUTION, float(p.xres));
        TIFFSetField(t, TIFFTAG_YRESOLUTION, float(p.yres));
        TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        // A value of 0 means one strip for the whole page; the max with 1 keeps an empty page from
        // asking for RowsPerStrip 0.
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, p.rows_per_strip ? p.rows_per_strip : std::max<uint32_t>(p.image.h, 1));
        // Page numbers are 0-based, with the page count as the total.
        TIFFSetField(t, TIFFTAG_PAGENUMBER, uint16_t(i), uint16_t(pages.size()));
        TIFFSetField(t, TIFFTAG_SOFTWARE, "fax test");
        TIFFSetField(t, TIFFTAG_DATETIME, "2026:01:02 03:04:05");
        std::vector<uint8_t> row(p.image.Stride());
        for (uint32_t y = 0; y < p.image.h && ok; ++y) {
            std::copy(p.image.Row(y), p.image.Row(y) + row.size(), row.begin());
            // Inverting whole bytes also turns the zero padding after the last dot to 1; ReadTiff
            // masks it off again.
            if (p.photometric)
                for (auto& c : row) c = uint8_t(~c);
            ok = TIFFWriteScanline(t, row.data(), y, 0) == 1;
        }
        // Writing the directory closes this page, so the next iteration starts a new one; a
        // failure stops the loop, and the file is still closed.
        ok = ok && TIFFWriteDirectory(t) == 1;
    }
    TIFFClose(t);
    return ok;
}

bool ReadTiff(const std::string& path, std::vector<OutPage>& pages) {
    pages.clear();
    TIFF* t = TIFFOpen(path.c_str(), "r");
    if (!t) return false;
    bool ok = true;
    do {
        OutPage p;
        uint32_t w = 0, h = 0;
        uint16_t comp = 1, photometric = 0, fill = 1, pn = 0, pt = 0;
        float xr = 0, yr = 0;
        char* text = nullptr;
        TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
        TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
        TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &comp);
        TIFFGetFieldDefaulted(t, TIFFTAG_PHOTOMETRIC, &photometric);
        TIFFGetFieldDefaulted(t, TIFFTAG_FILLORDER, &fill);
        // A missing resolution reads as 0 rather than keeping an earlier value.
        if (TIFFGetField(t, TIFFTAG_XRESOLUTION, &xr) != 1) xr = 0;
        if (TIFFGetField(t, TIFFTAG_YRESOLUTION, &yr) != 1) yr = 0;
        if (TIFFGetField(t, TIFFTAG_PAGENUMBER, &pn, &pt) == 1) p.page_number = pn;
        // Only the tags' presence is recorded; text is reused and its contents are ignored.
        p.has_software = TIFFGetField(t, TIFFTAG_SOFTWARE, &text) == 1;
        p.has_datetime = TIFFGetField(t, TIFFTAG_DATETIME, &text) == 1;
        p.compression = comp, p.fill_order = fill;
        // Rounds to the nearest integer, so 199.6 becomes 200.
        p.xres = uint32_t(xr + 0.5f), p.yres = uint32_t(yr + 0.5f);
        p.image = Bitmap(w, h);
        // For one 1-bit sample per pixel, libtiff's scanline size equals the Bitmap stride that
        // the copy below reads.
        std::vector<uint8_t> row(TIFFScanlineSize(t));
        for (uint32_t y = 0; y < h && ok; ++y) {
            ok = TIFFReadScanline(t, row.data(), y, 0) == 1;
            for (uint32_t i = 0; i < p.image.Stride(); ++i)
                p.image.Row(y)[i] = photometric == PHOTOMETRIC_MINISBLACK ? uint8_t(~row[i]) : row[i];
            // Clears padding bits after the last dot: for w = 1730, w % 8 = 2, and the mask 0xFF
            // << 6 truncates to 0xC0, keeping two bits.
            if (w % 8) p.image.Row(y)[p.image.Stride() - 1] &= uint8_t(0xFF << (8 - w % 8));
        }
        pages.push_back(std::move(p));
    } while (ok && TIFFReadDirectory(t));
    TIFFClose(t);
    return ok;
}

// A file that cannot be opened gives an empty vector.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    // The temporary stream flushes and closes at the end of the statement; no failure is reported.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// vector::at throws std::out_of_range when the field runs past the end.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b.at(at)) | uint32_t(b.at(at + 1)) << 8 | uint32_t(b.at(at + 2)) << 16 | uint32_t(b.at(at + 3)) << 24;
}
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b.at(at) | b.at(at + 1) << 8); }

Bitmap ExpectedPage(const Bitmap& page, uint32_t first_w, uint32_t first_h, uint32_t first_x, uint32_t page_x,
                    uint32_t page_y, int mode) {
    const bool fine = first_x == 200;
    // Width class from the first page: exactly 2048 (fine) or 4096 gives 2048 dots, above 2300 or
    // 4600 gives 2432, anything else 1728; for example, fine first_w = 2480 gives 2432.
    const uint32_t dots = first_w == (fine ? 2048u : 4096u) ? 2048 : first_w > (fine ? 2300u : 4600u) ? 2432 : 1728;
    const size_t r = (first_w + 7) / 8;
    // The page's decoded bytes laid out at the first page's row width.
    std::vector<uint8_t> flat(page.bits);
    // Pages with fewer bytes get white rows appended, and bytes beyond first_h rows are dropped.
    flat.resize(r * first_h, 0);
    auto row = [&](uint32_t y) {
        Bitmap line(2432, 1);
        // At most 304 bytes (2432 dots) are kept; a narrower row leaves the rest white.
        std::copy_n(flat.begin() + long(y * r), std::min<size_t>(r, 304), line.Row(0));
        return line;
    };
    auto halved_row = [&](uint32_t y) {
        Bitmap line(2432, 1);
        const size_t n = std::min<size_t>(r, 1024);
        for (uint32_t x = 0; x / 2 < 2432 && x < n * 8; x += 2) {
            const uint8_t* src = flat.data() + y * r;
            // An output dot is black if either dot of its source pair is; for example, dots 6 and
            // 7 give dot 3.
            bool b = ((src[x >> 3] >> (7 - (x & 7))) & 1) || ((src[(x + 1) >> 3] >> (7 - ((x + 1) & 7))) & 1);
            if (b) line.Set(x / 2, 0);
        }
        return line;
    };
    auto or_rows = [](Bitmap a, const Bitmap& b) {
        for (size_t i = 0; i < a.bits.size(); ++i) a.bits[i] |= b.bits[i];
        return a;
    };
    std::vector<Bitmap> lines;
    // A 400-dpi page is halved across in every mode; its rows are joined down
    // to the recorded Y resolution: 200 (two rows a line) or 100 (four).
    const bool reduce = page_x == 400;
    const bool low = mode == 2 || mode == 3;
    // For example, first_h = 9 with join 4 yields lines from rows 0-3, 4-7 and 8 alone, three
    // lines in all.
    const uint32_t join = reduce ? (low ? 4 : 2) : (low ? 2 : 1);
    if (join > 1) {
        for (uint32_t y = 0; y < first_h; y += join) {
            Bitmap a = reduce ? halved_row(y) : row(y);
            for (uint32_t k = y + 1; k < first_h && k < y + join; ++k) a = or_rows(a, reduce ? halved_row(k) : row(k));
            lines.push_back(a);
        }
    } else {
        for (uint32_t y = 0; y < first_h; ++y) {
            lines.push_back(row(y));
            // Outside modes 0..3, each row of a 100 dpi page is emitted twice, doubling its
            // height.
            if ((mode < 0 || mode > 3) && page_y == 100) lines.push_back(row(y));
        }
    }
    Bitmap out(dots, uint32_t(lines.size()));
    // Each line is cut to the width class: 1728 dots keep 216 bytes of the 2432-dot line.
    for (uint32_t y = 0; y < out.h; ++y) std::copy_n(lines[y].Row(0), out.Stride(), out.Row(y));
    return out;
}

} // namespace fax_test
