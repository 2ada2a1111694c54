#pragma once

#include <memory>

#include "demo/present/frame.h"
#include "demo/present/presenter.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace demo::present {

// A window that shows the 640 x 350 EGA picture scaled to a 4:3 area inside its overscan
// border, the rest of the window in the border colour too. A key press that gives a key code
// (not Shift, Ctrl, Alt or a lock key alone) or closing the window counts as a key. Captures
// are the framed picture (kFramedWidth x kFramedHeight).
class SdlPresenter : public Presenter {
  public:
    // nullptr when there is no display (DISPLAY and WAYLAND_DISPLAY unset), SDL's video does
    // not start, or the window cannot be made.
    static std::unique_ptr<SdlPresenter> Open();
    ~SdlPresenter() override;

    void Present(const pc::Ega& ega) override;
    bool KeyPressed() override;
    bool Capture(const pc::Ega& ega, const std::string& path) override;
    int FrameIntervalMs() const override { return 16; }

  private:
    SdlPresenter() = default;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    Frame frame_;
    uint64_t shown_generation_ = ~uint64_t{0};
    bool exposed_ = true;
};

}  // namespace demo::present
