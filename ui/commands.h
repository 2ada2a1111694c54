#pragma once
// The composer's command numbers: menu items, status line, the song window's buttons and the
// pattern editor's commands. The framework's own numbers (quit, help, copy, paste, clear, new,
// open, save, save as) are in platform/tv/commands.h.
#include <cstdint>

// clang-format off
// Song window buttons.
inline constexpr uint16_t cmLoadSample         = 255;  // "~A~dd"
inline constexpr uint16_t cmDeleteSample       = 256;  // "Dele~t~e"
inline constexpr uint16_t cmToggleLoop         = 257;  // "T~o~g"
inline constexpr uint16_t cmRenameSample       = 258;  // "~R~ename"
inline constexpr uint16_t cmEditSongMessage    = 259;  // "Edit Song ~M~ess"
inline constexpr uint16_t cmOpenPatternEditor  = 263;  // "Patter~n~ Edit"
inline constexpr uint16_t cmInsertOrder        = 276;  // "A~d~d"
inline constexpr uint16_t cmDeleteOrder        = 277;  // "D~e~lete"
inline constexpr uint16_t cmPlaySample         = 282;  // "~P~lay Sample"
inline constexpr uint16_t cmSaveSample         = 286;  // "~F~log Sample"
inline constexpr uint16_t cmInsertEmptyEntry   = 289;  // "~I~"
inline constexpr uint16_t cmEditLoop           = 290;  // "~L~"
inline constexpr uint16_t cmSampleView         = 330;  // "~V~iew"

// Play control.
inline constexpr uint16_t cmPlayFromOrderTrack = 260;
inline constexpr uint16_t cmPlayPatternTrack   = 261;
inline constexpr uint16_t cmStopPlay           = 280;
inline constexpr uint16_t cmPlayFromOrder      = 283;
inline constexpr uint16_t cmPlayPattern        = 284;
inline constexpr uint16_t cmTrackFromCursor    = 288;
inline constexpr uint16_t cmPlayAllTrack       = 294;
inline constexpr uint16_t cmPlayAll            = 295;

// Song commands.
inline constexpr uint16_t cmClearSamples       = 264;
inline constexpr uint16_t cmClearSequence      = 265;
inline constexpr uint16_t cmClearPatterns      = 266;
inline constexpr uint16_t cmCloseSong          = 272;
inline constexpr uint16_t cmImportModule       = 310;
inline constexpr uint16_t cmExportAudio        = 311;
inline constexpr uint16_t cmAbout              = 271;
inline constexpr uint16_t cmUndo               = 302;  // "~U~ndo", Ctrl+Z
inline constexpr uint16_t cmRedo               = 303;  // "~R~edo", Ctrl+Y

// Pattern editor (block operations; Slot Copy, Paste and Clear are the framework's 21, 22, 24).
inline constexpr uint16_t cmClearCurrentPattern  = 267;
inline constexpr uint16_t cmPolymorphicPaste     = 269;
inline constexpr uint16_t cmSelectCurrentPattern = 273;
inline constexpr uint16_t cmInvertPaste          = 278;
inline constexpr uint16_t cmComponentPaste       = 279;
inline constexpr uint16_t cmSelectBegin          = 296;
inline constexpr uint16_t cmSelectEnd            = 297;
inline constexpr uint16_t cmGroupEdit            = 299;
inline constexpr uint16_t cmGroupOctIncrement    = 300;
inline constexpr uint16_t cmGroupOctDecrement    = 301;

// Broadcast when the Player's channel switches change outside the song window's boxes.
inline constexpr uint16_t cmChannelSwitchesChanged = 320;

// Options.
inline constexpr uint16_t cmLoopRippp          = 270;
inline constexpr uint16_t cmChangeVideo        = 274;
inline constexpr uint16_t cmSanityChecking     = 281;
inline constexpr uint16_t cmDynamicAdjustment  = 285;
inline constexpr uint16_t cmSaveOptions        = 291;
inline constexpr uint16_t cmHexDisplay         = 292;
inline constexpr uint16_t cmExtendedCommands   = 293;
inline constexpr uint16_t cmSetPaths           = 298;
// clang-format on
