/*
 * Shows the EGA in a resizable SDL window and turns window events into a yes or no for key
 * presses. Present redraws only when the EGA's generation number has changed or exposed_ is set.
 * KeyPressed sets that flag while emptying the event queue, so it must be called regularly for the
 * window to repaint after a resize. Capture uses the same frame buffer, texture and renderer as
 * Present, but draws into an off-screen target.
 */
#include "demo/present/sdl_presenter.h"

#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "demo/present/png_file.h"

namespace demo::present {

namespace {

constexpr int kWindowWidth = 960;
constexpr int kWindowHeight = 720;
// The 640 x 350 picture fills a 4:3 area; the border around it keeps the picture's pixel shape.
constexpr int64_t kAspectWidth = int64_t{4} * kFramedWidth * Frame::kHeight;
// The shape is 940800 : 725760, about 1.296. That is a little narrower than 4:3 because the border
// adds proportionally more to the height than to the width.
constexpr int64_t kAspectHeight = int64_t{3} * kFramedHeight * Frame::kWidth;

bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        // A variable that is set but empty counts as no display.
        if (value && *value) return true;
    }
    return false;
}

// The picture's place in the window: inside the largest area of the framed picture's shape,
// centred, inset by the border scaled alike.
SDL_Rect PictureArea(SDL_Renderer* renderer) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_Rect framed{0, 0, w, h};
    // Cross-multiplying compares w / h with the wanted shape in 64-bit integers, without rounding.
    // For 960 x 720 the left side is larger, so the height limits: the framed area becomes 933 x
    // 720 with x = 13.
    if (w * kAspectHeight > h * kAspectWidth) {
        framed.w = static_cast<int>(h * kAspectWidth / kAspectHeight);
        framed.x = (w - framed.w) / 2;
    } else {
        framed.h = static_cast<int>(w * kAspectHeight / kAspectWidth);
        framed.y = (h - framed.h) / 2;
    }
    // Continuing with 933 x 720, the insets are 22 and 26, which leaves a picture of 889 x 668 at
    // (35, 26), close to 4:3.
    const int border_x = framed.w * kBorderWidth / kFramedWidth;
    const int border_y = framed.h * kBorderHeight / kFramedHeight;
    return {framed.x + border_x, framed.y + border_y, framed.w - 2 * border_x,
            framed.h - 2 * border_y};
}

// Shift, Ctrl, Alt and the lock keys alone put nothing into the PC's keyboard buffer.
bool GivesKeyCode(SDL_Keycode key) {
    // Only the listed keys are held back; a key not named here counts as a press.
    switch (key) {
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
        case SDLK_LCTRL:
        case SDLK_RCTRL:
        case SDLK_LALT:
        case SDLK_RALT:
        case SDLK_LGUI:
        case SDLK_RGUI:
        case SDLK_MODE:
        case SDLK_CAPSLOCK:
        case SDLK_NUMLOCKCLEAR:
        case SDLK_SCROLLLOCK:
            return false;
        default:
            return true;
    }
}

void SetDrawColour(SDL_Renderer* renderer, uint32_t rgb) {
    SDL_SetRenderDrawColor(renderer, static_cast<uint8_t>(rgb >> 16),
                           static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb), 255);
}

}  // namespace

std::unique_ptr<SdlPresenter> SdlPresenter::Open() {
    // The display check comes first, so without a display SDL is never initialised. No object
    // exists yet on this return, so the destructor does not run.
    if (!HasDisplay() || SDL_Init(SDL_INIT_VIDEO) != 0) return nullptr;
    std::unique_ptr<SdlPresenter> presenter(new SdlPresenter());
    presenter->window_ =
        SDL_CreateWindow("ORVO 669 demo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         kWindowWidth, kWindowHeight, SDL_WINDOW_RESIZABLE);
    if (presenter->window_) {
        presenter->renderer_ = SDL_CreateRenderer(presenter->window_, -1, 0);
        // The software renderer is the fallback when SDL can create no renderer of its own choice.
        if (!presenter->renderer_) {
            presenter->renderer_ =
                SDL_CreateRenderer(presenter->window_, -1, SDL_RENDERER_SOFTWARE);
        }
    }
    if (presenter->renderer_) {
        // This pixel format has the frame's 0x00RRGGBB layout, so frames are uploaded without
        // conversion.
        presenter->texture_ =
            SDL_CreateTexture(presenter->renderer_, SDL_PIXELFORMAT_RGB888,
                              SDL_TEXTUREACCESS_STREAMING, Frame::kWidth, Frame::kHeight);
    }
    if (!presenter->texture_) return nullptr;  // the destructor undoes what was made
    return presenter;
}

SdlPresenter::~SdlPresenter() {
    // Objects go in reverse order of creation. The checks matter because Open may have stopped
    // halfway.
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

void SdlPresenter::Present(const pc::Ega& ega) {
    if (ega.Generation() == shown_generation_ && !exposed_) return;
    shown_generation_ = ega.Generation();
    exposed_ = false;
    RenderFrame(ega, frame_);
    // The pitch is in bytes, four for each pixel.
    SDL_UpdateTexture(texture_, nullptr, frame_.pixels.data(), Frame::kWidth * 4);
    SetDrawColour(renderer_, BorderColour(ega));
    // Clearing paints the whole window in the border colour, including any strips beside or above
    // the framed area.
    SDL_RenderClear(renderer_);
    const SDL_Rect area = PictureArea(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &area);
    SDL_RenderPresent(renderer_);
}

bool SdlPresenter::KeyPressed() {
    bool key = false;
    SDL_Event event;
    // The loop goes on after a key is found, so several waiting presses count as one and none is
    // left for the next call.
    while (SDL_PollEvent(&event)) {
        if ((event.type == SDL_KEYDOWN && !event.key.repeat &&
             GivesKeyCode(event.key.keysym.sym)) ||
            event.type == SDL_QUIT) {
            key = true;
        } else if (event.type == SDL_WINDOWEVENT) {
            exposed_ = true;  // size changes and exposure: draw again
        }
    }
    return key;
}

// Draws the frame and its border through the renderer into a target of the framed picture's
// size and reads that back.
bool SdlPresenter::Capture(const pc::Ega& ega, const std::string& path) {
    RenderFrame(ega, frame_);
    SDL_UpdateTexture(texture_, nullptr, frame_.pixels.data(), Frame::kWidth * 4);
    SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888,
                                            SDL_TEXTUREACCESS_TARGET, kFramedWidth, kFramedHeight);
    if (!target) return false;
    Image image{kFramedWidth, kFramedHeight,
                std::vector<uint32_t>(static_cast<size_t>(kFramedWidth) * kFramedHeight)};
    // The picture is placed at its own size, so the file gets unscaled pixels whatever the
    // window's size.
    const SDL_Rect picture{kBorderWidth, kBorderHeight, Frame::kWidth, Frame::kHeight};
    bool ok = SDL_SetRenderTarget(renderer_, target) == 0;
    if (ok) {
        SetDrawColour(renderer_, BorderColour(ega));
        // The pixels are read while the target is still selected, since SDL reads from the current
        // one. The first step that fails skips the rest.
        ok = SDL_RenderClear(renderer_) == 0 &&
             SDL_RenderCopy(renderer_, texture_, nullptr, &picture) == 0 &&
             SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, image.pixels.data(),
                                  kFramedWidth * 4) == 0;
    }
    // Drawing goes back to the window even after a failure, and before the target is destroyed.
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_DestroyTexture(target);
    exposed_ = true;
    // The format leaves the top byte unused, so it is cleared to keep the image's 0x00RRGGBB form.
    for (uint32_t& pixel : image.pixels) pixel &= 0x00FFFFFF;
    return ok && WritePng(path, image);
}

}  // namespace demo::present
