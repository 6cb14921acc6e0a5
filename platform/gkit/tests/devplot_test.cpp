#include "platform/gkit/devplot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/gkit/devlabel.h"
#include "platform/gkit/kit.h"
#include "platform/gkit/tests/failing_source.h"
#include "testkit/files.h"

namespace zolm::gkit {
namespace {

const DevSignature kSig = {'T', 'E', 'S', 'T', 'D', 'R', 'V', '1'};

TEST(DevPlotWriter, WritesLittleEndianRecordsAfterTheSignature) {
    DevPlotWriter w(kSig);
    w.BeginPicture();
    w.Window(0, -1, 1000, 0x1234);
    w.Move(100, -20);
    w.Pen(3);
    ASSERT_TRUE(w.Text("AB"));
    const std::uint8_t op12[4] = {9, 8, 7, 6};
    w.Raw(kDevOp12, op12);
    w.EndPicture();
    const std::string want = std::string("TESTDRV1") + '\x02' + std::string("\x0b\x00\x00\xff\xff\xe8\x03\x34\x12", 9) +
                             std::string("\x05\x64\x00\xec\xff", 5) + std::string("\x07\x03\x00", 3) +
                             std::string(
                                 "\x12\x02"
                                 "AB",
                                 4) +
                             std::string("\x0c\x09\x08\x07\x06", 5) + '\x03';
    EXPECT_EQ(w.Bytes(), want);
    EXPECT_FALSE(w.Text(std::string(256, 'x')));
    EXPECT_EQ(w.Bytes(), want);
}

TEST(DevPlotReader, ReadsBackEveryOpcodeWithItsOperands) {
    DevPlotWriter w(kSig);
    for (int op = 0; op <= kDevMaxOpcode; ++op) {
        if (op == kDevText) {
            w.Text(std::string(255, 'q'));
        } else {
            std::vector<std::uint8_t> operands(static_cast<std::size_t>(DevOperandSize(op)), 0x81);
            w.Raw(static_cast<std::uint8_t>(op), operands);
        }
    }
    kit::MemorySource src(w.Bytes());
    DevPlotReader r(src);
    DevSignature sig{};
    ASSERT_TRUE(r.ReadSignature(sig));
    EXPECT_EQ(sig, kSig);
    DevPlotRecord rec;
    std::uint64_t offset = 8;
    for (int op = 0; op <= kDevMaxOpcode; ++op) {
        ASSERT_EQ(r.Next(rec), DevPlotStatus::kRecord) << op;
        EXPECT_EQ(rec.opcode, op);
        EXPECT_EQ(rec.offset, offset);
        const std::size_t size = op == kDevText ? 255 : static_cast<std::size_t>(DevOperandSize(op));
        EXPECT_EQ(rec.size, size);
        offset += 1 + (op == kDevText ? 1 : 0) + size;
        if (op == kDevMove) {
            EXPECT_EQ(rec.Word(1), static_cast<std::int16_t>(0x8181));
        }
    }
    EXPECT_EQ(r.Next(rec), DevPlotStatus::kEnd);
    // Going back to a record boundary replays from there.
    ASSERT_TRUE(r.Seek(8 + 1 + 1 + 1 + 1 + 1));
    ASSERT_EQ(r.Next(rec), DevPlotStatus::kRecord);
    EXPECT_EQ(rec.opcode, kDevMove);
}

TEST(DevPlotReader, DamagedFiles) {
    struct Case {
        std::string tail;
        DevPlotStatus status;
        int opcode;
        std::uint64_t offset;
    };
    const std::vector<Case> cases = {
        {"", DevPlotStatus::kEnd, 0, 8},
        {"\x13", DevPlotStatus::kBadOpcode, 19, 8},
        {std::string("\x02\xff", 2), DevPlotStatus::kBadOpcode, 255, 9},
        {"\x05\x01\x02\x03", DevPlotStatus::kTruncated, 5, 8},
        {"\x0b\x01", DevPlotStatus::kTruncated, 11, 8},
        {"\x12", DevPlotStatus::kTruncated, 18, 8},
        {"\x12\x05"
         "abc",
         DevPlotStatus::kTruncated, 18, 8},
    };
    for (const Case& c : cases) {
        const std::string bytes = std::string("TESTDRV1") + c.tail;
        kit::MemorySource src(bytes);
        DevPlotReader r(src);
        DevSignature sig{};
        ASSERT_TRUE(r.ReadSignature(sig));
        DevPlotRecord rec;
        DevPlotStatus st = DevPlotStatus::kRecord;
        while ((st = r.Next(rec)) == DevPlotStatus::kRecord) {
        }
        EXPECT_EQ(st, c.status) << c.tail.size();
        if (st != DevPlotStatus::kEnd) {
            EXPECT_EQ(rec.opcode, c.opcode);
            EXPECT_EQ(rec.offset, c.offset);
        }
    }
    kit::MemorySource shortFile(std::string_view("TESTDRV"));
    DevPlotReader r(shortFile);
    DevSignature sig{};
    EXPECT_FALSE(r.ReadSignature(sig));
}

// A reader that stopped says why and at which byte, naming the file; one
// that read to the end says nothing.
TEST(DevPlotReader, StoppedNamesTheFileAndTheOffset) {
    DevPlotWriter w(kSig);
    w.BeginPicture();
    w.Window(0, 0, 100, 100);  // bytes 9..17
    w.Move(1, 2);              // bytes 18..22
    w.EndPicture();            // byte 23
    const std::string plot = w.Bytes();
    const std::string badOpcode = std::string(plot).replace(18, 1, "\x13");
    struct Case {
        std::string bytes;
        std::size_t readable;  // npos: every byte
        const char* said;
    };
    const std::size_t all = std::string::npos;
    const Case cases[] = {
        {plot, all, ""},
        {plot.substr(0, 5), all, "p.dev: at byte 5: the file ends inside its 8-byte signature"},
        {plot.substr(0, 20), all, "p.dev: at byte 18: the file ends inside a record of opcode 5"},
        {badOpcode, all, "p.dev: at byte 18: unknown opcode 19"},
        {plot, 20, "p.dev: at byte 20: the file could not be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        kit::MemorySource whole(c.bytes);
        testing::FailingSource failing(c.bytes, c.readable);
        DevPlotReader r(c.readable == all ? static_cast<kit::ByteSource&>(whole) : failing);
        DevSignature sig{};
        DevPlotRecord rec;
        if (r.ReadSignature(sig)) {
            while (r.Next(rec) == DevPlotStatus::kRecord) {
            }
        }
        const kit::ReadStatus st = r.Stopped("p.dev");
        EXPECT_EQ(st.ok, *c.said == '\0');
        EXPECT_EQ(st.message, c.said);
    }
}

TEST(DevPlotReader, RecordsAcrossReadChunks) {
    // Records straddle the reader's internal buffer boundary.
    DevPlotWriter w(kSig);
    for (int i = 0; i < 40000; ++i) w.Draw(i, -i);
    kit::MemorySource src(w.Bytes());
    DevPlotReader r(src);
    DevSignature sig{};
    ASSERT_TRUE(r.ReadSignature(sig));
    DevPlotRecord rec;
    for (int i = 0; i < 40000; ++i) {
        ASSERT_EQ(r.Next(rec), DevPlotStatus::kRecord);
        ASSERT_EQ(rec.Word(0), static_cast<std::int16_t>(i));
        ASSERT_EQ(rec.Word(1), static_cast<std::int16_t>(-i));
    }
    EXPECT_EQ(r.Next(rec), DevPlotStatus::kEnd);
}

// A failed read is never taken for the end of the file, wherever it happens:
// inside the signature, between records, inside a record, or after whole
// chunks of good records.
TEST(DevPlotReader, ReadFailureIsNoEnd) {
    DevPlotWriter w(kSig);
    for (int i = 0; i < 40000; ++i) w.Draw(i, -i);
    const std::string bytes = w.Bytes();
    for (const std::size_t readable :
         {std::size_t{0}, std::size_t{5}, std::size_t{8}, std::size_t{10}, std::size_t{100003}, bytes.size() - 1}) {
        testing::FailingSource src(bytes, readable);
        DevPlotReader r(src);
        DevSignature sig{};
        if (readable < sig.size()) {
            EXPECT_FALSE(r.ReadSignature(sig)) << readable;
            EXPECT_TRUE(r.Failed()) << readable;
            continue;
        }
        ASSERT_TRUE(r.ReadSignature(sig)) << readable;
        DevPlotRecord rec;
        std::size_t records = 0;
        DevPlotStatus st = DevPlotStatus::kRecord;
        while ((st = r.Next(rec)) == DevPlotStatus::kRecord) ++records;
        EXPECT_EQ(st, DevPlotStatus::kReadError) << readable;
        EXPECT_TRUE(r.Failed()) << readable;
        EXPECT_LE(8 + 5 * records, readable);
        // It stays failed.
        EXPECT_EQ(r.Next(rec), DevPlotStatus::kReadError) << readable;
    }
    // A file that simply ends is no failure.
    kit::MemorySource whole(bytes);
    DevPlotReader r(whole);
    DevSignature sig{};
    ASSERT_TRUE(r.ReadSignature(sig));
    DevPlotRecord rec;
    while (r.Next(rec) == DevPlotStatus::kRecord) {
    }
    EXPECT_EQ(r.Next(rec), DevPlotStatus::kEnd);
    EXPECT_FALSE(r.Failed());
}

// A file that opens but whose bytes cannot be read (the first page of a
// process's memory is never mapped) reports the failure.
TEST(DevPlotReader, UnreadableFileFails) {
    if (!std::filesystem::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc/self/mem";
    auto src = OpenPlotFile("/proc/self/mem");
    ASSERT_NE(src, nullptr);
    DevPlotReader r(*src);
    DevSignature sig{};
    EXPECT_FALSE(r.ReadSignature(sig));
    EXPECT_TRUE(r.Failed());
}

// The plot programs read a regular file, seeking back to replay a picture,
// and a pipe in order: a seek on the pipe is refused rather than reading
// whatever bytes come next. A directory or a missing file does not open.
TEST(OpenPlotFile, SeeksFilesReadsPipesInOrder) {
    DevPlotWriter w(kSig);
    for (int i = 0; i < 3; ++i) w.Draw(i, i);
    testkit::TempDir dir;
    dir.put("p.dev", w.Bytes());
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::write(fds[1], w.Bytes().data(), w.Bytes().size()), static_cast<ssize_t>(w.Bytes().size()));
    ::close(fds[1]);
    auto file = OpenPlotFile(dir / "p.dev");
    auto pipe = OpenPlotFile("/dev/fd/" + std::to_string(fds[0]));
    ::close(fds[0]);
    ASSERT_NE(file, nullptr);
    ASSERT_NE(pipe, nullptr);
    for (const bool seekable : {true, false}) {
        SCOPED_TRACE(seekable ? "file" : "pipe");
        DevPlotReader r(seekable ? *file : *pipe);
        DevSignature sig{};
        DevPlotRecord rec;
        ASSERT_TRUE(r.ReadSignature(sig));
        ASSERT_EQ(r.Next(rec), DevPlotStatus::kRecord);
        ASSERT_EQ(r.Next(rec), DevPlotStatus::kRecord);
        EXPECT_EQ(rec.Word(0), 1);
        EXPECT_FALSE(r.Failed());
        ASSERT_EQ(r.Seek(8), seekable);
        if (!seekable) continue;
        ASSERT_EQ(r.Next(rec), DevPlotStatus::kRecord);
        EXPECT_EQ(rec.Word(0), 0);
    }
    dir.mkdir("sub");
    EXPECT_EQ(OpenPlotFile(dir / "sub"), nullptr);
    EXPECT_EQ(OpenPlotFile(dir / "missing"), nullptr);
}

// The texts the file device keeps come back from the records in order,
// each once its last record came (odd lengths, a text running up, an empty
// one, characters whose word has a tag's value: "HT", "AU"); a record of another kind inside a text drops it, and a
// stray character word is no text.
TEST(DevLabels, KeptByTheFileDeviceAndReadBack) {
    PlotFileDevice device(kSig, "", {0, 0, 639, 479});
    device.BeginPicture();
    device.Move(10, 10);
    device.Draw(100, 10);
    device.Label(10, 5, 100, 20, false, "Weight");
    device.Label(5, 30, 20, 200, true, "Age");
    device.Label(10, 30, 100, 45, false, "WEIGHT");
    device.Label(5, 50, 20, 250, true, "AUTO");
    device.EndPicture();
    DevPlotWriter w(kSig);
    w.Attribute(kDevLabel, kDevLabelTag + 3);
    w.Point(kDevOp13, 1, 2);
    w.Move(3, 4);  // breaks the text off
    w.Attribute(kDevLabel, 'a' + 256 * 'b');
    WriteDevLabel(w, {7, 8, 9, 10, false, ""});
    const std::string bytes = device.Bytes() + w.Bytes().substr(kDevSignatureSize);

    kit::MemorySource src(bytes);
    DevPlotReader reader(src);
    DevSignature sig{};
    ASSERT_TRUE(reader.ReadSignature(sig));
    DevLabelReader labels;
    std::vector<std::string> got;
    DevPlotRecord r;
    while (reader.Next(r) == DevPlotStatus::kRecord) {
        if (const auto l = labels.Take(r.opcode, r.Word(0), r.Word(1)))
            got.push_back(std::to_string(l->x0) + "," + std::to_string(l->y0) + "," + std::to_string(l->x1) + "," +
                          std::to_string(l->y1) + (l->vertical ? " up " : " ") + l->text);
    }
    EXPECT_EQ(got, (std::vector<std::string>{"10,5,100,20 Weight", "5,30,20,200 up Age", "10,30,100,45 WEIGHT",
                                             "5,50,20,250 up AUTO", "7,8,9,10 "}));
}

}  // namespace
}  // namespace zolm::gkit
