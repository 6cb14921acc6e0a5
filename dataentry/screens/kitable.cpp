#include "dataentry/screens/kitable.h"

#include <algorithm>
#include <filesystem>

#include "dataentry/logic/kivalue.h"
#include "dataentry/logic/kiverify.h"
#include "dataentry/screens/kifit.h"
#include "dataentry/screens/kikeys.h"
#include "dataentry/screens/kiwin.h"
#include "dataentry/store/kidch.h"
#include "platform/kit/base/trim.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/holders.h"
#include "platform/kit/files/names.h"

namespace zolm::ki {

namespace {

int right_edge(const Variable& v) { return v.colpos + v.width; }

// The first variable from the list head whose column holds position at.
std::size_t holding(const std::vector<Variable>& vars, int at) {
    for (std::size_t i = 0; i < vars.size(); ++i)
        if (vars[i].colpos <= at && at < right_edge(vars[i])) return i;
    return 0;
}

// The last variable from `from` on whose column starts on the screen that
// begins at offset.
std::size_t last_starting(const std::vector<Variable>& vars, std::size_t from, int offset) {
    std::size_t last = from;
    for (std::size_t i = from; i < vars.size() && vars[i].colpos - offset < kScreenWidth; ++i) last = i;
    return last;
}

}  // namespace

bool cases_on_disk(const DataFile& f) {
    const auto found = kit::resolve_name(case_path(f));
    std::error_code ec;
    return found && std::filesystem::file_size(*found, ec) > 0 && !ec;
}

std::string header_line(const std::vector<Variable>& vars, int length) {
    std::string header(static_cast<std::size_t>(std::max(length, 0)), ' ');
    for (const auto& v : vars) {
        std::string name = v.name.substr(0, static_cast<std::size_t>(v.width));
        header.replace(static_cast<std::size_t>(v.colpos), name.size(), name);
    }
    return header;
}

void setcols(Session& s) {
    int at = 0;
    for (auto& v : s.f.vars) {
        v.colpos = at;
        at += v.width;
    }
    s.t.length = at;
    s.t.header = header_line(s.f.vars, at);
    s.t.line.assign(static_cast<std::size_t>(at), ' ');
    s.t.last = s.f.vars.empty() ? 0 : last_starting(s.f.vars, s.t.first, s.t.offset);
}

void readrow(Session& s) {
    TableState& t = s.t;
    const std::int64_t n = t.rows[static_cast<std::size_t>(t.row)];
    if (n > 0 && s.store.isread(n, t.rec) == 1 && s.f.verify) {
        t.copy = t.rec;
        t.rec = idonly(s.f, t.rec);
    }
    t.line = rowline(s.f.vars, static_cast<std::size_t>(t.length), t.rec);
}

kit::Status take_data_file(kit::WorkLock& lock, const kit::WorkLock& held, const std::string& name) {
    DataFile probe;
    probe.name = name;
    const auto dch = kit::local_name(definition_path(probe));
    if (!dch || held.holds(*dch)) return kit::Status::success();
    // The file this ki holds, by another spelling of its path ("..",
    // another case, a link to its directory) is still its own.
    std::error_code ec;
    if (held.held() && std::filesystem::equivalent(held.file(), *dch, ec)) return kit::Status::success();
    if (auto st = lock.take(*dch); !st) {
        // Refused for another reason than a holder: the kit's words.
        if (lock.held_file().empty()) return st;
        long process = lock.holder();
        // A lock file whose holder could not write its record (a full disk)
        // names no process: the system's table of locks still tells it.
        if (process == 0)
            if (const auto found = kit::find_holder(lock.held_file())) process = found->process;
        return kit::Status::failure(in_use_refusal(lock.held_file(), process));
    }
    return kit::Status::success();
}

std::string in_use_refusal(const std::string& file, long process) {
    return std::filesystem::path(file).filename().string() + " is in use by " + kit::holder_words(process) + ".";
}

kit::Status veropen(Session& s, bool opened) {
    const std::string report = vername(s.f.name);
    const VerStamp now = verstamp();
    s.report = VerifyReport{};
    s.report.header(opened, now.time, now.date);
    bool declined = false;
    const auto ask = [&s, &declined](const std::string& question) {
        const std::string a = s.ask ? s.ask(question) : std::string();
        declined = a.empty() || (a[0] != 'y' && a[0] != 'Y');
        return !declined;
    };
    const kit::Status written = verappend(report, s.report.text, ask, &s.f);
    s.report_open = written.ok;
    s.report_written = written.ok;
    s.report.text.clear();
    // A file under the report's name that the person keeps leaves no place
    // for the differences: nothing is verified.
    if (declined) return kit::Status::failure(report + " was not replaced: verification did not start.");
    // The box sounds the bell.
    if (!written) msgbox(written.message + " The differences of this period are not reported.", s.settings);
    return kit::Status::success();
}

kit::Status setup_table(Session& s) {
    TableState& t = s.t;
    DataFile& f = s.f;
    t = TableState{};
    s.read_only = false;
    s.refusal_said = false;
    s.env.bell_on = s.settings.bell != 0;
    if (f.vars.empty()) return kit::Status::failure("The data file has no variables.");
    const std::string file = case_path(f);
    // A second ki on the same data file would lose one session's changes
    // to the other's save: it is refused, naming the file.
    const auto base = [](const std::string& path) { return std::filesystem::path(path).filename().string(); };
    if (auto st = take_data_file(s.owner, s.owner, f.name); !st) {
        // In a directory that cannot be written (a read-only file system, a
        // directory of someone else's) no program can change the files
        // either: they are opened for viewing.
        const auto dch = kit::local_name(definition_path(f));
        if (s.owner.holder() != 0 || !dch || kit::directory_writable(*dch)) return st;
        s.read_only = true;
    }
    if (f.no_cases) {
        // A definition file that says there are no cases beside a case file
        // that holds some is damaged: the next save would drop the cases.
        std::error_code ec;
        const auto found = kit::resolve_name(file);
        const auto size = found ? std::filesystem::file_size(*found, ec) : 0;
        if (found && !ec && size > 0)
            return kit::Status::failure(base(definition_path(f)) + " says there are no cases, but " + base(*found) +
                                        " holds " + std::to_string(size) + " bytes of cases: the file is not opened.");
    }
    // A definition file that says there are cases beside a case file that
    // is missing or empty: the cases may be elsewhere (a copy not made, a
    // disk not mounted), so the file is opened read-only until the user
    // chooses to go on with no cases. (A case file of part records is the
    // fitting's, below.)
    std::string missing_cases;  // why the file is read-only, for a refusal
    if (!f.no_cases && s.store.file().empty()) {
        std::error_code ec;
        const auto found = kit::resolve_name(file);
        const auto size = found ? std::filesystem::file_size(*found, ec) : 0;
        if (!found || ec || size == 0) missing_cases = found ? base(*found) + " is empty" : base(file) + " is missing";
    }
    if (!missing_cases.empty()) {
        msgbox(base(definition_path(f)) + " says there are cases, but " + missing_cases +
                   ": the file is opened read-only.",
               s.settings);
        const std::string answer = s.ask ? s.ask("Change it, with no cases? (y/n)") : std::string();
        if (answer == "y" || answer == "Y") {
            missing_cases.clear();
            f.cases = -1;  // no longer the count to hold the case file to
        }
    }
    bool opened = false;
    if (!f.no_cases && s.store.file().empty() && missing_cases.empty()) {
        if (auto st = fit_cases(s, file, opened); !st) return st;
        if (f.vars.empty()) return kit::Status::failure("The data file has no variables.");
    }
    f.vars.front().id = 1;
    t.idvar = 0;
    f.current = 0;
    setcols(s);
    t.rec = s.blank_record();
    t.copy = t.rec;
    if (!f.no_cases) {
        if (!opened && s.store.file().empty()) {
            const int r =
                s.store.isopen(file, f.reclen, s.settings.workdir, s.settings.workext, !missing_cases.empty());
            if (r < 0) return kit::Status::failure(s.store.message());
            if (r == 0 && s.store.isnew(file, f.reclen, s.settings.workdir, s.settings.workext) < 0)
                return kit::Status::failure(s.store.message());
            if (!missing_cases.empty()) s.store.set_read_only(missing_cases + ": the file is read-only.");
            // A case file cut or grown by whole cases: fewer or more than
            // were saved with the definition file. Read-only until the user
            // chooses to go on with the cases it holds.
            if (missing_cases.empty() && f.cases >= 0 && f.cases != s.store.count()) {
                const bool fewer = f.cases > s.store.count();
                const std::string differs = base(file) + " holds " + std::to_string(s.store.count()) + " cases, but " +
                                            base(definition_path(f)) + " was saved with " + std::to_string(f.cases);
                msgbox(differs + ": the file is opened read-only.", s.settings);
                const std::string answer =
                    s.ask ? s.ask(fewer ? "Go on with the cases left? (y/n)" : "Go on with all the cases? (y/n)")
                          : std::string();
                if (answer == "y" || answer == "Y") {
                    f.cases = s.store.count();
                    f.changed = 1;
                } else {
                    s.store.set_read_only(differs + ": the file is read-only.");
                }
            }
        }
        const std::string_view text = f.selection;
        bool selected = false;
        if (text.find_first_not_of(' ') != std::string_view::npos) {
            t.selection = compexp(text, f.vars, s.env, false, kCheckCondition);
            if (t.selection) {
                findpage(s.cond(), s.store, f.vars, t.rows, 1, s.env);
                t.selection_shown = true;
                t.selection_stored = true;
                selected = true;
            } else {
                s.bell();
                f.selection.assign(kSelectionWidth, ' ');
            }
        }
        if (!selected)
            for (std::int64_t n = 1; n <= std::min<std::int64_t>(kTableRows, s.store.count()); ++n)
                t.rows[static_cast<std::size_t>(n - 1)] = n;
        if (t.rows[0] > 0) readrow(s);
    } else {
        t.append = true;
        if (s.store.file().empty() && s.store.isnew(file, f.reclen, s.settings.workdir, s.settings.workext) < 0)
            return kit::Status::failure(s.store.message());
    }
    if (!f.damaged.empty()) s.store.set_read_only(f.damaged + ": the file is read-only.");
    if (s.read_only && s.store.read_only().empty()) {
        const std::string dch = kit::local_name(definition_path(f)).value_or(definition_path(f));
        std::error_code ec;
        const std::filesystem::path folder = std::filesystem::absolute(dch, ec).parent_path();
        const std::string where = folder.empty() ? "The folder of " + base(dch) : "The folder " + folder.string();
        s.store.set_read_only(where + " cannot be written: the file is open for viewing only.");
    }
    t.line = rowline(f.vars, static_cast<std::size_t>(t.length), t.rec);
    t.status_dirty = true;
    if (f.verify) {
        if (auto st = veropen(s, true); !st) return st;
    }
    s.defs_at_setup = definition_image(f);
    if (s.debug_level() == 2) {
        debugout("table set-up", "just befor while loop 1.3");
        curses::getch();
    }
    return kit::Status::success();
}

bool fits(int offset, int colpos, int width) { return colpos + width - offset <= kScreenWidth; }

int colvisible(Session& s, std::size_t v, int& scol) {
    TableState& t = s.t;
    const auto& vars = s.f.vars;
    const int c = vars[v].colpos;
    const bool shown = (vars[t.first].colpos <= c && c < vars[t.last].colpos) ||
                       (v == t.last && fits(t.offset, c, vars[v].width) && c >= t.offset);
    if (shown) {
        scol = c - t.offset;
        return 0;
    }
    t.first = v;
    t.offset = c;
    t.last = last_starting(vars, v, c);
    scol = 0;
    return 1;
}

void moveright(Session& s) {
    TableState& t = s.t;
    const auto& vars = s.f.vars;
    const std::size_t n = s.f.current + 1;
    if (n >= vars.size()) return;
    s.f.current = n;
    if (!fits(t.offset, vars[n].colpos, vars[n].width)) {
        t.last = std::min(n + 2, vars.size() - 1);
        t.offset = std::max(right_edge(vars[t.last]) - kScreenWidth, 0);
        t.first = holding(vars, t.offset);
    }
    t.scol = vars[n].colpos - t.offset;
    t.status_dirty = true;
}

void moveleft(Session& s) {
    TableState& t = s.t;
    const auto& vars = s.f.vars;
    const std::size_t cur = s.f.current;
    if (cur == 0 && t.offset == 0) return;
    const std::size_t p = cur == 0 ? 0 : cur - 1;
    const bool plain = (cur != t.first && cur != t.first + 1) || (p == t.first && vars[p].colpos == t.offset);
    if (plain && cur > 0) {
        s.f.current = p;
    } else {
        // The first visible variable cut at the left edge is first shown whole.
        const std::size_t now = (cur == t.first && vars[cur].colpos != t.offset) ? cur : p;
        s.f.current = now;
        t.first = now >= 2 ? now - 2 : 0;
        t.offset = vars[t.first].colpos;
        for (std::size_t i = t.first; i < vars.size(); ++i) {
            if (vars[i].colpos - t.offset < kScreenWidth && right_edge(vars[i]) - t.offset >= kScreenWidth) {
                t.last = i;
                break;
            }
        }
    }
    t.scol = vars[s.f.current].colpos - t.offset;
    t.status_dirty = true;
}

void moveend(Session& s) {
    TableState& t = s.t;
    const auto& vars = s.f.vars;
    const std::size_t last = vars.size() - 1;
    if (last == 0) return;
    if (s.f.current == last) {
        s.f.current = last - 1;
        t.scol = vars[last - 1].colpos - t.offset;
        s.push(key::kRight);
        return;
    }
    s.f.current = last;
    t.last = last;
    t.offset = std::max(right_edge(vars[last]) - kScreenWidth, 0);
    t.first = holding(vars, t.offset);
    t.scol = vars[last].colpos - t.offset;
    t.status_dirty = true;
}

void movehome(Session& s) {
    TableState& t = s.t;
    s.f.current = 0;
    t.first = 0;
    t.offset = s.f.vars.front().colpos;
    t.last = last_starting(s.f.vars, 0, t.offset);
    t.scol = 0;
    t.status_dirty = true;
}

}  // namespace zolm::ki
