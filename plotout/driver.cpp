// The driver start of devout and penout.
#include "plotout/driver.h"

namespace zolm::plotout {

// Fewer than three arguments is an error: an empty list writes the usage line alone, while one or
// two arguments add the count message first.
bool StartWithDriver(const std::vector<std::string>& args, const char* usage, DriverImage& driver, std::ostream& err) {
    if (args.size() < 3) {
        if (!args.empty()) err << "Invalid number of parameters.\n";
        err << usage << '\n';
        return false;
    }
    // A negative result is a failure: kDriverMissing reads as "Cannot find", any other as "Cannot
    // load".
    const int kind = LoadDriver(args[1], driver);
    if (kind >= 0) return true;
    err << "ERROR: " << (kind == kDriverMissing ? "Cannot find" : "Cannot load") << " device driver \"" << args[1]
        << "\"\n";
    return false;
}

}  // namespace zolm::plotout
