// The data manager's command file as the converter writes it: a READ
// sentence, a SAVE sentence and "finish/", each ended by "/":
//   READ SFILE IS 'name'. PORT. CODE IS 'code'./
//   SAVE SFILE IS 'name'. PORT. CODE = code./
// A sentence without PORT names the package's save file; FORMAT IS SAS or
// SPSS names an outside transport file. Keywords are read without regard
// to case; a file name may not hold a quote; a code is 1 to 8 printable
// characters of the PC set (accented letters included; written in UTF-8
// they are taken as the PC set holds them), unquoted as the converter pads
// it to 8 before its ".", or quoted (a READ code is the file's 8-character
// field, so trailing blanks count).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kit/files/names.h"

namespace zolm::dm {

enum class Verb { read, save, finish };
enum class FileKind { save, portable, sas, spss };

struct Command {
    Verb verb = Verb::finish;
    std::string file;
    FileKind kind = FileKind::save;
    std::string code;  // READ: 8 characters, blank-filled; SAVE: the name
    std::int32_t line = 0;
};

// Longest file name a sentence may give: as long as the system takes.
inline constexpr std::size_t kMaxCommandFile = kit::kMaxPathName;

// Reads the whole command text (lines ended by LF or CR LF, a byte-order
// mark skipped). Returns "" and the commands, or the message of the first
// fault (its sentence number included). Sentences after "finish/" are
// not read.
std::string read_commands(std::string_view text, std::vector<Command>& out);

}  // namespace zolm::dm
