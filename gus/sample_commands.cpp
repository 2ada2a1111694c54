#include "gus/sample_commands.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>

#include "base/notices.h"
#include "base/regular_file.h"
#include "base/replacing_file.h"
#include "base/settings.h"
#include "base/text_helpers.h"
#include "gus/gus_memory.h"
#include "gus/gus_ports.h"
#include "platform/audio/sample_decoder.h"
#include "platform/pc/machine.h"
#include "song/change_log.h"
#include "song/song.h"
#include "song/song_operations.h"

namespace {

constexpr uint8_t kLastEntry = kSampleCount - 1;
constexpr uint8_t kNoEntry = 255;  // NextUsedSample and HighestFreeEntry found none

constexpr std::string_view kOpenFailed = "Error opening sample file.";
constexpr std::string_view kTooShort =
    "Can`t accept sample.\nAll samples MUST be greater than or equal to 64 bytes. If you want to "
    "comment an entry, just rename it.";
constexpr std::string_view kOutOfMemory = "Can`t accept sample.\nOut of GUS memory.";
constexpr std::string_view kNoRoom = "Cant`t fit sample at current location.";
constexpr std::string_view kNothingToSave = "There is nothing to save in this entry.";
constexpr std::string_view kSaveFailed = "Error writing sample file.";
constexpr std::string_view kLoadingWait =
    "Organising GUS Memory and loading Sample, please wait...";
constexpr std::string_view kDeletingWait = "Reorganising GUS Memory, please wait...";
constexpr std::string_view kSavingWait = "Saving Sample...";

PlaybackStopper* playback_stopper = nullptr;

void StopAnyPlayback() {
    if (PlaybackStopper* stopper = InstalledPlaybackStopper()) stopper->StopPlayback();
}

int32_t StoredBytes(const SampleEntry& entry) {
    return entry.end - entry.start + kMinimumSampleBytes;
}

SampleEntry Shifted(SampleEntry entry, int32_t by) {
    if (!entry.HoldsSample()) return entry;
    entry.start += by;
    entry.loop_start += by;
    entry.end += by;
    return entry;
}

bool IsFree(const SampleEntry& entry) {
    return !entry.HoldsSample() && !entry.HasName();
}

// Card bytes [from, to) move up by distance, highest first, so the source is read before the
// move writes over it.
void MoveCardBytesUp(int32_t from, int32_t to, int32_t distance) {
    if (from < to) SongChanges().MarkChanged();
    pc::InterruptsOff off;
    for (int32_t a = to - 1; a >= from; --a) GusPoke(a + distance, GusPeek(a));
}

// Card bytes [from, to) move down by distance, lowest first.
void MoveCardBytesDown(int32_t from, int32_t to, int32_t distance) {
    if (from < to) SongChanges().MarkChanged();
    pc::InterruptsOff off;
    for (int32_t a = from; a < to; ++a) GusPoke(a - distance, GusPeek(a));
}

int32_t SampleAreaEnd() {
    return UsedBytes() - kSampleMarginBytes;
}

// The size of a file open for reading; -1 when it cannot be asked.
int64_t FileSize(std::FILE* file) {
    struct stat status {};
    if (fstat(fileno(file), &status) != 0) return -1;
    return status.st_size;
}

// A raw sample file's name ends in .SND (any case). Its bytes are the sample whatever they begin
// with, also when that looks like an audio format's header (an MPEG frame, "RIFF").
bool IsRawSampleName(std::string_view path) {
    constexpr std::string_view kRawExtension = ".SND";
    if (path.size() < kRawExtension.size()) return false;
    const std::string_view tail = path.substr(path.size() - kRawExtension.size());
    return std::equal(tail.begin(), tail.end(), kRawExtension.begin(), [](char a, char b) {
        return std::toupper(static_cast<unsigned char>(a)) == b;
    });
}

// The 64-byte and the card-memory checks, with their error boxes.
bool SizeAccepted(int64_t size) {
    if (size < kMinimumSampleBytes) {
        ErrorBox(kTooShort);
        return false;
    }
    if (UsedBytes() + size > CardMemorySize()) {
        ErrorBox(kOutOfMemory);
        return false;
    }
    return true;
}

// The first index >= from whose entry holds a sample; kNoEntry when none or from > 63.
uint8_t NextUsedSample(int from) {
    for (int i = std::max(from, 0); i < kSampleCount; ++i) {
        if (Song().samples[static_cast<size_t>(i)].HoldsSample()) return static_cast<uint8_t>(i);
    }
    return kNoEntry;
}

// The highest index from `from` to 63 whose entry is free (no sample, empty name); kNoEntry
// when none.
uint8_t HighestFreeEntry(uint8_t from) {
    for (int i = kLastEntry; i >= from; --i) {
        if (IsFree(Song().samples[static_cast<size_t>(i)])) return static_cast<uint8_t>(i);
    }
    return kNoEntry;
}

// With the Dynamic Adjustment option on, renumbers the samples of the patterns' notes
// (RenumberSamples); off: nothing changes.
void DynamicAdjust(uint8_t pivot, RenumberDirection direction, uint8_t moved_below = 64) {
    if (Settings().dynamic_adjustment != 0) RenumberSamples(pivot, direction, moved_below);
}

// Opens a place for a sample of size bytes (0 for an empty entry) at entry sel: the entries from
// sel up to the highest free one move up one index, and every entry from sel up that holds a
// sample has its addresses raised by size. The card bytes are not moved. Returns that highest
// free entry; kNoEntry, with the error box, when no free entry lies from sel up, and nothing
// changes then.
uint8_t MakeRoom(uint8_t sel, int32_t size) {
    const uint8_t h = HighestFreeEntry(sel);
    if (h == kNoEntry) {
        ErrorBox(kNoRoom);
        return kNoEntry;
    }
    for (int i = sel; i < kSampleCount; ++i) {
        const auto index = static_cast<uint8_t>(i);
        SetSampleEntry(index, Shifted(Song().samples[index], size));
    }
    for (int i = h - 1; i >= sel; --i) {
        const auto index = static_cast<uint8_t>(i);
        SetSampleEntry(static_cast<uint8_t>(index + 1), Song().samples[index]);
    }
    return h;
}

// Places size bytes read from file (at its start) into entry sel, in front of the next used
// entry's block or at the end of the area, under the wait text; the entry is named after
// file_name without its directory. The caller has checked size. False when MakeRoom refused.
bool PlaceSample(uint8_t sel, std::FILE* file, int32_t size, std::string_view file_name) {
    WaitText wait(kLoadingWait);
    const ChangeStep step(SongChange::kSampleEntries);
    StopAnyPlayback();
    const uint8_t n = NextUsedSample(sel);
    // The entries from sel up to the highest free one move up; those above it keep their index.
    uint8_t moved_below = sel + 1;
    int32_t start = UsedBytes();
    if (n != kNoEntry) {
        start = Song().samples[n].start;
        moved_below = MakeRoom(sel, size);
        if (moved_below == kNoEntry) return false;
        MoveCardBytesUp(start - kSampleMarginBytes, SampleAreaEnd(), size);
    }
    SampleEntry entry;
    entry.start = start;
    entry.loop_start = start;
    entry.end = start + size - kMinimumSampleBytes;
    entry.no_loop = 1;
    entry.SetName(StripDirectory(file_name));
    SetSampleEntry(sel, entry);
    UploadFromFile(file, size, start - kSampleMarginBytes);
    UsedBytes() += size;
    SongChanges().MarkChanged();
    if (sel < kLastEntry) DynamicAdjust(sel, RenumberDirection::kUp, moved_below);
    return true;
}

}  // namespace

void InstallPlaybackStopper(PlaybackStopper* stopper) {
    playback_stopper = stopper;
}

PlaybackStopper* InstalledPlaybackStopper() {
    return playback_stopper;
}

bool LoadSampleFile(uint8_t sel, const std::string& path) {
    const OpenedFile opened = OpenRegularFile(path);
    std::FILE* file = opened.stream.get();
    const int64_t raw_size = file ? FileSize(file) : -1;
    if (raw_size < 0) {
        ErrorBox(kOpenFailed);
        return false;
    }
    const int64_t room = std::max<int64_t>(CardMemorySize() - UsedBytes(), 0);
    audio::DecodedSample decoded;
    if (!IsRawSampleName(path)) {
        // Converting a long audio file takes a moment.
        WaitText wait(kLoadingWait);
        decoded = audio::DecodeSampleFile(fileno(file), room);
    }
    int64_t size = raw_size;
    switch (decoded.status) {
        case audio::DecodeStatus::kNotAudio:
            break;
        case audio::DecodeStatus::kFailed:
            ErrorBox(kOpenFailed);
            return false;
        case audio::DecodeStatus::kTooLong:
        case audio::DecodeStatus::kDecoded:
            size = decoded.length;
            break;
    }
    if (!SizeAccepted(size)) return false;
    // The converted bytes are read like a raw file's, through the same upload.
    Stream converted;
    if (decoded.status == audio::DecodeStatus::kDecoded) {
        converted.reset(fmemopen(decoded.bytes.data(), decoded.bytes.size(), "rb"));
        if (!converted) {
            ErrorBox(kOpenFailed);
            return false;
        }
    }
    MarkSongModified();
    std::FILE* source = converted ? converted.get() : file;
    return PlaceSample(sel, source, static_cast<int32_t>(size), path);
}

bool InsertEmptyEntry(uint8_t sel) {
    const ChangeStep step(SongChange::kSampleEntries);
    if (MakeRoom(sel, 0) == kNoEntry) return false;
    SetSampleEntry(sel, SampleEntry{});
    return true;
}

void DeleteSample(uint8_t sel) {
    WaitText wait(kDeletingWait);
    const ChangeStep step(SongChange::kSampleEntries);
    MarkSongModified();
    StopAnyPlayback();
    const SampleEntry& deleted = Song().samples[sel];
    const int32_t size = deleted.HoldsSample() ? StoredBytes(deleted) : 0;
    if (size > 0 && sel < kLastEntry) {
        const uint8_t n = NextUsedSample(sel + 1);
        if (n != kNoEntry) {
            MoveCardBytesDown(Song().samples[n].start - kSampleMarginBytes, SampleAreaEnd(), size);
        }
    }
    for (int i = sel; i < kLastEntry; ++i) {
        const auto index = static_cast<uint8_t>(i);
        SetSampleEntry(index, Shifted(Song().samples[index + 1], -size));
    }
    SetSampleEntry(kLastEntry, SampleEntry{});
    if (sel < kLastEntry) DynamicAdjust(sel, RenumberDirection::kDown);
    UsedBytes() -= size;
}

bool SampleToSave(uint8_t sel) {
    if (Song().samples[sel].HoldsSample()) return true;
    ErrorBox(kNothingToSave);
    return false;
}

bool SaveSampleFile(uint8_t sel, const std::string& path) {
    const SampleEntry& entry = Song().samples[sel];
    std::string failure;
    {
        WaitText wait(kSavingWait);
        ReplacingFile file;
        if (!file.Open(path) ||
            !WriteCardBytes(file.Stream(), entry.start - kSampleMarginBytes,
                            entry.end + kSampleMarginBytes) ||
            !file.Commit()) {
            failure = SaveFailureText(file, kSaveFailed);
        }
    }
    if (!failure.empty()) ErrorBox(failure);
    return failure.empty();
}
