#pragma once
// Import of a module in any format libxmp reads into a new Song: up to 8 channels, patterns cut
// into 64-row 669 patterns that the sequence follows, notes, volumes and the commands with a
// 669 counterpart mapped, speed and BPM mapped onto the nearest 669 row length, samples made
// mono 8-bit and resampled to keep each note's pitch, loops kept. A 669 file is read by the
// composer's own reader instead.
//
// Needs the card session (pattern store, transfer buffer, sized card memory). The Song is
// cleared first and, when nothing can be imported, stays cleared.
#include <string>

#include "import/import_report.h"

[[nodiscard]] ImportReport ImportModule(const std::string& path);
