// Shared by the save-file fuzz targets: a fresh run whose listing goes
// nowhere, and the input bytes as the data file of the INPUT paragraph.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "flib/casedata/savefile/sf_core.h"
#include "flib/casedata/savefile/sfdir.h"
#include "flib/casedata/savefile/sfread.h"
#include "flib/instructions/paragraphs/sfstat.h"
#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/tests/run_units_support.h"

namespace zolm::fuzz {

// A fresh run of the save-file routines whose listing goes nowhere (also
// used by bench/savefile_bench.cpp).
inline void start_quiet_run() {
    reset_library();
    workspace_startup(false, kWorkspaceWords, {}, {});
    pcmiss().word[0] = std::ldexp(1.0f, 108);
    test::use_run_units();
    services().runtime.write_record = [](std::int32_t, char, std::string_view) {};
    FLINIT(kStandardUnits, kMaxKinds);
    BLINIT();
}

// Reads the bytes as the input file (binary save file or portable file):
// the directory, the search and every data record.
inline void read_save_file(const std::uint8_t* data, std::size_t size, bool binary) {
    int fd = memfd_create("sf_fuzz", 0);
    if (fd < 0) return;
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    start_quiet_run();
    auto& pr = problm();
    pr.input_kind = binary ? 1 : 7;
    std::string name = "/proc/self/fd/" + std::to_string(fd);
    std::int32_t unit = -1;
    if (FLOPEN(name, 4, binary ? 1 : 2, unit)) {
        pr.input_unit = unit;
        try {
            std::vector<std::int32_t> positions;
            std::vector<Name8> names, file_names;
            std::int32_t largest = 0, weight = 7, nvars = 200;
            SFTOFC(200, positions, names, largest);
            if (SFOPEN(nvars, positions, names, file_names, weight) == 0 && binary) {
                std::vector<float> x(static_cast<std::size_t>(nvars) + 1);
                float w = 0;
                std::int32_t kind = 0;
                for (int i = 0; i < 100000 && kind == 0; ++i) SFDINP(w, x, x, positions, kind, sfstat().read_nvars);
            }
        } catch (const StopRun&) {
        }
    }
    close_all_units();
    close(fd);
}

}  // namespace zolm::fuzz
