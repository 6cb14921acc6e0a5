// The names of a folder that a file dialog lists: the files a DOS pattern
// matches, kept up to a limit with every match counted, each with the name
// the screens show for it; and whether the folder could be read at all.
// Every dialog kit lists a folder through here and draws the list its own
// way (listscroll.h keeps its place in it).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zolm::kit {

struct ListedFile {
    std::string name;   // the file's own name in the folder (or its stem, below)
    std::string shown;  // that name as the screens show it (local_to_typed)
    std::string path;   // the folder as searched joined with the file's own whole name
};

struct FolderList {
    std::vector<ListedFile> files;  // the kept matches, in the order of the directory search
    std::size_t found = 0;          // every match, kept or not
    bool readable = false;          // false when the folder does not exist or may not be read
};

struct FolderListRule {
    std::size_t limit = 0;  // at most this many kept (0: all); the rest are only counted
    // Each file listed by its stem, the part before its first "." (as data
    // entry lists its data files): a stem once, a name that is all type not
    // at all.
    bool stems = false;
};

// The files (not folders) that pattern matches: a name whose last part may
// hold "*" and "?", typed (CP437 letters) or local, its folder resolved as
// find_files resolves it (dirsearch.h).
FolderList list_folder(std::string_view pattern, const FolderListRule& rule = {});

}  // namespace zolm::kit
