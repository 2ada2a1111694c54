#include "songfile/song_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "base/notices.h"
#include "base/regular_file.h"
#include "base/replacing_file.h"
#include "base/settings.h"
#include "base/text_helpers.h"
#include "gus/gus_memory.h"
#include "gus/gus_ports.h"
#include "song/song.h"
#include "song/song_operations.h"

namespace {

constexpr std::array<uint8_t, 2> kStandardSignature = {'i', 'f'};
constexpr std::array<uint8_t, 2> kExtendedSignature = {'K', 'Q'};
constexpr size_t kSignatureBytes = kStandardSignature.size();

bool IsModuleSignature(const std::array<uint8_t, kSignatureBytes>& signature) {
    return signature == kStandardSignature || signature == kExtendedSignature;
}
constexpr int kSampleHeaderBytes = 25;
constexpr int kLengthOffset = 13;
constexpr int kLoopStartOffset = 17;
constexpr int kLoopEndOffset = 21;
// Loop end written for an entry that plays once or holds no sample.
constexpr int32_t kNoLoopEnd = 0xFFFFF;

constexpr char kErrorSaving[] = "Error saving 669 module.";

int32_t ReadLe32(const uint8_t* bytes) {
    return static_cast<int32_t>(
        static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
        static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

void WriteLe32(uint8_t* bytes, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Every field that indexes a table of the Song stays inside it: the counts, the loop order,
// the sequence entries and the break rows (rows 0..63).
bool HeaderFits(const SongHeader& header) {
    if (!IsModuleSignature(header.signature)) {
        return false;
    }
    if (header.sample_count > kSampleCount || header.pattern_count > kPatternCount ||
        header.loop_order >= kSequenceLength) {
        return false;
    }
    const auto names_pattern = [](uint8_t e) { return e < kPatternCount || e == kEndOfSequence; };
    return std::all_of(header.sequence.begin(), header.sequence.end(), names_pattern) &&
           std::all_of(header.break_row.begin(), header.break_row.end(),
                       [](uint8_t row) { return row <= kLastRow; });
}

// How one sample header becomes a table entry and a block of the sample area.
struct Placement {
    int32_t load_bytes = 0;  // from the file to the card
    int32_t skip_bytes = 0;  // read and dropped after them
};

// Places the sample of a header at card address a (its start); false when its block would end
// past the 32-bit card addresses. A looping header is kept as looping only when its loop lies
// inside the stored block: 64 <= loop end <= length and 0 <= loop start <= loop end - 64, so
// start <= loop_start <= end. Any other header with a length of 64 or more plays once over its
// whole length, with its loop start kept where it lies inside the played range and at start
// otherwise, so that a later loop switch stays inside the block too.
bool Place(int32_t length, int32_t loop_start, int32_t loop_end, int64_t a, SampleEntry& entry,
           Placement& placement) {
    if (length < kMinimumSampleBytes) {
        entry.start = entry.loop_start = entry.end = kNoSample;
        entry.no_loop = 1;
        placement = {0, std::max(length, 0)};
        return true;
    }
    const bool loops = loop_end <= length && loop_end >= kMinimumSampleBytes && loop_start >= 0 &&
                       loop_start <= loop_end - kMinimumSampleBytes;
    const int32_t kept = loops ? loop_end : length;
    if (a + kept > std::numeric_limits<int32_t>::max()) return false;
    const auto start = static_cast<int32_t>(a);
    entry.start = start;
    entry.end = start + kept - kMinimumSampleBytes;
    entry.no_loop = loops ? 0 : 1;
    const bool loop_start_inside = loop_start >= 0 && loop_start <= kept - kMinimumSampleBytes;
    entry.loop_start = loop_start_inside ? start + loop_start : start;
    placement = {kept, length - kept};
    return true;
}

// Reads up to count bytes; false only on a read error (a short read at the end of the file is
// no error: what was read stays).
bool ReadSome(std::FILE* file, void* bytes, size_t count, size_t* got = nullptr) {
    const size_t n = std::fread(bytes, 1, count, file);
    if (got != nullptr) *got = n;
    return n == count || std::ferror(file) == 0;
}

// Clears the Song and says why the read stopped, `offset` bytes after it began.
FileResult Refuse(FileError kind, int64_t offset) {
    ClearSong();
    return Failure(kind, 0, offset);
}

// A failed read: the offset is where the stream stopped, when it can tell.
FileResult RefuseRead(std::FILE* file, long start) {
    const long at = start < 0 ? -1 : std::ftell(file);
    return Refuse(FileError::kReadError, at < 0 ? -1 : at - start);
}

bool Write(std::FILE* file, const void* bytes, size_t count) {
    return std::fwrite(bytes, 1, count, file) == count;
}

bool WriteSampleHeaders(std::FILE* file, int count) {
    for (int i = 0; i < count; ++i) {
        const SampleEntry& entry = Song().samples[i];
        std::array<uint8_t, kSampleHeaderBytes> header{};
        std::copy(entry.name.begin(), entry.name.end(), header.begin());
        int32_t length = 0;
        int32_t loop_start = 0;
        int32_t loop_end = kNoLoopEnd;
        if (entry.HoldsSample()) {
            length = entry.end - entry.start + kMinimumSampleBytes;
            if (entry.no_loop == 0) {
                loop_start = entry.loop_start - entry.start;
                loop_end = length;
            }
        }
        WriteLe32(&header[kLengthOffset], length);
        WriteLe32(&header[kLoopStartOffset], loop_start);
        WriteLe32(&header[kLoopEndOffset], loop_end);
        if (!Write(file, header.data(), header.size())) return false;
    }
    return true;
}

bool WriteSong(std::FILE* file, const SongHeader& header) {
    if (!Write(file, &header, kSongHeaderBytes)) return false;
    if (!WriteSampleHeaders(file, header.sample_count)) return false;
    for (int p = 0; p < header.pattern_count; ++p) {
        if (!Write(file, Song().patterns[p]->Bytes(), kPatternBytes)) return false;
    }
    return WriteSampleArea(file);
}

}  // namespace

bool WriteSongTo(std::FILE* file) {
    Song().sample_count = static_cast<uint8_t>(CountSamples());
    Song().pattern_count = static_cast<uint8_t>(CountPatterns());
    return WriteSong(file, Song().Header());
}

FileResult ReadSong(const std::string& file_name) {
    const OpenedFile file = OpenRegularFile(file_name);
    if (!file.stream) return Failure(FileError::kCannotOpen, file.error);
    return ReadSongFrom(file.stream.get());
}

FileResult ReadSongFrom(std::FILE* file) {
    const long start = std::ftell(file);
    // Where the file ends early, the cleared values stay.
    SongHeader header = Song().Header();
    size_t got = 0;
    if (!ReadSome(file, &header, kSongHeaderBytes, &got)) return RefuseRead(file, start);
    if (got < kSignatureBytes || !HeaderFits(header)) return Refuse(FileError::kBadFormat, 0);
    Song().Header() = header;

    std::array<Placement, kSampleCount> placements{};
    int64_t a = kEmptyUsedBytes;
    for (int i = 0; i < header.sample_count; ++i) {
        std::array<uint8_t, kSampleHeaderBytes> raw{};
        if (!ReadSome(file, raw.data(), raw.size())) return RefuseRead(file, start);
        SampleEntry& entry = Song().samples[i];
        std::copy_n(raw.begin(), kSampleNameBytes, entry.name.begin());
        if (!Place(ReadLe32(&raw[kLengthOffset]), ReadLe32(&raw[kLoopStartOffset]),
                   ReadLe32(&raw[kLoopEndOffset]), a, entry, placements[i])) {
            return Refuse(FileError::kBadFormat, kSongHeaderBytes + i * kSampleHeaderBytes);
        }
        a += placements[i].load_bytes;
    }
    UsedBytes() = static_cast<int32_t>(a);
    Settings().extended_commands = header.signature == kExtendedSignature ? 1 : 0;

    for (int p = 0; p < header.pattern_count; ++p) {
        if (!ReadSome(file, Song().patterns[p]->Bytes(), kPatternBytes)) {
            return RefuseRead(file, start);
        }
    }
    for (int i = 0; i < header.sample_count; ++i) {
        const SampleEntry& entry = Song().samples[i];
        if (entry.HoldsSample()) {
            UploadFromFile(file, placements[i].load_bytes, entry.start - kSampleMarginBytes);
        }
        SkipInFile(file, placements[i].skip_bytes);
        // Both stop quietly at the end of the file and at a read error; the stream tells which.
        if (std::ferror(file) != 0) return RefuseRead(file, start);
    }
    if (UsedBytes() > CardMemorySize()) return Failure(FileError::kTooLarge);
    return {};
}

namespace {

// Shows the message box of a read's result, if any.
FileResult ReportLoadResult(FileResult result) {
    switch (result.kind) {
        case FileError::kNone:
            break;
        case FileError::kCannotOpen:
            ErrorBox("Error opening 669 file.");
            break;
        case FileError::kBadFormat:
            ErrorBox("File is not a 669 module.");
            break;
        case FileError::kReadError:
        case FileError::kWriteError:  // a read returns neither of these two
        case FileError::kRefused:
            ErrorBox("Error reading 669 file.");
            break;
        case FileError::kTooLarge:
            ErrorBox("You don`t have enough GUS memory to fully edit this rippp.");
            break;
    }
    return result;
}

}  // namespace

FileResult LoadSong(const std::string& file_name) {
    const WaitText wait("Loading 669...");
    return ReportLoadResult(ReadSong(file_name));
}

FileResult LoadSongFrom(std::FILE* file) {
    const WaitText wait("Loading 669...");
    return ReportLoadResult(ReadSongFrom(file));
}

// A save over such a file would destroy something that is not a module (a file opened by
// mistake keeps its name).
bool HoldsSomethingElse(const std::string& file_name) {
    const OpenedFile file = OpenRegularFile(file_name);
    if (!file.stream) return false;
    std::array<uint8_t, kSignatureBytes> signature{};
    const size_t got = std::fread(signature.data(), 1, signature.size(), file.stream.get());
    return got < signature.size() || !IsModuleSignature(signature);
}

namespace {

// The save itself; shows nothing but the question about a file that is no module.
FileResult WriteSongFile(const std::string& file_name) {
    if (UsedBytes() > CardMemorySize()) return Failure(FileError::kTooLarge);
    Song().signature = Settings().extended_commands ? kExtendedSignature : kStandardSignature;
    // A save checks the Song whatever the Sanity Checking option says.
    if (!SanityCheck(true) || !SamplesPresent(true)) return Failure(FileError::kBadFormat);
    if (HoldsSomethingElse(file_name) &&
        !ReplaceBox(StripDirectory(file_name) + " is not a 669 module. Replace it?")) {
        return Failure(FileError::kRefused);
    }
    ReplacingFile file;
    const bool opened = file.Open(file_name);
    if (!opened || !WriteSongTo(file.Stream()) || !file.Commit()) {
        FileResult result =
            Failure(opened ? FileError::kWriteError : FileError::kCannotOpen, errno);
        result.message = SaveFailureText(file, kErrorSaving);
        file.Discard();  // no temporary file left while the box is up
        return result;
    }
    return {};
}

// Shows the message box of a save's result, if any.
FileResult ReportSaveResult(FileResult result) {
    switch (result.kind) {
        case FileError::kNone:
        case FileError::kRefused:  // the user answered No
            break;
        case FileError::kTooLarge:
            ErrorBox("Can`t save. The samples need more GUS memory than the card has.");
            break;
        case FileError::kBadFormat:
            ErrorBox("Can`t save. 669 is incomplete.");
            break;
        case FileError::kCannotOpen:
        case FileError::kReadError:
        case FileError::kWriteError:
            ErrorBox(result.message);
            break;
    }
    return result;
}

}  // namespace

FileResult SaveSong(const std::string& file_name) {
    const WaitText wait("Saving 669...");
    FileResult result = ReportSaveResult(WriteSongFile(file_name));
    if (result) MarkSongSaved();
    return result;
}

bool WriteSongCopy(const std::string& file_name) {
    if (UsedBytes() > CardMemorySize()) return false;
    SongHeader header = Song().Header();
    header.signature = Settings().extended_commands ? kExtendedSignature : kStandardSignature;
    header.sample_count = static_cast<uint8_t>(CountSamples());
    // Patterns the sequence does not name yet are kept too, up to the last that holds a slot.
    int patterns = CountPatterns();
    const Pattern cleared{};
    for (int p = kPatternCount - 1; p >= patterns; --p) {
        if (std::memcmp(Song().patterns[p]->Bytes(), cleared.Bytes(), kPatternBytes) != 0) {
            patterns = p + 1;
            break;
        }
    }
    header.pattern_count = static_cast<uint8_t>(patterns);
    ReplacingFile file;
    if (!file.Open(file_name) || !WriteSong(file.Stream(), header) || !file.Commit()) {
        file.Discard();
        return false;
    }
    return true;
}
