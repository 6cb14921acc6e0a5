#include "flib/instructions/paragraphs/probch.h"

#include "flib/runtime/base/reset.h"

namespace zolm {

namespace {
// Codes and contents blank, labels all blanks, no data file.
PROBCH blank_probch() {
    PROBCH c;
    c.input_code = c.input_content = c.save_code = c.save_content = name8("");
    c.input_label.fill(' ');
    c.save_label.fill(' ');
    return c;
}
}  // namespace

PROBCH& probch() {
    static PROBCH p = blank_probch();
    return p;
}

static void reset_probch() { probch() = blank_probch(); }
const LibraryReset probch_joins{reset_probch};

}  // namespace zolm
