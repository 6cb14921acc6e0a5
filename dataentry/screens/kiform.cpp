/*
 * Shows the record buffer the table uses as a form with one variable per line. FormState holds the
 * page's first variable, the current variable and its line, and the last variable and line shown.
 * Field and page moves change only these indexes; at either end of the variable list they wrap
 * round and push Ctrl-PgDn or Ctrl-PgUp so that the session changes case. nextcase and prevcase
 * store the shown case before reading another one or starting an appended one. formopen derives
 * the page from the table's position, formclose rebuilds the table's row map from the form's case,
 * and drawform draws the page anew from the state each time.
 */
#include "dataentry/screens/kiform.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "dataentry/logic/kicheck.h"
#include "dataentry/logic/kidate.h"
#include "dataentry/logic/kivalue.h"
#include "dataentry/screens/kikeys.h"
#include "dataentry/screens/kirows.h"

namespace zolm::ki {

namespace {

std::size_t nvars(const Session& s) { return s.f.vars.size(); }

// The form's first page: the first variable current on line 0.
void first_page(Session& s) {
    FormState& m = s.form;
    m.first = m.current = 0;
    m.line = 0;
    // A page holds kTableRows lines; when there are fewer variables, the last variable ends the
    // page.
    m.lastvar = std::min<std::size_t>(kTableRows - 1, nvars(s) - 1);
    m.lastline = static_cast<int>(m.lastvar);
}

// The form's last page, ending with the last variable.
void last_page(Session& s) {
    FormState& m = s.form;
    m.lastvar = nvars(s) - 1;
    // The page ends on the last variable: with 30 variables and kTableRows at 21, lastvar is 29,
    // first is 9 and lastline is 20.
    m.first = m.lastvar >= kTableRows - 1 ? m.lastvar - (kTableRows - 1) : 0;
    m.lastline = static_cast<int>(m.lastvar - m.first);
}

// A page from first on, the current field at the same line as before.
void page_from(Session& s, std::size_t first) {
    FormState& m = s.form;
    m.first = first;
    m.lastvar = std::min(first + kTableRows - 1, nvars(s) - 1);
    m.lastline = static_cast<int>(m.lastvar - first);
    // The line is clamped so that on a shorter last page the current field stays inside the page.
    m.line = std::min(m.line, m.lastline);
    m.current = first + static_cast<std::size_t>(m.line);
}

void read_case(Session& s, std::int64_t n) {
    // A failed read keeps the previous case number, and appending ends either way.
    if (s.store.isread(n, s.t.rec) == 1) s.form.caseno = n;
    s.t.append = false;
}

}  // namespace

// Stores the shown case when it was changed: false when a required value
// is empty (the bell) or the store could not be written.
bool storeform(Session& s) {
    TableState& t = s.t;
    // A case that was not changed is not written again.
    if (!t.changed) return true;
    if (const auto v = missing_required(t.rec, s.f.vars)) {
        s.msgbox(required_message(s.f.vars[*v]));
        return false;
    }
    // The checks get the number the case will have, which is count+1 for an appended case.
    if (!s.f.checks.empty()) runchecks(t.append ? s.store.count() + 1 : s.form.caseno, t.rec, s.f, s.env);
    if (storecase(s, t.append, s.form.caseno) != 1) return false;
    // The first appended case clears the no-cases flag and marks the definitions as changed.
    if (t.append) {
        s.f.no_cases = 0;
        s.f.changed = 1;
    }
    t.changed = false;
    return true;
}

// One column of the variable's width is not shown: width 8 gives a 7-column field; a width below 1
// gives 0, and large widths are cut to kFormMaxField.
int fieldwidth(const Variable& v) { return std::clamp(v.width - 1, 0, kFormMaxField); }

std::string formline(const Variable& v, const std::string& rec) {
    const int w = fieldwidth(v);
    std::string label = v.longname.substr(0, std::min<std::size_t>(20, v.longname.size()));
    // A blank long name falls back to the short name, and the label is always padded to 20
    // columns.
    if (label.find_first_not_of(' ') == std::string::npos) label = v.name.substr(0, 20);
    label.resize(20, ' ');
    std::string value;
    const auto at = static_cast<std::size_t>(v.slot);
    // A value is shown only when the slot's first byte marks it present and the whole slot lies
    // inside the record; otherwise the missing code is shown.
    const bool has = at < rec.size() && static_cast<std::uint8_t>(rec[at]) == kSlotPresent &&
                     at + static_cast<std::size_t>(slot_size(v)) <= rec.size();
    if (has) {
        const std::string body = rec.substr(at + 1, static_cast<std::size_t>(slot_size(v) - 1));
        switch (v.type) {
            case kText:
                value = body.substr(0, static_cast<std::size_t>(std::max(v.length, 0)));
                // Style 1 shows text in upper case, style 2 in lower case, and any other style as
                // stored.
                for (char& c : value)
                    c = static_cast<char>(v.style == 1   ? std::toupper(static_cast<unsigned char>(c))
                                          : v.style == 2 ? std::tolower(static_cast<unsigned char>(c))
                                                         : c);
                break;
            case kDate:
                value = showdate(v.style, body.substr(0, 8));
                break;
            case kCategory: {
                const auto pieces = item_pieces(body);
                // Style 0 shows the category's first piece; any other style shows the second
                // piece, or nothing when there is none.
                if (v.style != 0) value = pieces.size() > 1 ? std::string(pieces[1]) : std::string();
                else if (!pieces.empty()) value = std::string(pieces[0]);
                break;
            }
            default: {
                char buf[512];
                // The number is right-aligned in the field with the variable's decimals, clamped
                // to 0-20: 3.14159 with width 7 and 2 decimals gives "   3.14".
                std::snprintf(buf, sizeof buf, "%*.*f", w, std::clamp(v.decimals, 0, 20), slot_real(rec, v.slot));
                value = buf;
            }
        }
    } else if (v.type == kNumeric) {
        char buf[128];
        // A numeric missing code is right-aligned in the field, using at most its first 64
        // characters.
        std::snprintf(buf, sizeof buf, "%*s", w, v.missing_code.substr(0, 64).c_str());
        value = buf;
    } else {
        value = v.missing_code;
    }
    // Date values are padded but never cut; other values are padded or cut to exactly the field
    // width.
    const std::size_t shown =
        v.type == kDate ? std::max(value.size(), static_cast<std::size_t>(w)) : static_cast<std::size_t>(w);
    value.resize(shown, ' ');
    return std::string(kFormLabel, ' ') + label + value;
}

void fielddown(Session& s) {
    FormState& m = s.form;
    // Inside the page, the move is simply one line down.
    if (m.current != m.lastvar && m.line < m.lastline) {
        ++m.current;
        ++m.line;
    } else if (m.current + 1 >= nvars(s)) {
        first_page(s);
        s.push(key::kCtrlPgDn);
    } else {
        // On the page's last line the page scrolls by one: first, current and lastvar all advance
        // while the line stays the same.
        ++m.first;
        ++m.current;
        m.lastvar = m.current;
    }
}

void fieldup(Session& s) {
    FormState& m = s.form;
    if (m.current != m.first && m.line > 0) {
        --m.current;
        --m.line;
    } else if (m.current == 0) {
        // Moving up from the first variable goes to the previous case's last page; on case 1 it
        // only sounds the bell.
        if (m.caseno > 1) {
            last_page(s);
            m.current = m.lastvar;
            m.line = m.lastline;
            s.push(key::kCtrlPgUp);
        } else {
            s.bell();
        }
    } else {
        // Scrolling up by one makes the new current variable the first one; lastline grows until
        // the page is full, after that lastvar drops by one.
        --m.current;
        m.first = m.current;
        if (m.lastline < kTableRows - 1) ++m.lastline;
        else --m.lastvar;
    }
}

int formpage(Session& s, int direction) {
    FormState& m = s.form;
    if (direction == 0) {
        // Direction 0 pages down. When the last variable is already shown, an appended case that
        // was not changed goes no further (bell, -1); otherwise the form goes to the first page
        // and pushes Ctrl-PgDn, giving 1.
        if (m.lastvar + 1 >= nvars(s)) {
            if (s.t.append && !s.t.changed) {
                s.bell();
                return -1;
            }
            first_page(s);
            s.push(key::kCtrlPgDn);
            return 1;
        }
        // The next page starts at the variable before the last one shown, so two lines repeat: a
        // page showing 0-20 is followed by 19-39.
        page_from(s, m.lastvar - 1);
        return 0;
    }
    if (m.first == 0) {
        if (m.caseno <= 1) {
            s.bell();
            return -1;
        }
        last_page(s);
        m.current = m.first;
        m.line = 0;
        s.push(key::kCtrlPgUp);
        return 1;
    }
    // Paging up, the new page ends at the variable after the current first one: first 30 gives
    // last 31 and a new first of 11 when kTableRows is 21.
    const std::size_t last = std::min(m.first + 1, nvars(s) - 1);
    page_from(s, last >= kTableRows - 1 ? last - (kTableRows - 1) : 0);
    return 0;
}

bool nextcase(Session& s, std::int64_t n) {
    if (!storeform(s)) return false;
    // Past the store's last case, or while already appending, the next case is a blank record
    // numbered count+1, and n is ignored.
    if (s.form.caseno >= s.store.count() || s.t.append) {
        s.t.append = true;
        s.t.rec = s.blank_record();
        s.form.caseno = s.store.count() + 1;
    } else if (n > 0) {
        read_case(s, n);
    }
    return true;
}

bool prevcase(Session& s, std::int64_t n) {
    if (!storeform(s)) return false;
    // A case number below 1 is refused with a message, and nothing is read.
    if (n < 1) {
        s.msgbox("system error 24024.54845");
        return false;
    }
    read_case(s, n);
    // The case that was read starts out unchanged.
    s.t.changed = false;
    return true;
}

void formopen(Session& s, const KiWindows& w) {
    // The form cannot be opened during verification.
    if (s.f.verify) {
        s.bell();
        return;
    }
    (void)w;
    FormState& m = s.form;
    TableState& t = s.t;
    s.view = 1;
    // The form shows the case of the table's current row, or the next free number when appending.
    m.caseno = t.append ? s.store.count() + 1 : t.rows[static_cast<std::size_t>(t.row)];
    m.first = t.first;
    m.current = t.first;
    m.line = 0;
    // current is walked from the table's first shown variable to the file's current one, counting
    // lines; when that is more than a page, the page starts at the current variable.
    while (m.current < s.f.current) {
        ++m.current;
        ++m.line;
    }
    if (m.line > kTableRows - 1) {
        m.first = m.current;
        m.line = 0;
    }
    m.lastvar = std::min(m.first + kTableRows - 1, nvars(s) - 1);
    m.lastline = static_cast<int>(m.lastvar - m.first);
}

void formclose(Session& s) {
    FormState& m = s.form;
    TableState& t = s.t;
    // The row map is rebuilt from the form's case.
    t.rows.fill(0);
    t.row = 0;
    if (t.append) {
        // When appending, the last stored case goes on row 0 and the new case is the current row
        // 1.
        if (s.store.count() > 0) {
            t.rows[0] = s.store.count();
            t.row = 1;
        }
    } else {
        std::int64_t n = m.caseno;
        // Each row takes the next case from n onward that meets the selection; a 0 ends the list
        // and leaves the remaining rows at 0.
        for (std::size_t i = 0; i < t.rows.size(); ++i) {
            n = findcase(s.store, n, 1, s.cond(), s.f.vars, s.env);
            if (n == 0) break;
            t.rows[i] = n++;
        }
        // The record buffer holds the form's case. When that case does not
        // meet the selection, the rows start with the next one that does,
        // and its record is read; a changed case (kept until its row is
        // left), one with no later case to show or one whose successor
        // cannot be read stays on row 0.
        if (t.rows[0] != m.caseno && (t.changed || t.rows[0] == 0 || s.store.isread(t.rows[0], t.rec) != 1)) {
            // The rows shift down by one to put the form's case on row 0, and the last row drops
            // out.
            std::copy_backward(t.rows.begin(), t.rows.end() - 1, t.rows.end());
            t.rows[0] = m.caseno;
        }
    }
    t.line = rowline(s.f.vars, static_cast<std::size_t>(t.length), t.rec);
    s.f.current = m.current;
    // The view starts at the form's variable unless it fits on the first screen.
    const Variable& v = s.f.vars[m.current];
    // The view stays at the first variable when the current one fits on that first screen.
    t.first = fits(0, v.colpos, v.width) ? 0 : m.current;
    t.offset = s.f.vars[t.first].colpos;
    t.scol = v.colpos - t.offset;
    t.last = t.first;
    // last becomes the last variable that starts inside the screen at this offset.
    for (std::size_t i = t.first; i < nvars(s) && s.f.vars[i].colpos - t.offset < kScreenWidth; ++i) t.last = i;
    s.view = 0;
    // The status is redrawn, and the selection condition is marked as not stored so that it shows
    // highlighted.
    t.status_dirty = true;
    t.selection_stored = false;
    // The store is positioned at the current row's case, or at the last case when appending.
    s.store.isgoto(t.append ? s.store.count() : t.rows[static_cast<std::size_t>(t.row)]);
}

void drawform(Session& s, const KiWindows& w, bool autosave) {
    const FormState& m = s.form;
    // The case line is rebuilt first, because drawstatus takes the id value from it.
    s.t.line = rowline(s.f.vars, static_cast<std::size_t>(s.t.length), s.t.rec);
    drawstatus(s, w, autosave);
    // The header line is blanked, since the form has no columns.
    puttext(w.status, 1, 0, "", kScreenWidth, kTitleNormal, s.settings);
    for (int i = 0; i < kTableRows; ++i) {
        const std::size_t v = m.first + static_cast<std::size_t>(i);
        // Lines beyond the page's last line are blanked.
        if (i > m.lastline || v >= nvars(s)) {
            puttext(w.data, i, 0, "", kScreenWidth, kDataNormal, s.settings);
            continue;
        }
        const std::string text = formline(s.f.vars[v], s.t.rec);
        puttext(w.data, i, 0, text, kScreenWidth, kDataNormal, s.settings);
        // The current field's value is drawn again in the select colour, fieldwidth columns wide
        // from kFormValue.
        if (v == m.current)
            puttext(w.data, i, kFormValue, std::string_view(text).substr(kFormValue), fieldwidth(s.f.vars[v]),
                    kDataSelect, s.settings);
    }
    // The form uses key bar kind 3, which has no F5.
    drawkeys(s, w, 3, kMenuSelect, kMenuSelect);
}

}  // namespace zolm::ki
