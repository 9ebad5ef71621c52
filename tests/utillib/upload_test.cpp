/*
 * Tests the letter encoding and the routines that take letters. f_Multipart_K3168 reads a
 * multipart form body given as letters, copies the header part into a capped buffer and saves the
 * uploaded file under a prefix plus the filename's extension. m5102_FileSave writes a slice of a
 * block of letters to a file. std_readX2 and std_writeX2 move raw standard input and output bytes
 * as letters; they are tested in a forked child through pipes. Two small helpers, mem and
 * ByteCompare, are checked at the end.
 */
#include "letters.h"
#include "m5102.h"
#include "test_util.h"

#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace trv;

namespace {

// Letters_Encode writes two letters per byte plus a NUL, which pop_back removes.
std::string to_letters(const std::string& bytes) {
    std::string out(2 * bytes.size() + 1, '\0');
    Letters_Encode(bytes.data(), bytes.size(), out.data());
    out.pop_back();
    return out;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The boundary line that opens each part; the closing one has "--" appended.
const std::string kDelim = "-----------------------------7d3b2311d05aa";

// A body as a browser sends it: one text field, then the file.
std::string upload_body(const std::string& filename_attr, const std::string& content) {
    return kDelim + "\r\nContent-Disposition: form-data; name=\"memo\"\r\n\r\nhello\r\n" + kDelim +
           "\r\nContent-Disposition: form-data; name=\"file\"; filename=" + filename_attr +
           "\r\nContent-Type: application/octet-stream\r\n\r\n" + content + "\r\n" + kDelim + "--\r\n";
}

struct Parsed {
    int32_t result;
    int32_t header_len;
    std::string header, name;
};

// hl holds the header buffer's capacity on entry and the header length on return; the buffer has
// one spare byte for the NUL, and its '#' fill shows what was not written.
Parsed parse(const std::string& prefix, const std::string& body, int32_t header_cap = 1024) {
    std::string letters = to_letters(body);
    std::string header(static_cast<std::size_t>(header_cap > 0 ? header_cap : 0) + 1, '#');
    char name[256] = {};
    int32_t hl = header_cap;
    Parsed p;
    p.result = f_Multipart_K3168(prefix.c_str(), static_cast<int32_t>(body.size()), &hl, header.data(), name,
                                 letters.c_str());
    p.header_len = hl;
    p.header = header;
    p.name = name;
    return p;
}

} // namespace

TEST(Letters, ByteValuesAndTheirLetters) {
    // Each letter is 'a' plus half a byte, high half first: 00 gives "aa", FF "pp" and 3C "dm".
    EXPECT_EQ(to_letters(std::string("\x00\xFF\x3C", 3)), "aappdm");
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    std::string l = to_letters(all);
    EXPECT_EQ(Letters_Decode(l.c_str(), all.size()), all);
    // Asked for 5 bytes, "aap" yields one zero byte, because the lone 'p' and the NUL end
    // decoding.
    EXPECT_EQ(Letters_Decode("aap", 5), std::string(1, '\0')) << "an odd letter and the NUL end it";
}

TEST(Upload, FileIsSavedUnderThePrefixAndItsExtension) {
    trv_test::TempDir d;
    // NUL, CR LF and "--" inside the file must not end it early.
    const std::string content = std::string("binary\0\r\n--data", 15);
    struct Case {
        std::string attr, name_out, saved_as;
    };
    // The name output runs from the filename's last dot, closing quote included, or is "0" when
    // there is no dot; the saved name drops the quote and turns '/' into '_'.
    const Case cases[] = {
        {"\"C:\\Docs\\report.v2.txt\"", ".txt\"", "up.txt"},
        {"report.pdf", ".pdf", "up.pdf"},
        {"\"noext\"", "0", "up0"},
        {"\"a.b/c\"", ".b/c\"", "up.b_c"},
    };
    for (const auto& c : cases) {
        const std::string body = upload_body(c.attr, content);
        Parsed p = parse(d / "up", body);
        EXPECT_EQ(p.result, 0) << c.attr;
        EXPECT_EQ(p.name, c.name_out) << c.attr;
        EXPECT_EQ(read_file(d / c.saved_as), content) << c.attr;
        // The header is everything before the file's first byte.
        const std::size_t header_len = body.find(content);
        EXPECT_EQ(p.header_len, static_cast<int32_t>(header_len));
        EXPECT_EQ(p.header.substr(0, header_len), body.substr(0, header_len));
        EXPECT_EQ(p.header[header_len], '\0');
    }
}

TEST(Upload, HeaderBufferTakesWhatFitsAndEmptyFilesAreNotSaved) {
    trv_test::TempDir d;
    const std::string body = upload_body("\"x.bin\"", "abc");
    Parsed p = parse(d / "f", body, 10);
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.header.substr(0, 10), body.substr(0, 10));
    EXPECT_EQ(p.header[10], '#') << "no NUL without room";
    // The full header length is still reported, beyond the 10 bytes copied.
    EXPECT_GT(p.header_len, 10);

    // An empty file, a body with no file part and an empty body each give 2; a folder that does
    // not exist gives 3.
    EXPECT_EQ(parse(d / "e", upload_body("\"e.bin\"", "")).result, 2);
    EXPECT_FALSE(std::filesystem::exists(d / "e.bin"));
    EXPECT_EQ(parse(d / "n", kDelim + "\r\nContent-Disposition: form-data; name=\"memo\"\r\n\r\nhi\r\n").result, 2);
    EXPECT_EQ(parse(d / "t", "").result, 2);
    EXPECT_EQ(parse(d / "missing/dir/f", upload_body("\"x.bin\"", "abc")).result, 3);
}

TEST(FileSave, WritesTheSliceWithinTheBlock) {
    trv_test::TempDir d;
    const std::string block = "0123456789";
    const std::string letters = to_letters(block);
    struct Case {
        int32_t start, length;
        int32_t result;
        std::string content;
    };
    // Offsets and lengths within a 10-byte block: a length is cut at the block's end (8, 100 gives
    // "89"), a start past the end writes an empty file, and a zero length or negative start gives
    // 2.
    const Case cases[] = {{0, 10, 0, "0123456789"}, {2, 3, 0, "234"}, {8, 100, 0, "89"},
                          {12, 3, 0, ""},           {0, 0, 2, ""},    {-1, 3, 2, ""}};
    for (const auto& c : cases) {
        const std::string path = d / "s.bin";
        std::filesystem::remove(path);
        EXPECT_EQ(m5102_FileSave(path.c_str(), c.start, c.length, 10, letters.c_str()), c.result) << c.start;
        if (c.result == 0) {
            EXPECT_EQ(read_file(path), c.content) << c.start;
        }
    }
    EXPECT_EQ(m5102_FileSave((d / "no/such/x").c_str(), 0, 3, 10, letters.c_str()), 3);
    // A block size beyond the letters reads only what the letters hold.
    EXPECT_EQ(m5102_FileSave((d / "short").c_str(), 0, 50, 50, "gbgc"), 0);
    EXPECT_EQ(read_file(d / "short"), "ab");
}

namespace {

// Runs `child` with standard input and output on pipes; returns what it wrote.
std::string through_pipes(const std::string& input, int (*child)(), int& status) {
    // The parent closes the ends it does not use, so the child sees the end of input once in[1]
    // closes, and the read loop ends when the child exits.
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::close(in[1]);
        ::close(out[0]);
        ::_exit(child());
    }
    ::close(in[0]);
    ::close(out[1]);
    (void)!::write(in[1], input.data(), input.size());
    ::close(in[1]);
    std::string got;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(out[0], buf, sizeof buf)) > 0) got.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);
    ::waitpid(pid, &status, 0);
    return got;
}

int echo_3000() {
    // 6001 is two letters for each of 3000 bytes plus a NUL.
    std::string letters(6001, '\0');
    int r = std_readX2(letters.data(), 3000);
    // Read failures exit as 10 plus the code, so the status tells them apart from write failures.
    if (r != 0) return 10 + r;
    return std_writeX2(letters.c_str(), 3000);
}

int read_too_much() {
    // Only "abc" arrives while 100 bytes are asked for; the result must be 3, with "gbgcgd"
    // followed by "aa" pairs.
    std::string letters(2 * 100 + 1, '#');
    int r = std_readX2(letters.data(), 100);
    // The missing bytes read as zero bytes ("aa").
    return r == 3 && letters.substr(6, 4) == "aaaa" && letters.substr(0, 6) == "gbgcgd" ? 0 : 1;
}

} // namespace

TEST(StdBytes, ReadAndWriteRawBytesThroughAPipe) {
    std::string data(3000, '\0');
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 251);
    // CR LF and 0x1A must pass unchanged, as raw bytes and not as text.
    data[10] = '\r';
    data[11] = '\n';
    data[12] = '\x1A';
    int status = 0;
    EXPECT_EQ(through_pipes(data, echo_3000, status), data);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    through_pipes("abc", read_too_much, status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(SmallHelpers, MemoryAndByteAnd) {
    EXPECT_GT(mem(), 0);
    struct Case {
        int32_t a, b, r;
    };
    // Each result equals a & b & 0xFF: 0x1F0 & 0x3F is 0x30, -1 & 0x181 keeps 0x81, and 0x100 &
    // 0x100 leaves 0 in the low byte.
    for (Case c : {Case{0xFF, 0x0F, 0x0F}, Case{0x1F0, 0x3F, 0x30}, Case{-1, 0x181, 0x81}, Case{0x100, 0x100, 0}})
        EXPECT_EQ(ByteCompare(c.a, c.b), c.r) << c.a << " " << c.b;
}
