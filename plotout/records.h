// The record loop of the translating programs (penout, pageout): every
// record after the plot file's signature goes to the program's writer until
// the end of the file.
#pragma once

#include <functional>

#include "platform/gkit/devplot.h"

namespace zolm::plotout {

// The program's message for a stop before the end: a bad opcode (opcode
// given), a record cut short, or a failed read.
using RecordStop = std::function<void(gkit::DevPlotStatus status, int opcode)>;

// Hands each record to write; returns 0 at the end of the file, or 4 after
// telling stop why the records ended early (reader.Failed() tells a failed
// read).
int TranslateRecords(gkit::DevPlotReader& reader, const std::function<void(const gkit::DevPlotRecord&)>& write,
                     const RecordStop& stop);

}  // namespace zolm::plotout
