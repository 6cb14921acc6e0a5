// A headless screen for the data-entry screen tests: the curses kit on an
// in-memory screen whose keys the test scripts, counting the bells, with
// the screen's rows read back as text.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "dataentry/store/kiset.h"
#include "platform/curses/curses.h"
#include "platform/kit/base/cp437.h"
#include "platform/kit/screen/headless.h"
#include "testkit/files.h"

namespace ki_test {

class BellCounter : public zolm::kit::HeadlessBackend {
public:
    BellCounter(std::vector<zolm::kit::Key> keys, std::string dump, int& bells)
        : HeadlessBackend(std::move(keys), std::move(dump)), bells_(bells) {}
    void beep() override { ++bells_; }

private:
    int& bells_;
};

struct KiScreen : ::testing::Test {
    std::unique_ptr<zolm::kit::Screen> scr;
    BellCounter* backend = nullptr;
    zolm::ki::Settings settings;
    int bells = 0;
    testkit::TempDir tmp;
    std::vector<std::string> shown_attrs;  // the attribute rows of the last shown_at_end

    // The attribute of a cell of the last shown_at_end.
    int shown_attr(int r, int c) const {
        return std::stoi(shown_attrs.at(static_cast<std::size_t>(r)).substr(static_cast<std::size_t>(2 * c), 2),
                         nullptr, 16);
    }

    // Starts the kit on a fresh screen with the key script.
    void keys(std::string_view script) {
        zolm::curses::endwin();
        auto parsed = zolm::kit::parse_key_script(script);
        ASSERT_EQ(parsed.error, "");
        auto b = std::make_unique<BellCounter>(parsed.keys, tmp / "dump", bells);
        backend = b.get();
        scr = std::make_unique<zolm::kit::Screen>(std::move(b));
        zolm::curses::initscr(*scr);
        bells = 0;
    }
    void SetUp() override { keys(""); }
    void TearDown() override { zolm::curses::endwin(); }

    // Screen row r, columns c0..c1, as the CP437 bytes shown.
    std::string row(int r, int c0 = 0, int c1 = zolm::kit::kCols - 1) const {
        std::string s;
        for (int c = c0; c <= c1; ++c) s += static_cast<char>(scr->cells().at(r, c).ch);
        return s;
    }
    std::uint8_t attr(int r, int c) const { return scr->cells().at(r, c).attr; }
    std::size_t keys_left() const { return backend->keys_left(); }

    // A dump row (UTF-8) as the CP437 bytes of its cells.
    static std::string cp437_row(const std::string& utf8) {
        std::string out;
        for (std::size_t i = 0; i < utf8.size();) {
            const auto b = static_cast<unsigned char>(utf8[i]);
            const int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            char32_t cp = len == 1 ? b : b & (0x3F >> (len - 1));
            for (int k = 1; k < len && i + k < utf8.size(); ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
            i += len;
            out += static_cast<char>(zolm::kit::unicode_to_cp437(cp).value_or(' '));
        }
        return out;
    }

    // Runs fn until the key script runs out (the program would end there
    // with exit code 3) and gives the 25 text rows shown then, as CP437.
    std::vector<std::string> shown_at_end(const std::function<void()>& fn) {
        EXPECT_EXIT(
            {
                fn();
                std::exit(0);
            },
            ::testing::ExitedWithCode(zolm::kit::kScriptEndExit), "");
        std::istringstream in(testkit::read_text(tmp / "dump"));
        std::vector<std::string> rows;
        for (std::string line; rows.size() < 25 && std::getline(in, line);) rows.push_back(cp437_row(line));
        shown_attrs.clear();
        for (std::string line; shown_attrs.size() < 25 && std::getline(in, line);) shown_attrs.push_back(line);
        return rows;
    }
};

}  // namespace ki_test
