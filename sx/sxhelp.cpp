#include "sx/sxhelp.h"

#include <string>

#include "sx/sxtext.h"

namespace zolm {

// Until the help file joins the package the request is answered on the
// message line.
void SXHELP(int mode, std::string_view key, std::string_view subkey) {
    SXERR("Help for " + std::string(key) + " " + std::string(subkey) + " is not available");
}

}  // namespace zolm
