// A SAS transport file as a source of the portable-file writer: a first
// pass over the observations measures the columns as for a table (names
// from the variables), a second gives the cases.
#pragma once

#include <memory>

#include "convert/portwrite/portwrite.h"
#include "convert/sasxport/sasxport.h"

namespace zolm::convert {

class SasSource : public PortSource {
public:
    explicit SasSource(kit::ByteSource& source) : src_(source) {}
    int describe(std::vector<PortColumn>& cols, std::vector<std::string>& names, std::string& message) override;
    kit::Result<bool> next_case(std::vector<PortCell>& cells) override;

private:
    // Opens the file and reads its descriptors.
    kit::Status start();

    kit::ByteSource& src_;
    std::unique_ptr<SasTransportReader> reader_;
    std::vector<SasValue> values_;
};

}  // namespace zolm::convert
