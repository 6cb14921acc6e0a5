#include "flib/casedata/datastep/datastep_readers.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "flib/casedata/datastep/xreads.h"
#include "flib/casedata/files/record_channel.h"
#include "flib/casedata/records/formrc.h"
#include "flib/casedata/records/formrc_ahead.h"
#include "flib/casedata/records/formrc_table.h"
#include "flib/casedata/records/formst.h"
#include "flib/casedata/records/freerc.h"
#include "flib/casedata/records/freerc_ahead.h"
#include "flib/casedata/records/lreadd.h"
#include "flib/casedata/savefile/sfread.h"
#include "flib/instructions/paragraphs/probch.h"
#include "flib/instructions/paragraphs/problem_code.h"
#include "flib/instructions/paragraphs/sfstat.h"
#include "flib/instructions/reader/records.h"
#include "flib/runtime/base/filenames.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/run/flunit.h"
#include "platform/kit/base/cp437.h"
#include "platform/units/iostat.h"
#include "platform/units/read_ahead.h"
#include "platform/units/units.h"

namespace zolm {

namespace {

// The most variables whose values a record read ahead keeps for the
// transformations evaluated there.
constexpr std::int32_t kMostTargets = 256;

using cases::CaseStatus;

// What the problem reads, for the reader's messages.
std::string source_name() {
    const std::string& name = probch().input_file;
    return name.empty() ? std::string("the data in the instructions") : shown_name(name);
}

// The part the three readers share: the record areas and the description
// taken at open(), the case count and the status.
class DataStepReader : public cases::CaseReader {
public:
    bool open() override {
        const auto& pr = problm();
        auto& st = caserd();
        const std::int32_t reclen = std::max(pr.reclen, 1);
        st.words_per_record = (reclen + 7) / 8;
        const auto chars = static_cast<std::size_t>(std::max(st.words_per_record, 1)) * 8;
        st.rec.assign(chars, ' ');
        st.mark.assign(chars, ' ');
        st.ints = ws::ints(ws::INTS);
        st.forq = ws::ints(ws::FORQ);
        st.vnam = ws::names(ws::VNAM);
        st.suse = ws::ints(ws::SUSE);
        st.pending_unit = 0;
        st.long_record_reported = false;
        start_formst();
        formst().record_words = st.words_per_record;
        describe_problem();
        file_ = source_name();
        status_ = {};
        cases_ = 0;
        open_ = true;
        return true;
    }
    const cases::DataSet& describe() const override { return set_; }
    CaseStatus next(std::span<float> x, float& w) override {
        if (!open_) return CaseStatus::end;
        const CaseStatus s = read_case(x, w, cases_ + 1);
        if (s == CaseStatus::read || s == CaseStatus::read_with_errors || s == CaseStatus::rejected) ++cases_;
        return s;
    }
    void close() override { open_ = false; }
    const kit::ReadStatus& status() const override { return status_; }

protected:
    // Reads case caseno; the status of next().
    virtual CaseStatus read_case(std::span<float> x, float& w, std::int32_t caseno) = 0;
    // The data set's kind: 1 for raw data.
    virtual std::int32_t kind() const { return 1; }

    CaseStatus fail(int kind, std::int32_t caseno, const std::string& what) {
        status_.ok = false;
        status_.kind = kind;
        status_.message = file_ + ": case " + std::to_string(caseno) + ": " + what;
        return CaseStatus::failed;
    }

private:
    // The problem's input variables: their names, the INPUT paragraph's
    // CODE, CONTENT and LABEL, the label variables and the print codes.
    void describe_problem() {
        const auto& pr = problm();
        const auto& ch = probch();
        const auto& st = caserd();
        set_ = {};
        set_.code = ch.input_code;
        set_.content = ch.input_content;
        set_.label = ch.input_label;
        const auto n = static_cast<std::size_t>(std::max(pr.ninput, 0));
        for (std::size_t i = 0; i < n; ++i) {
            set_.numbers.push_back(static_cast<std::int32_t>(i + 1));
            set_.names.push_back(i < st.vnam.size() ? st.vnam[i] : name8(""));
        }
        set_.label1 = pr.label[0];
        set_.label2 = pr.label[1];
        if (n > 0 && st.ints.size() >= n)
            set_.formats.assign(st.ints.begin(), st.ints.begin() + static_cast<std::ptrdiff_t>(n));
        set_.kind = kind() == 1 || set_.formats.empty() ? 1 : 3;
    }

    cases::DataSet set_;
    kit::ReadStatus status_;
    std::string file_;
    std::int32_t cases_ = 0;
    bool open_ = false;
};

// Raw data: the record readers' status as the case's.
class RawDataReader : public DataStepReader {
public:
    bool open() override {
        // The run's records, where they lie for the whole run.
        pr_ = &problm();
        u_ = &pcunits();
        st_ = &caserd();
        fs_ = &formst();
        return DataStepReader::open();
    }

protected:
    PROBLM* pr_ = nullptr;
    PCUNITS* u_ = nullptr;
    CASERD* st_ = nullptr;
    FORMST* fs_ = nullptr;

    // One case by the record reader; stat its status (ReaderStatus).
    virtual void read_record(std::span<float> x, std::int32_t caseno, PROBLM& pr, PCUNITS& u, CASERD& st,
                             std::int32_t& stat) = 0;

    CaseStatus read_case(std::span<float> x, float& w, std::int32_t caseno) override {
        w = 1.0f;
        std::int32_t stat = 0;
        read_record(x, caseno, *pr_, *u_, *st_, stat);
        switch (stat) {
            case kCaseRead:
                return CaseStatus::read;
            case kCaseWithErrors:
                return CaseStatus::read_with_errors;
            case kEndOfFile:
                return CaseStatus::end;
            case kReadFailure:
                return fail(kReadFailure, caseno, "a record could not be read");
            case kDataEnded:
                return CaseStatus::ended;
            default:
                return CaseStatus::rejected;
        }
    }
};

// Cases read by the compiled input format. The data lines of a portable
// file end with the file: a case with a number field past the end of its
// line was cut there, and is refused, whichever line it is and whether
// or not the last line has its line end; a text field's columns past the
// end are its trimmed blanks. Read by the FORMAT the file holds, which
// wrote every character of its lines, a case with a line that holds more
// than the FORMAT reads from it is refused as the data manager refuses it.
class FormattedReader final : public RawDataReader {
public:
    bool open() override {
        RawDataReader::open();
        const auto& pr = problm();
        portable_ = sfstat().input_kind == 2;
        formst().portable = portable_;
        formst().own_lines = portable_ && sfstat().file_format;
        if (portable_) {
            const std::string name = run_units().file_name(pr.input_unit);
            cases::file_ends_inside_line(name, size_);
            data_end_ = cases::blank_lines_start(name);
        }
        read_ahead();
        return true;
    }
    void close() override {
        if (ahead_unit_ > 0) run_units().stop_read_ahead(ahead_unit_);
        ahead_unit_ = 0;
        formst().ahead.reset();
        RawDataReader::close();
    }
    ~FormattedReader() override {
        if (ahead_unit_ > 0) run_units().stop_read_ahead(ahead_unit_);
    }

private:
    CaseStatus read_case(std::span<float> x, float& w, std::int32_t caseno) override {
        const std::int32_t unit = pr_->input_unit;
        std::int64_t before = -1;
        if (portable_) run_units().position(unit, before);
        // Lines of blanks after the last case (an editor's last line end)
        // end the data; they are no case cut short.
        if (portable_ && before >= data_end_ && data_end_ < size_) return CaseStatus::end;
        fs_->cut = false;
        fs_->overrun = {};
        const CaseStatus s = RawDataReader::read_case(x, w, caseno);
        if (!portable_) return s;
        // The case was cut short: inside a line, or after some of its
        // lines (the data end where the file still held bytes). A line
        // cut before the one that holds too much is what ended the case.
        const auto& overrun = formst().overrun;
        const bool read = s == CaseStatus::read || s == CaseStatus::read_with_errors || s == CaseStatus::rejected;
        if ((read || overrun.line > 0) && formst().cut) {
            // A line cut short where the file goes on is no end of the
            // file.
            std::int64_t now = -1;
            run_units().position(unit, now);
            if (now >= 0 && now < data_end_) input_line_cut(unit, caseno);
            input_cut_short(unit, true, caseno - 1);
        }
        if (overrun.line > 0) input_case_overrun(unit, caseno, {overrun.line, overrun.reach, overrun.last});
        if ((s == CaseStatus::end || s == CaseStatus::ended) && before >= 0 && before < data_end_)
            input_cut_short(unit, true, caseno - 1);
        return s;
    }
    void read_record(std::span<float> x, std::int32_t caseno, PROBLM& pr, PCUNITS& u, CASERD& st,
                     std::int32_t& stat) override {
        // The compiled format ends with spare words: its own words are all
        // the reader follows. The arguments go gathered, as FORMRC gathers
        // them, in a record kept from case to case: the words that answer
        // back are bound once, the values taken afresh for every case.
        if (!args_) {
            args_.emplace(readers::FormrcArgs{x,
                                              stat_,
                                              0,
                                              st.rec,
                                              st.mark,
                                              0,
                                              st.vnam,
                                              st.forq,
                                              false,
                                              0,
                                              pr.input_unit,
                                              0,
                                              0,
                                              pr.format_cases,
                                              0,
                                              0,
                                              pr.column,
                                              pr.error_count,
                                              0,
                                              0,
                                              0,
                                              0,
                                              0,
                                              u.page_lines(),
                                              st.pending_unit,
                                              {},
                                              0,
                                              0,
                                              false,
                                              {}});
            // The input type and the field rules hold for the problem's
            // data: taken once, at its first case.
            const std::string type = input_type();
            std::memcpy(type_, type.data(), std::min(type.size(), sizeof type_));
            rules_ = readers::FieldRules{pr.mchar, pr.blank, pr.blank_mode, pcmiss().word[0], pcmiss().word[1]};
        }
        readers::FormrcArgs& a = *args_;
        a.x = x;
        a.caseno = caseno;
        a.rec = st.rec;
        a.mark = st.mark;
        a.nw = std::max(st.words_per_record, 1);
        a.vnam = st.vnam;
        a.forq = st.forq;
        a.qinter = probop().qinter;
        a.nv = pr.ninput;
        a.label1 = pr.label[0];
        a.label2 = pr.label[1];
        a.cases_per_pass = std::max(pr.mult, 1);
        a.reclen = pr.reclen;
        a.max_errors = pr.errlim;
        a.instruction_unit = u[5];
        a.listing_unit = u[6];
        a.line_size = u[7];
        a.page_length = u[14];
        a.type_word = std::string_view(type_, sizeof type_);
        a.detail = u[19];
        a.timing = pr.timing;
        a.rules = rules_;
        stat_ = stat;
        FORMRC(a);
        stat = stat_;
    }

    // A data file of its own (not the instructions, not the keyboard, not
    // a portable file's lines, which the walk positions itself) is read
    // ahead, the fields of its usual record converted there.
    void read_ahead() {
        const auto& pr = problm();
        const auto& st = caserd();
        if (portable_ || pr.input_unit <= 0 || pr.input_unit == pcunits().instruction_unit() || st.pending_unit != 0 ||
            keyboard_data(pr.input_unit))
            return;
        const readers::FieldRules rules{pr.mchar, pr.blank, pr.blank_mode, pcmiss().word[0], pcmiss().word[1]};
        // Room for the values of the variables the problem's
        // transformations set, when it has any: they may be evaluated there,
        // though never on a single core, where the case evaluates them.
        const auto& tb = tranbk();
        const bool transformed = !tb.entry.empty() && tb.entry[0].ncode > 0 && units::usable_cores() >= 2;
        const std::int32_t nx = std::max(pr.ncasev, pr.ntotal);
        const std::size_t room = transformed ? 4 * static_cast<std::size_t>(std::clamp(nx, 0, kMostTargets)) : 0;
        formst().ahead =
            readers::start_fields_ahead(pr.input_unit, st.forq, pr.ninput, std::max(st.words_per_record, 1), rules,
                                        readers::kLeastAheadBytes, 0, room);
        if (formst().ahead) ahead_unit_ = pr.input_unit;
    }

    // FORMRC's arguments (bound to this reader's status word and the
    // run's records) and the input type they show.
    std::optional<readers::FormrcArgs> args_;
    std::int32_t stat_ = 0;
    char type_[4] = {};
    readers::FieldRules rules_{};
    bool portable_ = false;
    std::int64_t size_ = 0;
    // Where the lines of blanks that end the file start (size_ when none).
    std::int64_t data_end_ = 0;
    std::int32_t ahead_unit_ = 0;
};

// The lines of a binary data file read ahead: each turned into the PC
// set on the reading thread.
class PcLines final : public units::LineWork {
public:
    std::size_t extra_size() const override { return 0; }
    std::size_t prepare(char* line, std::size_t size, std::byte*) const override {
        return kit::utf8_to_pc_in_place(line, size);
    }
};

// Cases in free format or as binary records.
class FreeReader final : public RawDataReader {
public:
    bool open() override {
        RawDataReader::open();
        // A data file of its own is read on threads: its plain lines are
        // scanned there (records/freerc_ahead.h).
        const auto& pr = problm();
        if (pr.input_unit > 0 && pr.input_unit != pcunits().instruction_unit() && caserd().pending_unit == 0 &&
            !keyboard_data(pr.input_unit)) {
            if (pr.input_kind != kFreeBinary) {
                ahead_ = readers::start_free_ahead(pr.input_unit, pr.ninput, pr.mchar, readers::kLeastAheadBytes);
                if (ahead_) ahead_unit_ = pr.input_unit;
            } else if (run_units().start_read_ahead(pr.input_unit, std::make_shared<const PcLines>(),
                                                    readers::kLeastAheadBytes, 1)) {
                ahead_unit_ = pr.input_unit;
            }
        }
        return true;
    }
    void close() override {
        if (ahead_unit_ > 0) run_units().stop_read_ahead(ahead_unit_);
        ahead_unit_ = 0;
        ahead_.reset();
        RawDataReader::close();
    }
    ~FreeReader() override {
        if (ahead_unit_ > 0) run_units().stop_read_ahead(ahead_unit_);
    }

private:
    void read_record(std::span<float> x, std::int32_t caseno, PROBLM& pr, PCUNITS& u, CASERD& st,
                     std::int32_t& stat) override {
        FREERC(x, stat, caseno, st.rec, st.mark, std::max(st.words_per_record, 1), pr.ninput, pr.input_unit,
               pr.label[0], pr.label[1], pr.input_kind, pr.format_cases, pr.reclen, pr.column, pr.error_count,
               pr.errlim, pr.mchar, pcmiss().word[0], u[2], u[5], u[6], u[7], st.pending_unit, u[28], probop().qinter,
               pr.ntotal, st.tind, st.ints, pr.timing, &st.long_record_reported, ahead_.get());
    }

    std::int32_t ahead_unit_ = 0;
    std::shared_ptr<const readers::FreeLinesAhead> ahead_;
};

// Cases of the data set found on a save file or portable file, with their
// weights.
class SaveFileReader final : public DataStepReader {
    std::int32_t kind() const override { return 3; }

    CaseStatus read_case(std::span<float> x, float& w, std::int32_t caseno) override {
        // SFDINP: -1 the end, below -1 nothing can be read, 0 or more a case.
        std::int32_t status = 0;
        SFDINP(w, x, x, caserd().suse, status, sfstat().read_nvars);
        if (status == -1) return CaseStatus::end;
        if (status < -1)
            return fail(status, caseno,
                        "no data set can be read (none was found, or the input and output files are the same)");
        return CaseStatus::read;
    }
};

}  // namespace

std::unique_ptr<cases::CaseReader> make_datastep_reader(std::int32_t input_kind) {
    if (input_kind < 2) return std::make_unique<SaveFileReader>();
    if (input_kind == 2) return std::make_unique<FormattedReader>();
    return std::make_unique<FreeReader>();
}

}  // namespace zolm
