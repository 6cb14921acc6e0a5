// Routine traces at debug level 3 and above, and elapsed-time measurement.
#pragma once

#include <cstdint>
#include <string_view>

namespace zolm {

// The trace indent (moves by 3 per traced level) and the time base in
// hundredths of a second of the run's CPU time.
struct TRACE {
    std::int32_t TRACEC = 1;
    std::int32_t TIMBAS = 0;
};
TRACE& trace();

// A trace line on entry (direction <= 0) or return (> 0) of a routine.
void STRACE(std::string_view name, std::int32_t direction);

// The CPU time the run has used so far, in hundredths of a second.
std::int32_t cpu_hundredths();

// CPU seconds since the time base; mode 0 also makes now the new time base.
void TIMET(float& seconds, std::int32_t mode);

}  // namespace zolm
