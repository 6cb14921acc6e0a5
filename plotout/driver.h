// Device driver files as devout and penout take them: the kit's driver
// images (platform/gkit/driver.h) and the start the two programs share.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/gkit/driver.h"

namespace zolm::plotout {

using gkit::DriverImage;
using gkit::kDriverBad;
using gkit::kDriverMaxSize;
using gkit::kDriverMinHeader;
using gkit::kDriverMissing;
using gkit::kPenTableSize;
using gkit::LoadDriver;
using gkit::MakeDriverImage;

// The start shared by devout and penout (PlotFile DriverFile Output): checks
// the argument count and loads the driver the second argument names; on a
// failure writes the program's message (usage is its usage line) to err and
// returns false.
bool StartWithDriver(const std::vector<std::string>& args, const char* usage, DriverImage& driver, std::ostream& err);

}  // namespace zolm::plotout
