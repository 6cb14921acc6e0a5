// The data-entry import on arbitrary text: the first byte picks free
// format or port mode, the rest is the file. Every case it adds has the
// record length and only slots marked empty or present; a refused file
// adds none.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "dataentry/logic/kiimport.h"
#include "fuzz/fuzz_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    using namespace zolm::ki;
    DataFile f;
    Variable num = mkvar("n", 0), text = mkvar("t", 0), date = mkvar("d", 0), cat = mkvar("c", 0);
    num.maximum = 1000;
    num.minimum = -1000;
    text.type = kText;
    text.length = 5;
    date.type = kDate;
    date.style = data[0] % 5;
    cat.type = kCategory;
    cat.items = {std::string("a = 1").append(20, ' '), std::string("b : 2").append(20, ' ')};
    f.vars = {num, text, date, cat};
    f.reclen = setslots(f);
    CaseStore store;
    if (store.isnew("fuzz.KIA", f.reclen, "", ".TMP") < 0) return 0;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    // The error file is the import's own file (a device or a link under
    // its name is refused or replaced): it goes into a folder of its own.
    const auto r = importfile(in, f, store, data[0] & 0x80, fuzz_support::fuzz_folder("kiimportfuzz") + "/errfile.txt");
    // A port file cut inside a case is refused before any case is stored;
    // nothing else is refused.
    if (!r) {
        if (!(data[0] & 0x80) ||
            !(r.message().starts_with("ends inside case ") || r.message().starts_with("a line of case ")) ||
            store.count() != 0)
            __builtin_trap();
        return 0;
    }
    if (r->cases != store.count()) __builtin_trap();
    std::string rec;
    for (std::int64_t n = 1; n <= store.count(); ++n) {
        if (store.isread(n, rec) != 1 || rec.size() != static_cast<std::size_t>(f.reclen)) __builtin_trap();
        for (const auto& v : f.vars)
            if (rec[static_cast<std::size_t>(v.slot)] != 1 && rec[static_cast<std::size_t>(v.slot)] != 2)
                __builtin_trap();
    }
    return 0;
}
