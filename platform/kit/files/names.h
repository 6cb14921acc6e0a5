// DOS-style names on a case-sensitive file system, and the DOS device names.
//
// A name given DOS-style may carry a drive letter ("C:"), which is ignored,
// and use "\" or "/" as separators. Looking a name up tries the exact name
// first, then matches each component without regard to case. Names are never
// upper-cased.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zolm::kit {

// ASCII case folding; bytes outside A..Z are left alone.
char fold_case(char c);
// Whether two names are equal without regard to ASCII case.
bool same_name_nocase(std::string_view a, std::string_view b);

// The longest path name the system takes (PATH_MAX less its terminator):
// every name the package is given or makes may be this long.
inline constexpr std::size_t kMaxPathName = 4095;

// A name fit to hand to the system: not empty and free of NUL bytes.
bool usable_name(std::string_view name);

// Drops a leading "X:" and turns every "\" into "/", except in a leading
// part up to a "/" that is an existing directory as written, or in the
// whole name when it exists as written: a Linux folder whose name holds a
// "\" or starts like a drive ("/home/a\b/x", "C:x/y", "/home/draft\") is
// kept as it is.
std::string dos_to_local(std::string_view name);

// A name typed on the package's screens in local form: bytes that are not
// part of a UTF-8 character are CP437 letters ("donn\x82es") and become
// UTF-8 ("données"); UTF-8 characters stay.
std::string typed_to_local(std::string_view name);

// A local (UTF-8) name as the package's screens show it: each character
// that has a CP437 glyph becomes that one byte ("données" becomes
// "donn\x82es"), any other character "?"; bytes that are not UTF-8 stay
// (utf8_to_pc of platform/kit/base/cp437.h: the rule of text files).
std::string local_to_typed(std::string_view name);

// The existing file or directory the name stands for: the exact name when it
// exists, else the name in local form (typed_to_local) when it exists, else the first (in byte order) whose components
// match without regard to case. Nothing when no such entry exists.
std::optional<std::string> resolve_name(std::string_view name);

// A name's last component and its directory, resolved as resolve_name does
// ("" for a name without a directory, "/" for one in the root). A name
// whose last component holds no "\" and that has no drive is read as a
// Linux name first (only "/" separates: a folder "a\b" is one folder),
// else DOS-style. Nothing when the directory does not exist or the name
// ends with a separator.
struct ResolvedSplit {
    std::string directory;
    std::string last;
};
std::optional<ResolvedSplit> split_resolved(std::string_view name);

// The name to use for a file that is to be written: the existing entry when
// there is one; else the directories resolved as above with the last
// component kept as given; else the name in local form. Nothing for an
// unusable name.
std::optional<std::string> local_name(std::string_view name);

// Whether the file's own name (after the last "/") holds "*" or "?": a
// folder so named is a folder, not a pattern.
bool has_wildcards(std::string_view name);

// DOS device names: NUL, CON, PRN, LPT1..LPT4, COM1..COM4, AUX, in any case,
// given alone, with or without a trailing ":" ("nul", "LPT1:"). A name that
// only starts like one ("nul.sav", "C:\TEMP\NUL", "out/con") is a file.
enum class DeviceKind { none, null, console, printer };

struct DeviceName {
    DeviceKind kind = DeviceKind::none;
    std::string device;  // the device in upper case ("LPT1"), empty for none
};

DeviceName device_name(std::string_view name);
inline bool is_device_name(std::string_view name) { return device_name(name).kind != DeviceKind::none; }

// The file that stands for the null device.
inline constexpr const char* null_device_path = "/dev/null";

}  // namespace zolm::kit
