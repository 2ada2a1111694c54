// Message boxes and the input box, run modally on the desktop of the running application.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tv {

// clang-format off
// Kinds (the box's title).
inline constexpr uint16_t mfWarning      = 0x0000;
inline constexpr uint16_t mfError        = 0x0001;
inline constexpr uint16_t mfInformation  = 0x0002;
inline constexpr uint16_t mfConfirmation = 0x0003;
// Buttons.
inline constexpr uint16_t mfYesButton    = 0x0100;
inline constexpr uint16_t mfNoButton     = 0x0200;
inline constexpr uint16_t mfOKButton     = 0x0400;
inline constexpr uint16_t mfCancelButton = 0x0800;
inline constexpr uint16_t mfDiscardButton = 0x4000;  // after the others, answers cmDiscard
inline constexpr uint16_t mfYesNoCancel  = mfYesButton | mfNoButton | mfCancelButton;
inline constexpr uint16_t mfOKCancel     = mfOKButton | mfCancelButton;
// Lines start at the left instead of being centred.
inline constexpr uint16_t mfLeftAlign    = 0x1000;
// The No button is the default (focused, answers Enter) instead of the first button.
inline constexpr uint16_t mfNoDefault    = 0x2000;
// clang-format on

// Shows `text` (lines separated by '\n', each centred unless mfLeftAlign) in a box sized to
// it, titled by its kind; returns the command of the button pressed (cmCancel for Esc or when
// no application runs).
uint16_t MessageBox(std::string_view text, uint16_t options);

// A dialog with a label and an input line of at most `max_length` characters holding `text`;
// on OK `text` receives what was typed. Returns cmOK or cmCancel.
uint16_t InputBox(std::string_view title, std::string_view label, std::string& text,
                  int max_length);

}  // namespace tv
