// The framework's command numbers. Commands below 256 belong to the framework; programs use
// the rest.
#pragma once

#include <cstdint>

namespace tv {

// clang-format off
inline constexpr uint16_t cmValid   = 0;
// The demo program sends this from its Alt-X menu and status entries.
inline constexpr uint16_t cmQuit    = 1;
inline constexpr uint16_t cmError   = 2;
inline constexpr uint16_t cmMenu    = 3;
inline constexpr uint16_t cmClose   = 4;
inline constexpr uint16_t cmZoom    = 5;
inline constexpr uint16_t cmResize  = 6;
inline constexpr uint16_t cmNext    = 7;
inline constexpr uint16_t cmPrev    = 8;
inline constexpr uint16_t cmHelp    = 9;
inline constexpr uint16_t cmOK      = 10;
// Also the result of a dialog closed with Esc, as the button tests expect.
inline constexpr uint16_t cmCancel  = 11;
inline constexpr uint16_t cmYes     = 12;
inline constexpr uint16_t cmNo      = 13;
// Numbered among the plain commands, but Button answers it as a broadcast: a default button
// presses itself and clears the event.
inline constexpr uint16_t cmDefault = 14;
inline constexpr uint16_t cmDiscard = 15;
inline constexpr uint16_t cmCut     = 20;
inline constexpr uint16_t cmCopy    = 21;
inline constexpr uint16_t cmPaste   = 22;
inline constexpr uint16_t cmUndo    = 23;
inline constexpr uint16_t cmClear   = 24;
// The demo program handles this itself by opening a numbered window.
inline constexpr uint16_t cmNew     = 30;
inline constexpr uint16_t cmOpen    = 31;
inline constexpr uint16_t cmSave    = 32;
inline constexpr uint16_t cmSaveAs  = 33;

// Broadcasts.
inline constexpr uint16_t cmReceivedFocus     = 50;
// These values share one number space with the commands above, so a new broadcast needs an unused
// number; the event type tells a receiver which kind it has.
inline constexpr uint16_t cmReleasedFocus     = 51;
inline constexpr uint16_t cmScrollBarChanged  = 53;
inline constexpr uint16_t cmScrollBarClicked  = 54;
inline constexpr uint16_t cmSelectWindowNum   = 55;
inline constexpr uint16_t cmListItemSelected  = 56;
inline constexpr uint16_t cmListFocusChanged  = 57;
inline constexpr uint16_t cmRecordHistory     = 60;
inline constexpr uint16_t cmGrabDefault       = 61;
inline constexpr uint16_t cmReleaseDefault    = 62;

// Help contexts.
inline constexpr uint16_t hcNoContext = 0;
// Help contexts are numbered separately, so sharing the value 1 with cmQuit does no harm.
inline constexpr uint16_t hcDragging  = 1;
// clang-format on

}  // namespace tv
