/*
 * Keeps one headless screen, application and window surface per test, each built on a reference to
 * the one before it, and opens song windows and scripted steps on them.
 */
#include "songwin/testing/song_window_fixture.h"

#include <memory>

#include "gus/gus_ports.h"
#include "player/player_state.h"
#include "song/song.h"

SongWindowFixture::SongWindowFixture() {
    GusSizeMemory();
    NewApp();
}

void SongWindowFixture::NewApp() {
    // Goes down in reverse order of construction; window is cleared first because the old
    // application takes its windows with it.
    window = nullptr;
    surface_.reset();
    app_.reset();
    screen_ = std::make_unique<tv::HeadlessScreen>();
    app_ = std::make_unique<tv::testing::RecordingApp>(*screen_);
    surface_ = std::make_unique<ApplicationSurface>(*app_);
}

SongWindowFixture::~SongWindowFixture() {
    Player().stopped.store(1);
    surface_.reset();
    app_.reset();
}

SongWindow& SongWindowFixture::Open(const std::string& file_name) {
    window = app_->InsertWindow(std::make_unique<SongWindow>(file_name));
    SongOpen() = 1;
    return *window;
}

void SongWindowFixture::Run(std::vector<std::function<void()>> steps) {
    EXPECT_TRUE(tv::testing::RunSteps(*app_, *screen_, steps))
        << "the application ended before every step ran";
}
