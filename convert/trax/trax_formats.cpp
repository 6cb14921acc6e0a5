/*
 * Keeps the three fixed target rows and decides from format codes which targets a source is
 * offered and what extension a bare file name takes from its format's text.
 */
#include "convert/trax/trax_formats.h"

namespace zolm::convert {

const std::array<SourceFormat, 3> kTargetFormats = {{
    {"ZOLM port file (fixed format) (.POR)", "ZOLM"},
    {"SAS port file format          (.SAS)", "SAS"},
    {"SPSS port file format         (.POR)", "SPSS"},
}};

bool is_PackageFormat(std::string_view code) { return code == "ZOLM" || code == "SAS" || code == "SPSS"; }

std::vector<SourceFormat> TargetRows(std::string_view source_code) {
    const SourceFormat& zolm = kTargetFormats[0];
    const SourceFormat& sas = kTargetFormats[1];
    const SourceFormat& spss = kTargetFormats[2];
    if (source_code == "ZOLM") return {sas, spss};
    if (source_code == "SAS") return {zolm, spss};
    if (source_code == "SPSS") return {zolm, sas};
    // Any code that is not a package format, the empty code too, gets the ZOLM row alone.
    return {zolm};
}

std::string WithDefaultExtension(std::string_view name, std::string_view format_text) {
    const std::size_t last = name.rfind('.');
    // A dot directly followed by a separator belongs to a directory, not an extension: "../data"
    // with format text ending "(.POR)" becomes "../data.POR", while "data." is kept as typed.
    const bool has_extension = last != std::string_view::npos &&
                               !(last + 1 < name.size() && (name[last + 1] == '\\' || name[last + 1] == '/'));
    if (has_extension) return std::string(name);
    const std::size_t dot = format_text.rfind('.');
    if (dot == std::string_view::npos) return std::string(name);
    return std::string(name) + "." + std::string(format_text.substr(dot + 1, 3));
}

}  // namespace zolm::convert
