// A look at a program file before it is loaded. The dynamic loader maps the
// file's segments and reads them through memory: a file cut short faults on
// the first page past its end instead of failing the load. The check reads
// the headers with plain reads and compares every extent they name with the
// file's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zolm::overlay {

// Reads N bytes at OFFSET into INTO; false when they cannot all be read.
using ReadAt = std::function<bool(std::uint64_t offset, void* into, std::size_t n)>;

// Why a program file of SIZE bytes, read through READ, cannot be loaded;
// empty when its headers are sane and all they name lies within the file.
std::string ProgramImageFault(std::uint64_t size, const ReadAt& read);

// The same for bytes held in memory.
std::string ProgramImageFault(std::string_view bytes);

// The same for the file at PATH.
std::string ProgramFileFault(const std::string& path);

}  // namespace zolm::overlay
