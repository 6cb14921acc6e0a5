/*
 * Reads an SPSS portable file as a stream of characters in which line ends are dropped and short
 * lines are padded with blanks to 80 columns. is_SPSSFile reads the header up to the tag and takes
 * the file's character table from it. SPSSgetFileInfo then reads the dictionary records up to the
 * start of the data. next_case reads one case per call, and spss_cells and spss_categories turn
 * the results into cells and label lists. All reads share state_ and message_: state_ says how the
 * last field ended, and message_ keeps the text of the first error.
 */
#include "convert/spssport/spssport.h"

#include <cmath>
#include <limits>
#include <sstream>
#include <unordered_set>

namespace zolm::convert {

namespace {

constexpr std::int32_t kLineWidth = 80;
// The header text and the character-set table come before the tag.
constexpr std::size_t kTagAt = 200 + 256;
// The tag is compared at character 456 of the stream that next_char yields, so dropped line ends
// and padding blanks count as they would in a file of full 80-column lines.
constexpr std::string_view kTag = "SPSSPORT";

// 'Z', '/' and '*' are not digits, which lets field treat them as marks.
int digit30(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'T') return c - 'A' + 10;
    return -1;
}

// Used only in error messages, with up to 15 significant digits.
std::string shown(double v) {
    std::ostringstream s;
    s.precision(15);
    s << v;
    return s.str();
}

// A count or size taken from the file, checked against its bounds.
bool whole(double v, double low, double high) { return v >= low && v <= high && v == std::floor(v); }

}  // namespace

// The state is always replaced, but only the first message is kept, so a later failure cannot
// overwrite the text of an earlier one.
void SpssPortReader::fail(std::string text, SpssState s) {
    state_ = s;
    if (message_.empty()) message_ = std::move(text);
}

// Returns a byte as 0 to 255, or -1 once the source is exhausted or has failed; pad_ blanks are
// handed out before any further byte is read.
int SpssPortReader::next_char() {
    for (;;) {
        if (pad_ > 0) {
            --pad_;
            return ' ';
        }
        // The buffer is refilled up to 4096 bytes at a time, and at_ indexes the next unread byte.
        if (at_ == buf_.size()) {
            if (eof_) return -1;
            buf_.resize(4096);
            const std::size_t n = src_.read(buf_.data(), buf_.size());
            buf_.resize(n);
            at_ = 0;
            if (n == 0) {
                eof_ = true;
                if (src_.failed()) fail("* SYSERR: Error in fgetc() from spss_read().", SpssState::stream_error);
                return -1;
            }
            continue;
        }
        const char c = static_cast<char>(buf_[at_++]);
        // Take a 75-character line ending in CR LF: CR sets pad_ to 5 and column_ to 0, and LF
        // then finds column_ at 0 and adds nothing. So a pair counts as one line end, and an empty
        // line adds no blanks.
        if (c == '\r' || c == '\n') {
            // A line cut short of 80 columns counts as padded with blanks.
            pad_ = column_ > 0 && column_ < kLineWidth ? kLineWidth - column_ : 0;
            column_ = 0;
            continue;
        }
        ++column_;
        // The cast to unsigned char keeps a byte of 0xFF apart from the -1 end result.
        return static_cast<unsigned char>(c);
    }
}

// Returns -1 on a stream error, -9 when the stream is shorter than 464 characters or the tag is
// absent, and 1 otherwise. The stream is then left just past the tag.
int SpssPortReader::is_SPSSFile() {
    std::string head;
    while (head.size() < kTagAt + kTag.size()) {
        const int c = next_char();
        if (c < 0) break;
        head += static_cast<char>(c);
    }
    if (state_ == SpssState::stream_error) return -1;
    if (head.size() < kTagAt + kTag.size() || head.compare(kTagAt, kTag.size(), kTag) != 0) return -9;
    // Characters 200 to 455 are the 256-place table that SpssCharset maps bytes through.
    charset_ = SpssCharset(std::string_view(head).substr(200, 256));
    return 1;
}

double SpssPortReader::field(bool value, const char* who) {
    // Every call starts again from the normal state, which clears any earlier error state. Callers
    // therefore check state_ after each call, before the next one.
    state_ = SpssState::normal;
    std::string text;
    for (;;) {
        const int c = next_char();
        if (c < 0) {
            // No character: the stream failed, or the file is cut short
            // (a field, or the data's end mark "Z", is still to come).
            if (state_ == SpssState::stream_error)
                fail(std::string("* Error in ") + who + " - invalid data (at " + text + ")", SpssState::stream_error);
            else fail(std::string("* Error in ") + who + " - the file is cut short: it ends inside a field.");
            return 0;
        }
        if (c == '/') break;
        if (c == 'Z') {
            state_ = SpssState::end;
            return 0;
        }
        // The character after '*' is consumed without being checked.
        if (value && c == '*') {
            next_char();  // the "." of "*."
            state_ = SpssState::missing;
            return 0;
        }
        // A length accepts digits, blanks and '+'; a value also accepts '.' and '-'. A field
        // longer than kSpssMaxField is rejected.
        const bool ok = digit30(static_cast<char>(c)) >= 0 || c == ' ' || c == '+' || (value && (c == '.' || c == '-'));
        if (!ok || text.size() >= kSpssMaxField) {
            fail(std::string("* Error in ") + who + " - invalid data (at " + text + ")");
            return 0;
        }
        text += static_cast<char>(c);
    }
    // For a length, blank text reaches spss_number, which reads it as 0.
    if (value && text.find_first_not_of(' ') == std::string::npos) {
        state_ = SpssState::missing;
        return 0;
    }
    double v = 0;
    if (!spss_number(text, v)) {
        fail("* Error: illegal number (for base 30) found at " + text);
        return 0;
    }
    return v;
}

double SpssPortReader::getlen() { return field(false, "getlen()"); }
double SpssPortReader::getval() { return field(true, "getval()"); }

// Reads count characters and keeps the first keep of them. Padding blanks count as characters, so
// a string cut at a short line's end keeps its trailing blanks.
std::string SpssPortReader::spss_read(std::int64_t count, std::int64_t keep) {
    std::string kept;
    for (std::int64_t i = 0; i < count; ++i) {
        const int c = next_char();
        if (c < 0) {
            fail("* Error: the file ends inside a string.",
                 state_ == SpssState::stream_error ? SpssState::stream_error : SpssState::invalid);
            break;
        }
        if (i < keep) kept += static_cast<char>(c);
    }
    return kept;
}

// Reads a length and then that many characters, stopping before the string if the length is not a
// whole number between 0 and kSpssMaxString.
std::string SpssPortReader::counted(std::size_t keep) {
    const double n = getlen();
    if (state_ != SpssState::normal) return {};
    if (!whole(n, 0, kSpssMaxString)) {
        fail("* Error: a string's length of " + shown(n) + " is outside 0 to 32767.");
        return {};
    }
    return spss_read(static_cast<std::int64_t>(n), static_cast<std::int64_t>(keep));
}

// A missing value is accepted, but the end mark 'Z' is an error here.
void SpssPortReader::skip_value(const SpssVariable& v) {
    if (v.is_string()) {
        counted(0);
    } else {
        getval();
        if (state_ == SpssState::missing) state_ = SpssState::normal;
        if (state_ == SpssState::end) fail("* Error in getval() - invalid data (at Z)");
    }
}

// Most failures already carry a message, and fail keeps the first. This text therefore shows only
// when reading stopped without one, as when a field ran into 'Z'.
bool SpssPortReader::SPSSgetFileInfo() {
    if (read_dictionary()) return true;
    fail("* Error: the data end mark stands in the file's description.");
    return false;
}

bool SpssPortReader::read_dictionary() {
    vars_.clear();
    declared_ = 0;
    // The version letter, then the date and time the file was written.
    if (next_char() < 0) {
        fail("* The file is not SPSS portfile format.");
        return false;
    }
    counted(0);
    counted(0);
    const auto good = [&] { return state_ == SpssState::normal; };
    // Reads a length, requires it to be a whole number in [low, high] and stores it in out. It
    // returns false on any failure, with the state left at that failure.
    const auto number = [&](double low, double high, const char* what, std::int32_t& out) {
        const double v = getlen();
        if (!good()) return false;
        if (!whole(v, low, high)) {
            fail("* Error: " + std::string(what) + " " + shown(v) + " is outside " +
                 std::to_string(static_cast<std::int64_t>(low)) + " to " +
                 std::to_string(static_cast<std::int64_t>(high)) + ".");
            return false;
        }
        out = static_cast<std::int32_t>(v);
        return true;
    };
    // Matches against the first eight characters of the name that was read, as vars_ holds names
    // cut to eight.
    const auto find = [&](const std::string& name) -> const SpssVariable* {
        for (const auto& v : vars_)
            if (v.name == name.substr(0, 8)) return &v;
        return nullptr;
    };
    while (good()) {
        const int c = next_char();
        if (c < 0) {
            fail(state_ == SpssState::stream_error ? "* SYSERR: fgetc() error in SPSSgetFileInfo()."
                                                   : "* The file ends before its data.",
                 state_ == SpssState::stream_error ? SpssState::stream_error : SpssState::invalid);
            return false;
        }
        std::int32_t n = 0;
        switch (c) {
            case '1':
            case '2':
            case '3':
                counted(0);
                break;
            case '6':
                // The weight variable's name is kept to eight characters.
                weight_ = charset_.to_package(counted(8));
                break;
            case '4':
                if (!number(1, kSpssMaxVariables, "the number of variables", declared_)) return false;
                break;
            case '5':
                // This record's number is read and dropped.
                getlen();
                break;

            case '7': {
                if (declared_ == 0) {
                    fail("* The file is not SPSS portfile format.");
                    return false;
                }
                // A variable record beyond the declared count is an error.
                if (static_cast<std::int32_t>(vars_.size()) >= declared_) {
                    fail("* Error: Number of variables not matched in SPSS portfile", SpssState::invalid);
                    return false;
                }
                SpssVariable v;
                std::int32_t skip = 0;
                if (!number(0, kSpssMaxString, "a variable's width", v.width)) return false;
                v.given_name = charset_.to_package(counted(kSpssLongestName));
                v.name = v.given_name.substr(0, 8);
                // This check is needed because the next number call would reset state_ and hide a
                // failed name read.
                if (!good()) return false;
                if (!number(0, 255, "a print format's type", v.print_type) ||
                    !number(0, kSpssMaxString, "a print format's width", v.print_width) ||
                    !number(0, 255, "a print format's decimals", v.print_decimals))
                    return false;
                // The three write-format numbers are range-checked and then dropped.
                for (int i = 0; i < 3; ++i)
                    if (!number(0, kSpssMaxString, "a write format's field", skip)) return false;
                vars_.push_back(std::move(v));
                break;
            }
            case '8':
            case '9':
            case 'A':
            case 'B':
            case 'C':
                if (vars_.empty()) {
                    fail("* The file is not SPSS portfile format.");
                    return false;
                }
                if (c == 'C') {
                    vars_.back().label = charset_.to_package(counted(kSpssMaxString));
                } else {
                    // Only the fact that user-missing values exist is kept. Record 'B' carries two
                    // values and the others one, each read in the variable's own kind.
                    vars_.back().user_missing = true;
                    skip_value(vars_.back());
                    if (c == 'B' && good()) skip_value(vars_.back());
                }
                break;
            case 'D': {
                // Value labels: the variables they belong to, then pairs of
                // a value of those variables' kind and its label.
                if (!number(1, kSpssMaxVariables, "the number of labelled variables", n)) return false;
                const SpssVariable* first = nullptr;
                std::vector<const SpssVariable*> labelled;
                std::unordered_set<const SpssVariable*> named;
                for (std::int32_t i = 0; i < n && good(); ++i) {
                    const std::string name = charset_.to_package(counted(8));
                    // A name that is not found beyond the first gives a null v and is passed over.
                    const SpssVariable* v = good() ? find(name) : nullptr;
                    if (i == 0) first = v;
                    if (i == 0 && good() && !first) {
                        fail("* Error: value labels for the unknown variable " + name + ".");
                        return false;
                    }
                    // A variable named twice in one list is labelled once.
                    if (v && named.insert(v).second) labelled.push_back(v);
                }
                std::int32_t pairs = 0;
                if (!good() || !number(0, kSpssMaxLabels, "the number of value labels", pairs)) return false;
                // Each labelled variable counts every pair, including string variables whose
                // labels are not kept.
                for (const SpssVariable* v : labelled) const_cast<SpssVariable*>(v)->value_labels += pairs;
                for (std::int32_t i = 0; i < pairs && good(); ++i) {
                    // A number's label is kept; a string's is passed over.
                    double x = 0;
                    // first is not null here: if the first name failed to read, good() was false
                    // and the function returned at 725.
                    if (first->is_string()) {
                        skip_value(*first);
                    } else {
                        x = getval();
                        if (state_ == SpssState::end) fail("* Error in getval() - invalid data (at Z)");
                    }
                    const bool sysmis = state_ == SpssState::missing;
                    if (sysmis) state_ = SpssState::normal;
                    if (!good()) break;
                    std::string label = charset_.to_package(counted(kSpssMaxLabel));
                    if (!good() || first->is_string() || sysmis) continue;
                    // Past the dictionary's limit a label is still counted in
                    // value_labels, but no longer kept.
                    for (const SpssVariable* v : labelled)
                        if (!v->is_string() && labels_kept_ < kSpssMaxLabels) {
                            // The pointers point into vars_, which does not grow while this record
                            // is read, so they stay valid. The cast only drops the const that find
                            // added.
                            const_cast<SpssVariable*>(v)->labels.emplace_back(x, label);
                            ++labels_kept_;
                        }
                }
                break;
            }
            case 'E':
                if (!number(0, kSpssMaxLabels, "the number of document lines", n)) return false;
                // Document lines are read and dropped.
                for (std::int32_t i = 0; i < n && good(); ++i) counted(0);
                break;
            case 'F':
                if (declared_ == 0) {
                    fail("* The file is not SPSS portfile format.");
                    return false;
                }
                if (static_cast<std::int32_t>(vars_.size()) != declared_) {
                    fail("* Error: Number of variables not matched in SPSS portfile");
                    return false;
                }
                // On success the stream stands at the first character of the first case.
                return true;
            default:
                break;  // line ends and fill between records
        }
    }
    return false;
}

// Returns 1 with out filled, 0 at the end mark or when there are no variables, and -1 on an error,
// with out then partly filled. Once 'Z' is read, state_ stays at end, so later calls keep
// returning 0. A file that stops without 'Z' gives -1.
int SpssPortReader::next_case(std::vector<SpssValue>& out) {
    if (state_ == SpssState::end || vars_.empty()) return 0;
    if (state_ == SpssState::invalid || state_ == SpssState::stream_error) return -1;
    out.assign(vars_.size(), SpssValue{});
    for (std::size_t i = 0; i < vars_.size(); ++i) {
        SpssValue& v = out[i];
        if (vars_[i].is_string()) {
            v.text = charset_.to_package(counted(kSpssMaxString), &vars_[i].lost_characters);
        } else {
            v.number = getval();
            v.missing = state_ == SpssState::missing;
        }
        if (state_ == SpssState::end) {
            // 'Z' in place of a case's first value is the normal end of the data, but anywhere
            // later in a case it is an error.
            if (i == 0) return 0;
            fail("* Error: the data end inside a case.");
        }
        if (state_ == SpssState::invalid || state_ == SpssState::stream_error) return -1;
    }
    // The reset clears a missing state left by the last value, which next_case's opening checks
    // would otherwise see.
    state_ = SpssState::normal;
    return 1;
}

// One cell per value, paired with vars by position. A missing number, and any value beyond vars,
// keeps the default PortCell.
void spss_cells(const std::vector<SpssVariable>& vars, const std::vector<SpssValue>& values,
                std::vector<PortCell>& cells) {
    cells.assign(values.size(), PortCell{});
    for (std::size_t i = 0; i < values.size() && i < vars.size(); ++i) {
        if (vars[i].is_string()) {
            cells[i].kind = PortCell::Kind::text;
            cells[i].text = values[i].text;
        } else if (!values[i].missing) {
            cells[i].kind = PortCell::Kind::number;
            cells[i].number = values[i].number;
        }
    }
}

// One list per variable, holding its kept number labels. A string variable with any value labels
// gets a single (0, "") pair, so its list is not empty even though its labels were passed over.
std::vector<std::vector<std::pair<double, std::string>>> spss_categories(const std::vector<SpssVariable>& vars) {
    std::vector<std::vector<std::pair<double, std::string>>> out;
    for (const SpssVariable& v : vars) {
        out.push_back(v.labels);
        if (v.is_string() && v.value_labels > 0) out.back().emplace_back(0, "");
    }
    return out;
}

}  // namespace zolm::convert
