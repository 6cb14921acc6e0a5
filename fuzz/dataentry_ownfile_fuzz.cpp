// The data-entry program telling its own files from others' before it
// writes under their names, on arbitrary bytes: the import's error file and
// the verification report and the printed reports' scratch files. Any bytes
// give "own" or "foreign"; an error file the import wrote from the same
// bytes, a report that begins with a period header, and the printed reports
// of the cases imported, are always ki's own.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "dataentry/logic/kiimport.h"
#include "dataentry/logic/kiown.h"
#include "dataentry/logic/kireport.h"
#include "dataentry/logic/kiverify.h"
#include "fuzz/fuzz_folder.h"
#include "platform/kit/base/cp437.h"

namespace {

void put(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool regular_kind(zolm::ki::FoundFile f) { return f == zolm::ki::FoundFile::own || f == zolm::ki::FoundFile::foreign; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zolm::ki;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string& dir = fuzz_support::fuzz_folder("kiownfuzz");
    const std::string errfile = dir + "/errfile.txt", report = dir + "/x.ver";
    put(errfile, bytes);
    put(report, bytes);
    if (!regular_kind(error_file_found(errfile)) || !regular_kind(report_found(report))) __builtin_trap();
    const std::string scratch = dir + "/report.fil";
    put(scratch, bytes);
    for (const auto kind : {PrintedReport::description, PrintedReport::table, PrintedReport::form})
        if (!regular_kind(print_file_found(scratch, kind))) __builtin_trap();

    // The import's own error file, from the same bytes as its input.
    DataFile f;
    Variable num = mkvar("n", 0), date = mkvar("d", 0), cat = mkvar("c", 0);
    num.maximum = 1000;
    num.minimum = -1000;
    date.type = kDate;
    cat.type = kCategory;
    cat.items = {std::string("a = 1").append(20, ' ')};
    f.vars = {num, date, cat};
    f.reclen = setslots(f);
    CaseStore store;
    if (store.isnew(dir + "/fuzz.KIA", f.reclen, "", ".TMP") < 0) return 0;
    std::istringstream in(bytes);
    if (const auto r = importfile(in, f, store, false, errfile); r && error_file_found(errfile) != FoundFile::own)
        __builtin_trap();

    // The printed reports of what was imported.
    ExprEnv env;
    const auto printed_own = [&](const std::string& text, PrintedReport kind) {
        put(scratch, zolm::kit::pc_to_utf8(text));
        return print_file_found(scratch, kind) == FoundFile::own;
    };
    if (!printed_own(desctext(f), PrintedReport::description) ||
        !printed_own(tabletext(f, &store, nullptr, 1, env), PrintedReport::table) ||
        !printed_own(formtext(f, &store, nullptr, env), PrintedReport::form))
        __builtin_trap();

    VerifyReport period;
    period.header(size % 2 == 0, "10:00:00", "01/02/03");
    put(report, period.text + bytes);
    if (report_found(report) != FoundFile::own) __builtin_trap();
    return 0;
}
