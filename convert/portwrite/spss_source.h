// The SPSS portable file as a source of the portable-file writer: the
// columns' descriptors come from the variables' print formats (a string
// A with at most 4 characters, a number F with its print width and
// decimals), the names from the variables, the category names from the
// value labels, the cases from the data.
#pragma once

#include "convert/portwrite/portwrite.h"
#include "convert/spssport/spssport.h"

namespace zolm::convert {

class SpssSource : public PortSource {
public:
    explicit SpssSource(kit::ByteSource& source) : reader_(source) {}
    int describe(std::vector<PortColumn>& cols, std::vector<std::string>& names, std::string& message) override;
    kit::Result<bool> next_case(std::vector<PortCell>& cells) override;

private:
    SpssPortReader reader_;
    std::vector<SpssValue> values_;
};

}  // namespace zolm::convert
