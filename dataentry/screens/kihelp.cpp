/*
 * Reads a help file into display rows, takes the topic list from the rows before the first
 * separator, and shows a topic's page starting at the topic's second occurrence. helpmenu loads at
 * most kHelpFileMax bytes, splits them with helplines and lists helptopics in a scrolling box. On
 * Enter it hands the current topic to helppage, which finds the rows through helppagelines.
 */
#include "dataentry/screens/kihelp.h"

#include <algorithm>

#include "dataentry/screens/kitext.h"
#include "dataentry/screens/kiwin.h"
#include "platform/kit/files/bytesource.h"
#include "platform/kit/widgets/listscroll.h"
#include "platform/kit/widgets/textrows.h"

namespace zolm::ki {

namespace ck = curses::key;

namespace {

// A line shorter than five characters gives a shorter prefix and so never matches.
bool separator(std::string_view line) { return line.substr(0, 5) == "!@#$%"; }

// Rows 1 to 14 hold topics, between the title on row 0 and the key rows 16 and 17.
constexpr int kTopicRows = 14;

}  // namespace

std::vector<std::string> helplines(std::string_view text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    // The loop stops once at reaches the end, so a final LF adds no empty line and empty text
    // gives no lines.
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        std::string_view line = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        at = end == std::string_view::npos ? text.size() : end + 1;
        // Only a CR right before the LF is dropped, so CR LF and LF ends give the same rows.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // A line wider than the viewer goes on over rows, broken between
        // words, so that it shows whole.
        for (std::string& row : kit::break_rows(line, kHelpLine)) out.push_back(std::move(row));
    }
    return out;
}

std::vector<std::string> helptopics(const std::vector<std::string>& lines) {
    std::vector<std::string> topics;
    for (const auto& l : lines) {
        // Without a separator line, every line becomes a topic.
        if (separator(l)) break;
        topics.push_back(l);
    }
    return topics;
}

std::optional<std::vector<std::string>> helppagelines(const std::vector<std::string>& lines, std::string_view topic) {
    int seen = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The first match is the topic's own entry in the list, so the page starts at the second.
        // The increment runs only on matching lines.
        if (lines[i] != topic || ++seen < 2) continue;
        std::vector<std::string> page{lines[i]};
        for (std::size_t j = i + 1; j < lines.size() && page.size() < kHelpPageLines && !separator(lines[j]); ++j)
            page.push_back(lines[j]);
        return page;
    }
    return std::nullopt;
}

namespace {

void keyrows(curses::Window* w, bool on_page, const Settings& s) {
    if (on_page) {
        puttext(w, 16, 0, "", 70, 2, s);
        puttext(w, 17, 0, "              <Press any key to return to help topics>                ", 70, 2, s);
    } else {
        puttext(w, 16, 0, "    PgUp or PgDn for more selection, arrow keys to select topic,", 70, 2, s);
        puttext(w, 17, 0, "           <Return> for information, <ESC> to cancel>", 70, 2, s);
    }
}

// Shows a topic's page until a key; Esc is fed back so the list closes too.
void helppage(curses::Window* w, const std::vector<std::string>& lines, const std::string& topic, const Settings& s) {
    const auto page = helppagelines(lines, topic);
    if (!page) {
        msgbox("Program error: the help file has no page for this topic.", s);
        return;
    }
    // All 16 rows are written, with empty text past the page, so no rows of the topic list remain.
    for (int r = 0; r < kHelpPageLines; ++r) {
        const std::size_t i = static_cast<std::size_t>(r);
        puttext(w, r, 0, i < page->size() ? std::string_view((*page)[i]) : std::string_view(), 70, 2, s);
    }
    curses::wrefresh(w);
    if (curses::wgetch(w) == ck::kEsc) curses::ungetch(ck::kEsc);
}

}  // namespace

void helpmenu(const std::string& path, const Settings& s) {
    auto src = kit::open_read_source(path);
    if (!src) {
        msgbox(" Data Entry help file not installed.", s);
        return;
    }
    // A negative size gives an empty buffer, and read is skipped for it; the string is cut to the
    // count read returns.
    const std::int64_t size = std::min<std::int64_t>(src->size(), kHelpFileMax);
    std::string text(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)), '\0');
    text.resize(text.empty() ? 0 : src->read(text.data(), text.size()));
    const auto lines = helplines(text);
    const auto topics = helptopics(lines);

    curses::curs_set(0);
    WinPair p = mkbox(19, 70, 3, 5, 1, s);
    if (!p) return;
    curses::Window* w = p.win;
    const int n = static_cast<int>(topics.size());
    // top and cur are references into the ListScroll, so the paging below moves the same state as
    // its up and down.
    kit::ListScroll at{n, kTopicRows};
    int& top = at.top;
    int& cur = at.current;
    auto draw = [&] {
        puttext(w, 0, 0, "", 70, 2, s);
        puttext(w, 0, 30, "HELP TOPICS", 11, 2, s);
        for (int r = 0; r < kTopicRows; ++r) {
            const int i = top + r;
            const std::string_view t = i < n ? std::string_view(topics[static_cast<std::size_t>(i)]) : "";
            puttext(w, 1 + r, 0, t, 70, 2, s);
            if (i == cur) puttext(w, 1 + r, 0, t, std::min(static_cast<int>(t.size()), 70), 3, s);
        }
        keyrows(w, false, s);
        curses::wrefresh(w);
    };
    for (;;) {
        draw();
        const int k = curses::wgetch(w);
        if (k == ck::kDown || k == ck::kUp) {
            if (!(k == ck::kDown ? at.down() : at.up())) kibell(s);
        } else if (k == ck::kPgDn) {
            // With 30 topics, top goes 0, 14, 28; at 28 the bell sounds, since 42 is not below 30.
            if (top + kTopicRows >= n) {
                kibell(s);
            } else {
                top += kTopicRows;
                cur = top;
            }
        } else if (k == ck::kPgUp) {
            if (top == 0) {
                kibell(s);
            } else {
                top = std::max(0, top - kTopicRows);
                cur = top;
            }
        } else if (k == ck::kRight) {
            curses::ungetch(ck::alt('F'));
            break;
        } else if (k == ck::kEnter || k == ck::kLineFeed) {
            // With no topics, Enter is ignored, since topics[cur] would not exist.
            if (n == 0) continue;
            keyrows(w, true, s);
            helppage(w, lines, topics[static_cast<std::size_t>(cur)], s);
        } else if (k == ck::kEsc) {
            break;
        }
    }
    // Both Esc and Right reach here, so the box goes and the cursor shows again.
    rmbox(p);
    curses::curs_set(1);
}

}  // namespace zolm::ki
