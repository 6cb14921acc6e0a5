/*
 * Runs the one key loop that every box shares: it draws when asked, reads each key with SXSTDKEY
 * into the returned end record, and lets Escape or the handler end the loop.
 */
#include "sx/widgets/sxloop.h"

#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"

namespace zolm {

SxLoopEnd sx_modal(const std::function<void()>& draw, const std::function<SxStep(const SxKey&)>& on_key,
                   SxLoopOptions options) {
    SxLoopEnd end;
    bool draw_next = true;
    for (;;) {
        if (draw_next && draw) draw();
        SxKey& k = end.key;
        SXSTDKEY(k.character, k.code, k.function);
        // When clear_message is set and sxscreen().Qwarn is set, SXMSGCLR runs as soon as the next
        // key arrives.
        if (options.clear_message && sxscreen().Qwarn) SXMSGCLR();
        if (options.leave_on_escape && k.function == fn::kEscape) {
            end.escaped = true;
            return end;
        }
        const SxStep step = on_key(k);
        if (step == SxStep::leave) return end;
        draw_next = step == SxStep::redraw;
    }
}

}  // namespace zolm
