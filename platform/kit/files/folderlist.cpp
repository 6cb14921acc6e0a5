/*
 * Lists a folder for a dialog. It turns the typed pattern into a local one, searches it without
 * directories through search_files, and makes a ListedFile of each match. With stems, names are
 * cut at the first dot, and empty or repeated stems are dropped. Past the limit, matches are only
 * counted.
 */
#include "platform/kit/files/folderlist.h"

#include <algorithm>

#include "platform/kit/files/dirsearch.h"
#include "platform/kit/files/names.h"

namespace zolm::kit {

FolderList list_folder(std::string_view pattern, const FolderListRule& rule) {
    FolderList out;
    FileSearch search = search_files(typed_to_local(pattern));
    out.readable = search.readable;
    for (DirEntry& e : search.entries) {
        std::string name = std::move(e.name);
        if (rule.stems) {
            // For example, "DATA.INP" becomes "DATA". A name with no dot stays whole, and
            // ".profile" becomes empty and is skipped.
            name.resize(std::min(name.size(), name.find('.')));
            if (name.empty()) continue;
            const auto same = [&](const ListedFile& f) { return f.name == name; };
            if (std::any_of(out.files.begin(), out.files.end(), same)) continue;
        }
        // Every match is counted before the limit is checked, so found can exceed files.size().
        ++out.found;
        if (rule.limit > 0 && out.files.size() >= rule.limit) continue;
        std::string shown = local_to_typed(name);
        out.files.push_back({std::move(name), std::move(shown), std::move(e.path)});
    }
    return out;
}

}  // namespace zolm::kit
