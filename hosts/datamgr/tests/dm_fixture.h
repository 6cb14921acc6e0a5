// A fresh workspace holding the store's five arrays, for the store's tests.
#pragma once

#include "flib/runtime/base/memory.h"
#include "flib/runtime/base/workspace.h"
#include "hosts/datamgr/dmstore.h"

namespace zolm::dm {

inline void start_store() { workspace_startup(false, kWorkspaceWords, kStoreTags, kStoreTypes); }

// A work file whose row length is given (default: its first type's).
inline std::int32_t add_file(std::string_view name, const std::vector<RecordType>& types, std::int32_t cases,
                             std::int32_t rowlen = -1) {
    const std::int32_t f = add_work_file(name, types, cases);
    if (rowlen >= 0) set_value(f, 0, 5, rowlen);
    return f;
}

}  // namespace zolm::dm
