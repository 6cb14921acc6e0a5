#include "dataentry/store/kikept.h"

#include "platform/kit/files/workfile.h"

namespace zolm::ki {

kit::Status keep_copy(const std::string& from, const std::string& to) { return kit::copy_to_own_file(from, to); }

}  // namespace zolm::ki
