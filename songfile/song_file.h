#pragma once
// 669 module files. Layout, little-endian:
//   0    2        signature "if" (standard) or "KQ" (extended)
//   2    108      song message, 3 x 36 characters
//   110  1        sample headers, 0..64
//   111  1        patterns, 0..128
//   112  1        loop order
//   113  128      sequence, 0xFF = end
//   241  128      tempo per pattern
//   369  128      break row per pattern
//   497  25 each  sample headers: name (13, zero-padded), length, loop start, loop end (32-bit
//                 each; a loop end past the length means the sample plays once)
//   then 1536 each  the patterns in pattern-number order
//   then          the sample data of every header with a sample, in header order, unsigned
#include <string>

// Reads the file into the Song, which the caller has just cleared, and its samples into card
// memory from address 128 on. Problems are reported in message boxes; a file that ends early
// keeps what was read. The Extended Commands option follows the file's signature.
void LoadSong(const std::string& file_name);

// Writes the Song and the card's sample area to the file; true only when all of it was
// written. A file that was there before stays intact unless the new one was written in full.
// Runs the sanity checks with the Sanity Checking option on; the signature follows the
// Extended Commands option; the modified flag is cleared on success only.
bool SaveSong(const std::string& file_name);
