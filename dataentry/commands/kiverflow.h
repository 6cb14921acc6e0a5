// Verification on the screen: Alt-V starts and ends a verification period
// of the open data file, a row keyed again is compared with its stored
// case when the cursor leaves it, and quitting while verifying closes the
// period. The report lines come from kiverify.h.
#pragma once

#include "dataentry/screens/kitable.h"

namespace zolm::ki {

// Alt-V: starts verification, or ends it when the file is being verified.
// Starting commits the row first and is refused with the bell on a file
// without cases; unsaved cases may be saved first. Ending asks whether to
// print the report.
void verify(Session& s);

// Whether the current row may be left. Always when not verifying. While
// verifying: a pending difference is written to the report (the bell
// sounds) and the row may be left; a row keyed again that differs from its
// stored case makes the first differing variable current, sounds the bell
// and keeps the cursor on the row until it is left once more. A row that
// may be left counts as unchanged: the values keyed again are never stored.
bool verleave(Session& s);

// Quit while verifying: once the row may be left, the period's end line is
// written, the report closed and Alt-V pushed, which ends verification; the
// session stays.
void verquit(Session& s);

// The program ends while verifying (a signal, the terminal gone), with no
// one there to answer: the period ends as Quit ends it. A difference
// standing on the row is written as leaving the row again would write it
// (values keyed again but not yet compared are not: no one confirmed
// them), then the end line, without a question or a message; the file is
// no longer marked as verified, so that the definitions written at the end
// leave no period running for the next start. A report that could not be
// written is returned as a failure.
kit::Status verend(Session& s);

// The verified file is let go for another: the period's end line is
// written and the report closed (the row has been left first).
void verclose(Session& s);

}  // namespace zolm::ki
