// The frame of a problem in the listing: the problem heading with date and
// time (PRTHED, TIMEV), the end of a problem (ENDSUB) and the news (PRTNWS).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/kit/base/clock.h"

namespace zolm {

// The package's release number in the heading (4 characters).
inline constexpr std::string_view kRelease = "1.00";

// TIME (12 characters) "HH:MM:SS.hh", DATE (20 characters) "MM/DD/YY";
// clock = hundredths of a second since midnight.
void TIMEV(std::span<char, 12> time, std::span<char, 20> date, std::int32_t& clock);
// The same for a given moment (tests).
void timev_at(const kit::DateTime& t, std::span<char, 12> time, std::span<char, 20> date, std::int32_t& clock);

// Writes the problem heading.
void PRTHED();
// Ends a problem or subproblem: workspace words used, title cleared.
void ENDSUB();
// Lists the lines of the news file meant for the running program.
void PRTNWS();
// Summary of the cases read and of those dropped at each selection step:
// NLEFT4 after missing data or limits (negative: after too many missing
// values), NLEFT5 after unused grouping values, NLEFT6 after zero weights.
void PRTNOC(std::int32_t nleft4, std::int32_t nleft5, std::int32_t nleft6);

}  // namespace zolm
