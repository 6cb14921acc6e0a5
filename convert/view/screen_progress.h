// The progress seam on the screen: texts on the converter's notice row,
// between the view window and the form, inside the frame's sides (the
// frame and its title stay whole), and Esc or Ctrl-C from the forms kit's
// keyboard.
#pragma once

#include "convert/progress.h"
#include "platform/forms/keys.h"
#include "platform/kit/screen/screen.h"

namespace zolm::convert {

// The notice row: what a step is doing, and what a view or a print found.
inline constexpr int kNoticeRow = 11;

class ScreenProgress : public Progress {
public:
    explicit ScreenProgress(kit::Screen& screen) : screen_(screen) {}
    void show(int col, std::string_view text) override;
    void clear(int col, int width) override;
    // Esc, or Ctrl-C, which a person at a terminal types to stop work as
    // well: either stops the converter's own work, whatever was typed
    // before it while the work went on.
    bool escape() override;
    bool interrupt() override;

private:
    kit::Screen& screen_;
};

}  // namespace zolm::convert
