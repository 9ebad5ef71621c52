// The TIFF files the library writes (exact layout), the page append, page
// count and first-page probe, and damaged or foreign files.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <fcntl.h>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "faxlib/fax_state.h"
#include "faxlib/include/m5133.h"
#include "fax_test_util.h"
#include "test_util.h"

using fax_test::Bitmap;
using fax_test::InPage;
using fax_test::Le16;
using fax_test::Le32;
using fax_test::OutPage;
using Bytes = std::vector<uint8_t>;

namespace {

// One 12-byte TIFF directory entry: tag, field type, value count and the 4-byte value field, which
// holds the value itself when it fits and an offset to it otherwise.
struct Entry {
    uint16_t tag, type;
    uint32_t count, value;
};

// Reads a 2-byte entry count at dir, then that many 12-byte entries from dir+2, all little-endian.
// For example, 21 entries at 8 end at 261, and the next-directory offset follows at 262.
std::vector<Entry> Entries(const Bytes& f, uint32_t dir) {
    std::vector<Entry> out;
    for (uint32_t i = 0, n = Le16(f, dir); i < n; ++i) {
        const size_t p = dir + 2 + 12 * i;
        out.push_back({Le16(f, p), Le16(f, p + 2), Le32(f, p + 4), Le32(f, p + 8)});
    }
    return out;
}

const Entry* Find(const std::vector<Entry>& es, uint16_t tag) {
    for (const Entry& e : es)
        if (e.tag == tag) return &e;
    return nullptr;
}

std::string Text(const Bytes& f, size_t at, size_t n) { return std::string(f.begin() + long(at), f.begin() + long(at + n)); }

// Page i is 1728 wide and 20+3i rows high, drawn with seed+i. A rows_per_strip of 0 is handed to
// the writer as is.
std::vector<InPage> Pages(uint32_t n, uint32_t seed, uint32_t rows_per_strip = 0) {
    std::vector<InPage> pages;
    for (uint32_t i = 0; i < n; ++i) {
        InPage p;
        p.image = fax_test::TextPage(1728, 20 + 3 * i, seed + i);
        p.rows_per_strip = rows_per_strip;
        pages.push_back(p);
    }
    return pages;
}

// A little-endian TIFF of bare directories at the given offsets, each with
// one entry (Compression 32773) and the given next-directory offsets; `sized`
// puts ImageWidth 1728 and ImageLength 1 before it (42 bytes a directory), so
// the pages can be converted.
Bytes Chain(const std::vector<std::pair<uint32_t, uint32_t>>& dirs, bool sized = false) {
    Bytes f{'I', 'I', 42, 0, 0, 0, 0, 0};
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) f[at + i] = uint8_t(v >> (8 * i));
    };
    auto entry = [&](size_t at, uint16_t tag, uint32_t value) {
        f[at] = uint8_t(tag), f[at + 1] = uint8_t(tag >> 8), f[at + 2] = 3, f[at + 3] = 0; // SHORT
        put32(at + 4, 1);
        put32(at + 8, value);
    };
    put32(4, dirs.empty() ? 0 : dirs[0].first);
    for (auto [off, next] : dirs) {
        const uint32_t n = sized ? 3 : 1;
        // Each directory needs 2 count bytes, 12 per entry and 4 for the next offset: 18 bytes
        // bare, 42 sized. Gaps between directories stay zero.
        if (f.size() < off + 6 + 12 * n) f.resize(off + 6 + 12 * n, 0);
        f[off] = uint8_t(n), f[off + 1] = 0;
        size_t at = off + 2;
        if (sized) {
            entry(at, 256, 1728), at += 12;
            entry(at, 257, 1), at += 12;
        }
        entry(at, 259, 32773), at += 12;
        // The next-directory offset follows the last entry; pointing it back at an earlier
        // directory makes a loop.
        put32(at, next);
    }
    return f;
}

} // namespace

// Mode 0 writes one PackBits page. The header is followed by a 21-entry directory at 8, 258 bytes
// with its count and next offset. XResolution and YResolution follow as 200/1 at 8+258 and 8+266,
// then the 20-byte DocumentName at 8+274. The strip starts at 302 = 8+274+20 and runs to the end
// of the file.
TEST(TiffLayout, PackBitsPageBlock) {
    trv_test::TempDir dir;
    ASSERT_TRUE(fax_test::WriteTiff(dir / "in.tif", Pages(1, 1)));
    ASSERT_EQ(fax_cnv_vb((dir / "in.tif").c_str(), (dir / "out.tif").c_str(), 0), 0);
    const Bytes f = fax_test::ReadFile(dir / "out.tif");
    EXPECT_EQ(Text(f, 0, 4), std::string("II*\0", 4));
    EXPECT_EQ(Le32(f, 4), 8u);
    const std::vector<Entry> want = {
        {254, 3, 1, 0},   {256, 3, 1, 1728}, {257, 3, 1, 20},  {258, 3, 1, 1},       {259, 3, 1, 32773},
        {262, 3, 1, 0},   {263, 3, 1, 1},    {266, 3, 1, 1},   {269, 2, 20, 8 + 274}, {273, 4, 1, 302},
        {274, 3, 1, 1},   {277, 3, 1, 1},    {278, 4, 1, 20},  {279, 4, 1, uint32_t(f.size() - 302)},
        {280, 3, 1, 0},   {281, 3, 1, 1},    {282, 5, 1, 8 + 258}, {283, 5, 1, 8 + 266}, {284, 3, 1, 1},
        {296, 3, 1, 2},   {297, 3, 2, 1},
    };
    const auto got = Entries(f, 8);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].tag, want[i].tag) << i;
        EXPECT_EQ(got[i].type, want[i].type) << want[i].tag;
        EXPECT_EQ(got[i].count, want[i].count) << want[i].tag;
        EXPECT_EQ(got[i].value, want[i].value) << want[i].tag;
    }
    // The next-directory offset sits at 8+2+21*12; 0 marks the only page.
    EXPECT_EQ(Le32(f, 8 + 254), 0u);
    EXPECT_EQ(Le32(f, 8 + 258), 200u);
    EXPECT_EQ(Le32(f, 8 + 262), 1u);
    EXPECT_EQ(Le32(f, 8 + 266), 200u);
    EXPECT_EQ(Le32(f, 8 + 270), 1u);
    EXPECT_EQ(Text(f, 8 + 274, 20), std::string("< Packbits Image >\0\0", 20));
}

// Mode 1 writes Modified Huffman pages (Compression 3) with 21 entries each. In each directory d,
// the 32-byte DocumentName sits at d+258, the resolutions at d+290 and d+298, and the 24-byte
// DateTime at d+306. The strip starts at d+330 = d+306+24, and the next directory begins right
// after it with no padding.
TEST(TiffLayout, ModifiedHuffmanPagesFollowEachOtherUnaligned) {
    trv_test::TempDir dir;
    ASSERT_TRUE(fax_test::WriteTiff(dir / "in.tif", Pages(3, 4)));
    trv::fax::State().fixed_time = 1767323096; // pinned clock for DateTime
    ASSERT_EQ(fax_cnv_vb((dir / "in.tif").c_str(), (dir / "out.tif").c_str(), 1), 0);
    // Resetting the pinned clock keeps it out of later tests.
    trv::fax::State().fixed_time = 0;
    const Bytes f = fax_test::ReadFile(dir / "out.tif");
    uint32_t d = Le32(f, 4);
    EXPECT_EQ(d, 8u);
    bool odd_seen = false;
    for (uint32_t page = 1; d != 0; ++page) {
        const auto es = Entries(f, d);
        ASSERT_EQ(es.size(), 21u);
        const uint16_t tags[21] = {254, 256, 257, 258, 259, 262, 263, 266, 269, 273, 274,
                                   277, 278, 279, 282, 283, 292, 293, 296, 297, 306};
        for (size_t i = 0; i < 21; ++i) EXPECT_EQ(es[i].tag, tags[i]);
        EXPECT_EQ(Find(es, 254)->value, 2u);
        EXPECT_EQ(Find(es, 259)->value, 3u);
        EXPECT_EQ(Find(es, 266)->value, 2u);
        EXPECT_EQ(Find(es, 292)->value, 0u); // no fill bits before EOLs
        EXPECT_EQ(Find(es, 297)->value, page);
        EXPECT_EQ(Find(es, 269)->value, d + 258);
        EXPECT_EQ(Text(f, d + 258, 32), std::string("TORVAN I-NET MH FAX IMAGE\0\0\0\0\0\0\0", 32));
        EXPECT_EQ(Le32(f, d + 290), 200u);
        EXPECT_EQ(Le32(f, d + 298), 200u);
        EXPECT_EQ(Find(es, 306)->value, d + 306);
        EXPECT_EQ(Find(es, 306)->count, 24u);
        const std::string when = Text(f, d + 306, 24);
        // DateTime holds 19 characters in the TIFF form YYYY:MM:DD HH:MM:SS, padded with five NULs
        // to its count of 24.
        EXPECT_TRUE(std::regex_match(when.substr(0, 19), std::regex(R"(\d{4}:\d\d:\d\d \d\d:\d\d:\d\d)"))) << when;
        EXPECT_EQ(when.substr(0, 4), "2026");
        EXPECT_EQ(when.substr(19), std::string(5, '\0'));
        const uint32_t strip = Find(es, 273)->value, count = Find(es, 279)->value;
        EXPECT_EQ(strip, d + 330);
        const uint32_t next = Le32(f, d + 254);
        EXPECT_EQ(next, next ? strip + count : 0u); // the next block starts right after this strip
        // An odd strip length proves that a directory really lands on an odd offset.
        odd_seen |= (count % 2) == 1;
        if (!next) {
            EXPECT_EQ(size_t(strip) + count, f.size());
        }
        d = next;
    }
    EXPECT_TRUE(odd_seen) << "fixture should give a strip of odd length";
}

// Appends b's three pages after a's two. The target's bytes stay in place and the new data starts
// at its old end. rows_per_strip 7 gives b several strips per page, so each strip must be carried
// across.
TEST(TiffAppend, ThreePagesJoinTwoInOrder) {
    trv_test::TempDir dir;
    const std::string a = dir / "a.tif", b = dir / "b.tif";
    const auto pa = Pages(2, 10), pb = Pages(3, 20, 7); // b has several strips per page
    ASSERT_TRUE(fax_test::WriteTiff(a, pa));
    ASSERT_TRUE(fax_test::WriteTiff(b, pb));
    const uint32_t old_end = uint32_t(std::filesystem::file_size(a));
    ASSERT_EQ(fax_add_vb(a.c_str(), b.c_str()), M5133_ADD_OK);
    EXPECT_EQ(fax_pages_vb(a.c_str()), 5);

    // The third directory starts at the old end of the target.
    const Bytes f = fax_test::ReadFile(a);
    uint32_t d = Le32(f, 4);
    // Each next-directory link sits after its directory's count and 12-byte entries.
    for (int i = 0; i < 2; ++i) d = Le32(f, d + 2 + 12 * Le16(f, d));
    EXPECT_EQ(d, old_end);

    std::vector<OutPage> got;
    ASSERT_TRUE(fax_test::ReadTiff(a, got));
    ASSERT_EQ(got.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        const InPage& want = i < 2 ? pa[i] : pb[i - 2];
        EXPECT_TRUE(got[i].image == want.image) << "page " << i;
        EXPECT_EQ(got[i].page_number, i < 2 ? i : i - 2) << "pages keep their own PageNumber";
        // The source's pages come through as they were: only the target's own two pages report
        // Software and DateTime.
        EXPECT_EQ(got[i].has_software, i < 2) << i;
        EXPECT_EQ(got[i].has_datetime, i < 2) << i;
    }
}

TEST(TiffAppend, MissingTargetBecomesACopyThenPagesAppend) {
    trv_test::TempDir dir;
    const std::string t = dir / "joined.tif", s1 = dir / "s1.tif", s2 = dir / "s2.tif";
    ASSERT_TRUE(fax_test::WriteTiff(s1, Pages(1, 1)));
    ASSERT_TRUE(fax_test::WriteTiff(s2, Pages(2, 2)));
    // Only the modification time is set, leaving the access time alone, so the copy can be shown
    // to keep it.
    struct timespec old[2] = {{0, UTIME_OMIT}, {1600000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, s1.c_str(), old, 0), 0);
    // A missing target becomes a byte-for-byte copy of the source with its modification time,
    // reported as M5133_ADD_TARGET_COPIED. Later appends to it work as usual.
    EXPECT_EQ(fax_add_vb(t.c_str(), s1.c_str()), M5133_ADD_TARGET_COPIED);
    EXPECT_EQ(fax_test::ReadFile(t), fax_test::ReadFile(s1));
    struct stat st{};
    ASSERT_EQ(stat(t.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1600000000);
    EXPECT_EQ(fax_add_vb(t.c_str(), s2.c_str()), M5133_ADD_OK);
    EXPECT_EQ(fax_pages_vb(t.c_str()), 3);

    fax_test::WriteFile(dir / "empty.tif", {}); // an empty target counts as none
    EXPECT_EQ(fax_add_vb((dir / "empty.tif").c_str(), s2.c_str()), M5133_ADD_TARGET_COPIED);
    EXPECT_EQ(fax_pages_vb((dir / "empty.tif").c_str()), 2);
}

TEST(TiffAppend, RefusedAppendsLeaveTheTargetAsItWas) {
    trv_test::TempDir dir;
    const std::string good = dir / "good.tif";
    ASSERT_TRUE(fax_test::WriteTiff(good, Pages(1, 3)));
    // A page whose strip (at 40, 50 bytes) runs past the end of its 60-byte file.
    Bytes cut = Chain({{8, 0}});
    // The directory at 8 gets 3 entries: Chain's Compression, then StripOffsets (LONG, 40) and
    // StripByteCounts (LONG, 50) over the next 24 bytes. The strip end, 40+50 = 90, lies past the
    // 60-byte file.
    cut[8] = 3;
    cut.resize(60, 0);
    const uint8_t strips[24] = {273 & 0xFF, 273 >> 8, 4, 0, 1, 0, 0, 0, 40, 0, 0, 0,
                                279 & 0xFF, 279 >> 8, 4, 0, 1, 0, 0, 0, 50, 0, 0, 0};
    std::copy(strips, strips + 24, cut.begin() + 8 + 2 + 12);
    std::fill(cut.begin() + 8 + 2 + 36, cut.begin() + 8 + 2 + 40, 0); // next directory 0
    fax_test::WriteFile(dir / "cut.tif", cut);
    // mm.tif is big-endian; dir_outside.tif points its first directory at 255 in a 10-byte file.
    fax_test::WriteFile(dir / "mm.tif", {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 0});
    fax_test::WriteFile(dir / "dir_outside.tif", {'I', 'I', 42, 0, 0xFF, 0, 0, 0, 0, 0});
    const struct {
        const char* target;
        const char* source;
        int32_t want;
    } cases[] = {
        {"good.tif", "missing.tif", M5133_ADD_NO_SOURCE},
        {"good.tif", "cut.tif", M5133_ADD_BAD_FORMAT},
        {"good.tif", "mm.tif", M5133_ADD_BAD_FORMAT},
        {"good.tif", "dir_outside.tif", M5133_ADD_BAD_FORMAT},
        {"mm.tif", "good.tif", M5133_ADD_BAD_FORMAT},
        {"dir_outside.tif", "good.tif", M5133_ADD_BAD_FORMAT},
    };
    // Each refused call must leave the target byte-for-byte as it was, whether the fault lies in
    // the target or the source.
    for (const auto& c : cases) {
        const Bytes before = fax_test::ReadFile(dir / c.target);
        EXPECT_EQ(fax_add_vb((dir / c.target).c_str(), (dir / c.source).c_str()), c.want) << c.target << " + " << c.source;
        EXPECT_EQ(fax_test::ReadFile(dir / c.target), before) << c.target << " + " << c.source;
    }
    EXPECT_EQ(fax_add_vb((dir / "none.tif").c_str(), (dir / "missing.tif").c_str()), M5133_ADD_NO_SOURCE);
    EXPECT_FALSE(std::filesystem::exists(dir / "none.tif"));
}

// Appending a file to itself adds its two pages once, 4 in all, in their order.
TEST(TiffAppend, AFileAppendedToItselfDoublesOnce) {
    trv_test::TempDir dir;
    const std::string f = dir / "f.tif";
    const auto pages = Pages(2, 8, 5);
    ASSERT_TRUE(fax_test::WriteTiff(f, pages));
    ASSERT_EQ(fax_add_vb(f.c_str(), f.c_str()), M5133_ADD_OK);
    std::vector<OutPage> got;
    ASSERT_TRUE(fax_test::ReadTiff(f, got));
    ASSERT_EQ(got.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(got[i].image == pages[i % 2].image) << i;
}

// A value of 4 bytes or fewer sits in the entry's value field, and the appended DocumentName must
// stay there.
TEST(TiffAppend, ShortDocumentNameStaysInItsEntry) {
    trv_test::TempDir dir;
    const std::string t = dir / "t.tif", s = dir / "s.tif";
    ASSERT_TRUE(fax_test::WriteTiff(t, Pages(1, 1)));
    // One bare page whose DocumentName "ab" (3 bytes) sits in the entry itself.
    Bytes f = Chain({{8, 0}});
    // Two entries: Chain's Compression and the DocumentName copied in at 8+2+12. The 38-byte size
    // leaves a zero next-directory offset at 34.
    f[8] = 2;
    f.resize(8 + 2 + 24 + 4, 0);
    const uint8_t name[12] = {269 & 0xFF, 269 >> 8, 2, 0, 3, 0, 0, 0, 'a', 'b', 0, 0};
    std::copy(name, name + 12, f.begin() + 8 + 2 + 12);
    fax_test::WriteFile(s, f);
    ASSERT_EQ(fax_add_vb(t.c_str(), s.c_str()), M5133_ADD_OK);
    const Bytes out = fax_test::ReadFile(t);
    uint32_t d = Le32(out, 4);
    d = Le32(out, d + 2 + 12 * Le16(out, d));
    const auto es = Entries(out, d);
    ASSERT_NE(Find(es, 269), nullptr);
    EXPECT_EQ(Find(es, 269)->value, uint32_t('a' | 'b' << 8));
}

// Directory chains that loop: each distinct directory counts as one page and is read once.
TEST(TiffChains, LoopsAreFollowedOncePerDirectory) {
    trv_test::TempDir dir;
    const struct {
        const char* name;
        std::vector<std::pair<uint32_t, uint32_t>> dirs;
        int32_t pages;
    } cases[] = {
        {"self loop", {{8, 8}}, 1},
        {"two-directory loop", {{8, 60}, {60, 8}}, 2},
        {"loop back to the second", {{8, 60}, {60, 112}, {112, 60}}, 3},
        {"no directory", {}, 0},
    };
    for (const auto& c : cases) {
        const std::string p = dir / "chain.tif";
        Bytes f = Chain(c.dirs, true);
        // A 9-byte file with first offset 0 counts as 0 pages, like zero9.tif in the probe test.
        if (f.size() < 9) f.resize(9, 0);
        fax_test::WriteFile(p, f);
        EXPECT_EQ(fax_pages_vb(p.c_str()), c.pages) << c.name;
        if (c.pages == 0) continue;
        EXPECT_EQ(fax_cnv_vb(p.c_str(), (dir / "out.tif").c_str(), 1), 0) << c.name;
        EXPECT_EQ(fax_pages_vb((dir / "out.tif").c_str()), c.pages) << c.name;
        // As a target the loop is cut where it closes; as a source each page comes once.
        const std::string good = dir / "good.tif";
        ASSERT_TRUE(fax_test::WriteTiff(good, Pages(1, 1)));
        // Appended to good.tif, the loop adds each page once. With the looped file as target,
        // good.tif (now 1+pages) follows its pages, giving pages+1+pages.
        EXPECT_EQ(fax_add_vb(good.c_str(), p.c_str()), M5133_ADD_OK) << c.name;
        EXPECT_EQ(fax_pages_vb(good.c_str()), 1 + c.pages) << c.name;
        EXPECT_EQ(fax_add_vb(p.c_str(), good.c_str()), M5133_ADD_OK) << c.name;
        EXPECT_EQ(fax_pages_vb(p.c_str()), c.pages + 1 + c.pages) << c.name;
    }
}

// fax_pages_vb gives -1 for missing, header-only and big-endian files, and 0 for a header whose
// first offset is 0. fax_comptype_vb reports the first page's Compression, and 1 for unreadable
// files or when that entry is absent.
TEST(TiffProbe, PagesAndCompressionOfSmallAndForeignFiles) {
    trv_test::TempDir dir;
    InPage g4;
    g4.image = Bitmap(1728, 4);
    g4.compression = 4;
    ASSERT_TRUE(fax_test::WriteTiff(dir / "g4.tif", {g4}));
    ASSERT_TRUE(fax_test::WriteTiff(dir / "pb.tif", Pages(2, 1)));
    // header8 points its first directory at 8, the file's own size; zero9 has offset 0 in a 9-byte
    // file.
    fax_test::WriteFile(dir / "header8.tif", {'I', 'I', 42, 0, 8, 0, 0, 0});
    fax_test::WriteFile(dir / "zero9.tif", {'I', 'I', 42, 0, 0, 0, 0, 0, 0});
    fax_test::WriteFile(dir / "mm.tif", {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 0, 0, 0});
    Bytes no_comp = Chain({{8, 0}});
    no_comp[10] = 0x01; // its one entry becomes ImageLength (257): no Compression entry
    fax_test::WriteFile(dir / "nocomp.tif", no_comp);
    const struct {
        const char* file;
        int32_t pages, comptype;
    } cases[] = {
        {"missing.tif", -1, 1}, {"header8.tif", -1, 1}, {"zero9.tif", 0, 1}, {"mm.tif", -1, 1},
        {"g4.tif", 1, 4},       {"pb.tif", 2, 32773},   {"nocomp.tif", 1, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fax_pages_vb((dir / c.file).c_str()), c.pages) << c.file;
        EXPECT_EQ(fax_comptype_vb((dir / c.file).c_str()), c.comptype) << c.file;
    }
}

namespace {
// Runs `f` in a child process whose files cannot grow past `limit` bytes and
// returns its result.
template <class F>
int WithFileSizeLimit(rlim_t limit, F f) {
    // The limit and the ignored signal apply only to the forked child, never to the test process.
    const pid_t pid = fork();
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN); // a write past the limit then fails with EFBIG
        const rlimit rl{limit, limit};
        setrlimit(RLIMIT_FSIZE, &rl);
        // Only the low 8 bits of the exit status survive. The parent reads them back as signed, so
        // results from -128 to 127 come through, for example -1 as 255 and back to -1.
        _exit(f() & 0xFF);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? int(int8_t(WEXITSTATUS(status))) : -100;
}
} // namespace

TEST(TiffWrites, FailedWritesAreReportedAndAppendsRolledBack) {
    trv_test::TempDir dir;
    const std::string in = dir / "in.tif", out = dir / "out.tif";
    ASSERT_TRUE(fax_test::WriteTiff(in, Pages(3, 2)));
    const auto size = std::filesystem::file_size(in);
    // The conversion goes on to the end and reports code 21.
    EXPECT_EQ(WithFileSizeLimit(700, [&] { return fax_cnv_vb(in.c_str(), out.c_str(), 0); }),
              M5133_CNV_WRITE_FAILED);
    // An append that cannot be written leaves the target as it was.
    const Bytes before = fax_test::ReadFile(in);
    // The limit lets in.tif grow by only 600 bytes, too little for its three pages again. After
    // the failure, its bytes and page count are unchanged.
    EXPECT_EQ(WithFileSizeLimit(size + 600, [&] { return fax_add_vb(in.c_str(), in.c_str()); }), M5133_ADD_WRITE_FAILED);
    EXPECT_EQ(fax_test::ReadFile(in), before);
    EXPECT_EQ(fax_pages_vb(in.c_str()), 3);
}
