// The set-up of a group host: everything the host, the library and the
// program files need from outside the library, in one place.
#pragma once

#include <cstdint>

namespace zolm::hosts {

// Connects the run-time hooks to the run's units, keyboard and screen, the
// program body's set-up, the instruction reader's keyboard and editor
// road, and the problem driver's save-file and group services. Called once
// by main before anything is written.
void compose_host();

// The reduced data-manager host's differences, after compose_host: no file
// banner before the run, no page heading line at a page break, no key line
// at the pager's prompt.
void compose_reduced_host();

// Draws the sign-on panel and makes the Text colour current; returns the
// panel's row count.
std::int32_t host_sign_on();

}  // namespace zolm::hosts
