// The hardware set-up dialog: the user chooses a manufacturer, a model and
// a port for the screen, the plotter and the printer from the driver list
// "DRIVERS.LST"; each choice is written as a driver file of its own in the
// program directory and checked by loading it and opening its device.
#pragma once

#include <cstdint>
#include <vector>

#include "plot/graphics/gglist.h"

namespace zolm {

// The whole dialog. status 2: a new selection whose drivers passed their
// checks is in force (the configuration is marked changed and the plot
// element sizes are reset for the page); 1: cancelled or failed, the
// previous configuration read back when there was a usable one. The
// calling screen is saved and shown again around the dialog.
void PXLODGEO(std::int16_t& status);

// The selection menus, device, maker, model and port, until Alt-S (status
// 2) or Escape at the device menu or an error (status 1). Each completed
// pass writes a driver file and sets that device's entry and port.
void PXLODGG1(std::int16_t& status);

// Reads the driver list of the program directory: mode 1 the makers,
// mode 2 the models of maker number `maker`. status 2 on success, 1 after
// a failure, which is shown on the message line.
void PXLODGG2(int mode, DriverMakers& makers, int maker, std::vector<DriverModel>& models, std::int16_t& status);

// Shows one of the three driver-check messages for device idev (1..3)
// with the kit's status istat, then waits for a key: kind 1 the driver
// file cannot be loaded, 2 the device cannot be opened, 3 no screen
// driver chosen.
void PXLODERR(int kind, int idev, int istat);

}  // namespace zolm
