// The filters of the library, in the order of registration (which is also
// the order of format detection). Each filter lives in its own source file
// with a header declaring its probe (DFileProbeFn), reader and writer
// (DFileHandleFn); its entry below names them. An entry whose routines are
// still null registers its name and format codes all the same: opening one
// of its codes gives error 31 and detection passes it by. A filter finds the
// indices it was given through DFileBuiltinIds(its position in this table).
#include "convert/filters/dbase.h"
#include "convert/filters/dif.h"
#include "convert/filters/excel.h"
#include "convert/filters/lotus_wks.h"
#include "convert/filters/registry.h"
#include "convert/filters/sepval.h"
#include "convert/filters/wk3.h"

namespace zolm::filters {

namespace {

constexpr DFileFormatDef kXlsFormats[] = {
    {"XLS2", "Excel (Ver 2.X)"},
    {"XLS3", "Excel (Ver 3.X)"},
    {"XLS4", "Excel (Ver 4.0)"},
};
constexpr DFileFormatDef kWksFormats[] = {
    {"WKS", "Lotus 123 (Ver 1.X)"}, {"WKQ", "Quattro (Ver 1.X)"},  {"WK1", "Lotus 123 (Ver 2.X)"},
    {"WR1", "Symphony (Ver 1.X)"},  {"WRK", "Symphony (Ver 2.X)"},
};
constexpr DFileFormatDef kWk3Formats[] = {
    {"WK3", "Lotus 123 (Ver 3.X)"},
};
constexpr DFileFormatDef kDbfFormats[] = {
    {"DBF3", "DBase III"},
    {"DBF3PLUS", "DBase III Plus"},
    {"DBF4", "DBase IV"},
    {"DBF2", "DBase II"},
};
constexpr DFileFormatDef kDifFormats[] = {
    {"DIF", "Data Interchange Format"},
};
constexpr DFileFormatDef kAsvFormats[] = {
    {"TAB", "Tab Separated Values"},
    {"TXT", "Tab Separated Values"},
    {"CSV", "Comma Separated Values"},
    {"QSV", "Quoted String Values"},
    {"ISV", "Intelligent Separated Values"},
    {"SSV", "Space Separated Values"},
    {"SIV", "Intelligent Space Separated Values"},
};

// name, description, registration flags, work-buffer size, formats,
// probe, reader, writer.
const DFileFilterDef kFilters[] = {
    {"XLS", "Micorsoft Excel", 0x23, 9240, kXlsFormats, &ExcelProbe, &ExcelRead, &ExcelWrite},
    {"WKS", "Lotus 123 (Ver 1.X and Ver 2.X)", 0x23, 1026, kWksFormats, &LotusWksProbe, &LotusWksRead, &LotusWksWrite},
    {"WK3", "Lotus 123 (Ver 3.X)", 0x23, 2060, kWk3Formats, &Wk3Probe, &Wk3Read, &Wk3Write},
    {"DBF", "DBase II, III & IV", 0x13, 5130, kDbfFormats, &DbaseProbe, &DbaseRead, &DbaseWrite},
    {"DIF", "Data Interchange Format", 0x2b, 68, kDifFormats, &DifProbe, &DifRead, &DifWrite},
    {"ASV", "ASCII Separated Files", 0x2b, 9224, kAsvFormats, &SepvalProbe, &SepvalRead, &SepvalWrite},
};

}  // namespace

std::span<const DFileFilterDef> DFileFilterTable() { return kFilters; }

}  // namespace zolm::filters
