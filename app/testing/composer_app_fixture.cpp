/*
 * Builds and replaces the application on a headless screen, with the process moved into the
 * scratch folder for the length of a test. Teardown goes from notices to application, and a screen
 * is replaced only once the application that refers to it is gone.
 */
#include "app/testing/composer_app_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "platform/tv/test_support.h"
#include "player/play_control.h"
#include "song/song.h"
#include "songwin/song_window.h"

ComposerAppFixture::ComposerAppFixture() {
    char previous[PATH_MAX];
    // If this fails the name stays empty and the destructor does not change folder.
    if (getcwd(previous, sizeof previous) != nullptr) previous_folder_ = previous;
    EXPECT_EQ(chdir(folder_.Path().c_str()), 0);
    EXPECT_TRUE(card_session_.HasCard());
    NewApp();
}

ComposerAppFixture::~ComposerAppFixture() {
    // Playing stops while the application still exists.
    StopPlay();
    notices_.reset();
    app_.reset();
    if (!previous_folder_.empty()) {
        // Members are destroyed after this body, so the process has left the scratch folder before
        // `folder_` goes.
        EXPECT_EQ(chdir(previous_folder_.c_str()), 0);
    }
}

void ComposerAppFixture::EndApp() {
    notices_.reset();
    app_.reset();
    SongOpen() = 0;
}

void ComposerAppFixture::NewApp(bool recorded, int width, int height, bool colour) {
    EndApp();
    screen_ = std::make_unique<tv::HeadlessScreen>(width, height, colour);
    app_ = std::make_unique<ComposerApp>(*screen_, *screen_);
    if (recorded) notices_ = std::make_unique<RecordingNotices>();
}

void ComposerAppFixture::Run(std::vector<std::function<void()>> steps) {
    EXPECT_TRUE(tv::testing::RunSteps(*app_, *screen_, steps))
        << "the application ended before every step ran";
}

bool ComposerAppFixture::Shows(const std::string& text) const {
    const tv::Point size = screen_->Size();
    for (int y = 0; y < size.y; ++y) {
        // Text that wraps over two lines is not found.
        if (screen_->Line(y).find(text) != std::string::npos) return true;
    }
    return false;
}

off_t ComposerAppFixture::SizeOf(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_size : -1;
}

void ComposerAppFixture::MakeSaveable() {
    Song().samples[0].name[0] = 'x';
    Song().sequence[0] = 0;
}
