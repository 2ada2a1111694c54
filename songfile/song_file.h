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
#include <cstdio>
#include <string>

#include "platform/result/file_result.h"

// Reads the file into the Song, which the caller has just cleared, and its samples into card
// memory from address 128 on, without any notice. A file that ends early keeps what was read.
// The Extended Commands option follows the file's signature. Fails with
// - kCannotOpen: missing, unreadable or no regular file (OpenRegularFile's error); the Song as
//   it was;
// - kBadFormat: too short for a signature, a signature or a count that does not fit, a sample
//   header whose sample does not fit (the offset of that header); the Song cleared;
// - kReadError: a read failed before the end of the file (the offset where the stream stopped,
//   when it can tell); the Song cleared;
// - kTooLarge: loaded, but the samples need more card memory than the card has.
FileResult ReadSong(const std::string& file_name);
// The same from an open stream, read from its current position (offsets count from there).
FileResult ReadSongFrom(std::FILE* file);

// ReadSong under the wait text "Loading 669...", with the result's message box.
FileResult LoadSong(const std::string& file_name);
// The same for a file its caller has opened (and reported itself when it could not).
FileResult LoadSongFrom(std::FILE* file);

// True for a file that exists and does not begin with a 669 signature.
bool HoldsSomethingElse(const std::string& file_name);

// Writes the module's bytes as a save does (the sample and pattern counts set from the Song) to
// the open file, without a check or a notice; true when all of it was written.
[[nodiscard]] bool WriteSongTo(std::FILE* file);

// Writes the Song and the card's sample area to the file under the wait text "Saving 669...",
// with the result's message box; succeeds only when all of it was written. Fails with kTooLarge
// while the samples need more card memory than the card has, since the card holds only part of
// them; kBadFormat when the sanity checks (run with the Sanity Checking option on) refuse the
// Song; kRefused when the user keeps a file that is no module; kCannotOpen or kWriteError (the
// box's text in the message) when the file cannot be written. A file that was there before
// stays intact unless the new one was written in full. The signature follows the Extended
// Commands option; the modified flag is cleared on success only.
FileResult SaveSong(const std::string& file_name);
// Writes the Song as it stands, for a copy kept when the program ends without a save: no checks,
// no notices, the modified flag untouched, and every pattern up to the last one that holds a
// slot, named in the sequence or not. False when not all of it was written, or while the
// samples need more card memory than the card has.
bool WriteSongCopy(const std::string& file_name);
