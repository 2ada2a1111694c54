// Undo and redo over random edits of every kind, made through the Song's operations and the
// editor's block operations from a loaded module: undoing all of them gives back the module as
// loaded, redoing all of them the module as edited, byte for byte, with card memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "base/file_faults_testing.h"
#include "base/recording_notices.h"
#include "base/settings.h"
#include "editor/block_operations.h"
#include "editor/editor_parts.h"
#include "gus/gus_memory.h"
#include "gus/gus_ports.h"
#include "gus/sample_commands.h"
#include "gus/testing/offline_card.h"
#include "song/song.h"
#include "song/song_image.h"
#include "song/song_operations.h"
#include "songfile/song_file.h"
#include "songfile/undo_history.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The module a save would write now.
Bytes ModuleBytes() {
    // The file position after writing is the module's length, so the vector is sized from it
    // before the file is rewound and read back.
    std::FILE* file = std::tmpfile();
    EXPECT_TRUE(WriteSongTo(file));
    Bytes bytes(static_cast<size_t>(std::ftell(file)));
    std::rewind(file);
    EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
    return bytes;
}

// Card memory from the sample area's start to the card's end.
Bytes CardBytes() {
    Bytes bytes;
    // GusPeek returns the bytes as the card stores them, without the sign flip of GusDownload. The
    // end comes from CardMemorySize, so the card must have been sized before this runs.
    for (int32_t a = kSampleAreaStart; a < CardMemorySize(); ++a) bytes.push_back(GusPeek(a));
    return bytes;
}

// The whole state an undo must give back: the module, the model's bytes and card memory.
struct Snapshot {
    Bytes module;
    SongImage image;
    Bytes card;
};

Snapshot Take() {
    Snapshot snapshot;
    snapshot.module = ModuleBytes();
    CaptureSongImage(snapshot.image);
    snapshot.card = CardBytes();
    return snapshot;
}

// The three parts are compared separately so a failure tells which layer was not restored.
// Comparing inside EXPECT_TRUE keeps the message short instead of printing large byte vectors.
void ExpectSame(const Snapshot& expected, const Snapshot& actual) {
    EXPECT_TRUE(expected.module == actual.module) << "module differs";
    EXPECT_TRUE(expected.image == actual.image) << "Song model differs";
    EXPECT_TRUE(expected.card == actual.card) << "card memory differs";
}

// The parameters are the card's memory in KB and the seed of the random edits.
class UndoModelTest : public ::testing::TestWithParam<std::tuple<uint32_t, unsigned>> {
  protected:
    // The card is sized before any sample is loaded, because uploads drop bytes at or above
    // CardMemorySize. The history starts listening last, before the test makes its first change.
    UndoModelTest()
        : rig_({.base_port = 0x220, .memory_kb = std::get<0>(GetParam())}),
          random_(std::get<1>(GetParam())) {
        GusSizeMemory();
        Settings().dynamic_adjustment = 1;
        SongChanges().Listen(&SongUndoHistory());
    }
    // The body of a destructor runs before the members are destroyed, so the history is emptied
    // while session_ still exists.
    ~UndoModelTest() override { SongUndoHistory().Clear(); }

    // Both ends are included, and from must not exceed to. A seed repeats its run within one
    // build, but another standard library may draw other numbers from the same seed.
    int Pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random_); }
    uint8_t Byte(int from = 0, int to = 255) { return static_cast<uint8_t>(Pick(from, to)); }

    std::string SampleFile(int size) {
        Bytes bytes(static_cast<size_t>(size));
        for (uint8_t& b : bytes) b = Byte();
        // The counter gives each file a name of its own, so a later sample never overwrites an
        // earlier one in the folder.
        const std::string path = folder_.File("S" + std::to_string(files_++) + ".SND");
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        return path;
    }

    Slot RandomSlot() {
        Slot slot;
        // A quarter of the slots stay as default-constructed, a quarter are volume only and half
        // are notes. The first kind returns at once and so never gets a command; the others get
        // one half of the time.
        switch (Pick(0, 3)) {
            case 0:
                return slot;
            case 1:
                slot.byte0 = kVolumeOnlySlot;
                slot.byte1 = Byte(0, 15);
                break;
            default:
                SetSlotNote(slot, Byte(0, 59), Byte(0, 12), Byte(0, 15));
                break;
        }
        if (Pick(0, 1) == 0) SetSlotCommand(slot, Byte(0, 7), Byte(0, 15));
        return slot;
    }

    // The range matches the ten patterns LoadModule fills.
    uint8_t AnyPattern() { return Byte(0, 9); }
    // The second corner is drawn from the first one upward, so the block is never inverted: with
    // c0 = 5 the last channel is 5, 6 or 7. A block of one slot is possible.
    SlotBlock AnyBlock() {
        const int c0 = Pick(0, 7);
        const int r0 = Pick(0, 63);
        return {c0, r0, Pick(c0, 7), Pick(r0, 63)};
    }

    // A module with samples, patterns, a sequence and a message, saved and loaded again.
    void LoadModule() {
        // Six samples of at most 12000 bytes need 72000 bytes at most, which fits the smallest
        // card used here, so every load must succeed. The lower bound of 64 is
        // kMinimumSampleBytes.
        for (uint8_t e = 0; e < 6; ++e) {
            ASSERT_TRUE(LoadSampleFile(e, SampleFile(Pick(64, 12000))));
        }
        for (uint8_t p = 0; p < 10; ++p) {
            // The 80 writes may hit the same slot more than once, so a pattern holds at most 80
            // filled slots out of 512.
            for (int n = 0; n < 80; ++n) SetSlot(p, Pick(0, 63), Pick(0, 7), RandomSlot());
            SetOrder(p, p);
        }
        SetMessageLine(0, "undo all the way");
        const std::string path = folder_.File("START.669");
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(WriteSongTo(file));
        std::fclose(file);
        // Clearing first makes sure that what the test starts from came out of the file and not
        // from the edits above.
        ClearSong();
        ASSERT_TRUE(ReadSong(path));
        // Steps recorded while building and loading must go, or undoing everything would run back
        // past the loaded module.
        SongUndoHistory().Clear();
    }

    // One edit of a random kind; the refusals (no room, no free entry) are edits too.
    void RandomEdit() {
        const uint8_t p = AnyPattern();
        // Each call draws anew. Only entries 0 to 5 are loaded at the start, so numbers up to 12
        // also reach entries that hold nothing.
        const auto sample = [&] { return Byte(0, 12); };
        // Of the 28 equally likely draws, single slots, clipboard pastes, sample loads and sample
        // deletions have two each; the rest have one.
        switch (Pick(0, 27)) {
            case 0:
            case 1:
                SetSlot(p, Pick(0, 63), Pick(0, 7), RandomSlot());
                break;
            case 2:
                InsertChannelSlot(p, Pick(0, 63), Pick(0, 7));
                break;
            case 3:
                DeleteChannelSlot(p, Pick(0, 63), Pick(0, 7));
                break;
            case 4:
            case 5: {
                CopyBlock(*Song().patterns[AnyPattern()], AnyBlock());
                // The target is drawn outside the lambda, so the change depends only on the
                // pattern and these fixed values, and running it draws no random numbers.
                const int row = Pick(0, 63);
                const int channel = Pick(0, 7);
                const bool inverted = Pick(0, 1) == 0;
                ChangeSlotBlock(
                    p, [&](Pattern& pattern) { PasteClipboard(pattern, row, channel, inverted); });
                break;
            }
            case 6: {
                const SlotBlock block = AnyBlock();
                ChangeSlotBlock(p, [&](Pattern& pattern) { ClearBlock(pattern, block); });
                break;
            }
            case 7: {
                const SlotBlock block = AnyBlock();
                const int octaves = Pick(0, 1) == 0 ? 1 : -1;
                ChangeSlotBlock(p, [&](Pattern& pattern) { ShiftOctave(pattern, block, octaves); });
                break;
            }
            case 8: {
                const SlotBlock block = AnyBlock();
                const auto what = static_cast<GroupPaste>(Pick(0, 2));
                const uint8_t kinds = Byte(1, 7);
                // The range follows what is pasted: a sample number up to 12, a volume up to 15,
                // otherwise a byte up to 0x7F, which is command 7 with parameter 15 in packed
                // form.
                const uint8_t value = what == GroupPaste::kSamples   ? sample()
                                      : what == GroupPaste::kVolumes ? Byte(0, 15)
                                                                     : Byte(0, 0x7F);
                ChangeSlotBlock(
                    p, [&](Pattern& pattern) { GroupEdit(pattern, block, what, kinds, value); });
                break;
            }
            case 9: {
                const int channel = Pick(0, 7);
                const int r0 = Pick(0, 63);
                // The channel is given as both first and last column, so the clipboard holds a
                // single column for the polymorphic paste.
                CopyBlock(*Song().patterns[AnyPattern()], {channel, r0, channel, Pick(r0, 63)});
                const int row = Pick(0, 63);
                const int to = Pick(0, 7);
                const int span = Pick(0, 7);
                const int aspect = Pick(0, 31);
                const uint8_t kinds = Byte(1, 7);
                ChangeSlotBlock(p, [&](Pattern& pattern) {
                    PolymorphicPaste(pattern, row, to, span, aspect, kinds);
                });
                break;
            }
            case 10: {
                CopyBlock(*Song().patterns[AnyPattern()], AnyBlock());
                const int row = Pick(0, 63);
                const int channel = Pick(0, 7);
                const uint8_t parts = Byte(1, 15);
                ChangeSlotBlock(
                    p, [&](Pattern& pattern) { ComponentPaste(pattern, row, channel, parts); });
                break;
            }
            case 11:
                SetPatternTempo(p, Byte(0, 15));
                break;
            case 12:
                SetPatternBreakRow(p, Byte(0, 63));
                break;
            case 13:
                ClearPattern(p);
                break;
            case 14: {
                // Each whole clear has one chance in 41 within this case, about one in 1148 per
                // edit, so most runs keep enough content to edit. The other 38 draws change
                // nothing.
                const int which = Pick(0, 40);
                if (which == 0) ClearPatterns();
                if (which == 1) ClearSequence();
                if (which == 2) ClearSamples();
                break;
            }
            case 15:
                SetOrder(Pick(0, 20), AnyPattern());
                break;
            case 16:
                InsertOrder(Pick(0, 20), AnyPattern());
                break;
            case 17:
                DeleteOrder(Pick(0, 20));
                break;
            case 18:
                SetLoopOrder(Byte(0, 20));
                break;
            case 19:
            case 20:
                (void)LoadSampleFile(sample(), SampleFile(Pick(64, 30000)));  // a refusal is an edit too
                break;
            case 21:
                InsertEmptyEntry(sample());
                break;
            case 22:
            case 23:
                DeleteSample(sample());
                break;
            case 24:
                SetSampleName(sample(), "N" + std::to_string(Pick(0, 999)));
                break;
            case 25:
                ToggleSampleLoop(sample());
                break;
            case 26: {
                const uint8_t e = sample();
                const SampleEntry& entry = Song().samples[e];
                // The bounds mean something only for an entry that holds a sample. For the
                // shortest one, 64 bytes at D, start and end are both D + 32, and Pick accepts
                // equal bounds.
                if (entry.HoldsSample()) SetSampleLoopStart(e, Pick(entry.start, entry.end));
                break;
            }
            default:
                SetMessageLine(Pick(0, 2), "line " + std::to_string(Pick(0, 99)));
                break;
        }
    }

    // Members are built in this order and destroyed in reverse. The session comes first, so its
    // parts are there when the constructor sizes the card and remain until the other members are
    // gone.
    EditorLayers session_;
    OfflineCard rig_;
    RecordingNotices notices_;
    ScratchFolder folder_;
    std::mt19937 random_;
    int files_ = 0;
};

TEST_P(UndoModelTest, UndoingEveryEditGivesBackTheLoadedModuleAndRedoingThemTheEditedOne) {
    LoadModule();
    const Snapshot loaded = Take();
    for (int n = 0; n < 300; ++n) RandomEdit();
    const Snapshot edited = Take();
    const size_t steps = SongUndoHistory().UndoSteps();
    // The bound leaves room for edits that change nothing, yet fails if the history drops steps or
    // hardly records any; the comparisons below would prove little with a short history.
    EXPECT_GT(steps, 200u);

    // Undo returns false once no step is left, which ends the loop.
    while (SongUndoHistory().Undo()) {
    }
    ExpectSame(loaded, Take());
    // Undoing has to restore the modified state too, not just the contents.
    EXPECT_FALSE(SongModified());

    // Exactly as many redos as there were steps must succeed, and none may remain afterwards, so
    // an undo that lost or split a step shows up here.
    for (size_t n = 0; n < steps; ++n) EXPECT_TRUE(SongUndoHistory().Redo());
    EXPECT_FALSE(SongUndoHistory().CanRedo());
    ExpectSame(edited, Take());
    EXPECT_TRUE(SongModified());
}

// Three seeds run on a 256 KB card, where thirteen entries of up to 30000 bytes could ask for
// 390000 of its 262144 bytes, so loads can be refused. The 1024 KB run has room for them all.
INSTANTIATE_TEST_SUITE_P(Seeds, UndoModelTest,
                         ::testing::Values(std::tuple{256u, 1u}, std::tuple{256u, 2u},
                                           std::tuple{256u, 3u}, std::tuple{1024u, 4u}));

}  // namespace
