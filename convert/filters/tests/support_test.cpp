/*
 * Tests the filters' support routines. It covers the line reader over an in-memory source, the
 * small text and bit helpers, the choice of temp directory and the creation of temp files, the
 * check that a name can be created, file opening and the fatal message text. FromBytes wraps bytes
 * in a kit::MemorySource so the line reader runs without files. The other tests work in a
 * ScratchDir of their own.
 */
#include "convert/filters/support.h"
#include "platform/kit/files/scratch.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include <vector>

namespace zolm::filters {
namespace {

std::unique_ptr<DFileFileObject> FromBytes(const std::string& bytes) {
    return DFileFileFromSource(
        std::make_unique<kit::MemorySource>(std::vector<std::uint8_t>(bytes.begin(), bytes.end())), "mem");
}

// Reads lines until DFileReadLine returns a negative number. The cap of 100 lines ends the loop if
// the reader never stops.
std::vector<std::string> Lines(const std::string& bytes, int size) {
    auto f = FromBytes(bytes);
    std::vector<std::string> out;
    std::vector<char> buf(static_cast<std::size_t>(size));
    int n;
    while ((n = DFileReadLine(f.get(), buf.data(), size)) >= 0) {
        out.emplace_back(buf.data(), static_cast<std::size_t>(n));
        if (out.size() > 100) break;
    }
    return out;
}

TEST(LineReader, LineEnds) {
    using V = std::vector<std::string>;
    const struct {
        std::string bytes;
        int size;
        V lines;
    } cases[] = {
        {"AB\r\nC\rD\n", 100, V{"AB", "C\rD"}},
        {"one\ntwo", 100, V{"one", "two"}},
        {"x", 100, V{"x"}},  // last line of one character, no line end
        {"a\nb", 100, V{"a", "b"}},
        {"\n\n", 100, V{"", ""}},
        {std::string("A\0B\n", 4), 100, V{"A", "B"}},
        {"abcdefg\n", 4, V{"abc", "def", "g"}},  // pieces of size - 1
        {"ab\n", 2, V{"a", "b", ""}},
        {"", 100, V{}},
    };
    for (const auto& c : cases) EXPECT_EQ(Lines(c.bytes, c.size), c.lines) << c.bytes;
    auto f = FromBytes("abc");
    char small[1];
    // A buffer of one byte leaves no room for a character, so the read fails.
    EXPECT_EQ(DFileReadLine(f.get(), small, 1), -1);
    EXPECT_EQ(DFileReadLine(nullptr, small, 1), -1);
}

TEST(Support, Texts) {
    char buf[4];
    // It copies at most size - 1 characters and ends the text. A null source writes an empty
    // string, while a null destination or a size of 0 gives 0.
    EXPECT_EQ(DFileCopyText(buf, "ABCDEF", 4), 4);
    EXPECT_STREQ(buf, "ABC");
    EXPECT_EQ(DFileCopyText(buf, nullptr, 4), 1);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(DFileCopyText(nullptr, "A", 4), 0);
    EXPECT_EQ(DFileCopyText(buf, "A", 0), 0);
    EXPECT_TRUE(DFileEqualNoCase("dbf3", "DBF3"));
    EXPECT_FALSE(DFileEqualNoCase("dbf3", "DBF3PLUS"));
    char t[] = "$1,234.50";
    // It returns the new length: "$1,234.50" without '$' and ',' is 7 characters.
    EXPECT_EQ(DFileRemoveChars(t, "$,"), 7);
    EXPECT_STREQ(t, "1234.50");
    EXPECT_TRUE(DFileHasAnyOf("a,b", ",;"));
    EXPECT_TRUE(DFileHasNoneOf("ab", ",;"));
    EXPECT_TRUE(DFileHasAllOf("a,;b", ",;"));
    EXPECT_EQ(DFileCountChar("a/b/c", '/'), 2);
    char r[] = "a/b/c";
    EXPECT_EQ(DFileReplaceChar(r, '/', ' '), 2);
    EXPECT_STREQ(r, "a b c");
    EXPECT_EQ(DFileRunLength("ab   c", ' '), 3);
    int sign = 0, exp = 0, dec = 0;
    EXPECT_EQ(DFileLooksNumeric("-1.25e+3", &sign, &exp, &dec), 1);
    EXPECT_EQ(sign, 1);
    EXPECT_EQ(exp, 1);
    EXPECT_EQ(dec, 5);
    // The empty text counts as numeric.
    EXPECT_EQ(DFileLooksNumeric("", &sign, &exp, &dec), 1);
    EXPECT_EQ(DFileLooksNumeric("12a", &sign, &exp, &dec), 0);
    EXPECT_EQ(DFileLooksNumeric("e5", &sign, &exp, &dec), 0);
}

TEST(Support, Bits) {
    std::uint8_t bits[2] = {0, 0};
    // Bits are numbered from the high bit of each byte: bit 9 is byte 1, second bit from the top,
    // 0x40.
    DFileBitSet(bits, 9, 1);
    EXPECT_EQ(bits[1], 0x40);
    int v = 0;
    DFileBitGet(bits, 9, &v);
    EXPECT_EQ(v, 1);
    DFileBitSet(bits, 9, 0);
    EXPECT_EQ(bits[1], 0);
}

TEST(Support, TempFilesAreNewPrivateAndUnique) {
    test::ScratchDir dir;
    // The kit's rule: TMPDIR before TEMP and TMP, and only a directory.
    const char* was = std::getenv("TMPDIR");
    const std::string tmpdir = was ? was : "";
    ::setenv("TMPDIR", dir.path().c_str(), 1);
    ::setenv("TEMP", "/", 1);
    // TMPDIR is taken first when it names a directory, and gets a trailing '/'. The result matches
    // the kit's own temp_directory().
    EXPECT_EQ(DFileTempDir(), dir.path() + "/");
    EXPECT_EQ(DFileTempDir(), zolm::kit::temp_directory() + "/");
    ::setenv("TMPDIR", (dir.path() + "/none").c_str(), 1);
    // When TMPDIR names nothing, the result is "/", which TEMP names.
    EXPECT_EQ(DFileTempDir(), "/");
    ::setenv("TMPDIR", dir.path().c_str(), 1);
    ::unsetenv("TEMP");
    // A file already there under the next name is skipped, never opened.
    const unsigned next = DFileSupportState().tempCounter;
    dir.write("PMF" + std::to_string(next) + ".TMP", "keep");
    std::string a, b;
    kit::File fa = DFileTempCreate(nullptr, "PMF", ".TMP", a);
    kit::File fb = DFileTempCreate(nullptr, "PMF", ".TMP", b);
    ASSERT_TRUE(fa.is_open());
    ASSERT_TRUE(fb.is_open());
    EXPECT_NE(a, b);
    EXPECT_EQ(a, dir.file("PMF" + std::to_string(next + 1) + ".TMP"));
    EXPECT_EQ(dir.read("PMF" + std::to_string(next) + ".TMP"), "keep");
    struct stat st {};
    ASSERT_EQ(::stat(a.c_str(), &st), 0);
    // Temp files are made readable and writable by the owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    fa.close();
    fb.close();
    // A deep directory is taken whole.
    const std::string deep = dir.path() + "/" + std::string(100, 'd') + "/" + std::string(100, 'e');
    std::filesystem::create_directories(deep);
    ::setenv("TMPDIR", (deep + "/").c_str(), 1);
    // A path of over 200 characters is kept whole, and its own trailing '/' is not doubled.
    EXPECT_EQ(DFileTempDir(), deep + "/");
    std::string in_deep;
    EXPECT_TRUE(DFileTempCreate(nullptr, "PMF", ".TMP", in_deep).is_open());
    EXPECT_EQ(in_deep.substr(0, deep.size() + 1), deep + "/");
    if (was) ::setenv("TMPDIR", tmpdir.c_str(), 1);
    else ::unsetenv("TMPDIR");
    std::string none;
    // A temp directory that does not exist gives a file that is not open.
    EXPECT_FALSE(DFileTempCreate("/nonexistent-dir/", "PMF", ".TMP", none).is_open());
}

// Whether a file can be made under a name is found without touching the
// name: a link there that names nothing yet stays a link, its file is not
// made, and no probe is left in either folder.
TEST(Support, CreatableLeavesTheNameAlone) {
    namespace fs = std::filesystem;
    test::ScratchDir dir;
    fs::create_directory(dir.file("sub"));
    fs::create_symlink(dir.file("sub/later.txt"), dir.file("link"));
    fs::create_symlink(dir.file("gone/later.txt"), dir.file("nowhere"));
    fs::create_symlink("sub/later.txt", dir.file("relative"));
    struct Case {
        const char* name;
        int creatable;
    };
    // A link is creatable when its target's directory exists, whether the link is absolute or
    // relative. A link into the missing "gone" is not. A directory name is not.
    const Case cases[] = {{"link", 1}, {"relative", 1}, {"nowhere", 0}, {"plain.txt", 1}, {"sub", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(DFileFileCreatable(dir.file(c.name).c_str()), c.creatable) << c.name;
    }
    for (const char* link : {"link", "nowhere", "relative"}) {
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir.file(link)))) << link;
    }
    std::vector<std::string> left;
    // Only the four entries made above remain: no probe file was left, and later.txt was not made.
    for (const auto& e : fs::recursive_directory_iterator(dir.file(""))) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"link", "nowhere", "relative", "sub"}));
}

TEST(Support, FilesOpenReadOnlyAndRefuseNonFiles) {
    test::ScratchDir dir;
    dir.write("data.txt", "hello");
    EXPECT_EQ(DFileFileExists(dir.file("data.txt").c_str()), 1);
    EXPECT_EQ(DFileFileExists(dir.file("missing").c_str()), 0);
    EXPECT_EQ(DFileFileCreatable(dir.file("new").c_str()), 1);
    EXPECT_EQ(DFileFileExists(dir.file("new").c_str()), 0);  // the test leaves no file
    EXPECT_EQ(DFileFileCreatable("/nonexistent-dir/new"), 0);
    EXPECT_EQ(DFileFileCreatable(""), 0);
    std::unique_ptr<DFileFileObject> f;
    // The last argument 1 opens the file for reading only, so the write below fails.
    ASSERT_EQ(DFileFileOpen(f, dir.file("data.txt").c_str(), 1), 1);
    std::int64_t size = 0, put = 0;
    EXPECT_EQ(DFileFileSize(f.get(), &size), 1);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(DFileFileWrite(f.get(), "x", 1, &put), 0);  // read-only
    char buf[8] = {};
    std::int64_t got = 0;
    // Asking for 8 bytes of a 5-byte file reads 5 and returns 0.
    EXPECT_EQ(DFileFileRead(f.get(), buf, 8, &got), 0);
    EXPECT_EQ(got, 5);
    EXPECT_EQ(DFileFileOpen(f, dir.path().c_str(), 1), 0);  // a directory
    // A directory and a missing name are both refused, and a failed open leaves `f` empty.
    EXPECT_EQ(DFileFileOpen(f, dir.file("missing").c_str(), 1), 0);
    EXPECT_FALSE(f);
}

// A null file name prints as empty brackets.
TEST(Support, FatalText) { EXPECT_EQ(DFileFatal(nullptr, 0, 1012), "FILE=[] LINE=[0] CODE=[1012]\n"); }

}  // namespace
}  // namespace zolm::filters
