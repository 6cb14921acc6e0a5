/*
 * Decides whether a run's output name may be written and gives the reason when it may not. The
 * typed name is first completed with the output directory and type. Device names pass, and a name
 * that is one of the package's own files is refused. When there is an input file, the output is
 * also refused if it is that file or a file the instructions name.
 */
#include "menu/mxoutin.h"

#include "flib/runtime/base/filenames.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/run/runinputs.h"
#include "platform/kit/files/keepwrite.h"
#include "platform/kit/files/kinds.h"
#include "platform/kit/files/names.h"
#include "sx/core/sxtext.h"

namespace zolm {

namespace {

std::string completed(std::string_view typed, std::string_view defaults) {
    std::string out;
    FNEXPAND(sx_trim(typed), defaults, out);
    return std::string(sx_trim(out));
}

}  // namespace

std::optional<std::string> run_output_refusal(std::string_view output, std::string_view input) {
    const PCSTUFF& s = pcstuff();
    const std::string out = completed(output, trimmed(s.OUTPATH) + trimmed(s.OUTTYPE));
    // An empty completed name, or any device name, passes without further checks.
    if (out.empty() || kit::device_name(out).kind != kit::DeviceKind::none) return std::nullopt;
    // The message line shows 78 characters: the file's name without its
    // directory.
    const std::string shown = out.substr(out.find_last_of("/\\") + 1);
    // The package's own files are no listing's place, there or not.
    if (const auto own = kit::own_file(out, kit::FileKind::listing))
        return "Output " + shown + " is " + *own + ": nothing ran.";
    const std::string in(sx_trim(input));
    // Without an input file, only the package-file check applies.
    if (in.empty()) return std::nullopt;
    if (kit::same_file(out, in)) return "Output " + shown + " is the input file: nothing ran, the file is unchanged.";
    if (instruction_named_file(out, in))
        return "Output " + shown + " is named in " + in.substr(in.find_last_of("/\\") + 1) +
               ": nothing ran, it is unchanged.";
    return std::nullopt;
}

}  // namespace zolm
