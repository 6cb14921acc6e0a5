// The files a run reads: its instruction file and the files its
// instructions name. A run's listing must be none of them, on the
// launcher's road, the menu's RUN and a host started by hand alike.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zolm {

// The texts between quotation marks (apostrophes or grave accents, on one
// line) of instruction text: the names of the files it reads and writes.
std::vector<std::string> instruction_quoted_names(std::string_view text);

// Whether the file output (a full name) is a file named between quotation
// marks in the instruction file input: as it stands, or completed with the
// data directory and type. The name as the instructions spell it when it is.
std::optional<std::string> instruction_named_file(std::string_view output, std::string_view input);

}  // namespace zolm
