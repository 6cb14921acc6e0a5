// The progress seam on the screen: texts on row 0 of the kit's screen, and
// Esc from the forms kit's keyboard (other keys stay for the form).
#pragma once

#include "convert/progress.h"
#include "platform/forms/keys.h"
#include "platform/kit/screen.h"

namespace zolm::convert {

class ScreenProgress : public Progress {
public:
    ScreenProgress(kit::Screen& screen, forms::Keys& keys) : screen_(screen), keys_(keys) {}
    void show(int col, std::string_view text) override;
    void clear(int col, int width) override;
    bool escape() override { return keys_.escape_waiting(); }

private:
    kit::Screen& screen_;
    forms::Keys& keys_;
};

}  // namespace zolm::convert
