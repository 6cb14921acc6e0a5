// Playing a device plot file through a device.
#include "plotout/player.h"

#include "platform/kit/screen/screen.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace zolm::plotout {

// Reads and checks the signature, then takes one record per turn and hands it to the device; the
// first negative result from the device stops the play and becomes the status.
PlayResult Play(kit::ByteSource& plot, const gkit::DevSignature& signature, PlotDevice& device, bool screen, int pause,
                const PauseFn& pauseFn) {
    gkit::DevPlotReader reader(plot);
    gkit::DevSignature found{};
    // A failed read gives kPlayReadError; a signature that could not be read for any other reason
    // gives kDevReadWrite.
    if (!reader.ReadSignature(found)) return {reader.Failed() ? kPlayReadError : kDevReadWrite};
    if (found != signature) return {kDevInconsistent};

    // Where a hardcopy repeat rereads from: just past the signature until a begin-picture record
    // is seen.
    std::uint64_t pictureStart = gkit::kDevSignatureSize;
    gkit::DevPlotRecord r;
    for (;;) {
        switch (reader.Next(r)) {
            case gkit::DevPlotStatus::kRecord:
                break;
            case gkit::DevPlotStatus::kEnd:
                return {0};
            case gkit::DevPlotStatus::kTruncated:
                return {kPlayTruncated};
            case gkit::DevPlotStatus::kBadOpcode:
                return {kPlayBadOpcode, r.opcode};
            case gkit::DevPlotStatus::kReadError:
                return {kPlayReadError};
        }
        // Opcodes the device is not given leave this at 0, so they never stop the loop.
        int result = 0;
        switch (r.opcode) {
            case gkit::kDevEndFile:
                return {0};
            case gkit::kDevBeginPicture:
                pictureStart = r.offset;
                // Each picture is added after the ones before it.
                result = device.BeginPicture(1);
                break;
            case gkit::kDevEndPicture:
                // A screen pauses and then ends the picture. A hardcopy device ends it first:
                // above 0 replays it, 0 pauses, and below 0 stops the play.
                if (screen) {
                    pauseFn(pause);
                    result = device.EndPicture();
                } else {
                    result = device.EndPicture();
                    if (result > 0) {
                        // This offset is the begin-picture record, so the next read calls
                        // BeginPicture again; continue skips the result check for the positive
                        // value.
                        if (!reader.Seek(pictureStart)) return {kDevReadWrite};
                        continue;
                    }
                    if (result == 0) pauseFn(pause);
                }
                break;
            case gkit::kDevMove:
            case gkit::kDevDraw:
            case gkit::kDevOp13:
                result = device.Point(r.opcode, r.Word(0), r.Word(1));
                break;
            // Each of opcodes 7 to 10 passes one word as an attribute.
            case 7:
            case 8:
            case 9:
            case 10:
                result = device.Attribute(r.opcode, r.Word(0));
                break;
            case gkit::kDevWindow:
                result = device.Window(r.Bytes());
                break;
            case gkit::kDevText:
                result = device.Text(r.Bytes());
                break;
            default:  // 0, 4, 12 (its operands skipped), 14 to 17
                break;
        }
        if (result < 0) return {result};
    }
}

void DevoutPause(int seconds) {
    // For example, -1 beeps and then waits for a key, and -3 waits for a key without the bell.
    if (seconds == 0) return;
    if (seconds > 0) {
        // A steady clock: the wait ends after the time given, also across midnight.
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        return;
    }
    // The bell and any key, on the kit's screen and keyboard.
    kit::Screen& screen = kit::screen();
    if (seconds == -1) screen.beep();
    screen.wait_key();
}

}  // namespace zolm::plotout
