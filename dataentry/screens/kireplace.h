// Writes of files whose names the person types (the variable attributes
// file, the ASCII data file, the port file): a file found under the name is
// replaced only when the person says so, and its old contents are kept as
// NAME.BAK first, or under the first free name after it when a file ki's
// exports did not make is there.
#pragma once

#include <map>
#include <string>

#include "dataentry/store/kifamily.h"
#include "dataentry/store/kiset.h"
#include "dataentry/store/kivars.h"
#include "dataentry/store/kiwork.h"
#include "platform/kit/files/kinds.h"
#include "platform/kit/files/workfile.h"

namespace zolm::ki {

// The name of the copy kept of target: NAME.BAK, or, beside a data file
// NAME (whose NAME.BAK holds its previous cases), the whole name with ".BAK"
// added.
std::string kept_copy_name(const std::string& target);

// The copies a run's exports kept of the files they replaced. Only a copy
// made by this run, unchanged since, is ever replaced, and only by a newer
// copy of the same file: any other file under a copy's name (the person's
// NAME.BAK, a link, a file of the package's, the copy of another file)
// stays, and the copy goes to the first free name.
struct KeptCopies {
    WrittenFiles made;
    std::map<std::string, std::string> of;  // each copy's name, and the file it is a copy of
    // Where the last write's old file went, when that is not its usual
    // name: said once the new file is written (say_kept).
    std::string note;
};

// The name the old contents of the file found at target (a local path) are
// kept under: NAME.BAK (or the whole name with ".BAK" added), else NAME1.BAK
// to NAME9.BAK, the first that holds nothing or a copy this run kept there
// of the same file; whatever else is there (the person's own NAME.BAK, a
// link, a file of the package's) is passed by. Empty when none is free.
std::string free_copy_name(const std::string& target, const KeptCopies& kept);

// Notes the copy kept of the file found at target under the name kept as
// this run's. Its name as a message says it when that is not NAME.BAK: "The
// old SHOWN is kept as KEPT."; empty otherwise.
std::string note_copy(KeptCopies& kept_copies, const std::string& shown, const std::string& target,
                      const std::string& kept);

// Shows the note of kept, if any, and forgets it.
void say_kept(KeptCopies& kept, const Settings& s);

// Whether the file named may be written: nothing is there, or the person
// answers y to "Replace NAME? (y/n)" and the old file was copied aside
// (kept: the copy is noted there, and so is a name other than NAME.BAK).
// "n" ends quietly; a copy that fails is shown, and the file is left. A
// file of the open data file (its definition or case file, by any name) is
// never written by an export, nor a file of a data file another program
// holds (NAME.DCH, NAME.KIA and their previous copies NAME.DAK and
// NAME.BAK): that one is held in held while the export writes, so that no
// program opens it meanwhile. owner is the session's own hold on its file.
// writes is the kind of file the export writes: a file of another of the
// package's kinds is refused, its kind named, before any question.
bool may_write_typed(const std::string& name, const DataFile& open, const kit::WorkLock& owner, kit::WorkLock& held,
                     const Settings& s, KeptCopies& kept, kit::FileKind writes = kit::FileKind::person);

}  // namespace zolm::ki
