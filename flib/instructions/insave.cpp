// PLINF4: the SAVE paragraph (placeholder until written).
#include "flib/instructions/plinfo.h"
#include "flib/instructions/problem_records.h"

namespace zolm {

void PLINF4() { problm().save_unit = 0; }

}  // namespace zolm
