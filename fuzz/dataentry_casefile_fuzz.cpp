// The data-entry program opening an existing data file on arbitrary bytes:
// its definition file <name>.DCH and its case file <name>.KIA. The first
// two bytes give the length of the definition file's bytes (low byte
// first); the case file's bytes follow them. A file that opens is put on
// the table and every case is read and laid out in its columns.
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "dataentry/logic/kidatafile.h"
#include "dataentry/logic/kivalue.h"
#include "dataentry/screens/kitable.h"
#include "fuzz/fuzz_folder.h"

namespace {

const std::string& casefile_dir() { return fuzz_support::fuzz_folder("zolm-fuzz-casefile"); }

void put_casefile_part(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zolm::ki;
    if (size < 2) return 0;
    const std::size_t dch = std::min<std::size_t>(data[0] | std::size_t{data[1]} << 8, size - 2);
    // An empty case file beside a definition file that counts cases is
    // shown in a message box that waits for the user; the program's tests
    // take that road on the headless screen.
    if (size - 2 - dch == 0) return 0;
    const std::string& dir = casefile_dir();
    put_casefile_part(dir + "/CASES.DCH", data + 2, dch);
    put_casefile_part(dir + "/CASES.KIA", data + 2 + dch, size - 2 - dch);
    {
        Session s;
        auto f = opendata(dir + "/CASES", s.env);
        if (!f) __builtin_trap();  // the definition file is there
        s.f = std::move(*f);
        s.settings.workdir = dir;
        if (s.f.vars.empty() || !setup_table(s)) return 0;
        if (s.t.header.size() != static_cast<std::size_t>(s.t.length)) __builtin_trap();
        std::string rec;
        for (std::int64_t n = 1; n <= s.store.count(); ++n) {
            if (s.store.isread(n, rec) != 1 || rec.size() != static_cast<std::size_t>(s.f.reclen)) __builtin_trap();
            if (rowline(s.f.vars, static_cast<std::size_t>(s.t.length), rec).size() !=
                static_cast<std::size_t>(s.t.length))
                __builtin_trap();
        }
        s.store.isclose();
    }
    // The case store's work files go with the store.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.path().extension() == ".TMP") __builtin_trap();
    return 0;
}
