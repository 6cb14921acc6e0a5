// Workspace set-up shared by the workspace and dump tests.
#pragma once

#include <array>
#include <vector>

#include "flib/runtime/base/memory.h"
#include "flib/runtime/base/workspace.h"

namespace zolm::test {

// A fresh workspace with program arrays P001..P00n of the given types.
inline void fresh_workspace(const std::vector<std::int32_t>& types) {
    std::vector<Tag> tags;
    for (std::size_t k = 0; k < types.size(); ++k) {
        tags.push_back(Tag{'P', static_cast<char>('0' + (k + 1) / 100), static_cast<char>('0' + (k + 1) / 10 % 10),
                           static_cast<char>('0' + (k + 1) % 10)});
    }
    workspace_startup(false, kWorkspaceWords, tags, types);
}

}  // namespace zolm::test
