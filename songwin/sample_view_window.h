#pragma once
// The sample view: the waveform of one sample table entry as it lies in card memory, drawn with
// half blocks (two levels a cell row), its loop marked under it, with its length, its loop and
// the card memory in use. The song window keeps it on its sample list's selected entry and
// shows it anew after every change to the sample table or the card memory.
#include <cstdint>
#include <vector>

#include "platform/tv/window.h"
#include "song/song.h"

class SampleWaveView : public tv::View {
  public:
    explicit SampleWaveView(const tv::Rect& bounds);

    // Reads entry `entry` and its stored bytes from card memory and draws them.
    void ShowEntry(uint8_t entry);

    // Draws what the last ShowEntry read.
    void Draw() override;

  private:
    // The lowest and highest signed sample value of one column's bytes.
    struct Column {
        int low = 0;
        int high = 0;
    };

    void DrawInfo();
    void DrawWave();
    void DrawLoop();
    // The column that shows card address `address` of the shown sample.
    int ColumnOf(int32_t address) const;
    // The first card address of the shown sample's stored block and its length in bytes.
    int32_t BlockStart() const;
    int32_t BlockBytes() const;

    uint8_t entry_ = 0;
    SampleEntry shown_;
    int32_t used_bytes_ = 0;
    int32_t card_bytes_ = 0;
    std::vector<Column> columns_;  // empty when the entry holds no sample
};

class SampleViewWindow : public tv::Window {
  public:
    SampleViewWindow();
    // The song window's view is gone with it.
    ~SampleViewWindow() override;

    // Esc closes the window as its close icon does.
    void HandleEvent(tv::Event& event) override;

    SampleWaveView& Wave() const { return *wave_; }

  private:
    SampleWaveView* wave_ = nullptr;
};
