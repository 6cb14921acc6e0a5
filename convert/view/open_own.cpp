/*
 * Opens a named file for reading only once RecogniseOwn accepts it for the given format code.
 */
#include "convert/formats/formats.h"
#include "convert/view/view_items.h"

namespace zolm::convert {

std::unique_ptr<kit::FdSource> open_own_format(const std::string& name, std::string_view code, ViewContext& view) {
    const int r = RecogniseOwn(name, code, view.message);
    // A result of 0 also runs the general format check.
    if (r == 0) CheckFileFormat(name, code, view.message, &view.progress);
    if (r != 1) return nullptr;
    auto in = kit::open_read_source(name);
    if (!in) view.message = open_message(name);
    return in;
}

}  // namespace zolm::convert
