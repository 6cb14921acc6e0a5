#include "dataentry/commands/kiverflow.h"

#include <utility>

#include "dataentry/logic/kireport.h"
#include "dataentry/logic/kiverify.h"
#include "dataentry/screens/kikeys.h"
#include "dataentry/screens/kirows.h"
#include "dataentry/store/kisave.h"
#include "platform/kit/base/trim.h"
#include "platform/kit/processes/printer.h"

namespace zolm::ki {

namespace {

std::string plain_name(const DataFile& f) { return std::string(kit::trim_right(f.name)); }

// The question about a file found under the report's name, put to the person.
std::function<bool(const std::string&)> asker(Session& s) {
    return [&s](const std::string& question) {
        const std::string a = s.ask ? s.ask(question) : std::string();
        return !a.empty() && (a[0] == 'y' || a[0] == 'Y');
    };
}

// The report text built so far goes to the file; a report that can no
// longer be written is said once and the period goes on without it.
void flush(Session& s) {
    const std::string text = std::move(s.report.text);
    s.report.text.clear();
    if (!s.report_open) return;
    if (auto st = verappend(vername(s.f.name), text, asker(s), &s.f); !st) {
        s.bell();
        s.msgbox(st.message);
        s.report_open = false;
    }
}

// Writes the period's end line and closes the report.
void end_period(Session& s, bool at_quit) {
    if (!s.report_open) return;
    const VerStamp now = verstamp();
    s.report.end(at_quit, now.time, now.date);
    flush(s);
    s.report_open = false;
}

bool yes(Session& s, std::string_view question) {
    const std::string a = s.ask ? s.ask(question) : std::string();
    return !a.empty() && (a[0] == 'y' || a[0] == 'Y');
}

// Starts a period; false when it did not start.
bool start(Session& s) {
    // What was keyed into the row is stored before the row is shown again.
    if (commitkeep(s) != 1) return false;
    TableState& t = s.t;
    int row = t.row;
    while (row > 0 && t.rows[static_cast<std::size_t>(row)] == 0) --row;
    if (s.f.no_cases || t.rows[static_cast<std::size_t>(row)] == 0) {
        s.bell();
        return false;
    }
    if (s.store.modified() && yes(s, "Save this file? (y/n)")) {
        if (auto st = save_files(&s.f, &s.store); !st) {
            s.msgbox(st.message);
            return false;
        }
    }
    // The report is opened first: a file under its name that the person
    // keeps leaves no place for the differences, so nothing is verified.
    if (auto st = veropen(s, false); !st) {
        s.msgbox(st.message);
        return false;
    }

    s.f.verify = 1;
    s.f.direction = 1;
    t.row = row;
    t.append = false;
    t.changed = false;
    readrow(s);
    s.store.isgoto(t.rows[static_cast<std::size_t>(row)]);
    if (s.report_open) s.keynote = plain_name(s.f) + ".ver contains VERIFY report";
    return true;
}

void stop(Session& s) {
    s.f.verify = 0;
    s.keynote.clear();
    s.t.changed = false;
    readrow(s);
    end_period(s, false);
    s.report.column_line = true;
    // Only a report this period wrote is offered for printing, and only
    // from where it was written: a link or another file found under its
    // name now is said before the question, and nothing is read from it.
    if (!std::exchange(s.report_written, false)) return;
    const std::string report = vername(s.f.name);
    if (const auto refused = verprint_refusal(report, s.f)) {
        s.msgbox(*refused);
        return;
    }
    // Without a print command the copy would only be kept in a file: the
    // printer counts as not ready, and printing goes on only when asked to.
    if (yes(s, "Print verification report? (y/n)") &&
        (kit::printer_ready() || yes(s, "Printer not ready. continue? (y/n)")))
        for (const std::string& m : prncopy(report).messages) s.msgbox(m);
}

}  // namespace

void verify(Session& s) {
    if (!s.f.verify) {
        if (!start(s)) return;
    } else {
        if (!verleave(s)) return;
        stop(s);
    }
    s.pending = false;
    s.f.changed = 1;  // the definition file holds the verify flag
    s.t.status_dirty = true;
}

bool verleave(Session& s) {
    if (!s.f.verify) return true;
    TableState& t = s.t;
    if (s.pending) {
        s.bell();
        s.report.verline(s.f, t.rows[static_cast<std::size_t>(t.row)], s.diffvar, t.rec, t.copy);
        flush(s);
        s.pending = false;
        t.changed = false;
        return true;
    }
    const int d = t.changed ? firstdiff(s.f, t.rec, t.copy) : -1;
    if (d < 0) {
        t.changed = false;
        return true;
    }
    s.bell();
    s.pending = true;
    s.diffvar = static_cast<std::size_t>(d);
    s.f.current = s.diffvar;
    colvisible(s, s.diffvar, t.scol);
    t.status_dirty = true;
    return false;
}

void verquit(Session& s) {
    if (!verleave(s)) return;
    end_period(s, true);
    s.push(key::kAltV);
}

kit::Status verend(Session& s) {
    if (!s.f.verify) return {};
    TableState& t = s.t;
    if (s.pending) s.report.verline(s.f, t.rows[static_cast<std::size_t>(t.row)], s.diffvar, t.rec, t.copy);
    kit::Status written;
    if (s.report_open) {
        const VerStamp now = verstamp();
        s.report.end(true, now.time, now.date);
        // A file found under the report's name since is not asked about.
        written = verappend(vername(s.f.name), s.report.text, {}, &s.f);
    }
    s.report.text.clear();
    s.report_open = false;
    s.report_written = false;
    s.report.column_line = true;
    s.pending = false;
    s.f.verify = 0;
    s.f.changed = 1;  // the definition file holds the verify flag
    t.changed = false;
    return written;
}

void verclose(Session& s) {
    if (s.f.verify) end_period(s, true);
    s.report_written = false;
}

}  // namespace zolm::ki
