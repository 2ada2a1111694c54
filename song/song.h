#pragma once
// The module being edited: the Song with its sample table, pattern store and sequence, the
// three-byte slot encoding, and the operations that clear and check it.
//
// Concurrency: the player reads sequence, tempo, break_row, loop_order, samples and the
// patterns from the card's timer interrupt. The event loop writes them one byte at a time, and
// only while the player is stopped or with interrupts off.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

constexpr int kSampleCount = 64;      // entries in the sample table
constexpr int kPatternCount = 128;    // patterns in the store
constexpr int kSequenceLength = 128;  // entries in the sequence list
constexpr int kRowCount = 64;         // rows of a pattern
constexpr int kChannelCount = 8;      // channels of a pattern
constexpr int kMessageBytes = 108;    // three lines of 36 characters
constexpr int kMessageLineBytes = 36;
constexpr int kSampleNameBytes = 13;
constexpr int kSongHeaderBytes = 497;
constexpr int kPatternBytes = 1536;

constexpr uint8_t kEndOfSequence = 0xFF;  // sequence entry that marks the end
constexpr uint8_t kDefaultTempo = 4;
constexpr uint8_t kLastRow = 63;   // default break row
constexpr int32_t kNoSample = -1;  // card address of an entry that holds no sample
constexpr int32_t kEmptyUsedBytes = 160;

// Byte 0 of a slot.
constexpr uint8_t kNullSlot = 0xFF;        // no note and no volume
constexpr uint8_t kVolumeOnlySlot = 0xFE;  // only the low nibble of byte 1 counts
// Byte 2 of a slot.
constexpr uint8_t kNoCommand = 0xFF;

// The first 497 bytes of a 669 file, field by field; read and written as one block.
struct SongHeader {
    std::array<uint8_t, 2> signature{};               // "if" standard, "KQ" extended
    std::array<uint8_t, kMessageBytes> message{};     // 3 x 36 characters, no terminators
    uint8_t sample_count = 0;                         // sample headers in the file
    uint8_t pattern_count = 0;                        // patterns in the file
    uint8_t loop_order = 0;                           // sequence index play goes on at
    std::array<uint8_t, kSequenceLength> sequence{};  // pattern numbers, kEndOfSequence = end
    std::array<uint8_t, kPatternCount> tempo{};       // per pattern number, 0..15
    std::array<uint8_t, kPatternCount> break_row{};   // per pattern number: last row played
};
static_assert(sizeof(SongHeader) == kSongHeaderBytes);
static_assert(offsetof(SongHeader, message) == 2);
static_assert(offsetof(SongHeader, sample_count) == 110);
static_assert(offsetof(SongHeader, pattern_count) == 111);
static_assert(offsetof(SongHeader, loop_order) == 112);
static_assert(offsetof(SongHeader, sequence) == 113);
static_assert(offsetof(SongHeader, tempo) == 241);
static_assert(offsetof(SongHeader, break_row) == 369);

// One sample table entry. Free: no sample and an empty name; comment: no sample but a name;
// holding a sample: start != kNoSample. The stored block on the card is end - start + 64 bytes,
// from start - 32 on (a 32-byte margin at each end is never played).
struct SampleEntry {
    std::array<uint8_t, kSampleNameBytes> name{};  // zero-padded; empty when all zero
    int32_t start = kNoSample;                     // card address where playback begins
    int32_t loop_start = kNoSample;                // card address of the loop start
    int32_t end = kNoSample;  // card address where playback ends, or the loop end
    uint8_t no_loop = 1;      // 1: plays once; 0: loops from loop_start to end

    bool operator==(const SampleEntry&) const = default;

    bool HoldsSample() const { return start != kNoSample; }
    bool HasName() const;
    // The 13 name characters as shown, a space for each zero byte.
    std::string NameText() const;
    // Stores `text` (cut to 13 bytes) and fills the rest with zero bytes.
    void SetName(std::string_view text);
};

// Byte 0: note << 2 | sample bits 5..4; byte 1: sample bits 3..0 << 4 | volume;
// byte 2: command << 4 | parameter, or kNoCommand.
struct Slot {
    uint8_t byte0 = kNullSlot;
    uint8_t byte1 = kNullSlot;
    uint8_t byte2 = kNoCommand;
};
static_assert(sizeof(Slot) == 3);

enum class SlotKind { kNote, kVolumeOnly, kNull };

SlotKind KindOf(const Slot& slot);
// Meaningful for note slots only.
inline uint8_t SlotNote(const Slot& slot) {
    return slot.byte0 >> 2;
}
inline uint8_t SlotSample(const Slot& slot) {
    return static_cast<uint8_t>(((slot.byte0 & 0x03) << 4) | (slot.byte1 >> 4));
}
// Meaningful for note and volume-only slots.
inline uint8_t SlotVolume(const Slot& slot) {
    return slot.byte1 & 0x0F;
}
inline bool SlotHasCommand(const Slot& slot) {
    return slot.byte2 != kNoCommand;
}
// The command numbers of byte 2's upper four bits, shown by the editor as the letters a..h;
// 0..5 are the standard commands, 6 and 7 the extended ones.
namespace slot_command {
constexpr uint8_t kSlideUp = 0;          // a
constexpr uint8_t kSlideDown = 1;        // b
constexpr uint8_t kTonePortamento = 2;   // c
constexpr uint8_t kFrequencyAdjust = 3;  // d
constexpr uint8_t kVibrato = 4;          // e
constexpr uint8_t kSetTempo = 5;         // f
constexpr uint8_t kPanStep = 6;          // g
constexpr uint8_t kRetrigger = 7;        // h
constexpr uint8_t kNone = 15;            // what a byte 2 of kNoCommand reads as
}  // namespace slot_command

// Meaningful when SlotHasCommand: 0..7 for the commands a..h.
inline uint8_t SlotCommand(const Slot& slot) {
    return slot.byte2 >> 4;
}
inline uint8_t SlotParameter(const Slot& slot) {
    return slot.byte2 & 0x0F;
}
// Bytes 0 and 1 of a note slot; note 0..63, sample 0..63, volume 0..15 (masked).
void SetSlotNote(Slot& slot, uint8_t note, uint8_t sample, uint8_t volume);
// Byte 2; command 0..15, parameter 0..15 (masked).
void SetSlotCommand(Slot& slot, uint8_t command, uint8_t parameter);
// The volume bits of byte 1 (volume masked to 0..15); the rest of the slot stays.
void SetSlotVolume(Slot& slot, uint8_t volume);
// A null slot becomes volume-only; other slots stay as they are.
void MakeVolumeOnly(Slot& slot);

// 64 rows x 8 channels, row-major: row r, channel c starts at byte 24 r + 3 c.
struct Pattern {
    std::array<Slot, kRowCount * kChannelCount> slots;

    Slot& At(int row, int channel) { return slots[row * kChannelCount + channel]; }
    const Slot& At(int row, int channel) const { return slots[row * kChannelCount + channel]; }
    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(slots.data()); }
    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(slots.data()); }
};
static_assert(sizeof(Pattern) == kPatternBytes);

struct SongModel : SongHeader {
    std::array<SampleEntry, kSampleCount> samples;
    // Pattern n always lives in block n of the session's pattern store (SongParts); the
    // pointers never change while the session lives.
    std::array<Pattern*, kPatternCount> patterns{};

    SongHeader& Header() { return *this; }
    const SongHeader& Header() const { return *this; }
};

// The one module being edited, held by the session (song/song_parts.h).
SongModel& Song();
// Set by every change to the Song; cleared by a new Song, a fresh song window and a successful
// save. Written only through the two functions below, by the Song's own operations (here and
// song/song_operations.h) and the commands named there.
bool SongModified();
// The flag alone, for what the Parts mark modified without a change of its own (opening the
// message editor, a sample load refused for want of room).
void MarkSongModified();
// A new Song, a fresh song window and a successful save: the Song is the one in its file. The
// change log's listener is told (song/change_log.h).
void MarkSongSaved();
// Card memory in use: 160 + the sum of the stored sample blocks.
int32_t& UsedBytes();

// The three clears and the sequence edits below are each one step of the change log
// (song/change_log.h) when they change something.
// Every entry free (the card is not touched), UsedBytes 160; modified.
void ClearSamples();
// Every sequence entry kEndOfSequence; modified.
void ClearSequence();
// Tempo 4 and break row 63 everywhere, every slot FF FF FF, under the wait text
// "Clearing patterns please wait..."; modified.
void ClearPatterns();
// The Song's reset (ResetSong) under the wait text "Clearing patterns please wait..."; a change
// within the open step when the sequence, the patterns or the samples were not cleared.
void ClearSong();

// The player's last order: the index before the first end mark, looking at entries 0..126
// only; 255 for an empty sequence. Play control stores it in the player.
uint8_t FindLastOrder();
// 1 + the highest entry that holds a sample or has a name; 0 when all are free.
int CountSamples();
// 1 + the highest pattern number in any of the 128 sequence entries; entries that name no
// pattern (kEndOfSequence, or any value from 128 on) are ignored. 0 when there is none.
int CountPatterns();
// With `checking` (the Sanity Checking option, or always for a save): refuses an empty sequence
// and notes whose sample entry holds no sample, with their message boxes. True at once without.
bool SanityCheck(bool checking);
// With `checking`: refuses a Song without any sample or comment entry.
bool SamplesPresent(bool checking);

// Entries index..126 move up one place (entry 127 is dropped), entry index becomes pattern.
// An index past 127 does nothing.
void InsertOrder(int index, uint8_t pattern);
// Entries index+1..127 move down one place, entry 127 becomes the end mark. An index past 127
// does nothing.
void DeleteOrder(int index);
