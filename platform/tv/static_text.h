// Static text: lines broken at '\n' and wrapped at the width; a line that starts with '\x03'
// is centred (and so is the rest of its paragraph).
#pragma once

#include <string>

#include "platform/tv/view.h"

namespace tv {

inline constexpr char kCentre = '\x03';

class StaticText : public View {
  public:
    StaticText(const Rect& bounds, std::string text);

    void Draw() override;
    const Palette& GetPalette() const override;  // 1: dialog's static text (6)
    virtual std::string GetText() const { return text_; }
    void SetText(std::string text);

  private:
    std::string text_;
};

}  // namespace tv
