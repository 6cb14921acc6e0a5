/*
 * Checks the byte sources and the stream over them. MemorySource reads, grows when written past
 * its end and refuses seeks beyond it. open_read_source and read_regular_file take only regular
 * files, and a read error is told from an end through failed(). read_rest and read_regular_file
 * keep to a byte limit and give nothing when a read fails. SourceStream reads lines across its
 * buffer, seeks from each origin and turns a source's failure into badbit.
 */
#include "platform/kit/files/bytesource.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "testkit/files.h"

namespace zolm::kit {
namespace {

TEST(ByteSource, MemoryReadsWritesAndSeeks) {
    MemorySource m(std::string_view("abcdef"));
    char b[4] = {};
    EXPECT_EQ(m.read(b, 4), 4u);
    EXPECT_EQ(std::string(b, 4), "abcd");
    EXPECT_EQ(m.read(b, 4), 2u);  // the end
    EXPECT_FALSE(m.failed());
    // The size is 6: a seek to 7 lies past the end and is refused, while one to 6, the end itself,
    // is allowed.
    EXPECT_FALSE(m.seek(7));
    EXPECT_TRUE(m.seek(6));
    // A write at the end grows the source to 6 + 2 = 8 bytes; the write at 0 below overwrites in
    // place.
    EXPECT_EQ(m.write("gh", 2), 2u);
    EXPECT_EQ(m.size(), 8);
    EXPECT_TRUE(m.seek(0));
    EXPECT_EQ(m.write("X", 1), 1u);
    EXPECT_EQ(std::string(m.bytes().begin(), m.bytes().end()), "Xbcdefgh");
}

TEST(ByteSource, OpenReadTakesRegularFilesOnly) {
    const testkit::TempDir tmp("bytesource");
    const std::filesystem::path dir = tmp.path();
    const auto file = (dir / "a.bin").string();
    tmp.put("a.bin", "12345");
    auto s = open_read_source(file);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->size(), 5);
    char b[8] = {};
    ASSERT_TRUE(s->seek(3));
    // From offset 3 of the five bytes only two remain, so a read of 8 gives 2 without a failure.
    EXPECT_EQ(s->read(b, 8), 2u);
    EXPECT_EQ(std::string(b, 2), "45");
    EXPECT_FALSE(s->failed());
    EXPECT_EQ(open_read_source(dir.string()), nullptr);             // a directory
    EXPECT_EQ(open_read_source((dir / "none").string()), nullptr);  // missing
}

TEST(ByteSource, FailedReadIsNoEnd) {
    // /proc/self/mem fails at offset 0 (nothing is mapped there): a failure,
    // not an end.
    const int fd = ::open("/proc/self/mem", O_RDONLY);
    if (fd < 0) GTEST_SKIP() << "no /proc/self/mem";
    FdSource s(fd);
    char b[16];
    // A failed read gives 0 just as an end does; only failed() tells the two apart.
    EXPECT_EQ(s.read(b, sizeof b), 0u);
    EXPECT_TRUE(s.failed());
}

// A source whose reads fail once the first n bytes are given.
class FailingSource : public MemorySource {
public:
    FailingSource(std::string_view bytes, std::size_t good) : MemorySource(bytes), good_(good) {}
    std::size_t read(void* buf, std::size_t n) override {
        const auto at = static_cast<std::size_t>(tell());
        // Reads are cut to the good_ - at bytes left before the limit, or 0 once past it: with
        // "abcdef" and 3, a read of 8 at 0 gives 3.
        const std::size_t got = MemorySource::read(buf, std::min(n, at < good_ ? good_ - at : 0));
        // Any short read marks a failure, even one at the data's true end, so a reader asking for
        // more than is left sees the failure.
        if (got < n) failed_ = true;
        return got;
    }
    bool failed() const override { return failed_; }

private:
    std::size_t good_;
    bool failed_ = false;
};

TEST(ByteSource, ReadRestAndRegularFiles) {
    // 70000 + 3 = 70003 bytes; from offset 2 the rest is 70001.
    MemorySource m(std::string(70000, 'a') + "end");
    ASSERT_TRUE(m.seek(2));
    const auto rest = read_rest(m);
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->size(), 70001u);
    EXPECT_EQ(rest->substr(rest->size() - 3), "end");
    ASSERT_TRUE(m.seek(0));
    EXPECT_EQ(read_rest(m, 4), "aaaa");  // at most max bytes
    FailingSource bad("abcdef", 3);
    // bad gives 3 bytes and then fails, so read_rest gives nothing rather than a short string.
    EXPECT_EQ(read_rest(bad), std::nullopt);

    // The process number keeps test runs that happen at the same time apart.
    const auto dir = std::filesystem::temp_directory_path() / ("readfile_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = (dir / "a.bin").string();
    std::ofstream(file, std::ios::binary) << "12345";
    EXPECT_EQ(read_regular_file(file), "12345");
    EXPECT_EQ(read_regular_file(file, 2), "12");
    EXPECT_EQ(read_regular_file((dir / "none").string()), std::nullopt);
    EXPECT_EQ(read_regular_file(dir.string()), std::nullopt);
    // A FIFO without a writer is refused at once, never waited on.
    const auto fifo = (dir / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(read_regular_file(fifo), std::nullopt);
    std::filesystem::remove_all(dir);
}

TEST(ByteSource, StreamReadsLinesAndSeeks) {
    // Lines across the stream's 64 KiB buffer.
    std::string text;
    // Lines "0\n" to "19999\n" make 108890 bytes, so some line straddles the edge of the
    // 65536-byte buffer.
    for (int i = 0; i < 20000; ++i) text += std::to_string(i) + "\n";
    SourceStream in(std::make_unique<MemorySource>(std::string_view(text)));
    std::string line;
    int n = 0;
    std::streamoff at_last = -1;
    while (std::getline(in, line)) {
        ASSERT_EQ(line, std::to_string(n));
        ++n;
        if (n == 19999) at_last = in.tellg();
    }
    EXPECT_EQ(n, 20000);
    EXPECT_TRUE(in.eof());
    EXPECT_FALSE(in.bad());
    EXPECT_EQ(at_last, static_cast<std::streamoff>(text.size() - 6));  // before "19999\n"

    // The last failed getline left eofbit and failbit set, and seekg does nothing on a failed
    // stream, so the state is cleared first.
    in.clear();
    in.seekg(at_last);
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "19999");
    // Three bytes before the end is "99\n", the tail of the last line.
    in.seekg(-3, std::ios::end);
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "99");
    in.clear();
    in.seekg(0);
    // A relative seek from 0: the first six bytes are "0\n1\n2\n", so the next line is "3".
    in.seekg(6, std::ios::cur);
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "3");
}

TEST(ByteSource, StreamMarksAFailedReadBad) {
    // Only "one\ntw" is given: the first line is whole, and the second runs into the failing read,
    // which makes the stream bad instead of ending it.
    SourceStream in(std::make_unique<FailingSource>("one\ntwo\nthree\n", 6));
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "one");
    EXPECT_FALSE(std::getline(in, line));
    EXPECT_TRUE(in.bad());
    // No source (a file that did not open): failed from the start.
    SourceStream none(nullptr);
    EXPECT_TRUE(none.fail());
    EXPECT_FALSE(std::getline(none, line));
}

}  // namespace
}  // namespace zolm::kit
