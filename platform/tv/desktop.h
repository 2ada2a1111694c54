// The desktop: the patterned background and the windows on it.
#pragma once

#include "platform/tv/group.h"

namespace tv {

class Background : public View {
  public:
    Background(const Rect& bounds, uint8_t pattern);
    void Draw() override;
    const Palette& GetPalette() const override;

  private:
    uint8_t pattern_;
};

class Desktop : public Group {
  public:
    static constexpr uint8_t kPattern = 0xB0;  // light shade

    explicit Desktop(const Rect& bounds);
    void HandleEvent(Event& event) override;
    Background* GetBackground() const { return background_; }

  private:
    Background* background_ = nullptr;
};

}  // namespace tv
