// Test support for the editor's file commands: an empty editor on a line
// index, its lines read back, and files in the test's directory.
#pragma once

#include <signal.h>
#include <sys/resource.h>

#include <fstream>

#include "sx/core/sxprim.h"
#include "sx/tests/sxedit_fixture.h"

namespace sx_test {

// A full disk for the time of a scope: no file may grow past bytes.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : signal_(::signal(SIGXFSZ, SIG_IGN)) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit small = saved_;
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, signal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    sighandler_t signal_;
};

class SxFile : public SxEditTest {
protected:
    // An empty editor on a line index of nmax entries; keys as in start().
    void open_store(const std::string& keys = "", int nmax = 400) {
        start(keys);
        SXEDWIN();
        sx_define_windows();
        index.assign(static_cast<std::size_t>(nmax), 0);
        ASSERT_TRUE(sx_open_work());
        SXVIEW& v = sxview();
        v.Rcut = nmax + 1;
        v.Filsiz = 1;
    }
    void TearDown() override {
        sx_close_work();
        SxEditTest::TearDown();
    }
    std::vector<std::string> lines() {
        SXUPDATR(index, 1, sxscreen().Maxrow);
        std::vector<std::string> out;
        for (int i = 1; i <= sxview().Filsiz; ++i) out.push_back(SXGETLIN(index, i));
        return out;
    }
    void put_lines(const std::vector<std::string>& text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            sxview().Filsiz = static_cast<int>(i) + 1;
            ASSERT_TRUE(SXPUTLIN(index, static_cast<int>(i) + 1, text[i], 1, static_cast<int>(text[i].size())));
        }
        SXPAGE(index, -6, 1);
    }
    std::string file(const std::string& name, const std::string& bytes) {
        std::ofstream(dir + name, std::ios::binary) << bytes;
        return dir + name;
    }
    std::string message() const { return std::string(sx_trim(sxscrc().text)); }
    // Moves the cursor to (line, col) as the command loop would, so that
    // a block being marked stretches to it.
    void go(int line, int col) {
        SXVIEW& v = sxview();
        v.Oldline = v.Row + v.Offset;
        v.Oldcol = v.Col;
        v.Col = col;
        SXPAGE(index, -5, line);
    }
    int action = 0, count = 0;
};

}  // namespace sx_test
