/*
 * Tests the byte sources: a memory source that reads, grows when written at its end and bounds
 * seeks by its size; a read source opened from a path, which is null for a directory or a missing
 * file; and a descriptor source that tells a failed read apart from the end.
 */
#include "platform/kit/bytesource.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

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
    // Seeking to the size itself (6) is allowed, so the write there appends; one past it (7) is
    // refused.
    EXPECT_FALSE(m.seek(7));
    EXPECT_TRUE(m.seek(6));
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
    // Skipped rather than failed where the proc file system is absent.
    if (fd < 0) GTEST_SKIP() << "no /proc/self/mem";
    FdSource s(fd);
    char b[16];
    EXPECT_EQ(s.read(b, sizeof b), 0u);
    EXPECT_TRUE(s.failed());
}

}  // namespace
}  // namespace zolm::kit
