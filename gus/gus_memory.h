#pragma once
// The card's sample memory: the sample area from address 128 on, and the buffered transfers
// between open files and card memory.
//
// Layout: every entry that holds a sample has one block of L stored bytes at D in the area; the
// blocks follow each other in entry order without gaps. start = D + 32, end = D + L - 32 (the
// 32-byte margins are never played), and UsedBytes (song/song.h) = 160 + the sum of all L: the
// start the next sample placed at the end gets. The area ends at UsedBytes - 32.
#include <cstdint>
#include <cstdio>

constexpr int32_t kSampleAreaStart = 128;   // card addresses below hold no sample data
constexpr int32_t kSampleMarginBytes = 32;  // stored but never played, at each end of a block
constexpr int32_t kMinimumSampleBytes = 2 * kSampleMarginBytes;
constexpr int32_t kTransferBufferBytes = 20000;

// Every transfer between a file and card memory passes through this buffer, in blocks of at
// most kTransferBufferBytes, so interrupts are never held off for more than one block.
// It lives as long as the session (gus/gus_parts.h).
uint8_t* TransferBuffer();

// The display of the card memory in use, redrawn after every upload; the composer's
// application installs its menu bar's readout.
class MemoryDisplay {
  public:
    virtual ~MemoryDisplay() = default;
    virtual void Redraw() = 0;
};

// nullptr removes the display. The caller keeps the object alive while it is installed.
void InstallMemoryDisplay(MemoryDisplay* display);
MemoryDisplay* InstalledMemoryDisplay();

// Copies the next count bytes of the file to card memory from card_address on; ends early,
// quietly, at the end of the file. Bytes that fall at or above CardMemorySize are read and
// dropped: they would wrap around the card's address space onto other samples.
void UploadFromFile(std::FILE* file, int32_t count, int32_t card_address);
// Reads and drops the next count bytes of the file; ends early at the end of the file.
void SkipInFile(std::FILE* file, int32_t count);
// Writes card memory [from, to) to the file. False when a write failed.
[[nodiscard]] bool WriteCardBytes(std::FILE* file, int32_t from, int32_t to);
// Writes card memory from kSampleAreaStart up to UsedBytes to the file. False when a write
// failed.
[[nodiscard]] bool WriteSampleArea(std::FILE* file);
