// The editor's file-name dialogs: SXFNINP asks for a file to read (a name
// with wildcards lists the matching files to pick from), SXFNOUT for a file
// to write (an existing file only after a question); SXFLIST shows the
// list and SXFSORT sorts it.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/kit/files/kinds.h"

namespace zolm {

// The most names the editor's file list holds.
inline constexpr int kSxListLimit = 75;

// Asks for an existing file: name in (offered) and out (the full name);
// pattern: the default drive, directory and type (INPPATH + "*" +
// INPTYPE). action := 1 when the user left with ESCAPE, else unchanged.
void SXFNINP(std::string_view prompt, std::string& name, std::string_view pattern, int& action);

// Asks for a file to write: name in and out; deftype: the default type.
// action 2 with a name accepted, 1 when the user cancelled. An existing
// file is not deleted: the writer replaces it.
// writes: the kind of file written (platform/kit/files/kinds.h).
void SXFNOUT(std::string_view prompt, std::string& name, std::string_view deftype, int& action,
             kit::FileKind writes = kit::FileKind::text);

// Lists the files pattern matches (at most 75, sorted) in a menu with its
// left column at col; pattern out: the chosen file's full name. action 1
// when nothing matched or the user left with ESCAPE.
void SXFLIST(int col, std::string& pattern, int& action);

// Sorts names into ascending character order (blank-padded comparison).
void SXFSORT(std::span<std::string> names);

}  // namespace zolm
