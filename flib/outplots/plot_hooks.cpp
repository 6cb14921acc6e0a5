/*
 * Reports whether the plot work files are in use, from LunGG.
 */
#include "flib/outplots/plot_hooks.h"

#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/records.h"
#include "flib/runtime/base/reset.h"

namespace zolm {

bool plot_work_files() { return ggluns().LunGG > 0; }

}  // namespace zolm
