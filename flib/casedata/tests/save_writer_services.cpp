// The save-file writer answers the SAVE paragraph's hold and wait in these
// tests as it does in a host (hosts/compose.cpp).
#include "flib/casedata/savefile/sf_output.h"
#include "flib/runtime/base/services.h"

namespace {

void save_writer(zolm::Services& s) {
    s.plinfo.save_hold = zolm::sf::hold_set_up;
    s.plinfo.save_maker_wait = zolm::sf::wait_for_maker;
}

const zolm::StandardServices save_writer_joins{save_writer};

}  // namespace
