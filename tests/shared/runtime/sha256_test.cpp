/*
 * Checks Sha256_Hex against known digests, among them inputs that force padding into a second
 * block and span many blocks. File_Sha256 must give the same digest as hashing the bytes in
 * memory, and "" for a missing file.
 */
#include "shared/runtime/sha256.h"
#include "test_util.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace trv;

TEST(Sha256, KnownDigests) {
    struct Case {
        std::string bytes;
        const char* hex;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // Padding that spills into a second block, and many blocks.
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) EXPECT_EQ(Sha256_Hex(c.bytes), c.hex) << c.bytes.size() << " bytes";
}

TEST(Sha256, FileReadInChunksGivesTheSameDigest) {
    trv_test::TempDir d;
    std::string bytes;
    // i * 7 wraps when cast to char, giving varied binary bytes; the file is therefore written in
    // binary mode.
    for (int i = 0; i < 200000; ++i) bytes += static_cast<char>(i * 7);
    std::ofstream(d / "f.bin", std::ios::binary) << bytes;
    EXPECT_EQ(File_Sha256(d / "f.bin"), Sha256_Hex(bytes));
    EXPECT_EQ(File_Sha256(d / "missing.bin"), "");
}
