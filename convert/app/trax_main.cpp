// The converter trax: the screen, the keyboard and the program directory
// set up in one place, then the main form. Arguments are not read.
#include "convert/app/trax_form.h"
#include "convert/filters/pool.h"
#include "platform/kit/files/workfile.h"
#include "platform/kit/screen/screen.h"
#include "platform/overlay/overlay.h"

int main() {
    using namespace zolm;
    // What a killed converter left (its modules name their scratch files)
    // goes before anything else, as at every program's start.
    kit::start_program();
    int rc = 0;
    // The filter library's page pool says its failures on standard output:
    // never over the form, but after it.
    filters::PMFHoldErrorLines(true);
    {
        kit::Screen& screen = kit::screen();
        forms::Keys keys(screen);
        convert::TraxForm form(screen, keys, overlay::ExecutableDirectory());
        rc = form.Run();
    }
    kit::close_screen();
    filters::PMFHoldErrorLines(false);
    return rc;
}
