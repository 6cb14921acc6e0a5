// Who holds a file: the one rule every writer asks before it replaces,
// truncates, removes or renames a file a person can see.
//
// A program holds a file through a WorkLock (workfile.h): a lock file
// ".NAME.lock" beside the file's name, and a lock (flock) on the file's
// own inode while the file exists, so that the file is seen as held under
// any name: its own, a symbolic link's, or a hard link's. A data file of
// data entry is one family of files (NAME.DCH, NAME.KIA, NAME.DAK,
// NAME.BAK): its lock is taken on NAME.DCH and covers them all.
#pragma once

#include <optional>
#include <string>

#include "platform/kit/files/kinds.h"

namespace zolm::kit {

// A program that holds a file.
struct Holder {
    std::string file;                 // the name the file is held under (absolute)
    long process = 0;                 // its process number; 0 when not known
    std::string program;              // its program name when the system tells it, else empty
    FileKind holds = FileKind::none;  // what it holds the file as, when its hold says (WorkLock::hold_as)

    // "FILE is in use by " and the holder's words (holder_words).
    std::string message() const;
};

// The name the system gives the program of a process; empty when it tells
// none (the process has ended, or process is 0).
std::string program_of(long process);

// The words every program names the holder of a file with: "another
// program (ki, process 1234)"; "another program (process 1234)" when the
// system tells no program name; "another program" when not even the process
// is known (process 0 or less). The program's name is asked of the system
// when none is given.
std::string holder_words(long process, std::string program = {});
// The same words in capitals, for a listing written in capitals.
std::string holder_words_in_capitals(long process, std::string program = {});

// Whether another program (not this one) holds the file path names: its own
// lock, the lock of the data file family it belongs to, or a hold on the
// file itself reached through a symbolic or hard link. A name that gives
// nothing yet can still be held (a listing about to be made).
std::optional<Holder> find_holder(const std::string& path);

// Whether this program itself holds the file path names, under a lock of
// one of its writers (a run's listing, the save file it writes): by the
// lock's own name, or through a symbolic or hard link to the held file.
// find_holder never names this program; a writer that holds no lock on
// the file asks this to keep off it.
bool held_by_this_program(const std::string& path);

// The head of the data file family path belongs to: NAME.DCH (as found on
// disk, any case) for a path NAME.DCH, NAME.KIA, NAME.DAK or NAME.BAK (any
// case) when a NAME.DCH is there; nullopt otherwise. The family's lock is
// taken on its head.
std::optional<std::string> family_head(const std::string& path);

}  // namespace zolm::kit
