// Windows: a frame with title, close and zoom icons, movable and resizable by mouse.
#pragma once

#include <string>

#include "platform/tv/group.h"

namespace tv {

class Frame;

// clang-format off
inline constexpr uint8_t wfMove  = 0x01;
inline constexpr uint8_t wfGrow  = 0x02;
inline constexpr uint8_t wfClose = 0x04;
inline constexpr uint8_t wfZoom  = 0x08;

inline constexpr int wpBlueWindow = 0;
inline constexpr int wpCyanWindow = 1;
inline constexpr int wpGrayWindow = 2;

inline constexpr int wnNoNumber = 0;
// clang-format on

// Window palette entries: 1 frame passive, 2 frame active, 3 frame icon, 4 scroll bar page,
// 5 scroll bar controls, 6 scroller normal text, 7 scroller selected text, 8 reserved.
class Window : public Group {
  public:
    Window(const Rect& bounds, std::string title, int number);

    // The text the frame shows, at most `max_length` characters.
    virtual std::string GetTitle(int max_length);
    // Closes and destroys the window if it agrees (Valid(cmClose)).
    virtual void Close();
    // Toggles between the largest size the owner allows and the size before.
    virtual void Zoom();

    const Palette& GetPalette() const override;
    void HandleEvent(Event& event) override;
    void SetState(uint16_t flag, bool enable) override;
    void SizeLimits(Point& min, Point& max) const override;
    // By grow mode; then, when the owner has shrunk (a screen-mode switch to fewer lines),
    // moved up and left as far as needed to stay inside it.
    void CalcBounds(Rect& bounds, Point delta) const override;

    uint8_t Flags() const { return flags_; }
    void SetFlags(uint8_t flags) { flags_ = flags; }
    int Number() const { return number_; }
    int PaletteIndex() const { return palette_; }
    void SetPalette(int palette) { palette_ = palette; }
    const std::string& Title() const { return title_; }
    void SetTitle(std::string title);
    Frame* GetFrame() const { return frame_; }
    bool IsZoomed() const;

  private:
    std::string title_;
    int number_;
    uint8_t flags_ = wfMove | wfGrow | wfClose | wfZoom;
    int palette_ = wpBlueWindow;
    Rect zoom_rect_;
    Frame* frame_ = nullptr;
};

}  // namespace tv
