// The lines of a text file read ahead on a thread of their own: a reader
// that takes a large file line by line finds each line read, split and
// prepared (turned into the reader's characters, its fields converted)
// while it worked on the ones before. Units holds one per unit that asked
// for it and gives its lines through Units::read_prepared_line; any other
// use of the unit first stops it and leaves the unit just after the last
// line taken, as if every line had been read the ordinary way.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/kit/base/cache_line.h"

namespace zolm::units {

// What the reading thread does to each line besides reading it. Runs on
// that thread: it may read only what does not change while the lines are
// read.
class LineWork {
public:
    virtual ~LineWork() = default;
    // Bytes of results each line may leave for the reader.
    virtual std::size_t extra_size() const = 0;
    // Turns the size bytes of a line at line in place (a line never grows):
    // its new length; the results go to extra (extra_size() bytes).
    virtual std::size_t prepare(char* line, std::size_t size, std::byte* extra) const = 0;
};

// A line as the unit's reader gives it, from the bytes before its line
// feed: without the byte-order mark the file's first line may start with
// (file_start: the line starts the file) and without the carriage return
// of a CR LF line end.
std::string_view text_line_body(std::string_view raw, bool file_start);

// The cores this process may run on (its affinity mask, which a container
// or taskset narrows), at least one.
int usable_cores();

// Threads that read a file of bytes bytes ahead: none on a single core
// (the reader reads and prepares the blocks itself), one, or where it
// pays (a large file, cores to spare) a few that prepare blocks of lines
// side by side.
int read_ahead_threads(std::int64_t bytes);

class alignas(kit::kCacheLine) ReadAhead {
public:
    // Reads the file open on fd (positioned reads only: the descriptor's
    // offset is left alone) from byte position from, on threads threads:
    // they read the blocks one after the other, each prepares its own, and
    // next() gives them in the file's order. The threads take no signal:
    // they stay with the threads that handle them. With no thread (0) the
    // reader's own thread reads and prepares each block when it needs it:
    // one block, the lines read a block at a time, the work done at once
    // on the lines of the block while they are in its cache.
    ReadAhead(int fd, std::int64_t from, std::shared_ptr<const LineWork> work, int threads = 1);
    // Stops the threads and waits for them.
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The next line and its results (valid until the next call): false
    // when the reading ahead is over (the end of the file, a line without
    // its line feed or longer than a block, a failed read). The bytes from
    // end() on are then left to the ordinary reader, which meets what
    // stopped this one and answers as it always does.
    bool next(std::string_view& line, const std::byte*& extra) {
        if (!peek(line, extra)) return false;
        take();
        return true;
    }
    // The line next() gives next and its results, left for it: a reader
    // that wants the line takes it with take(), else it is still next()'s.
    bool peek(std::string_view& line, const std::byte*& extra) {
        if ((current_ == nullptr || index_ == current_->count) && !advance()) return false;
        const Line& l = current_->lines[index_];
        line = std::string_view(current_->bytes.get() + l.start, l.length);
        extra = current_->extra.get() + index_ * extra_size_;
        return true;
    }
    // Takes the line peek() gave, as next() would have.
    void take();
    // The file position just after the last line next() gave (where the
    // reading began before the first).
    std::int64_t end() const { return end_; }
    const LineWork* work() const { return work_.get(); }

private:
    struct Line {
        std::uint32_t start, length, end;  // in the block; end just after its line feed
    };
    // A block's memory is left as it comes (a page is only touched, by the
    // thread, when it is first written). Each block record has its cache
    // line to itself: a thread filling one never takes the line of the one
    // being read from under the reader.
    struct alignas(kit::kCacheLine) Block {
        std::unique_ptr<char[]> bytes;
        kit::LineArray<Line> lines;  // written by the threads
        std::unique_ptr<std::byte[]> extra;
        std::size_t count = 0;
        std::int64_t base = 0;  // file position of bytes[0]
        std::uint64_t seq = 0;  // its place among the blocks read
        bool last = false;      // no block follows
    };
    // One thread's loop: takes a free block, reads the next lines into it
    // (one thread at a time, in the file's order), prepares them.
    void run();
    // Reads the lines from pos on into b; pos moves past them.
    void read(Block& b, std::int64_t& pos);
    void prepare(Block& b);
    // Without threads: the next block read and prepared by the reader
    // (false when the reading ahead is over).
    bool fill_here();
    // The next block prepared, in the file's order, made the current one:
    // false when the reading ahead is over.
    bool advance();

    int fd_;
    std::shared_ptr<const LineWork> work_;
    std::size_t extra_size_;
    std::vector<Block> blocks_;
    std::mutex mutex_;
    // A block freed (for the threads), a block prepared or a thread done
    // (for the reader).
    std::condition_variable free_changed_, full_changed_;
    std::vector<Block*> free_;
    std::vector<Block*> full_;  // prepared, in any order
    bool stopping_ = false;
    bool read_over_ = false;  // the last block is read (or a thread failed)
    int running_ = 0;         // threads not yet done
    // The reading's side: held by the thread that reads the next block.
    std::mutex read_mutex_;
    std::int64_t pos_;
    std::uint64_t next_seq_ = 0;
    bool read_end_ = false;
    // The reader's side, on a cache line of its own.
    alignas(kit::kCacheLine) Block* current_ = nullptr;
    std::uint64_t want_ = 0;  // the block next() takes next
    std::size_t index_ = 0;
    bool over_ = false;
    std::int64_t end_;
    std::vector<std::thread> threads_;
};

}  // namespace zolm::units
