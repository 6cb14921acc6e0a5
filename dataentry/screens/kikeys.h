// Key numbers of the data-entry program: those of the curses kit, and the
// Alt-letter and function-key numbers its commands bind and push.
#pragma once

#include "platform/curses/curses.h"

namespace zolm::ki::key {

using namespace zolm::curses::key;

inline constexpr int kF2 = F(2), kF3 = F(3), kF4 = F(4), kF5 = F(5), kF6 = F(6), kF7 = F(7), kF8 = F(8);
inline constexpr int kShiftF4 = ShiftF(4), kShiftF6 = ShiftF(6), kShiftF7 = ShiftF(7);
inline constexpr int kAltF2 = AltF(2), kAltF3 = AltF(3), kAltF4 = AltF(4), kAltF5 = AltF(5), kAltF6 = AltF(6),
                     kAltF7 = AltF(7), kAltF8 = AltF(8), kAltF9 = AltF(9);
inline constexpr int kAltQ = 332, kAltW = 333, kAltE = 334, kAltR = 335, kAltT = 336, kAltY = 337, kAltU = 338,
                     kAltI = 339, kAltO = 340, kAltP = 341;
inline constexpr int kAltA = 342, kAltS = 343, kAltD = 344, kAltF = 345, kAltG = 346, kAltH = 347, kAltJ = 348,
                     kAltK = 349, kAltL = 350;
inline constexpr int kAltZ = 351, kAltX = 352, kAltC = 353, kAltV = 354, kAltB = 355, kAltN = 356, kAltM = 357;

}  // namespace zolm::ki::key
