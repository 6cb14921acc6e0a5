// The record loop of the translating programs.
#include "plotout/records.h"

namespace zolm::plotout {

// Reads records from reader one at a time and writes each as it comes. Records before a damaged
// one are already written when stop is called once and 4 is returned.
int TranslateRecords(gkit::DevPlotReader& reader, const std::function<void(const gkit::DevPlotRecord&)>& write,
                     const RecordStop& stop) {
    // One record object serves every read, and each call to Next refills it.
    gkit::DevPlotRecord record;
    for (;;) {
        const gkit::DevPlotStatus status = reader.Next(record);
        if (status == gkit::DevPlotStatus::kEnd) return 0;
        if (status != gkit::DevPlotStatus::kRecord) {
            stop(status, record.opcode);
            return 4;
        }
        write(record);
    }
}

}  // namespace zolm::plotout
