#pragma once
// Test fixture: a fresh session, a headless application as the window surface with a song
// window on its desktop, the offline card as the current machine, its memory measured and not
// taken over (for the player and the card registers) and recorded notices.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/recording_notices.h"
#include "base/testing/session_test.h"
#include "gus/testing/offline_card.h"
#include "platform/tv/screen_headless.h"
#include "platform/tv/test_support.h"
#include "songwin/song_window.h"
#include "songwin/song_window_parts.h"
#include "ui/application_surface.h"

class SongWindowFixture : public SessionTest<SongWindowLayers> {
  protected:
    SongWindowFixture();
    ~SongWindowFixture() override;

    // Replaces the application (and its windows) by a fresh one on a fresh screen.
    void NewApp();
    // Builds a song window for file_name and inserts it into the desktop.
    SongWindow& Open(const std::string& file_name = kNewSongName);
    // Runs the application; each step runs once the events pushed before it are handled and
    // the screen is updated, and may check the screen and push more events.
    void Run(std::vector<std::function<void()>> steps);

    // The screen cell of window cell (x, y): the desktop starts on line 1.
    static tv::Point At(int x, int y) { return {x, y + 1}; }
    void Click(int x, int y) { Screen().PushClick(At(x, y)); }
    std::string Text(int x, int y, int count) const { return Screen().Text(x, y + 1, count); }
    uint8_t AttrAt(int x, int y) const { return Screen().AttrAt(x, y + 1); }
    tv::HeadlessScreen& Screen() const { return *screen_; }
    tv::testing::RecordingApp& App() const { return *app_; }
    // The attribute of an index of the song window's palette.
    uint8_t Colour(uint8_t index) const { return window->MapColor(index); }

    OfflineCard card;
    RecordingNotices notices;
    SongWindow* window = nullptr;

  private:
    std::unique_ptr<tv::HeadlessScreen> screen_;
    std::unique_ptr<tv::testing::RecordingApp> app_;
    std::unique_ptr<ApplicationSurface> surface_;
};
