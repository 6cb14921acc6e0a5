// Framed binary records from arbitrary bytes: read forward to the end,
// then step back record by record from the end.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/units/iostat.h"
#include "platform/units/units.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An in-memory file holds the input, so the units open a real path without touching the disk;
    // the loop retries short writes and stops at a failed one.
    int fd = memfd_create("units_record_fuzz", 0);
    if (fd < 0) return 0;
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, data + done, size - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // The descriptor's /proc path names the memory file, so the units open it as an ordinary file
    // name.
    const std::string name = "/proc/self/fd/" + std::to_string(fd);
    {
        zolm::units::Units u;
        zolm::units::OpenSpec spec;
        spec.file = name;
        spec.status = zolm::units::Status::Old;
        spec.form = zolm::units::Form::Unformatted;
        std::vector<std::vector<std::uint8_t>> records;
        int last = zolm::units::IOS_OK;
        if (u.open(30, spec) == zolm::units::IOS_OK) {
            std::vector<std::uint8_t> rec;
            std::size_t total = 0;
            // The loop ends on the first status other than IOS_OK; it is kept in last for the
            // port's check.
            while ((last = u.read_record(30, rec)) == zolm::units::IOS_OK) {
                total += rec.size();
                if (total > size) __builtin_trap();  // a record cannot hold more than the file
                records.push_back(rec);
            }
            u.close(30);
        }
        // A port reads the same records and ends with the same status.
        if (u.open(30, spec) == zolm::units::IOS_OK) {
            zolm::units::RecordPort port(u, 30);
            std::span<const std::uint8_t> view;
            for (const auto& r : records) {
                if (port.read(view) != zolm::units::IOS_OK || !std::equal(view.begin(), view.end(), r.begin(), r.end()))
                    __builtin_trap();
            }
            // After the same records, the port must end with the same status as the direct read,
            // whether end of file or an error.
            if (port.read(view) != last) __builtin_trap();
            u.close(30);
        }
        // Appending opens at the end. Each pass backspaces, reads that record and backspaces
        // again, one record back per pass; a failing step or 100000 passes ends the walk.
        spec.append = true;
        if (u.open(30, spec) == zolm::units::IOS_OK) {
            std::vector<std::uint8_t> rec;
            for (int i = 0; i < 100000; ++i) {
                if (u.backspace(30) != zolm::units::IOS_OK) break;
                if (u.read_record(30, rec) != zolm::units::IOS_OK) break;
                if (u.backspace(30) != zolm::units::IOS_OK) break;
            }
        }
    }
    // The units' block has ended before the descriptor they read through is closed.
    close(fd);
    return 0;
}
