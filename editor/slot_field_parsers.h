#pragma once
// Reading the texts typed into a slot's sample, volume and command fields. The sample text
// follows Hex Display; volume and command digits are hexadecimal in both modes.
#include <cstdint>
#include <string>
#include <string_view>

#include "song/song.h"

// Checks a typed command for `slot`. The letter must lie in a..f (a..h with Extended Commands)
// and the parameter be a hex digit; otherwise false without a message. A text of one
// character is that letter with parameter 0 (the text is completed). F0 without Extended
// Commands warns and becomes F1. Commands c and h are refused with an error on null and
// volume-only slots.
bool ValidateCommandText(std::string& text, const Slot& slot);

// The typed sample number, 0..63 (64 and more become 63).
uint8_t ParseSampleText(std::string_view text);
// The typed volume 0..15; a character that is no hex digit gives 15.
uint8_t ParseVolumeText(std::string_view text);
// A checked command text as slot byte 2: command << 4 | parameter.
uint8_t ParseCommandText(std::string_view text);
