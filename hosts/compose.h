// The set-up of a group host: everything the host, the library and the
// program files need from outside the library, in one place.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "flib/runtime/run/services.h"

namespace zolm::hosts {

// The services of a group host: the listing, console and keyboard on the
// run's units and screen, the program body's set-up, the instruction
// reader's keyboard and editor road, the problem driver's save-file and
// group services, the plot work files and the plot devices. reduced: the
// reduced data-manager host's differences (use_reduced_host). Built and installed once by main,
// before anything is written.
Services host_services(bool reduced);

// The reduced data-manager host's differences: no file banner before the
// run, no page heading line at a page break and no file names at the head
// of the listing, no key line at the pager's prompt, and its own listing
// of a file's variables.
void use_reduced_host(Services& s);

// The services of the layers above the library that a group host reaches
// (its start-up check, check_hooks): every one, the plot work files and
// the case listing's included.
std::span<const std::string_view> host_hooks();

// Draws the sign-on panel and makes the Text colour current; returns the
// panel's row count.
std::int32_t host_sign_on();

}  // namespace zolm::hosts
