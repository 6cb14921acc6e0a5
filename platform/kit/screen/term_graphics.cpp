#include "platform/kit/screen/term_graphics.h"

#include "platform/kit/base/cp437.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <vector>

namespace zolm::kit {
namespace {

// PC colour number (blue 1, green 2, red 4) to ANSI (red 1, green 2, blue 4).
constexpr std::array<int, 8> kPictureAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

// The colours of a picture cell: foreground and background, each 0..15.
std::string picture_sgr(std::uint8_t fg, std::uint8_t bg) {
    std::string s = "\x1b[0;";
    s += std::to_string((fg > 7 ? 90 : 30) + kPictureAnsi[fg & 7]);
    s += ';';
    s += std::to_string((bg > 7 ? 100 : 40) + kPictureAnsi[bg & 7]);
    s += 'm';
    return s;
}

bool equals_ignoring_case(const char* value, std::string_view word) {
    std::size_t i = 0;
    for (; value[i] != '\0'; ++i)
        if (i >= word.size() || std::tolower(static_cast<unsigned char>(value[i])) != word[i]) return false;
    return i == word.size();
}

// The numbers of a control sequence's parameters ("64;1;4" gives 64, 1, 4).
std::vector<int> sequence_numbers(std::string_view params) {
    std::vector<int> out{0};
    for (const char c : params) {
        if (c == ';') {
            out.push_back(0);
        } else if (c >= '0' && c <= '9' && out.back() < 100000) {
            out.back() = out.back() * 10 + (c - '0');
        }
    }
    return out;
}

// Counts the colours of a raster's pixels in [x0, x1) x [y0, y1).
void count_colours(const Raster& r, int x0, int x1, int y0, int y1, std::array<int, 16>& count) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) ++count[r.at(x, y) & 15];
}

// The colour counted most, other than skip; skip itself when none other was.
std::uint8_t most_counted_except(const std::array<int, 16>& count, std::uint8_t skip) {
    std::uint8_t best = skip;
    for (std::uint8_t c = 0; c < 16; ++c)
        if (c != skip && count[c] > 0 && (best == skip || count[c] > count[best])) best = c;
    return best;
}

// The span of source pixels that part i of n covers along an edge of size.
void span_of(int i, int n, int size, int& from, int& to) {
    from = static_cast<int>(static_cast<long long>(i) * size / n);
    to = std::max(from + 1, static_cast<int>(static_cast<long long>(i + 1) * size / n));
    from = std::min(from, size - 1);
    to = std::min(to, size);
}

void append_utf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string move_home(int row) { return "\x1b[" + std::to_string(row + 1) + ";1H"; }

// A character cell of a picture: its colours and its glyph (UTF-8).
struct PictureCell {
    std::uint8_t fg = 7, bg = 0;
    std::string glyph = " ";
};

// The raster without the strokes of its texts: the pixels of each text's
// box (and a rim, as strokes reach a little past the box) take the
// background, so that the cells show the rest of the drawing whole there
// (a frame's edge beside its tick labels) and no stroke shows around the
// characters written over them.
Raster without_labels(const Raster& r) {
    if (r.labels.empty()) return r;
    Raster out = r;
    const std::uint8_t back = raster_background(r);
    for (const RasterLabel& l : r.labels) {
        const int x0 = std::min(l.x0, l.x1), x1 = std::max(l.x0, l.x1);
        const int y0 = std::min(l.y0, l.y1), y1 = std::max(l.y0, l.y1);
        const int rim = std::max(1, std::min(x1 - x0, y1 - y0) / 8);
        for (int y = std::max(0, y0 - rim); y <= std::min(r.height - 1, y1 + rim); ++y)
            for (int x = std::max(0, x0 - rim); x <= std::min(r.width - 1, x1 + rim); ++x) out.set(x, y, back);
    }
    return out;
}

// The texts of the picture written over its cells in characters: each in
// its colour, centred on the box its strokes fill.
void overlay_labels(const Raster& r, const TermCanvas& canvas, std::vector<PictureCell>& cells) {
    const auto cell = [&](int row, int col) -> PictureCell& {
        return cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(canvas.cols) +
                     static_cast<std::size_t>(col)];
    };
    const auto to_col = [&](int x) {
        return std::clamp(static_cast<int>(static_cast<long long>(x) * canvas.cols / r.width), 0, canvas.cols - 1);
    };
    const auto to_row = [&](int y) {
        return std::clamp(static_cast<int>(static_cast<long long>(y) * canvas.rows / r.height), 0, canvas.rows - 1);
    };
    std::vector<std::uint8_t> label(cells.size(), 0);              // cells holding a text's character
    std::vector<const RasterLabel*> owner(cells.size(), nullptr);  // the text a cell's character is of
    const std::uint8_t back = raster_background(r);
    for (const RasterLabel& l : r.labels) {
        const int n = static_cast<int>(l.text.size());
        const int along = l.vertical ? canvas.rows : canvas.cols;
        const int centre = l.vertical ? to_row((l.y0 + l.y1) / 2) : to_col((l.x0 + l.x1) / 2);
        int first = std::clamp(centre - n / 2, 0, std::max(0, along - n));
        int across = l.vertical ? to_col((l.x0 + l.x1) / 2) : to_row((l.y0 + l.y1) / 2);
        // The side of its cell the text's middle lies on: the neighbour it
        // moves to first when its own row (column) is taken.
        const long long middle = l.vertical ? static_cast<long long>(l.x0 + l.x1) * canvas.cols / 2
                                            : static_cast<long long>(l.y0 + l.y1) * canvas.rows / 2;
        const int size = l.vertical ? r.width : r.height;
        const int toward = 2 * (middle - static_cast<long long>(across) * size) >= size ? 1 : -1;
        // Characters are wider than the strokes: a text that would run into
        // one written before moves along (or, running up, aside) a little;
        // two texts in one row (a key's entries, a title under an axis
        // label) go to rows of their own.
        const auto taken = [&](int f, int a) {
            for (int i = -1; i <= n; ++i) {
                const int at = f + i;
                if (at < 0 || at >= along) continue;
                if ((l.vertical ? label[static_cast<std::size_t>(at * canvas.cols + a)]
                                : label[static_cast<std::size_t>(a * canvas.cols + at)]) != 0)
                    return true;
            }
            return false;
        };
        bool clear = !taken(first, across);
        // Texts side by side in one row (a side's tick labels: their boxes
        // apart along the row) keep to their row, moving along it; only a
        // text whose box reaches over another's (a key's entries, a title
        // under an axis label) goes to another row.
        bool side_by_side = !clear && !l.vertical;
        for (int i = -1; side_by_side && i <= n; ++i) {
            const int at = first + i;
            if (at < 0 || at >= along) continue;
            const RasterLabel* o = owner[static_cast<std::size_t>(across * canvas.cols + at)];
            if (o != nullptr && std::max(o->x0, l.x0) <= std::min(o->x1, l.x1)) side_by_side = false;
        }
        const int reach = side_by_side ? n + 1 : 2;
        for (int shift = 1; shift <= reach && !clear; ++shift) {
            if (l.vertical && across - shift >= 0 && !taken(first, across - shift)) {
                across -= shift;
                clear = true;
            } else if (!l.vertical && first + shift + n <= along && !taken(first + shift, across)) {
                first += shift;
                clear = true;
            } else if (side_by_side && first - shift >= 0 && !taken(first - shift, across)) {
                first -= shift;
                clear = true;
            }
        }
        if (side_by_side) clear = true;  // written in its row whatever it covers
        const int across_size = l.vertical ? canvas.cols : canvas.rows;
        for (int shift = 1; shift <= 2 && !clear; ++shift)
            for (const int to : {across + toward * shift, across - toward * shift})
                if (to >= 0 && to < across_size && !taken(first, to)) {
                    across = to;
                    clear = true;
                    break;
                }
        for (int i = 0; i < n && first + i < along; ++i) {
            const std::size_t at = l.vertical ? static_cast<std::size_t>((first + i) * canvas.cols + across)
                                              : static_cast<std::size_t>(across * canvas.cols + first + i);
            label[at] = 1;
            owner[at] = &l;
            PictureCell& c = l.vertical ? cell(first + i, across) : cell(across, first + i);
            // On the picture's background, so that a text reads as one.
            c.fg = l.colour & 15;
            c.bg = back == c.fg ? (c.fg == 0 ? 7 : 0) : back;
            c.glyph.clear();
            cp437_append_utf8(static_cast<std::uint8_t>(l.text[static_cast<std::size_t>(i)]), c.glyph);
        }
    }
}

void emit_cells(const TermCanvas& canvas, const std::vector<PictureCell>& cells, std::string& out) {
    for (int row = 0; row < canvas.rows; ++row) {
        out += move_home(row);
        int last_fg = -1, last_bg = -1;
        for (int col = 0; col < canvas.cols; ++col) {
            const PictureCell& c = cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(canvas.cols) +
                                         static_cast<std::size_t>(col)];
            // A blank cell shows its background only.
            const std::uint8_t fg = c.glyph == " " && last_fg >= 0 ? static_cast<std::uint8_t>(last_fg) : c.fg;
            if (fg != last_fg || c.bg != last_bg) {
                out += picture_sgr(fg, c.bg);
                last_fg = fg;
                last_bg = c.bg;
            }
            out += c.glyph;
        }
    }
}

void half_block_picture(const Raster& picture, const TermCanvas& canvas, std::string& out) {
    const Raster r = without_labels(picture);
    const std::uint8_t bg = raster_background(r);
    std::vector<PictureCell> cells(static_cast<std::size_t>(canvas.rows) * static_cast<std::size_t>(canvas.cols));
    for (int row = 0; row < canvas.rows; ++row) {
        for (int col = 0; col < canvas.cols; ++col) {
            int x0, x1, y0, y1, y2, y3;
            span_of(col, canvas.cols, r.width, x0, x1);
            span_of(2 * row, 2 * canvas.rows, r.height, y0, y1);
            span_of(2 * row + 1, 2 * canvas.rows, r.height, y2, y3);
            std::array<int, 16> up{}, down{};
            count_colours(r, x0, x1, y0, y1, up);
            count_colours(r, x0, x1, y2, y3, down);
            const std::uint8_t upper = most_counted_except(up, bg), lower = most_counted_except(down, bg);
            // The brighter colour is the glyph's; the other the background.
            const bool lowerGlyph = lower > 7 && upper <= 7;
            PictureCell& c = cells[static_cast<std::size_t>(row * canvas.cols + col)];
            c.fg = lowerGlyph ? lower : upper;
            c.bg = static_cast<std::uint8_t>((lowerGlyph ? upper : lower) & 7);
            c.glyph = lowerGlyph ? "\u2584" : "\u2580";
            // Both halves drawn in one colour (a frame's side): a whole
            // block, never a bright half over its dim background half.
            if (upper == lower && upper != bg) {
                c.bg = static_cast<std::uint8_t>(bg & 7);
                c.glyph = "\u2588";
            }
        }
    }
    overlay_labels(r, canvas, cells);
    emit_cells(canvas, cells, out);
}

// Braille dot bits by column (0, 1) and row (0..3) of the dot in its cell.
constexpr std::array<std::array<int, 4>, 2> kBrailleDot = {{{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}}};

void braille_picture(const Raster& picture, const TermCanvas& canvas, std::string& out) {
    const Raster r = without_labels(picture);
    const std::uint8_t bg = raster_background(r);
    std::vector<PictureCell> cells(static_cast<std::size_t>(canvas.rows) * static_cast<std::size_t>(canvas.cols));
    for (int row = 0; row < canvas.rows; ++row) {
        for (int col = 0; col < canvas.cols; ++col) {
            // The pixels under each of the cell's eight dots.
            std::array<std::array<int, 16>, 8> dots{};
            std::array<int, 16> cell{};
            int pixels = 0;
            for (int dx = 0; dx < 2; ++dx) {
                for (int dy = 0; dy < 4; ++dy) {
                    int x0, x1, y0, y1;
                    span_of(2 * col + dx, 2 * canvas.cols, r.width, x0, x1);
                    span_of(4 * row + dy, 4 * canvas.rows, r.height, y0, y1);
                    auto& d = dots[static_cast<std::size_t>(dx * 4 + dy)];
                    count_colours(r, x0, x1, y0, y1, d);
                    for (std::size_t c = 0; c < 16; ++c) cell[c] += d[c];
                    pixels += (x1 - x0) * (y1 - y0);
                }
            }
            // A cell mostly filled with one colour (inside a bar) is drawn on
            // that colour, so that what is drawn over the fill stays seen.
            std::uint8_t back = bg;
            const auto most = static_cast<std::size_t>(std::max_element(cell.begin(), cell.end()) - cell.begin());
            if (2 * cell[most] > pixels) back = static_cast<std::uint8_t>(most);
            int bits = 0;
            for (int dx = 0; dx < 2; ++dx)
                for (int dy = 0; dy < 4; ++dy) {
                    const auto& d = dots[static_cast<std::size_t>(dx * 4 + dy)];
                    int area = 0;
                    for (const int n : d) area += n;
                    if (area > d[back]) bits |= kBrailleDot[static_cast<std::size_t>(dx)][static_cast<std::size_t>(dy)];
                }
            PictureCell& c = cells[static_cast<std::size_t>(row * canvas.cols + col)];
            c.fg = most_counted_except(cell, back);
            c.bg = back;
            c.glyph.clear();
            append_utf8(bits == 0 ? U' ' : static_cast<char32_t>(0x2800 + bits), c.glyph);
        }
    }
    overlay_labels(r, canvas, cells);
    emit_cells(canvas, cells, out);
}

// One character of Sixel data repeated n times.
void sixel_run(std::string& out, char c, int n) {
    if (n >= 4) {
        out += '!';
        out += std::to_string(n);
        out += c;
    } else {
        out.append(static_cast<std::size_t>(n), c);
    }
}

void sixel_picture(const Raster& r, const TermCanvas& canvas, std::string& out) {
    int width, height;
    sixel_size(r, canvas, width, height);
    const Raster img = scaled_raster(r, width, height);
    out += move_home(0);
    out += "\x1bP0;1;0q\"1;1;" + std::to_string(width) + ';' + std::to_string(height);
    for (std::size_t c = 0; c < 16; ++c) {
        const std::uint32_t rgb = img.palette[c];
        const auto pct = [](std::uint32_t v) { return std::to_string((v * 100 + 127) / 255); };
        out += '#' + std::to_string(c) + ";2;" + pct(rgb >> 16 & 0xFF) + ';' + pct(rgb >> 8 & 0xFF) + ';' +
               pct(rgb & 0xFF);
    }
    std::vector<char> line(static_cast<std::size_t>(width));
    for (int y0 = 0; y0 < height; y0 += 6) {
        std::array<bool, 16> present{};
        for (int y = y0; y < std::min(height, y0 + 6); ++y)
            for (int x = 0; x < width; ++x) present[img.at(x, y) & 15] = true;
        bool first = true;
        for (std::uint8_t c = 0; c < 16; ++c) {
            if (!present[c]) continue;
            int last = -1;  // the last column with a pixel of this colour
            for (int x = 0; x < width; ++x) {
                int bits = 0;
                for (int k = 0; k < 6 && y0 + k < height; ++k)
                    if ((img.at(x, y0 + k) & 15) == c) bits |= 1 << k;
                line[static_cast<std::size_t>(x)] = static_cast<char>(63 + bits);
                if (bits != 0) last = x;
            }
            if (!first) out += '$';
            first = false;
            out += '#' + std::to_string(c);
            for (int x = 0; x <= last;) {
                int n = 1;
                while (x + n <= last && line[static_cast<std::size_t>(x + n)] == line[static_cast<std::size_t>(x)]) ++n;
                sixel_run(out, line[static_cast<std::size_t>(x)], n);
                x += n;
            }
        }
        out += '-';
    }
    out += "\x1b\\";
}

}  // namespace

std::optional<GraphicsMode> forced_graphics_mode(const char* value) {
    if (value == nullptr) return std::nullopt;
    if (equals_ignoring_case(value, "sixel")) return GraphicsMode::kSixel;
    if (equals_ignoring_case(value, "braille")) return GraphicsMode::kBraille;
    if (equals_ignoring_case(value, "blocks")) return GraphicsMode::kHalfBlock;
    return std::nullopt;
}

TerminalAnswer read_terminal_answer(KeyByteStream& in, int timeout_ms, const AnswerClock& clock) {
    using std::chrono::milliseconds;
    const auto now_ms = [&clock] {
        if (clock) return clock();
        return std::chrono::ceil<milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    };
    const milliseconds deadline = now_ms() + milliseconds(std::max(0, timeout_ms));
    TerminalAnswer a;
    std::string seq;  // an escape sequence being read
    // A sequence that is no answer is something typed: it goes to the keys.
    auto to_keys = [&] {
        a.typed += seq;
        seq.clear();
    };
    for (;;) {
        const milliseconds now = now_ms();
        const int left = now >= deadline ? 0 : static_cast<int>((deadline - now).count());
        const int b = in.read_byte(left);
        if (b == KeyByteStream::kEnd) break;
        if (b == KeyByteStream::kTimeout) {
            if (left == 0) break;
            continue;
        }
        if (b == 0x1b) {
            to_keys();
            seq += '\x1b';
        } else if (seq.empty()) {
            a.typed += static_cast<char>(b);
        } else {
            seq += static_cast<char>(b);
            if (seq.size() == 2 && b != '[') {
                to_keys();  // Esc and a character: an Alt key
            } else if (seq.size() > 2 && b >= 0x40 && b <= 0x7E) {
                const std::string_view params = std::string_view(seq).substr(2, seq.size() - 3);
                if (b == 'c' && !params.empty() && params[0] == '?') {
                    a.answered = true;
                    const auto n = sequence_numbers(params.substr(1));
                    // The first number is the terminal's class; the others
                    // its features, 4 being Sixel graphics.
                    a.sixel = std::find(n.begin() + 1, n.end(), 4) != n.end();
                    seq.clear();
                    break;  // the last answer of the query
                }
                const auto n = sequence_numbers(params);
                if (b == 't' && n.size() == 3 && n[0] == 6 && n[1] > 0 && n[2] > 0 && n[1] <= 1000 && n[2] <= 1000) {
                    a.cell_height = n[1];
                    a.cell_width = n[2];
                    seq.clear();
                } else {
                    to_keys();
                }
            } else if (seq.size() > 2 && (b < 0x20 || b > 0x3F || seq.size() > 64)) {
                to_keys();  // not a control sequence after all
            }
        }
        // Much typed while waiting: the answer is not coming among it.
        if (now_ms() > deadline || a.typed.size() > 4096) break;
    }
    to_keys();
    return a;
}

GraphicsMode choose_graphics_mode(std::optional<GraphicsMode> forced, const TerminalAnswer& answer,
                                  std::string_view term) {
    if (forced) return *forced;
    if (answer.sixel && answer.cell_width > 0 && answer.cell_height > 0) return GraphicsMode::kSixel;
    if (term == "linux") return GraphicsMode::kHalfBlock;
    return GraphicsMode::kBraille;
}

std::uint8_t raster_background(const Raster& r) {
    std::array<std::size_t, 16> count{};
    for (const std::uint8_t p : r.pixels) ++count[p & 15];
    return static_cast<std::uint8_t>(std::max_element(count.begin(), count.end()) - count.begin());
}

void sixel_size(const Raster& r, const TermCanvas& canvas, int& width, int& height) {
    const int cw = canvas.cell_width > 0 ? canvas.cell_width : 8;
    const int ch = canvas.cell_height > 0 ? canvas.cell_height : 16;
    // A terminal that tells a huge cell or size gets no larger an image
    // than a screen can hold.
    const long long box_w = std::min<long long>(static_cast<long long>(std::max(1, canvas.cols)) * cw, kMaxSixelSide);
    const long long box_h =
        std::min<long long>(static_cast<long long>(std::max(1, canvas.rows - 1)) * ch, kMaxSixelSide);
    // The largest size of the raster's shape inside the box.
    if (box_w * r.height <= box_h * r.width) {
        width = static_cast<int>(box_w);
        height = static_cast<int>(std::max(1LL, box_w * r.height / r.width));
    } else {
        height = static_cast<int>(box_h);
        width = static_cast<int>(std::max(1LL, box_h * r.width / r.height));
    }
}

Raster scaled_raster(const Raster& r, int width, int height) {
    Raster out(width, height);
    out.palette = r.palette;
    const std::uint8_t bg = raster_background(r);
    for (int y = 0; y < height; ++y) {
        int y0, y1;
        span_of(y, height, r.height, y0, y1);
        for (int x = 0; x < width; ++x) {
            int x0, x1;
            span_of(x, width, r.width, x0, x1);
            std::array<int, 16> count{};
            count_colours(r, x0, x1, y0, y1, count);
            out.set(x, y, most_counted_except(count, bg));
        }
    }
    return out;
}

std::string term_picture(const Raster& raster, const TermCanvas& canvas) {
    std::string out;
    if (raster.width <= 0 || raster.height <= 0 || canvas.cols <= 0 || canvas.rows <= 0) return out;
    out += "\x1b[?25l" + picture_sgr(7, 0) + "\x1b[2J";
    switch (canvas.mode) {
        case GraphicsMode::kSixel:
            sixel_picture(raster, canvas, out);
            break;
        case GraphicsMode::kBraille:
            braille_picture(raster, canvas, out);
            break;
        case GraphicsMode::kHalfBlock:
            half_block_picture(raster, canvas, out);
            break;
    }
    return out;
}

}  // namespace zolm::kit
