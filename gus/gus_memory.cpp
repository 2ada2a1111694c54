/*
 * Moves sample data between open files and card memory, block by block through the session's one
 * transfer buffer. Each block overwrites the one before, so a caller must not keep anything in the
 * buffer across these calls. Uploads are cut at CardMemorySize, which must be set beforehand.
 */
#include "gus/gus_memory.h"

#include <algorithm>

#include "gus/gus_parts.h"
#include "gus/gus_ports.h"
#include "song/song.h"

uint8_t* TransferBuffer() {
    return InstalledParts<GusParts>::Get().transfer_buffer.get();
}

namespace {

MemoryDisplay* memory_display = nullptr;

// Reads up to count bytes (at most one buffer) into the transfer buffer; 0 at the end of the
// file or on a read error.
int32_t ReadBlock(std::FILE* file, int32_t count) {
    // Callers pass a count above 0; a negative one would turn into a huge size_t.
    const auto wanted = static_cast<size_t>(std::min(count, kTransferBufferBytes));
    return static_cast<int32_t>(std::fread(TransferBuffer(), 1, wanted, file));
}

}  // namespace

void InstallMemoryDisplay(MemoryDisplay* display) {
    memory_display = display;
}

MemoryDisplay* InstalledMemoryDisplay() {
    return memory_display;
}

void UploadFromFile(std::FILE* file, int32_t count, int32_t card_address) {
    int32_t remaining = count;
    int32_t address = card_address;
    while (remaining > 0) {
        const int32_t got = ReadBlock(file, remaining);
        if (got == 0) break;
        // With 8 bytes left on the card and 40 read, 8 are sent and 32 dropped.
        const int32_t room = std::max(CardMemorySize() - address, 0);
        const int32_t sent = std::min(got, room);
        if (sent > 0) GusUpload(TransferBuffer(), address, static_cast<uint16_t>(sent));
        // Advancing by what was read, not sent, keeps later blocks at their true addresses.
        address += got;
        remaining -= got;
    }
    if (MemoryDisplay* display = InstalledMemoryDisplay()) display->Redraw();
}

void SkipInFile(std::FILE* file, int32_t count) {
    int32_t remaining = count;
    while (remaining > 0) {
        const int32_t got = ReadBlock(file, remaining);
        if (got == 0) break;
        remaining -= got;
    }
}

// An empty range writes nothing and returns true.
bool WriteCardBytes(std::FILE* file, int32_t from, int32_t to) {
    for (int32_t address = from; address < to;) {
        const int32_t n = std::min(to - address, kTransferBufferBytes);
        GusDownload(address, TransferBuffer(), static_cast<uint16_t>(n));
        if (std::fwrite(TransferBuffer(), 1, static_cast<size_t>(n), file) !=
            static_cast<size_t>(n)) {
            return false;
        }
        address += n;
    }
    return true;
}

bool WriteSampleArea(std::FILE* file) {
    // With UsedBytes at 160 this writes 32 bytes.
    return WriteCardBytes(file, kSampleAreaStart, UsedBytes());
}
