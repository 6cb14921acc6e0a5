#include "hosts/datamgr/dmforeign.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <memory>
#include <optional>
#include <set>

#include "convert/portwrite/portwrite.h"
#include "convert/sasxport/sasxport.h"
#include "convert/single.h"
#include "convert/spssport/spssport.h"
#include "flib/runtime/base/filenames.h"
#include "platform/kit/base/ending.h"
#include "platform/kit/files/bytesource.h"
#include "platform/kit/files/names.h"

namespace zolm::dm {

namespace {

// Nine significant digits give every single-precision value back exactly.
constexpr const char* kExactNumber = "E16.9";
// The print format of a number whose source gives none that fits: F8.2.
constexpr std::int32_t kPlainPrint = 82;

// The outside file's variables and cases as the portable-file writer takes
// them.
class ForeignSource : public convert::PortSource {
public:
    ForeignSource(kit::ByteSource& src, bool sas, std::vector<std::string>& notes, std::vector<std::string>& labels)
        : src_(src), sas_(sas), notes_(notes), labels_(labels) {}

    std::optional<std::string> label() const override {
        // The data set's label is the file's own: an SPSS portable file has
        // none, and a SAS data set may leave it blank. Never the date and
        // time of the reading.
        if (!sas_ || !sas_reader_) return std::string();
        return sas_reader_->label();
    }

    int describe(std::vector<convert::PortColumn>& cols, std::vector<std::string>& names,
                 std::string& message) override {
        cols.clear();
        names.clear();
        if (!start(message)) return -1;
        note_set_aside();
        labels_.clear();
        if (sas_) {
            for (const auto& v : sas_reader_->variables()) {
                names.push_back(v.name);
                labels_.push_back(v.label);
                cols.push_back(column(v.type == 2, kPlainPrint));
                if (v.type == 2) cols.back().print = -10 * std::clamp(v.length, 1, 4);
            }
            // The print format of a number: the F field its values need,
            // measured over the file (the data are read again afterwards).
            std::vector<convert::PortColumn> measured(cols.size());
            std::vector<convert::PortCell> cells;
            kit::Result<bool> got = false;
            while ((got = next_raw(cells)) && *got)
                for (std::size_t i = 0; i < cells.size() && i < cols.size(); ++i)
                    convert::measure_cell(measured[i], cells[i]);
            if (!got) {
                message = got.message();
                return -1;
            }
            for (std::size_t i = 0; i < cols.size(); ++i)
                if (!cols[i].is_text() && measured[i].descriptor.starts_with("F") && measured[i].descriptor != "F1.0")
                    cols[i].print = measured[i].format_code();
            return start(message) ? 1 : -1;
        }
        for (const auto& v : spss_reader_->variables()) {
            names.push_back(v.given_name);
            labels_.push_back(v.label);
            if (v.is_string()) {
                cols.push_back(column(true, -10 * std::clamp(std::max(v.print_width, v.width), 1, 4)));
                continue;
            }
            // The print format as far as the package's items hold it: a
            // width of 1 to 99 and up to 9 decimals.
            const std::int32_t w = std::clamp(v.print_width, 1, 99);
            const std::int32_t d = std::clamp(v.print_decimals, 0, 9);
            cols.push_back(column(false, d < w ? 10 * w + d : kPlainPrint));
        }
        return 1;
    }

    kit::Result<bool> next_case(std::vector<convert::PortCell>& cells) override {
        // A run told to stop (an interrupt) stops before the next case.
        kit::end_if_signalled();
        const kit::Result<bool> got = next_raw(cells, true);
        if (got && *got) {
            ++row_;
            note_narrowed(cells);
        }
        if (got && !*got) {
            note_lost_characters();
            note_specials();
            if (narrowed_.count > 0) notes_.push_back(narrowed_.note());
        }
        return got;
    }

private:
    // A number that the package's single precision does not give back as
    // it was (a double of SAS or SPSS with more digits).
    void note_narrowed(const std::vector<convert::PortCell>& cells) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const double v = cells[i].number;
            if (cells[i].kind != convert::PortCell::Kind::number || convert::kept_in_single(v)) continue;
            // Values beyond single precision, and those the package reads as
            // its missing code, are noted by the writer.
            if (std::fabs(v) > std::numeric_limits<float>::max() ||
                std::fabs(static_cast<float>(v)) >= convert::kPackageMissing ||
                convert::NearMissingValues::near(v, convert::kPackageMissing) ||
                std::fabs(v) < std::numeric_limits<float>::min())
                continue;
            narrowed_.add(sas_ ? sas_reader_->variables()[i].name : spss_reader_->variables()[i].name, v, row_);
        }
    }

    // SAS's special missing values: ".H" and ".L" are the package's codes
    // above the maximum and below the minimum; the others have no code of
    // their own and are read as the missing value.
    void note_specials() {
        std::vector<std::string> mapped, unmapped;
        std::string letters;
        for (std::size_t i = 0; i < specials_.size(); ++i) {
            bool other = false, code = false;
            for (const char c : specials_[i]) {
                const bool maps = c == convert::kSasAbove || c == convert::kSasBelow;
                code = code || maps;
                other = other || !maps;
                if (!maps && letters.find(c) == std::string::npos) letters += c;
            }
            if (code) mapped.push_back(sas_reader_->variables()[i].name);
            if (other) unmapped.push_back(sas_reader_->variables()[i].name);
        }
        std::sort(letters.begin(), letters.end());
        std::string shown;
        for (const char c : letters) shown += std::string(shown.empty() ? "" : ", ") + "." + c;
        if (!mapped.empty())
            notes_.push_back("THE SPECIAL MISSING VALUES .H AND .L OF " + listed_names(mapped) +
                             " ARE READ AS THE PACKAGE'S CODES ABOVE THE MAXIMUM (.H) AND BELOW THE MINIMUM (.L).");
        const bool one = letters.size() == 1;
        if (!unmapped.empty())
            notes_.push_back(std::string(one ? "THE SPECIAL MISSING VALUE " : "THE SPECIAL MISSING VALUES ") + shown +
                             " OF " + listed_names(unmapped) + (one ? " IS" : " ARE") +
                             " READ AS THE PACKAGE'S MISSING VALUE: THE PACKAGE HAS NO CODE OF ITS OWN FOR " +
                             (one ? "IT." : "THEM."));
    }

    // One note for the texts that held characters the package's set lacks.
    void note_lost_characters() {
        std::vector<std::string> lost;
        if (sas_) {
            for (const auto& v : sas_reader_->variables())
                if (v.lost_characters > 0) lost.push_back(v.name);
        } else {
            for (const auto& v : spss_reader_->variables())
                if (v.lost_characters > 0) lost.push_back(v.name);
        }
        if (!lost.empty())
            notes_.push_back("THE TEXTS OF " + listed_names(lost) +
                             " HOLD CHARACTERS THAT THE PACKAGE'S CHARACTER SET LACKS: EACH IS READ AS \"?\".");
    }

    // One note for the data set on what its file gives that the package
    // does not keep: SPSS's own missing values and value labels, and texts
    // longer than the package's 4 characters. A value label names a value;
    // the package's category names name the groups of its GROUP
    // paragraph's codes, and a file's labels do not become them.
    void note_set_aside() {
        std::vector<std::string> own_missing, long_texts, value_labels;
        if (sas_) {
            for (const auto& v : sas_reader_->variables())
                if (v.type == 2 && v.length > 4) long_texts.push_back(v.name);
        } else {
            for (const auto& v : spss_reader_->variables()) {
                if (v.user_missing) own_missing.push_back(v.name);
                if (v.value_labels > 0) value_labels.push_back(v.name);
                if (v.is_string() && v.width > 4) long_texts.push_back(v.name);
            }
        }
        if (!own_missing.empty())
            notes_.push_back("THE MISSING VALUES THE FILE GIVES " + listed_names(own_missing) +
                             " ARE READ AS ORDINARY VALUES: ONLY THE SYSTEM-MISSING VALUE IS MISSING.");
        if (!long_texts.empty())
            notes_.push_back("THE TEXTS OF " + listed_names(long_texts) +
                             " ARE LONGER THAN 4 CHARACTERS: THEIR FIRST 4 ARE KEPT.");
        if (!value_labels.empty())
            notes_.push_back("THE VALUE LABELS OF " + listed_names(value_labels) +
                             " ARE NOT KEPT: THE PACKAGE'S CATEGORY NAMES COME ONLY FROM ITS GROUP PARAGRAPH.");
    }

    static convert::PortColumn column(bool text, std::int32_t print) {
        convert::PortColumn c;
        c.descriptor = text ? "A4" : kExactNumber;
        c.width = text ? 4 : 16;
        c.print = print;
        return c;
    }

    // Opens the file's reader afresh at its first case.
    bool start(std::string& message) {
        src_.seek(0);
        if (sas_) {
            sas_reader_ = std::make_unique<convert::SasTransportReader>(src_);
            std::int32_t n = 0;
            if (sas_reader_->is_SASFile(n) == 1 && sas_reader_->SASgetFileInfo()) return true;
            message =
                !sas_reader_->message().empty() ? sas_reader_->message() : "* The file is not a SAS transport file.";
            return false;
        }
        spss_reader_ = std::make_unique<convert::SpssPortReader>(src_);
        if (spss_reader_->is_SPSSFile() == 1 && spss_reader_->SPSSgetFileInfo()) return true;
        message =
            !spss_reader_->message().empty() ? spss_reader_->message() : "* The file is not SPSS portfile format.";
        return false;
    }

    // The next case's cells; track: the special missing values are noted
    // (the pass that writes the cases, not the one that measures them).
    kit::Result<bool> next_raw(std::vector<convert::PortCell>& cells, bool track = false) {
        if (sas_) {
            std::vector<convert::SasValue> values;
            const int r = sas_reader_->next_observation(values);
            if (r < 0) return kit::Status::failure(sas_reader_->message());
            if (r != 1) return false;
            if (track) {
                specials_.resize(values.size());
                for (std::size_t i = 0; i < values.size(); ++i)
                    if (values[i].special != 0) specials_[i].insert(values[i].special);
            }
            convert::sas_cells(sas_reader_->variables(), values, cells);
            return true;
        }
        std::vector<convert::SpssValue> values;
        const int r = spss_reader_->next_case(values);
        if (r < 0) return kit::Status::failure(spss_reader_->message());
        if (r != 1) return false;
        convert::spss_cells(spss_reader_->variables(), values, cells);
        return true;
    }

    kit::ByteSource& src_;
    bool sas_;
    std::vector<std::string>& notes_;
    std::vector<std::string>& labels_;
    std::unique_ptr<convert::SasTransportReader> sas_reader_;
    std::unique_ptr<convert::SpssPortReader> spss_reader_;
    std::int64_t row_ = 0;
    std::vector<std::set<char>> specials_;
    NarrowedValues narrowed_;
};

}  // namespace

ForeignRead foreign_to_portable(const Command& c, const std::string& temp) {
    ForeignRead out;
    const auto path = kit::resolve_name(c.file);
    std::unique_ptr<kit::FdSource> src = path ? kit::open_read_source(*path) : nullptr;
    if (!src) {
        out.message = "INPUT FILE " + shown_name(c.file) + " CANNOT BE OPENED: IT MAY NOT EXIST.";
        return out;
    }
    ForeignSource source(*src, c.kind == FileKind::sas, out.notes, out.labels);
    const std::time_t t = std::time(nullptr);
    std::tm now{};
    std::string message;
    if (convert::WritePortFile(source, temp, "DATA", message, localtime_r(&t, &now), nullptr, &out.notes) != 1)
        out.message = "INPUT FILE " + shown_name(c.file) + ": " + message;
    return out;
}

}  // namespace zolm::dm
