#include "dataentry/screens/kiportask.h"

#include "dataentry/screens/kireplace.h"
#include "dataentry/screens/kitext.h"
#include "dataentry/screens/kiwin.h"
#include "platform/kit/files/names.h"

namespace zolm::ki {

int askport(const DataFile& f, CaseStore* store, const CaseFilter& filter, const kit::WorkLock& owner,
            const Settings& s, KeptCopies& kept) {
    std::string name;
    if (askline(7, 10, 40, "Enter name of port file:", name, static_cast<int>(kit::kMaxPathName), s, 25) != 1) return 0;
    const int checked = fncheck(name);
    if (checked < 0) {
        msgbox("File name is not given.", s);
        return 0;
    }
    if (checked > 0) msgbox("File name is truncated because of error.", s);
    // The data set's CODE is told before anything is asked or written.
    msgbox("NOTE: This ZOLM save file CODE is " + splitpath(f.name) + ".", s);
    kit::WorkLock held;
    if (!may_write_typed(name, f, owner, held, s, kept, kit::FileKind::portable_file)) return 0;
    const kit::Result<std::string> written = putport(f, store, name, filter);
    // No box waits for a key while the port file is held: another program
    // may be waiting for it.
    held.release();
    say_kept(kept, s);
    if (!written) {
        msgbox(written.message(), s);
        return -1;
    }
    return 1;
}

}  // namespace zolm::ki
