/*
 * Checks and makes the copy kept aside before a file is replaced. The read-only check looks only
 * at a regular file under the local form of the name. keep_copy runs that check before the kit's
 * copy, then makes a failure's message a capitalised sentence ending in a full stop.
 */
#include "dataentry/store/kikept.h"

#include <sys/stat.h>

#include <cctype>

#include "platform/kit/files/files.h"
#include "platform/kit/files/names.h"
#include "platform/kit/files/workfile.h"

namespace zolm::ki {

std::optional<std::string> read_only_own_name(const std::string& shown, const std::string& name) {
    const std::string local = kit::local_name(name).value_or(name);
    struct stat st {};
    // lstat does not follow links, so a link, like a missing name, gets no refusal here.
    if (::lstat(local.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return kit::read_only_refusal(shown, local);
}

std::optional<std::string> kept_refusal(const std::string& from, const std::string& to) {
    return read_only_own_name(to + ", the copy kept of " + from + ",", to);
}

kit::Status keep_copy(const std::string& from, const std::string& to) {
    if (const auto refused = kept_refusal(from, to)) return kit::Status::failure(*refused);
    kit::Status copied = kit::copy_to_own_file(from, to);
    if (copied) return copied;
    // Said in a box with more after it: a sentence of its own.
    std::string& why = copied.message;
    if (!why.empty()) why[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(why[0])));
    if (!why.empty() && why.back() != '.') why += '.';
    return copied;
}

}  // namespace zolm::ki
