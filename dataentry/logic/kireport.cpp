#include "dataentry/logic/kireport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "dataentry/logic/kidate.h"
#include "dataentry/logic/kivalue.h"
#include "platform/kit/base/cp437.h"
#include "platform/kit/base/trim.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/names.h"
#include "platform/kit/files/rewrite.h"
#include "platform/kit/files/scratch.h"
#include "platform/kit/files/workfile.h"
#include "platform/kit/processes/printer.h"

// A report's printout in the temporary directory, for the start sweep.
static const zolm::kit::ScratchKind kReportPrintFiles{{"kiprn", ".prn"}};

namespace zolm::ki {

namespace {

constexpr const char* kDiskFull = "Operation canceled, please check disk space.";

// printf into a string, however long the result.
std::string format(const char* fmt, ...) {
    va_list args, again;
    va_start(args, fmt);
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, args);
    va_end(args);
    std::string out(static_cast<std::size_t>(std::max(n, 0)), '\0');
    std::vsnprintf(out.data(), out.size() + 1, fmt, again);
    va_end(again);
    return out;
}

int decimals(const Variable& v) { return std::clamp(v.decimals, 0, 20); }

// The text of a text slot: the characters keyed, without the padding.
std::string text_value(const Variable& v, const std::string& rec) {
    std::string t = slot_body(v, rec);
    t.resize(kit::trim_right(t).size());
    return t;
}

// Runs each(case number, record) for every case, or for those that meet the
// selection, in case order; the store's current case is kept.
void each_case(CaseStore* store, const Code* selection, const std::vector<Variable>& vars, ExprEnv& env,
               const std::function<void(std::int64_t, const std::string&)>& each) {
    if (!store || store->count() == 0) return;
    const std::int64_t keep = store->current();
    std::string rec;
    for (std::int64_t n = 1;; ++n) {
        n = findcase(*store, n, 1, selection, vars, env);
        if (n == 0) break;
        if (store->isread(n, rec) == 1) each(n, rec);
    }
    if (keep > 0) store->isgoto(keep);
}

// Writes text to the file name through a new file renamed over the old one.
ReportResult write_report(const std::string& name, const std::string& text, const char* cannot_open) {
    ReportResult r;
    kit::SafeRewrite out;
    if (auto s = out.begin(name); !s) {
        r.result = -1;
        r.messages.push_back(std::string(cannot_open) + ": " + s.message);
        return r;
    }
    const kit::Status s = out.file().write(text)
                              ? out.commit()
                              : kit::Status::failure(kit::system_message("Cannot write", name, out.file().error()));
    if (!s) {
        // The system's reason goes in the same box.
        r.result = -1;
        r.messages.push_back(std::string(kDiskFull) + " " + s.message + ".");
        return r;
    }
    r.result = 1;
    return r;
}

// Writes a scratch report and prints it.
ReportResult print_report(const char* scratch, const std::string& text, const char* cannot_open,
                          std::string_view device) {
    // The scratch file is ki's own: a link found under its name goes and is
    // never written through.
    if (const auto path = kit::local_name(scratch)) {
        struct stat st {};
        if (::lstat(path->c_str(), &st) == 0 && S_ISLNK(st.st_mode)) ::unlink(path->c_str());
    }
    ReportResult r = write_report(scratch, text, cannot_open);
    if (r.result < 1) return r;
    r = prncopy(scratch, device);
    r.written = true;
    return r;
}

// A number with the variable's decimals when they give the stored value
// back, else with the fewest digits that do (27.625 stays 27.625 under 2
// decimals): a text file read back gets what was stored.
std::string whole_number(const Variable& v, double x) {
    std::string s = format("%.*f", decimals(v), x);
    if (std::strtod(s.c_str(), nullptr) == x || std::isnan(x)) return s;
    char digits[512];
    const auto r = std::to_chars(digits, digits + sizeof digits, x, std::chars_format::fixed);
    return r.ec == std::errc() ? std::string(digits, r.ptr) : s;
}

// The value field of a table line (at least table_width columns, placed by
// the caller). The text export (exported) writes what was stored: every
// digit of a number and the four digits of a year.
std::string table_field(const Variable& v, const std::string& rec, bool exported) {
    const bool has = slot_present(v, rec);
    const char* missing = v.missing_code.c_str();
    switch (v.type) {
        case kText: {
            const std::string text = has ? styled_text(v, slot_body(v, rec)) : std::string();
            // A blank text cannot be read back from blanks: the export
            // writes it as the missing code, which reads back as no value.
            const bool blank = text.find_first_not_of(' ') == std::string::npos;
            return format(" %-*s", v.length, has && !(exported && blank) ? text.c_str() : missing);
        }
        case kDate:
            return format(" %-*s", datecolw(v.style),
                          has ? showdate(v.style, slot_body(v, rec).substr(0, 8), exported).c_str() : missing);
        case kCategory:
            return format(" %-10.10s", has ? catshow(v, slot_body(v, rec)).c_str() : missing);
        default:
            if (!has) return format(" %12s", missing);
            // A number of 13 characters or more keeps a blank before it, in
            // the export and the listing alike, so that it never runs into
            // the value before.
            const std::string number = exported ? whole_number(v, slot_real(rec, v.slot))
                                                : format("%.*f", decimals(v), slot_real(rec, v.slot));
            return number.size() < 13 ? format("%13s", number.c_str()) : " " + number;
    }
}

int table_width(const Variable& v) {
    switch (v.type) {
        case kText:
            return v.length + 1;
        case kDate:
            return datecolw(v.style) + 1;
        case kCategory:
            return 11;
        default:
            return 13;
    }
}

}  // namespace

void wrapcol(int& col, int width, int indent, std::string& out) {
    if (col + width <= 80) {
        col += width;
        return;
    }
    out += '\n';
    if (indent == 1) {
        out += std::string(7, ' ');
        col = width + 7;
    } else {
        col = width;
    }
}

int datecolw(int style) { return style == 0 || style == 1 ? 8 : 18; }

std::string descvar(const Variable& v) {
    std::string out = format("     Variable name: %s\n", v.name.c_str());
    if (v.id == 1) out += "       This variable is used as an identification variable for verifying\n";
    out += v.missing_ok == 1
               ? format("       Missing value is allowed and missing code is %s\n\n", v.missing_code.c_str())
               : std::string("       Missing value is not allowed\n\n");
    switch (v.type) {
        case kText: {
            out += "       This variable is a text variable\n";
            out += format("          Length of the text: %d\n", v.length);
            static const char* const styles[] = {"          Text is displayed in an as-typed-in form\n",
                                                 "          Text is displayed in an upper case form\n",
                                                 "          Text is displayed in a lower case form\n"};
            if (v.style >= 0 && v.style <= 2) out += styles[v.style];
            break;
        }
        case kDate: {
            out += "       This variable is a date variable\n";
            static const char* const styles[] = {
                "          Date is displayed as '12/30/89'\n", "          Date is displayed as '30/12/89'\n",
                "          Date is displayed as '12 30 89'\n", "          Date is displayed as 'Decembber DD, YYYY'\n",
                "          Date is displayed as 'DD Decembber YYYY'\n"};
            if (v.style >= 0 && v.style <= 4) out += styles[v.style];
            break;
        }
        case kCategory: {
            out += "       This variable is a category variable\n";
            out += format("          Number of category items: %d\n", static_cast<int>(v.items.size()));
            out += "               NAME        CODE\n";
            for (const auto& item : v.items) {
                const auto pieces = item_pieces(item);
                const std::string name(pieces[0]), code(pieces.size() > 1 ? pieces[1] : std::string_view{});
                out += format("               %-10.10s", name.c_str());
                out += format(" %-10.10s\n", code.c_str());
            }
            break;
        }
        default:
            out += "       This variable is a numeric variable\n";
            out += format("          Maximum value: %f\n", v.maximum);
            out += format("          Minimum value: %f\n", v.minimum);
            out += format("          Digit(s) after decimal point: %d\n", v.decimals);
    }
    return out;
}

std::string desctext(const DataFile& f) {
    std::string out = "                              Data File Summary\n";
    out += format("          File name: %s\n", f.name.c_str());
    out += format("          Number of variable(s): %d\n", static_cast<int>(f.vars.size()));
    for (std::size_t i = 0; i < f.vars.size(); ++i) {
        out += format("\n     Variable number %d\n", static_cast<int>(i + 1));
        out += descvar(f.vars[i]);
    }
    return out;
}

ReportResult descfile(const DataFile& f, const std::string& name) {
    return write_report(name, kit::pc_to_utf8(desctext(f)), "Error in opening description file");
}

ReportResult descask(const DataFile& f, std::string_view typed) {
    if (typed.find_first_not_of(' ') == std::string_view::npos) return {};
    return descfile(f, std::string(typed));
}

std::string tablehead(const DataFile& f) {
    std::string out = "case  #";
    int col = 7;
    for (const auto& v : f.vars) {
        const int width = table_width(v);
        wrapcol(col, width, 1, out);
        switch (v.type) {
            case kText:
                out += format(" %-*s", v.length, v.name.c_str());
                break;
            case kDate:
                out += format(" %-*s", datecolw(v.style), v.name.c_str());
                break;
            case kCategory:
                out += format(" %-10.10s", v.name.c_str());
                break;
            default:
                out += format(" %-12.12s", v.name.c_str());
        }
    }
    return out + "\n";
}

std::string tabletext(const DataFile& f, CaseStore* store, const Code* selection, int mode, ExprEnv& env) {
    std::string out = mode == 1 ? tablehead(f) : std::string();
    each_case(store, selection, f.vars, env, [&](std::int64_t n, const std::string& rec) {
        int col = 0;
        if (mode == 1) {
            out += format("%7lld", static_cast<long long>(n));
            col = 7;
        }
        for (const auto& v : f.vars) {
            const std::string field = table_field(v, rec, mode == 0);
            wrapcol(col, std::max(table_width(v), static_cast<int>(field.size())), mode == 1 ? 1 : 0, out);
            out += field;
        }
        out += '\n';
    });
    return out;
}

ReportResult tabledata(const DataFile& f, CaseStore* store, const std::string& name, const Code* selection, int mode,
                       ExprEnv& env) {
    return write_report(name, kit::pc_to_utf8(tabletext(f, store, selection, mode, env)), "Error in opening file");
}

ReportResult saveascii(const DataFile& f, CaseStore* store, std::string_view typed, const Code* selection,
                       ExprEnv& env) {
    if (typed.find_first_not_of(' ') == std::string_view::npos) return {0, {"File name is not given."}};
    return tabledata(f, store, std::string(typed), selection, 0, env);
}

std::string formcase(const std::vector<Variable>& vars, const std::string& rec) {
    std::string out;
    int lines = 0;
    for (const auto& v : vars) {
        if (lines == kFormPage) {
            out += '\f';
            lines = 0;
        }
        ++lines;
        const bool long_label = v.longname.substr(0, 20).find_first_not_of(' ') != std::string::npos;
        out += format("      %-20s", long_label ? v.longname.c_str() : v.name.substr(0, 20).c_str());
        const bool has = slot_present(v, rec);
        const char* missing = v.missing_code.c_str();
        switch (v.type) {
            case kText:
                out += format("      %s\n", has ? styled_text(v, text_value(v, rec)).c_str() : missing);
                break;
            case kDate:
                out += format("      %*s\n", datecolw(v.style),
                              has ? showdate(v.style, slot_body(v, rec).substr(0, 8)).c_str() : missing);
                break;
            case kCategory:
                out += format("      %s\n", has ? catshow(v, slot_body(v, rec)).c_str() : missing);
                break;
            default:
                out += has ? format("      %*.*f\n", v.width + 4, decimals(v), slot_real(rec, v.slot))
                           : format("      %*s\n", v.width + 4, missing);
        }
    }
    return out + "\f\n";
}

std::string formtext(const DataFile& f, CaseStore* store, const Code* selection, ExprEnv& env) {
    std::string out;
    each_case(store, selection, f.vars, env,
              [&](std::int64_t, const std::string& rec) { out += formcase(f.vars, rec); });
    return out;
}

ReportResult prncopy(const std::string& scratch, std::string_view device) {
    ReportResult r;
    kit::File in;
    if (!in.open(scratch, kit::Access::read)) return {-1, {"fopen failed."}};
    std::string text;
    char buf[4096];
    while (auto n = in.read(std::as_writable_bytes(std::span(buf)))) {
        if (*n == 0) break;
        text.append(buf, *n);
    }
    // The printer copy: every line ends with a carriage return and a line
    // feed, and the last page is fed out.
    std::string copy;
    for (char c : text) {
        if (c == '\n') copy += '\r';
        copy += c;
    }
    copy += '\f';
    kit::ScratchFile out;
    if (auto s = out.create("kiprn", ".prn"); !s) return {-1, {s.message}};
    if (!out.file().write(copy) || !out.file().close())
        return {-1, {kit::system_message("cannot write", out.name(), out.file().error())}};
    const kit::PrintResult printed = kit::hand_to_printer(out.name(), device);
    r.result = printed.ok ? 1 : -1;
    // A message box holds two short lines: why the print command failed and
    // where the copy was kept go in boxes of their own.
    if (printed.printed) return r;
    // The printer copy goes when this returns: a message names the copy kept
    // or, when none was, the report's own file, which stays.
    const std::string stays =
        printed.kept_file.empty() ? kit::resolve_name(scratch).value_or(scratch) : printed.kept_file;
    const auto named = [&](std::string text) {
        for (auto at = text.find(out.name()); at != std::string::npos; at = text.find(out.name(), at + stays.size()))
            text.replace(at, out.name().size(), stays);
        return text;
    };
    if (printed.kept_file.empty()) {
        r.messages.push_back(named(printed.message));
    } else {
        if (!printed.failure.empty()) r.messages.push_back(named(printed.failure));
        r.messages.push_back("output for " + std::string(device) + " is in " + printed.kept_file);
    }
    return r;
}

ReportResult descprint(const DataFile& f, std::string_view device) {
    return print_report(kDescScratch, kit::pc_to_utf8(desctext(f)), "Error in opening description file", device);
}

ReportResult printtable(const DataFile& f, CaseStore* store, const Code* selection, ExprEnv& env,
                        std::string_view device) {
    return print_report(kTableScratch, kit::pc_to_utf8(tabletext(f, store, selection, 1, env)), "Error in opening file",
                        device);
}

ReportResult printform(const DataFile& f, CaseStore* store, const Code* selection, ExprEnv& env,
                       std::string_view device) {
    return print_report(kFormScratch, kit::pc_to_utf8(formtext(f, store, selection, env)), "Error in opening file",
                        device);
}

}  // namespace zolm::ki
