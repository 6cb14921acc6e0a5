/*
 * Builds the names of a series of export files by stepping one sequence character placed after the
 * base name. Mode 1 splits the export name, sets position to the index of the character just past
 * the used base name, shows the first and last names and waits for a key. Mode 2 steps that
 * character in the caller's previous name. Callers run mode 1 once and then mode 2 for each
 * further file, passing back the position and extension that mode 1 returned.
 */
#include "plot/editor/work/pxhpglnm.h"

#include <algorithm>
#include <cstdio>

#include "flib/runtime/base/filenames.h"
#include "platform/kit/base/trim.h"
#include "plot/graphics/ggscreen.h"

namespace zolm {

namespace {

// The base is padded to this width, so an 8-character base has its last character used as the
// sequence character.
constexpr std::size_t kBaseWidth = 8;

std::string i3(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%3d", n);
    return buf;
}

}  // namespace

// A character of "Z" or above wraps to "1" and carries into the one before, so "AZ" at pos 1
// becomes "B1".
void px_next_sequence(std::string& name, std::size_t pos) {
    if (pos >= name.size()) name.resize(pos + 1, ' ');
    char& c = name[pos];
    if (c == ' ') {
        c = '1';
    } else if (c == '9') {
        c = 'A';
    } else if (c < 'Z') {
        ++c;
    } else {
        c = '1';
        if (pos > 0) ++name[pos - 1];
    }
}

void PXHPGLNM(int frames, int files, std::string& name, int& position, std::string& extension, int mode) {
    if (mode == 2) {
        // Position is clamped to 1 through size+1. For "C:MAT1.HGL" at position 6, the head
        // "C:MAT1" steps to "C:MAT2", and then the extension is appended.
        const auto p = static_cast<std::size_t>(std::clamp<int>(position, 1, static_cast<int>(name.size()) + 1));
        std::string head = name.substr(0, p);
        px_next_sequence(head, p - 1);
        name = head + extension;
        return;
    }
    std::string drive, directory, base;
    FNSPLIT(name, drive, directory, base, extension);
    const std::string path = drive + directory;
    base.resize(kBaseWidth, ' ');
    const std::size_t used = kit::trim_right(base).size();
    const std::size_t p = std::min(used + 1, kBaseWidth);
    position = static_cast<int>(path.size() + p);

    gg_clear_rows(0, 24);
    gg_write(1, 0, "The" + i3(frames) + " miniplot frames will be produced as" + i3(files) + " HPGL files.");
    std::string head = base.substr(0, p);
    // This backs the character off one step, so the loop's first step lands on it again; a blank
    // stays blank and the first step turns it into "1".
    if (head[p - 1] != ' ') --head[p - 1];
    std::string first, last;
    // The loop runs at least once, so first is set even when files is 0 or less.
    for (int k = 1; k <= std::max(files, 1); ++k) {
        px_next_sequence(head, p - 1);
        last = path + head + extension;
        if (k == 1) first = last;
    }
    // A name of a deep directory goes on over the rows it needs.
    int row = gg_lines(2, {"The files will be named  " + first});
    if (files > 1) row = gg_lines(row, {"to " + last});
    gg_write(row + 1, 0, "Press any key to continue ...");
    gg_wait_key();
    name = first;
}

}  // namespace zolm
