// Which key presses end the show in the window, on SDL's display-less video driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "demo/present/sdl_presenter.h"

namespace demo::present {
namespace {

// Queues a made-up key event for KeyPressed to fetch, so no real keyboard is needed. A nonzero
// repeat marks the auto-repeat of a held key.
void Press(SDL_Keycode key, uint8_t repeat = 0) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.repeat = repeat;
    SDL_PushEvent(&event);
}

TEST(DemoSdlKeys, OnlyAKeyThatGivesAKeyCodeEndsTheShow) {
    // Both variables must be set before opening: SDL picks its driver during initialisation, and
    // Open gives up when it finds no display variable.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("DISPLAY", ":dummy", 1);
    std::unique_ptr<SdlPresenter> window = SdlPresenter::Open();
    ASSERT_NE(window, nullptr) << SDL_GetError();
    EXPECT_FALSE(window->KeyPressed()) << "nothing pressed yet";
    for (const SDL_Keycode key :
         {SDLK_LSHIFT, SDLK_RSHIFT, SDLK_LCTRL, SDLK_RCTRL, SDLK_LALT, SDLK_RALT, SDLK_LGUI,
          SDLK_RGUI, SDLK_MODE, SDLK_CAPSLOCK, SDLK_NUMLOCKCLEAR, SDLK_SCROLLLOCK}) {
        Press(key);
        // The call empties the event queue, so each key is judged alone.
        EXPECT_FALSE(window->KeyPressed()) << SDL_GetKeyName(key);
    }
    for (const SDL_Keycode key : {SDLK_a, SDLK_SPACE, SDLK_ESCAPE, SDLK_RETURN, SDLK_F1}) {
        Press(key);
        EXPECT_TRUE(window->KeyPressed()) << SDL_GetKeyName(key);
    }
    // The same key counted above as a fresh press, so only the repeat flag makes the difference.
    Press(SDLK_a, 1);
    EXPECT_FALSE(window->KeyPressed()) << "a key held down repeats without a new press";
}

}  // namespace
}  // namespace demo::present
