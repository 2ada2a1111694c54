#include "songwin/sample_view_window.h"

#include <algorithm>
#include <memory>
#include <string>

#include "base/settings.h"
#include "base/text_helpers.h"
#include "gus/gus_memory.h"
#include "gus/gus_ports.h"
#include "platform/tv/format.h"
#include "platform/tv/keys.h"
#include "songwin/song_window.h"
#include "ui/used_readout.h"

namespace {

// Below the song window, as wide as the screen; the view fills the frame.
const tv::Rect kWindowBounds(0, 11, 80, 23);

// Lines of the view: the figures, the waveform rows, the loop marks.
constexpr int kInfoLine = 0;
constexpr int kFirstWaveLine = 1;
constexpr int kWaveLines = 8;
constexpr int kLoopLine = kFirstWaveLine + kWaveLines;
// The message over the waveform rows of an entry without a sample.
constexpr int kNoSampleLine = kFirstWaveLine + kWaveLines / 2 - 1;

// Two levels a cell line: the 256 signed values in 16 bands of 16, the highest band on top.
constexpr int kLevels = 2 * kWaveLines;
constexpr int kValuesPerLevel = 256 / kLevels;
constexpr int kHighestValue = 127;

// CP437 blocks.
constexpr char kFullBlock = '\xDB';
constexpr char kUpperHalf = '\xDF';
constexpr char kLowerHalf = '\xDC';

// Colours of the window's palette: scroller normal text, frame icon, scroller selected text.
constexpr uint8_t kTextColour = 6;
constexpr uint8_t kWaveColour = 3;
constexpr uint8_t kLoopColour = 7;

// Card bytes are signed; the download gives them with bit 7 flipped.
constexpr int kSignFlip = 0x80;

// A number as the sample list shows the loop offset: Hex Display's "%x" or "%d".
std::string FormatNumber(int32_t value) {
    return tv::FormatStr(Settings().hex_display ? "%x" : "%d", {value});
}

// The band of signed value v: 0 for the highest values.
int LevelOf(int v) {
    return (kHighestValue - v) / kValuesPerLevel;
}

// Card memory [from, from + count), in blocks no larger than a file transfer's; bytes that lie
// outside the card's memory read as silence.
std::vector<uint8_t> ReadCardBytes(int32_t from, int32_t count) {
    std::vector<uint8_t> bytes(static_cast<size_t>(count), kSignFlip);
    const int32_t first = std::max(from, 0);
    const int32_t last = std::min(from + count, CardMemorySize());
    for (int32_t a = first; a < last;) {
        const int32_t n = std::min(last - a, kTransferBufferBytes);
        GusDownload(a, bytes.data() + (a - from), static_cast<uint16_t>(n));
        a += n;
    }
    return bytes;
}

}  // namespace

SampleWaveView::SampleWaveView(const tv::Rect& bounds) : View(bounds) {}

int32_t SampleWaveView::BlockStart() const {
    return shown_.start - kSampleMarginBytes;
}

int32_t SampleWaveView::BlockBytes() const {
    return shown_.end - shown_.start + 2 * kSampleMarginBytes;
}

void SampleWaveView::ShowEntry(uint8_t entry) {
    entry_ = entry;
    shown_ = Song().samples[entry];
    used_bytes_ = UsedBytes();
    card_bytes_ = CardMemorySize();
    columns_.clear();
    if (shown_.HoldsSample() && BlockBytes() > 0) {
        const int64_t count = BlockBytes();
        const int width = Size().x;
        const std::vector<uint8_t> bytes = ReadCardBytes(BlockStart(), BlockBytes());
        for (int c = 0; c < width; ++c) {
            // Column c shows bytes [c * count / width, (c + 1) * count / width), at least one.
            const auto lo = static_cast<size_t>(c * count / width);
            const auto hi = std::max(static_cast<size_t>((c + 1) * count / width), lo + 1);
            const auto [low, high] = std::minmax_element(bytes.begin() + static_cast<long>(lo),
                                                         bytes.begin() + static_cast<long>(hi));
            columns_.push_back({*low - kSignFlip, *high - kSignFlip});
        }
    }
    DrawView();
}

int SampleWaveView::ColumnOf(int32_t address) const {
    return static_cast<int>(int64_t{address - BlockStart()} * Size().x / BlockBytes());
}

void SampleWaveView::Draw() {
    for (int y = 0; y < Size().y; ++y) WriteChar(0, y, ' ', kTextColour, Size().x);
    DrawInfo();
    if (columns_.empty()) {
        const std::string text = "No sample in this entry";
        WriteStr((Size().x - static_cast<int>(text.size())) / 2, kNoSampleLine, text, kTextColour);
        return;
    }
    DrawWave();
    DrawLoop();
}

void SampleWaveView::DrawInfo() {
    std::string info = FormatByte3(entry_) + " " + shown_.NameText();
    if (!columns_.empty()) {
        info += "  Length: " + FormatNumber(BlockBytes()) + "  Loop: ";
        info += shown_.no_loop != 0 ? std::string("none")
                                    : FormatNumber(shown_.loop_start - shown_.start) + "-" +
                                          FormatNumber(BlockBytes());
    }
    WriteStr(0, kInfoLine, info, kTextColour);
    const std::string used = UsedReadout(used_bytes_, card_bytes_);
    WriteStr(Size().x - static_cast<int>(used.size()), kInfoLine, used, kTextColour);
}

void SampleWaveView::DrawWave() {
    for (int line = 0; line < kWaveLines; ++line) {
        std::string cells(columns_.size(), ' ');
        for (size_t c = 0; c < columns_.size(); ++c) {
            // The column fills the bands from its highest value's down to its lowest value's.
            const int top = LevelOf(columns_[c].high);
            const int bottom = LevelOf(columns_[c].low);
            const bool upper = top <= 2 * line && 2 * line <= bottom;
            const bool lower = top <= 2 * line + 1 && 2 * line + 1 <= bottom;
            if (upper && lower) {
                cells[c] = kFullBlock;
            } else if (upper) {
                cells[c] = kUpperHalf;
            } else if (lower) {
                cells[c] = kLowerHalf;
            }
        }
        WriteStr(0, kFirstWaveLine + line, cells, kWaveColour);
    }
}

void SampleWaveView::DrawLoop() {
    if (shown_.no_loop != 0) return;
    // The card plays on to `end` and goes on from `loop_start`.
    const int from = ColumnOf(shown_.loop_start);
    const int to = ColumnOf(shown_.end);
    if (from > to) return;
    std::string bar(static_cast<size_t>(to - from + 1), ' ');
    bar.front() = '[';
    bar.back() = from == to ? '|' : ']';
    WriteStr(from, kLoopLine, bar, kLoopColour);
}

SampleViewWindow::SampleViewWindow() : Window(kWindowBounds, "Sample View", tv::wnNoNumber) {
    SetFlags(tv::wfMove | tv::wfClose);
    wave_ = Insert(std::make_unique<SampleWaveView>(GetExtent().Grown(-1, -1)));
}

SampleViewWindow::~SampleViewWindow() {
    if (SongWindow* song_window = CurrentSongWindow()) song_window->ForgetSampleView(this);
}

void SampleViewWindow::HandleEvent(tv::Event& event) {
    Window::HandleEvent(event);
    if (event.what == tv::evKeyDown && event.key_down.key_code == tv::kbEsc) {
        ClearEvent(event);
        Close();
    }
}
