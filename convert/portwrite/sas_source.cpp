/*
 * Feeds a SAS transport file to the portable-file writer in two passes. describe opens the file
 * through start, reads every observation to measure each column and takes the names from the
 * variables. It then calls start again, and next_case hands out the observations as cells from the
 * beginning. describe must run first: next_case uses the reader and values buffer that it sets up.
 */
#include "convert/portwrite/sas_source.h"

namespace zolm::convert {

kit::Status SasSource::start() {
    reader_ = std::make_unique<SasTransportReader>(src_);
    std::int32_t nvars = 0;
    // A new reader replaces any earlier one, which the second call relies on after the first pass
    // has used up the observations.
    const int r = reader_->is_SASFile(nvars);
    // The file counts as SAS only when the check gives 1 and its descriptors are read; otherwise
    // the reader's own message is preferred to the generic one.
    if (r == 1 && reader_->SASgetFileInfo()) return kit::Status::success();
    return kit::Status::failure(!reader_->message().empty() ? reader_->message()
                                                            : "* The file is not a SAS transport file.");
}

int SasSource::describe(std::vector<PortColumn>& cols, std::vector<std::string>& names, std::string& message) {
    if (kit::Status s = start(); !s) {
        message = s.message;
        return -1;
    }
    const auto& vars = reader_->variables();
    cols.assign(vars.size(), PortColumn{});
    names.clear();
    for (const auto& v : vars) names.push_back(v.name);
    std::vector<PortCell> cells;
    std::int64_t n = 0;
    int r = 0;
    // A result of 1 is an observation, a negative one is a read error, and anything else ends the
    // pass.
    while ((r = reader_->next_observation(values_)) == 1) {
        ++n;
        sas_cells(reader_->variables(), values_, cells);
        for (std::size_t i = 0; i < cells.size(); ++i) measure_cell(cols[i], cells[i]);
    }
    if (r < 0) {
        message = reader_->message();
        return -1;
    }
    if (n == 0) {
        message = "Error: Import file exist but is empty.";
        return -6;
    }
    // The cases are read again from the first observation.
    const kit::Status s = start();
    if (!s) message = s.message;
    return s ? 1 : -1;
}

kit::Result<bool> SasSource::next_case(std::vector<PortCell>& cells) {
    // Before describe there is no reader, so no cases are given.
    const int r = reader_ ? reader_->next_observation(values_) : 0;
    if (r < 0) return kit::Status::failure(reader_->message());
    if (r != 1) return false;
    sas_cells(reader_->variables(), values_, cells);
    return true;
}

}  // namespace zolm::convert
