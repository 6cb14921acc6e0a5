// Directory search by DOS patterns ("*.INP", "ZOLMGRP?.EXE", "ZOLM???.OVL").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zolm::kit {

// Whether name matches the DOS pattern, without regard to ASCII case.
// "*" matches any run of characters, "?" any one character; a run of "?"
// that ends the pattern or stands before a "." may also match fewer
// characters (as DOS matched against blank-padded names), but never a ".".
// A pattern ending in ".*" also matches the names its front part matches,
// so "*.*" matches names without a dot; one ending in "." matches only
// names without a dot.
bool dos_match(std::string_view pattern, std::string_view name);

struct DirEntry {
    std::string name;        // the name in the directory
    std::string path;        // the directory part of the search joined with the name
    std::uint64_t size = 0;  // bytes, 0 for a directory
    bool directory = false;
};

// The entries matching a DOS file pattern such as "C:\DATA\*.INP": the
// directory part is resolved as by resolve_name, the last component is the
// pattern. Directories are listed only when asked for; "." and ".." never.
// Sorted by name without regard to case, then byte order. An empty result
// when the directory does not exist or nothing matches.
std::vector<DirEntry> find_files(std::string_view spec, bool with_directories = false);

// As find_files, and whether the directory could be read at all (false for
// a directory that does not exist or may not be read).
struct FileSearch {
    std::vector<DirEntry> entries;
    bool readable = false;
};
FileSearch search_files(std::string_view spec, bool with_directories = false);

}  // namespace zolm::kit
