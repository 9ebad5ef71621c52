/*
 * Tests the MD5 helpers. MD5_STR hashes a buffer and MD5 hashes a file, each writing 32 hex
 * characters and a NUL into the caller's 33-byte buffer and returning 0. MD5 returns -1 for a path
 * it cannot read as a file.
 */
#include "m5102.h"
#include "test_util.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

std::string md5_str(const std::string& s) {
    char out[33];
    EXPECT_EQ(MD5_STR(out, reinterpret_cast<const unsigned char*>(s.data()), static_cast<int32_t>(s.size())), 0);
    return std::string(out);
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace

TEST(Md5, Rfc1321Vectors) {
    struct Case {
        const char* in;
        const char* digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) EXPECT_EQ(md5_str(c.in), c.digest) << c.in;
}

TEST(Md5, FileDigestEqualsBufferDigestAroundTheChunkSize) {
    trv_test::TempDir d;
    // 55 bytes still fit MD5's padding and length in one 64-byte block, while 56 need a second
    // block; the larger lengths make the file reads split the data.
    for (std::size_t len : {0u, 55u, 56u, 64u, 999u, 1000u, 1001u, 2000u, 70001u}) {
        std::string bytes(len, '\0');
        // A pattern whose bytes vary, so a misplaced chunk changes the digest.
        for (std::size_t i = 0; i < len; ++i) bytes[i] = static_cast<char>(i * 31 + (i >> 8));
        write_file(d / "f.bin", bytes);
        char out[33];
        ASSERT_EQ(MD5(out, (d / "f.bin").c_str()), 0);
        EXPECT_EQ(std::string(out), md5_str(bytes)) << len;
    }
}

TEST(Md5, UnreadableFileLeavesTheBufferAlone) {
    trv_test::TempDir d;
    char out[33] = "unchanged";
    EXPECT_EQ(MD5(out, (d / "missing").c_str()), -1);
    EXPECT_STREQ(out, "unchanged");
    // Opening a folder works, but hashing it must still fail without writing.
    EXPECT_EQ(MD5(out, d.str().c_str()), -1) << "a folder opens but is no file";
    EXPECT_STREQ(out, "unchanged");
}
