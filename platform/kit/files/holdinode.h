// The kit's own side of a hold (workfile.h, holders.h): the lock a
// WorkLock takes on the file's own inode, so that the file is seen as held
// under any name, and the inodes this program holds, which are never
// counted as another program's.
#pragma once

#include <string>
#include <vector>

namespace zolm::kit::detail {

// Opens the regular file path and locks its inode for this program: the
// descriptor to keep while it is held, or -1. other is then the process
// that holds it already (0 when not known), or -1 when nobody does (no
// such file, not a regular file, or held already by this program).
int hold_inode(const std::string& path, long& other);
// Lets go of what hold_inode returned.
void let_go_inode(int fd);
// Counts a lock file this program holds as its own (own = true) or no
// longer (own = false).
void note_own_lock_file(int fd, bool own);
// The files a lock taken on head covers: head itself and, for the head of
// a data file family (NAME.DCH), the other members found beside it.
std::vector<std::string> family_members(const std::string& head);

}  // namespace zolm::kit::detail
