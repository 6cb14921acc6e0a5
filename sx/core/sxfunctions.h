// The editor's function codes beyond the cursor keys of sxkeys.h: the
// numbers its menu items and key map give each command. The plot programs
// give some of these numbers meanings of their own (pxfunctions.h).
#pragma once

namespace zolm::fn {

// 0: a plain character, no function.
inline constexpr int kCharacter = 0;
inline constexpr int kScrollDown = 22, kScrollUp = 23, kDumpState = 24;
// Help on the instruction at the cursor, on the program, and the help menu.
inline constexpr int kContextHelp = 26, kProgramHelp = 27, kHelpMenu = 28;
inline constexpr int kDosCommand = 29, kCustomize = 30, kListMacros = 34, kRedefineKeys = 35, kEraseAll = 36,
                     kGotoLine = 37;
inline constexpr int kFindReplace = 38, kFindNext = 39, kFind = 40;
inline constexpr int kPaste = 41, kCopyAppend = 42, kCopy = 43, kCutAppend = 44, kCut = 45, kReselect = 46, kMark = 47;
inline constexpr int kOpenLine = 48, kUndeleteLine = 49, kDelLineLeft = 50, kDelLineRight = 51, kDeleteLine = 52,
                     kUndeleteWord = 53, kDelWordLeft = 54, kDelWordRight = 55;
inline constexpr int kNew = 56, kOpen = 57, kSave = 58, kSaveAs = 59, kRevert = 60, kPrint = 61, kInsertFile = 62,
                     kBlockSave = 63;
inline constexpr int kFileMenu = 64, kEditMenu = 65, kSearchMenu = 66, kOptionsMenu = 67, kRun = 68, kQuit = 69,
                     kMiscMenu = 70;

}  // namespace zolm::fn
