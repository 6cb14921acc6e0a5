#include "dataentry/logic/kiverify.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <utility>

#include "dataentry/logic/kidate.h"
#include "dataentry/logic/kiown.h"
#include "dataentry/logic/kivalue.h"
#include "dataentry/store/kifamily.h"
#include "dataentry/store/kikept.h"
#include "platform/kit/base/clock.h"
#include "platform/kit/base/cp437.h"
#include "platform/kit/base/trim.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/kinds.h"
#include "platform/kit/files/names.h"
#include "platform/kit/files/rewrite.h"
#include "platform/kit/files/workfile.h"

namespace zolm::ki {

namespace {

std::string column(std::string_view text) {
    char buf[64];
    std::snprintf(buf, sizeof buf, " %20.20s", std::string(text).c_str());
    return buf;
}

std::string number_column(double value, int decimals) {
    char buf[400];
    std::snprintf(buf, sizeof buf, " %20.*f", std::clamp(decimals, 0, 20), value);
    return buf;
}

// The value column of the variable in the record, without the trailer.
std::string value_column(const Variable& v, const std::string& rec) {
    if (!slot_present(v, rec)) return column(v.missing_code);
    const std::string body = slot_body(v, rec);
    switch (v.type) {
        case kText:
            return column(styled_text(v, body));
        case kDate:
            return column(showdate(v.style, body.substr(0, 8)));
        case kCategory:
            return column(catshow(v, body));
        default:
            return number_column(slot_real(rec, v.slot), v.decimals);
    }
}

// The fewest decimals, from d up to 17, that give x back when it is
// written and read again; -1 when none does.
int decimals_for(double x, int d) {
    char buf[400];
    for (; d <= 17; ++d) {
        std::snprintf(buf, sizeof buf, "%.*f", d, x);
        if (std::strtod(buf, nullptr) == x) return d;
    }
    return -1;
}

// The two value columns of a variable that differs. A number is shown
// with the variable's decimals, or with as many more as give both values
// back as they are held; so is anything that would be shown alike (a text
// differing in case under a case style, a date in another century, items
// of one name).
std::pair<std::string, std::string> value_columns(const Variable& v, const std::string& stored,
                                                  const std::string& keyed) {
    const bool has_old = slot_present(v, stored), has_new = slot_present(v, keyed);
    if (v.type == kNumeric) {
        const double x = has_old ? slot_real(stored, v.slot) : 0, y = has_new ? slot_real(keyed, v.slot) : 0;
        int d = std::clamp(v.decimals, 0, 20);
        bool exact = true;
        for (const auto& [present, value] : {std::pair{has_old, x}, std::pair{has_new, y}}) {
            if (!present || !std::isfinite(value)) continue;
            const int need = decimals_for(value, d);
            if (need < 0) exact = false;
            else d = std::max(d, need);
        }
        const auto shown = [&](bool present, double value) {
            if (!present) return column(v.missing_code);
            if (exact) return number_column(value, d);
            char buf[64];
            std::snprintf(buf, sizeof buf, " %20.17g", value);
            return std::string(buf);
        };
        return {shown(has_old, x), shown(has_new, y)};
    }
    std::pair<std::string, std::string> shown{value_column(v, stored), value_column(v, keyed)};
    if (shown.first != shown.second || !has_old || !has_new) return shown;
    const std::string a = slot_body(v, stored), b = slot_body(v, keyed);
    if (v.type == kDate) {
        shown = {column(a.substr(0, 2) + "/" + a.substr(2, 2) + "/" + a.substr(4, 4)),
                 column(b.substr(0, 2) + "/" + b.substr(2, 2) + "/" + b.substr(4, 4))};
    } else {
        shown = {column(kit::trim_right(a)), column(kit::trim_right(b))};
    }
    return shown;
}

}  // namespace

std::string vername(std::string_view datafile) { return std::string(kit::trim_right(datafile)) + ".ver"; }

bool cmpslot(const Variable& v, const std::string& a, const std::string& b) {
    const bool inside_a = v.slot >= 0 && static_cast<std::size_t>(v.slot + slot_size(v)) <= a.size();
    const bool inside_b = v.slot >= 0 && static_cast<std::size_t>(v.slot + slot_size(v)) <= b.size();
    if (!inside_a || !inside_b) return inside_a != inside_b;
    const auto at = static_cast<std::size_t>(v.slot);
    if (a[at] != b[at]) return true;
    if (static_cast<std::uint8_t>(a[at]) == kSlotEmpty) return false;
    const auto n = static_cast<std::size_t>(slot_size(v) - 1);
    // A text is compared as the person sees it and keys it: under an upper
    // or lower case rule, letters that differ only in case are the same.
    if (v.type == kText && (v.style == 1 || v.style == 2))
        return styled_text(v, a.substr(at + 1, n)) != styled_text(v, b.substr(at + 1, n));
    return a.compare(at + 1, n, b, at + 1, n) != 0;
}

int firstdiff(const DataFile& f, const std::string& keyed, const std::string& stored) {
    for (std::size_t i = 0; i < f.vars.size(); ++i)
        if (cmpslot(f.vars[i], keyed, stored)) return static_cast<int>(i);
    return -1;
}

std::string idonly(const DataFile& f, const std::string& rec) {
    std::string out = rec;
    for (const auto& v : f.vars)
        if (v.id != 1 && v.slot >= 0 && static_cast<std::size_t>(v.slot) < out.size())
            out[static_cast<std::size_t>(v.slot)] = static_cast<char>(kSlotEmpty);
    return out;
}

void VerifyReport::header(bool opened, std::string_view time, std::string_view date) {
    text += "\n          Verification " + std::string(opened ? "on " : " ") + std::string(time) + " " +
            std::string(date) + " \n";
}

void VerifyReport::verline(const DataFile& f, std::int64_t caseno, std::size_t first, const std::string& keyed,
                           const std::string& stored) {
    if (column_line) {
        text += " Case            Variable           Old value           New value\n";
        column_line = false;
    }
    for (std::size_t i = first; i < f.vars.size(); ++i) {
        const Variable& v = f.vars[i];
        if (!cmpslot(v, keyed, stored)) continue;
        const char* trailer = v.type == kText && v.length >= 21 ? "...  " : "     ";
        char head[64];
        std::snprintf(head, sizeof head, "\n%5lld  %20.20s", static_cast<long long>(caseno), v.name.c_str());
        const auto [old_value, new_value] = value_columns(v, stored, keyed);
        text += head + old_value + trailer + new_value + trailer;
        open_line = true;
    }
}

void VerifyReport::end(bool at_quit, std::string_view time, std::string_view date) {
    // The end line stands on a line of its own, also after a difference line.
    text += std::string(at_quit || open_line ? "\n" : "") + "          stop verifying " + std::string(time) + " " +
            std::string(date) + (at_quit ? " \n" : "\n");
    column_line = true;
    open_line = false;
}

VerStamp verstamp() {
    const kit::DateTime d = kit::now();
    char time[16], date[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", d.hour, d.minute, d.second);
    std::snprintf(date, sizeof date, "%02d/%02d/%02d", d.month, d.day, d.year % 100);
    return {time, date};
}

kit::Status verappend(const std::string& name, std::string_view text,
                      const std::function<bool(const std::string& question)>& ask, const DataFile* open) {
    std::string all;
    const std::string local = kit::local_name(name).value_or(name);
    if (auto refused = kit::own_refusal(local, local, kit::FileKind::person)) return kit::Status::failure(*refused);
    if (open) {
        if (auto refused = family_refusal(name, *open)) return kit::Status::failure(*refused);
    }
    if (auto refused = read_only_own_name(name, name)) return kit::Status::failure(*refused + ".");
    const FoundFile found = report_found(name);
    if (found == FoundFile::other)
        return kit::Status::failure(name + " is not a file: the report is not written there.");
    if (found == FoundFile::foreign || found == FoundFile::link) {
        if (!ask || !ask(replace_found_question(name)))
            return kit::Status::failure(name + " is not a verification report: the report is not written there.");
    } else if (found == FoundFile::own) {
        // An old report that cannot be read whole is never replaced.
        kit::File in;
        if (auto st = in.open(name, kit::Access::read); !st) return st;
        char buf[4096];
        for (;;) {
            const auto n = in.read(std::as_writable_bytes(std::span(buf)));
            if (!n) return kit::Status::failure(kit::system_message("cannot read", name, in.error()));
            if (*n == 0) break;
            all.append(buf, *n);
        }
    }
    // A report is for people: its letters are written in UTF-8.
    all += kit::pc_to_utf8(text);
    // The report's name is ki's own: a link there is replaced, never written through.
    return kit::rewrite_own_file(name, all);
}

std::optional<std::string> verprint_refusal(const std::string& name, const DataFile& open) {
    if (auto refused = family_refusal(name, open)) return *refused + " Nothing was printed.";
    switch (report_found(name)) {
        case FoundFile::other:
            return name + " is not a file: nothing was printed.";
        case FoundFile::link:
        case FoundFile::foreign:
            return name + " is not a verification report: nothing was printed.";
        default:
            return std::nullopt;
    }
}

}  // namespace zolm::ki
