// Push buttons: a "~" text and a command; pressed by mouse, by hot key, by Space or Enter
// while focused, and by Enter anywhere in the dialog when it is a default button.
#pragma once

#include <string>

#include "platform/tv/view.h"

namespace tv {

// clang-format off
inline constexpr uint8_t bfNormal    = 0x00;
inline constexpr uint8_t bfDefault   = 0x01;
inline constexpr uint8_t bfLeftJust  = 0x02;
inline constexpr uint8_t bfBroadcast = 0x04;  // pressing broadcasts the command to the owner
// clang-format on

class Button : public View {
  public:
    Button(const Rect& bounds, std::string title, uint16_t command, uint8_t flags);

    // Puts the command event (or broadcasts it with bfBroadcast).
    virtual void Press();

    void Draw() override;
    void HandleEvent(Event& event) override;
    void SetState(uint16_t flag, bool enable) override;
    // 1 normal, 2 default, 3 selected, 4 disabled, 5-7 shortcut, 8 shadow: dialog 10-15.
    const Palette& GetPalette() const override;

    uint16_t Command() const { return command_; }
    const std::string& Title() const { return title_; }
    bool IsDefault() const { return (flags_ & bfDefault) != 0; }

  private:
    void DrawState(bool down);

    std::string title_;
    uint16_t command_;
    uint8_t flags_;
};

}  // namespace tv
