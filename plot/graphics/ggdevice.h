// Start-up of the graphics layer and its devices: GGINIT, loading a device's
// driver with fallback to the screen (GGLODDRV), stroke fonts (GGLODFNT) and
// the device resolution (GGGETRES).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zolm {

// Brings the layer up from the graphics configuration; qerror true when it
// failed (the caller then runs the hardware set-up).
void GGINIT(bool qload, bool& qerror);
// The hardcopy work file's name: SCRPATH + "ZOLMPLOT&" + SCRTYPE, held by
// this program while it runs (its lock file beside it) and left in place
// at the end, so that a person can play the last hardcopy again with
// devout, penout or pageout; the next hardcopy replaces it. Another
// program holding it, or no scratch directory, gives a private scratch
// file of the temporary directory, removed at the end.
std::string gg_hardcopy_work();
// The HP-GL plotter driver shipped in the program directory.
inline constexpr const char* kHpglExportDriver = "HP7475.DRV";
// The driver file of device kpdev (1..3) as GGdriver names it; a name
// without a directory (the shipped configuration's) is a file of the
// program directory. During an export without a plotter set up, the
// plotter is the shipped HP-GL driver. Empty when none is named.
std::string gg_driver_file(int kpdev);
// Loads and opens the driver of device kpdev (1 screen, 2 plotter,
// 3 printer); a hardcopy driver that fails falls back to the screen.
// GGLUNS Kpdev holds the device loaded, 0 for none.
void GGLODDRV(std::int16_t kpdev);
// Loads the stroke font whose code FontID holds; qerror true and a
// diagnostic in name when it failed.
void GGLODFNT(bool& qerror, std::string& name);
// The page the screen shows, in inches, whichever print device is chosen:
// the page the hardware set-up gives plots without a print device.
inline constexpr float kScreenPageWidth = 10.0f, kScreenPageHeight = 8.0f;
// The loaded device's resolution in device units per inch.
void GGGETRES(float& resx, float& resy);
// Makes the loaded device's whole drawable area hold the picture of the
// plot settings in GGSTATE (frame, tick offsets, labels and title) when
// they were made for a larger page than the device's: GGres is lowered and
// GGsize raised by the same factor, so the picture is drawn smaller, whole.
// A picture that fits is drawn at the device's own scale.
void gg_fit_picture();
// Puts back the loaded device's own resolution and size.
void gg_device_scale();
// The debug dump of the layer's records: two screens of lines, headed by
// text, each ended by "Press any key to continue...".
std::vector<std::vector<std::string>> gg_dump_pages(const std::string& text);
// Shows the dump, waiting for a key after each screen.
void GGDUMPC(const std::string& text);
// True for a font code of the font table ("BM" and the stroke fonts).
bool gg_known_font(const std::string& code);

}  // namespace zolm
