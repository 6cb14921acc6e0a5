// Writes of files whose names the person types (the variable attributes
// file, the ASCII data file, the port file): a file found under the name is
// replaced only when the person says so, and its old contents are kept as
// NAME.BAK first.
#pragma once

#include <string>

#include "dataentry/store/kifamily.h"
#include "dataentry/store/kiset.h"
#include "dataentry/store/kivars.h"
#include "platform/kit/files/kinds.h"
#include "platform/kit/files/workfile.h"

namespace zolm::ki {

// The name of the copy kept of target: NAME.BAK, or, beside a data file
// NAME (whose NAME.BAK holds its previous cases), the whole name with ".BAK"
// added.
std::string kept_copy_name(const std::string& target);

// Whether the file named may be written: nothing is there, or the person
// answers y to "Replace NAME? (y/n)" and the old file was copied aside.
// "n" ends quietly; a copy that fails is shown, and the file is left. A
// file of the open data file (its definition or case file, by any name) is
// never written by an export, nor a file of a data file another program
// holds (NAME.DCH, NAME.KIA and their previous copies NAME.DAK and
// NAME.BAK): that one is held in held while the export writes, so that no
// program opens it meanwhile. owner is the session's own hold on its file.
// writes is the kind of file the export writes: a file of another of the
// package's kinds is refused, its kind named, before any question.
bool may_write_typed(const std::string& name, const DataFile& open, const kit::WorkLock& owner, kit::WorkLock& held,
                     const Settings& s, kit::FileKind writes = kit::FileKind::person);

}  // namespace zolm::ki
