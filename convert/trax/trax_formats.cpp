#include "convert/trax/trax_formats.h"

namespace zolm::convert {

const std::array<TraxFormat, 12> kSourceFormats = {{
    {"ZOLM port file (fixed format) (.POR)", "ZOLM"},
    {"dBASE III                     (.DBF)", "DBF3"},
    {"dBASE III Plus                (.DBF)", "DBF3PLUS"},
    {"dBASE IV                      (.DBF)", "DBF4"},
    {"Excel Version 3               (.XLS)", "XLS3"},
    {"Excel Version 4               (.XLS)", "XLS4"},
    {"Lotus 123 Ver 2.1             (.WK1)", "WK1"},
    {"Lotus 123 Ver 3.X             (.WK3)", "WK3"},
    {"Quattro Pro                   (.WQ1)", "WQ1"},
    {"SAS port file format          (.SAS)", "SAS"},
    {"SPSS port file format         (.POR)", "SPSS"},
    // The filter library reads Symphony files with its Lotus 1-2-3 filter.
    {"Symphony (1.1 - 3.0)          (.WR1)", "WK1"},
}};

const std::array<TraxFormat, 3> kTargetFormats = {{
    {"ZOLM port file (fixed format) (.POR)", "ZOLM"},
    {"SAS port file format          (.SAS)", "SAS"},
    {"SPSS port file format         (.POR)", "SPSS"},
}};

bool is_PackageFormat(std::string_view code) { return code == "ZOLM" || code == "SAS" || code == "SPSS"; }

std::vector<TraxFormat> TargetRows(std::string_view source_code) {
    const TraxFormat& zolm = kTargetFormats[0];
    const TraxFormat& sas = kTargetFormats[1];
    const TraxFormat& spss = kTargetFormats[2];
    if (source_code == "ZOLM") return {sas, spss};
    if (source_code == "SAS") return {zolm, spss};
    if (source_code == "SPSS") return {zolm, sas};
    return {zolm};
}

std::string WithDefaultExtension(std::string_view name, std::string_view format_text) {
    const std::size_t last = name.rfind('.');
    const bool has_extension = last != std::string_view::npos &&
                               !(last + 1 < name.size() && (name[last + 1] == '\\' || name[last + 1] == '/'));
    if (has_extension) return std::string(name);
    const std::size_t dot = format_text.rfind('.');
    if (dot == std::string_view::npos) return std::string(name);
    return std::string(name) + "." + std::string(format_text.substr(dot + 1, 3));
}

}  // namespace zolm::convert
