/*
 * Feeds an SPSS portable file to the portable-file writer in one pass. describe checks the file,
 * reads its descriptors and builds each column from its variable's print format, without measuring
 * any cells. next_case then converts each case through spss_cells. Both methods share the reader
 * and the values buffer, so describe must succeed first.
 */
#include "convert/portwrite/spss_source.h"

#include <algorithm>

namespace zolm::convert {

int SpssSource::describe(std::vector<PortColumn>& cols, std::vector<std::string>& names, std::string& message) {
    // Cleared because columns and names are appended one per variable below.
    cols.clear();
    names.clear();
    if (reader_.is_SPSSFile() != 1) {
        message = reader_.message().empty() ? "* The file is not SPSS portfile format." : reader_.message();
        return -1;
    }
    if (!reader_.SPSSgetFileInfo()) {
        message = reader_.message();
        return -1;
    }
    for (const SpssVariable& v : reader_.variables()) {
        PortColumn c;
        if (v.is_string()) {
            // The wider of print and stored width, capped at 4: a width of 10 gives A4, a width of
            // 2 gives A2.
            c.width = std::min(std::max(v.print_width, v.width), 4);
            c.descriptor = "A" + std::to_string(c.width);
        } else {
            // A print format that no F field can follow is refused.
            if (v.print_width < 1 || v.print_width > kPortNumberWidth || v.print_decimals > 9 ||
                v.print_decimals >= v.print_width) {
                // For example F3.3 fails because its decimals fill the whole width, and F12.10
                // fails on more than 9 decimals.
                message = "* Error: the print format " + std::to_string(v.print_width) + "." +
                          std::to_string(v.print_decimals) + " of " + v.name +
                          " cannot be written to the portable file.";
                return -1;
            }
            // A print format of 8.2 gives width 8 and descriptor F8.2.
            c.width = v.print_width;
            c.descriptor = "F" + std::to_string(v.print_width) + "." + std::to_string(v.print_decimals);
        }
        cols.push_back(c);
        names.push_back(v.given_name);
    }
    return 1;
}

kit::Result<bool> SpssSource::next_case(std::vector<PortCell>& cells) {
    // A result of 1 is a case, a negative one a read error, and anything else the end of the data.
    const int r = reader_.next_case(values_);
    if (r < 0) return kit::Status::failure(reader_.message());
    if (r != 1) return false;
    spss_cells(reader_.variables(), values_, cells);
    return true;
}

}  // namespace zolm::convert
