#include "demo/present/sdl_presenter.h"

#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "demo/present/png_file.h"

namespace demo::present {

namespace {

constexpr int kWindowWidth = 960;
constexpr int kWindowHeight = 720;
constexpr int kAspectWidth = 4;
constexpr int kAspectHeight = 3;

bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

// The largest 4:3 area centred in the window.
SDL_Rect PictureArea(SDL_Renderer* renderer) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_Rect area{0, 0, w, h};
    if (w * kAspectHeight > h * kAspectWidth) {
        area.w = h * kAspectWidth / kAspectHeight;
        area.x = (w - area.w) / 2;
    } else {
        area.h = w * kAspectHeight / kAspectWidth;
        area.y = (h - area.h) / 2;
    }
    return area;
}

}  // namespace

std::unique_ptr<SdlPresenter> SdlPresenter::Open() {
    if (!HasDisplay() || SDL_Init(SDL_INIT_VIDEO) != 0) return nullptr;
    std::unique_ptr<SdlPresenter> presenter(new SdlPresenter());
    presenter->window_ =
        SDL_CreateWindow("ORVO 669 demo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         kWindowWidth, kWindowHeight, SDL_WINDOW_RESIZABLE);
    if (presenter->window_) {
        presenter->renderer_ = SDL_CreateRenderer(presenter->window_, -1, 0);
        if (!presenter->renderer_) {
            presenter->renderer_ =
                SDL_CreateRenderer(presenter->window_, -1, SDL_RENDERER_SOFTWARE);
        }
    }
    if (presenter->renderer_) {
        presenter->texture_ =
            SDL_CreateTexture(presenter->renderer_, SDL_PIXELFORMAT_RGB888,
                              SDL_TEXTUREACCESS_STREAMING, Frame::kWidth, Frame::kHeight);
    }
    if (!presenter->texture_) return nullptr;  // the destructor undoes what was made
    return presenter;
}

SdlPresenter::~SdlPresenter() {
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
    SDL_UpdateTexture(texture_, nullptr, frame_.pixels.data(), Frame::kWidth * 4);
    const uint32_t border = BorderColour(ega);
    SDL_SetRenderDrawColor(renderer_, static_cast<uint8_t>(border >> 16),
                           static_cast<uint8_t>(border >> 8), static_cast<uint8_t>(border), 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect area = PictureArea(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &area);
    SDL_RenderPresent(renderer_);
}

bool SdlPresenter::KeyPressed() {
    bool key = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if ((event.type == SDL_KEYDOWN && !event.key.repeat) || event.type == SDL_QUIT) {
            key = true;
        } else if (event.type == SDL_WINDOWEVENT) {
            exposed_ = true;  // size changes and exposure: draw again
        }
    }
    return key;
}

// Draws the frame through the renderer into a 640 x 350 target and reads that back.
bool SdlPresenter::Capture(const pc::Ega& ega, const std::string& path) {
    RenderFrame(ega, frame_);
    SDL_UpdateTexture(texture_, nullptr, frame_.pixels.data(), Frame::kWidth * 4);
    SDL_Texture* target = SDL_CreateTexture(
        renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, Frame::kWidth, Frame::kHeight);
    if (!target) return false;
    Image image{Frame::kWidth, Frame::kHeight, std::vector<uint32_t>(frame_.pixels.size())};
    bool ok = SDL_SetRenderTarget(renderer_, target) == 0 &&
              SDL_RenderCopy(renderer_, texture_, nullptr, nullptr) == 0 &&
              SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, image.pixels.data(),
                                   Frame::kWidth * 4) == 0;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_DestroyTexture(target);
    exposed_ = true;
    for (uint32_t& pixel : image.pixels) pixel &= 0x00FFFFFF;
    return ok && WritePng(path, image);
}

}  // namespace demo::present
