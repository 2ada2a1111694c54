#pragma once
// The VoxScope window of a tracked sequence play: per channel the name of the sample last
// started on it and its pan position as a slider. The user cannot move, close or scroll it;
// stopping play closes it.
#include <array>
#include <cstdint>

#include "platform/tv/window.h"

namespace tv {
class ScrollBar;
}

class VoxScopeView : public tv::View {
  public:
    explicit VoxScopeView(const tv::Rect& bounds);

    // The window's eight pan sliders, one per channel.
    void SetPanBars(const std::array<tv::ScrollBar*, 8>& pan_bars) { pan_bars_ = pan_bars; }

    // Reads the slots of the Player's row and each voice's pan position.
    void Draw() override;
    void HandleEvent(tv::Event&) override {}

  private:
    static constexpr uint8_t kNone = 255;

    std::array<uint8_t, 8> last_sample_;
    std::array<tv::ScrollBar*, 8> pan_bars_{};
};

class VoxScopeWindow : public tv::Window {
  public:
    VoxScopeWindow();

    void HandleEvent(tv::Event&) override {}

    VoxScopeView& Scope() const { return *scope_; }

  private:
    VoxScopeView* scope_ = nullptr;
};
