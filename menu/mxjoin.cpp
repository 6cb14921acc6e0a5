#include "menu/mxjoin.h"

#include <vector>

#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/run/pcgetcfg.h"
#include "menu/mxconfig.h"
#include "menu/mxcustom.h"
#include "menu/mxsetrun.h"
#include "menu/mxview.h"
#include "platform/kit/files/keepwrite.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/editor/sxedit.h"
#include "sx/widgets/sxhelp.h"

namespace zolm {

namespace {

constexpr int kNetworkConfigure = 11;
// The lines of the editor's work area.
constexpr std::size_t kEditorLines = 4000;

}  // namespace

std::int32_t mx_run_editor(std::string& code, std::int16_t& group, std::int32_t unit) {
    std::vector<std::int16_t> work(kEditorLines, 0);
    std::int32_t result = 0;
    SX(work, result, code, group, unit);
    return result;
}

void mx_view_output() { MXVIEW(); }

void mx_show_help(std::string_view topic) { SXHELP(4, topic, "*"); }

// The run settings, then (unless cancelled) the program defaults, and for
// the network item the configuration-file names unless that was cancelled.
// What a form says when it ends stays on the message line until the next
// key: over the next form of the chain, and over the menu (in message)
// after the last. A failed write of the configuration file ("Error ...")
// is what the menu shows, whatever a later form said, until a later form
// writes the file: each write holds every setting in memory, those of the
// form whose write failed with them.
void mx_configure(int item, std::string& message) {
    std::string failure;
    // "Not changed" is said of the file only when no form of the chain
    // wrote it: the forms whose settings were written are named instead.
    const std::string cfg = trimmed(pcstuff().CFGFILE);
    kit::FileStamp before = kit::stamp_file(cfg);
    std::string saved;
    std::vector<std::string> unsaved;  // the forms whose write failed since the last write
    const auto after_form = [&](bool last, const char* form) {
        const std::string said = sx_unread_message();
        if (said.rfind("Error ", 0) == 0) {
            failure = said;
            unsaved.emplace_back(form);
        }
        const kit::FileStamp now = kit::stamp_file(cfg);
        if (!(now == before)) {
            unsaved.emplace_back(form);
            for (const std::string& f : unsaved)
                if (saved.find(f) == std::string::npos) saved += (saved.empty() ? "" : " and ") + f;
            unsaved.clear();
            failure.clear();
            before = now;
        }
        if (!last) return;
        if (failure.empty() && said.ends_with(" not changed.") && !saved.empty())
            message = saved + " saved in " + cfg.substr(cfg.find_last_of("/\\") + 1) + "; the rest not changed.";
        else message = failure.empty() ? said : failure;
        SXMSGCLR();
    };
    // The work files' names follow the directories as they now stand,
    // whatever the forms changed: the next run from the editor writes its
    // run file where the program will look for it.
    struct Rename {
        ~Rename() { pc_derive_work_names(); }
    } rename;
    std::int16_t go_on = 0;
    MXSETRUN(go_on);
    after_form(go_on == 0, "Run Settings");
    if (go_on == 0) return;
    std::int16_t cancelled = 0;
    MXCUSTOM(cancelled);
    const bool config = item == kNetworkConfigure && cancelled == 0;
    after_form(!config, "Program Defaults");
    if (!config) return;
    MXCONFIG(cancelled);
    after_form(true, "Configuration Files");
}

}  // namespace zolm
