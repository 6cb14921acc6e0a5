// Reading the records of a data set on a save file or portable file for
// the search (SFTINQ) and the directory (SFTOFC): every count and length
// is checked against what the record (or the file) holds before use.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "flib/casedata/sf_portread.h"
#include "flib/instructions/records.h"

namespace zolm::sf {

// Why a read stopped.
enum class Fail { none, end, bad, not_save, too_many, same_file };

// The description of the data set found.
struct Found {
    std::int32_t kind = 0, nv = 0, l1 = 0, l2 = 0, fwords = 0, cpw = 4;
    Name8 code{}, content{};
    std::array<char, 40> label{};
    std::int32_t k = 0;
    std::vector<std::int32_t> pos;
    std::vector<Name8> names;
    std::int32_t nvals = 0, ngv = 0;
    std::vector<std::int32_t> lval, lnam;
    std::vector<float> vals;
    std::vector<Name8> nams;
    bool has_formats = false;
    std::vector<std::int32_t> formats;
    std::string form;
};

class Reader {
public:
    Reader(std::int32_t unit, bool binary, std::int32_t capacity);

    // The data sets' headers until one matches the input CODE, CONTENT and
    // LABEL; weight is lowered by each score. True when one matched.
    bool search(std::int32_t& weight, Found& f);
    // The next header (binary: the record after a -1 record); end_of_file
    // when it is the end-of-file record.
    bool header(Found& f, bool& end_of_file);
    // The name record (no capacity check).
    bool name_record(Found& f);
    // The rest of the description after the name record: the capacity
    // check, grouping information, additional information and the data
    // format text of a portable file.
    bool describe(Found& f);
    bool grouping(Found& f, bool check_kind);
    bool additional(Found& f, bool keep);
    // The data format text of a portable file (Found::fwords words).
    bool format_text(Found& f);
    // One binary record into sfwork().in.
    bool record();
    Fail fail = Fail::none;

private:
    bool lost(int st);
    bool not_save() {
        fail = Fail::not_save;
        return false;
    }

    std::int32_t unit_;
    bool binary_;
    std::int32_t cap_;
    PortLines lines_;
    std::vector<std::uint8_t>& rec_;
};

}  // namespace zolm::sf
