// PackBits coder and decoders, and the whole-file compression built on them.
#include <gtest/gtest.h>

#include <random>

#include "faxlib/fax_io.h"
#include "faxlib/file_compress.h"
#include "faxlib/packbits.h"
#include "fax_test_util.h"
#include "test_util.h"

using namespace trv::fax;
using Bytes = std::vector<uint8_t>;

namespace {

// Sizes the output with PackBits_Bound, then trims it to the length PackBits_Encode returns, so
// only the coded stream is compared.
Bytes Encode(const Bytes& in) {
    Bytes out(PackBits_Bound(in.size()));
    out.resize(PackBits_Encode(in.data(), in.size(), out.data()));
    return out;
}

Bytes Repeat(uint8_t v, size_t n) { return Bytes(n, v); }
// Byte i is i*7+1 mod 256, so neighbours always differ by 7; the input has no runs and codes as
// literals only.
Bytes Distinct(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i * 7 + 1);
    return b;
}
Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

enum : uint8_t { X = 'x', Y = 'y', Z = 'z', W = 'w' };

struct EncodeCase {
    const char* name;
    Bytes in, out;
};

} // namespace

TEST(PackBits, EncodesGroupsAsTheyAreDefined) {
    const Bytes d128 = Distinct(128);
    // A literal of n bytes has header n-1 (0x7F: 128, 0x02: 3), and a run of n copies has 257-n as
    // a byte (0x81: 128, 0xFF: 2). Runs stop at 128, so 129 equal bytes add a one-byte literal.
    // Three equal bytes after a literal give it their first byte and leave a run of two. X Y Y Z Z
    // W W grows from 7 to 11 bytes as four literals.
    const EncodeCase cases[] = {
        {"empty", {}, {}},
        {"single byte", {X}, {0x00, X}},
        {"128 equal bytes", Repeat(X, 128), {0x81, X}},
        {"129 equal bytes", Repeat(X, 129), {0x81, X, 0x00, X}},
        {"128 distinct bytes", d128, Cat({0x7F}, d128)},
        {"129 distinct bytes", Distinct(129), Cat(Cat({0x7F}, d128), {0x00, Distinct(129)[128]})},
        {"literal takes first of a pair", {X, Y, Z, Z, Z}, {0x02, X, Y, Z, 0xFF, Z}},
        {"longest output for its length", {X, Y, Y, Z, Z, W, W}, {0x01, X, Y, 0x01, Y, Z, 0x01, Z, W, 0x00, W}},
        {"pair", {X, X}, {0xFF, X}},
    };
    for (const auto& c : cases) EXPECT_EQ(Encode(c.in), c.out) << c.name;
}

// Inputs of 0 to 699 bytes over 1 to 4 values mix runs and literals. Each must code within the
// bound and decode, into a buffer of exactly its own length, to the same bytes with the full count
// and no cut.
TEST(PackBits, DecodesEveryEncodingBackWithinItsBound) {
    std::mt19937 rng(7);
    for (int t = 0; t < 300; ++t) {
        Bytes in(rng() % 700);
        const unsigned alphabet = 1 + rng() % 4; // small alphabets make runs
        for (auto& b : in) b = uint8_t(rng() % alphabet);
        const Bytes coded = Encode(in);
        ASSERT_LE(coded.size(), PackBits_Bound(in.size()));
        Bytes back(in.size());
        const auto r = PackBits_Decode(coded.data(), coded.size(), back.data(), back.size());
        ASSERT_EQ(back, in);
        ASSERT_EQ(r.produced, in.size());
        ASSERT_FALSE(r.cut);
    }
}

// The decoder writes as much of a group as the input and cap allow, then stops with cut set. 0xFE
// is 257-254, three Y; 0x05 asks for 6 literal bytes but only 2 follow; 0x81 asks for 128 Z but
// only 5 fit.
TEST(PackBits, DecoderSkipsNoOpAndCutsGroupsAtEitherBound) {
    struct Case {
        const char* name;
        Bytes coded;
        size_t cap;
        Bytes want;
        bool cut;
    };
    const Case cases[] = {
        {"-128 is skipped", {0x80, 0x00, X, 0x80, 0xFE, Y}, 16, {X, Y, Y, Y}, false},
        {"literal longer than the data", {0x05, X, Y}, 16, {X, Y}, true},
        {"run without its byte", {0x00, X, 0xF0}, 16, {X}, true},
        {"run longer than the output", {0x81, Z}, 5, {Z, Z, Z, Z, Z}, true},
        {"literal longer than the output", {0x03, X, Y, Z, W, 0x00, X}, 3, {X, Y, Z}, true},
        {"output already full", {0x00, X, 0x00, Y}, 1, {X}, true},
    };
    for (const auto& c : cases) {
        Bytes out(c.cap + 8, 0xEE); // guard bytes after the area must stay
        const auto r = PackBits_Decode(c.coded.data(), c.coded.size(), out.data(), c.cap);
        // Only the produced bytes are compared, since a cut decode leaves the rest of the area
        // unwritten.
        EXPECT_EQ(Bytes(out.begin(), out.begin() + long(r.produced)), c.want) << c.name;
        EXPECT_EQ(r.cut, c.cut) << c.name;
        for (size_t i = c.cap; i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE) << c.name;
    }
}

TEST(PackBits, ReversedDecodeEqualsDecodeOfReversedBytes) {
    const Bytes coded = Encode({X, Y, Z, Z, Z, 0x01, 0x80});
    Bytes mirrored(coded.size());
    // Every coded byte goes through kBitReverse; decoding that copy with the last argument true
    // must match a plain decode of the original in both count and bytes.
    for (size_t i = 0; i < coded.size(); ++i) mirrored[i] = kBitReverse[coded[i]];
    Bytes a(16), b(16);
    const auto ra = PackBits_Decode(coded.data(), coded.size(), a.data(), a.size());
    const auto rb = PackBits_Decode(mirrored.data(), mirrored.size(), b.data(), b.size(), true);
    EXPECT_EQ(ra.produced, rb.produced);
    EXPECT_EQ(a, b);
}

// Each test gets its own TempDir holding the source, compressed and restored paths.
class FileCompress : public ::testing::Test {
protected:
    trv_test::TempDir dir;
    std::string src = dir / "src.bin", packed = dir / "packed.bin", back = dir / "back.bin";
};

// Seven full runs cover 896 zeros and 0x99 (257-153) covers the last 104, 16 bytes in all. The
// file then ends with the length 1000 as E8 03 00 00, little-endian. File_Compress returns the
// stream length without those 4 bytes.
TEST_F(FileCompress, ThousandZeroBytesMakeATwentyByteFile) {
    fax_test::WriteFile(src, Bytes(1000, 0));
    ASSERT_EQ(File_Compress(src.c_str(), packed.c_str()), 16);
    Bytes want;
    for (int i = 0; i < 7; ++i) want.insert(want.end(), {0x81, 0x00});
    want.insert(want.end(), {0x99, 0x00, 0xE8, 0x03, 0x00, 0x00});
    EXPECT_EQ(fax_test::ReadFile(packed), want);
    EXPECT_EQ(File_Restore(packed.c_str(), back.c_str()), 1000);
    EXPECT_EQ(fax_test::ReadFile(back), Bytes(1000, 0));
}

TEST_F(FileCompress, RestoresAnyFileByteForByte) {
    std::mt19937 rng(3);
    for (size_t n : {1u, 2u, 3u, 127u, 128u, 129u, 5000u, 70001u}) {
        Bytes data(n);
        // About a third of the bytes are random and the rest zero, so runs and literals alternate
        // around the 128-byte group limit.
        for (auto& b : data) b = uint8_t(rng() % 3 == 0 ? rng() : 0);
        fax_test::WriteFile(src, data);
        const int32_t k = File_Compress(src.c_str(), packed.c_str());
        ASSERT_GT(k, 0);
        EXPECT_EQ(fax_test::ReadFile(packed).size(), size_t(k) + 4);
        EXPECT_EQ(File_Restore(packed.c_str(), back.c_str()), int32_t(n));
        EXPECT_EQ(fax_test::ReadFile(back), data) << n;
    }
}

TEST_F(FileCompress, FailuresWriteNothing) {
    struct Case {
        const char* name;
        Bytes content;   // of the file given to the call; nullopt-like: "missing" below
        bool missing;
        bool restore;
        int32_t want;
    };
    // Every result goes to the same path, removed before each call, so any leftover file shows.
    // 0x81 0x00 restores to 128 zeros, which neither a stored 200 nor a stored 100 matches. 0x05
    // announces 6 literal bytes where only 2 follow.
    const Case cases[] = {
        {"compress missing source", {}, true, false, 0},
        {"compress empty source", {}, false, false, 0},
        {"restore missing source", {}, true, true, 0},
        {"restore 3-byte file", {1, 2, 3}, false, true, -2},
        {"restore stored length 0", {0x81, 0, 0, 0, 0, 0}, false, true, -3},
        {"restore stream shorter than its length", {0x81, 0, 200, 0, 0, 0}, false, true, kCompDamaged},
        {"restore stream longer than its length", {0x81, 0, 100, 0, 0, 0}, false, true, kCompDamaged},
        {"restore truncated literal", {0x05, 1, 2, 6, 0, 0, 0}, false, true, kCompDamaged},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(src);
        std::filesystem::remove(back);
        if (!c.missing) fax_test::WriteFile(src, c.content);
        const int32_t r = c.restore ? File_Restore(src.c_str(), back.c_str()) : File_Compress(src.c_str(), back.c_str());
        EXPECT_EQ(r, c.want) << c.name;
        EXPECT_FALSE(std::filesystem::exists(back)) << c.name;
    }
}

TEST_F(FileCompress, UnwritableDestinationIsReportedAndLeavesNothing) {
    fax_test::WriteFile(src, Bytes(10, 1));
    const std::string nowhere = dir / "no-such-folder/out.bin";
    // A destination in a missing folder fails both ways with kCompWriteFailed. Counting the
    // folder's entries afterwards shows no partial or temporary file stayed.
    EXPECT_EQ(File_Compress(src.c_str(), nowhere.c_str()), kCompWriteFailed);
    ASSERT_GT(File_Compress(src.c_str(), packed.c_str()), 0);
    EXPECT_EQ(File_Restore(packed.c_str(), nowhere.c_str()), kCompWriteFailed);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.str()), {}), 2); // src, packed: no temporaries
}
