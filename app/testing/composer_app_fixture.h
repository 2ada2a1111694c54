#pragma once
// Test fixture: a fresh composer session, the composer's application on a headless screen, the
// offline card as the current machine in a card session with the Player on its interrupt, the
// test's own scratch folder as the current folder (where the configuration file and saved modules
// go), "state" in it as XDG_STATE_HOME (where recovered Songs are kept), "config" in it as
// XDG_CONFIG_HOME (the configuration when the current folder has none), and recorded notices
// unless a test wants the framework's boxes on the screen.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/composer_app.h"
#include "app/composer_session.h"
#include "base/file_faults_testing.h"
#include "base/recording_notices.h"
#include "base/testing/session_test.h"
#include "gus/testing/offline_card.h"
#include "platform/tv/screen_headless.h"
#include "player/card_session.h"
#include "player/player.h"

class ComposerAppFixture : public SessionTest<ComposerSession> {
  protected:
    ComposerAppFixture();
    ~ComposerAppFixture() override;

    // Replaces the application by a fresh one on a fresh screen of the given size. With
    // `recorded` the notices are recorded; otherwise the application's boxes show.
    void NewApp(bool recorded = true, int width = 80, int height = 25, bool colour = true);
    // Destroys the application, so a test can run the composer's application phase itself on
    // the fixture's machine and folder.
    void EndApp();
    // Runs the application; each step runs once the events pushed before it are handled and
    // the screen is updated, and may check the screen and push more events. When the steps
    // are done and the queue runs out, the input ends (which quits the application).
    void Run(std::vector<std::function<void()>> steps);
    // Runs the application on the queued events alone.
    void RunQueued() { Run({}); }

    // True when some line of the screen holds the text.
    bool Shows(const std::string& text) const;
    tv::HeadlessScreen& Screen() const { return *screen_; }
    ComposerApp& App() const { return *app_; }
    RecordingNotices* Notices() const { return notices_.get(); }
    std::string Scratch(const std::string& name) const { return folder_.File(name); }
    // The size of a file; -1 when there is none.
    static off_t SizeOf(const std::string& path);
    // A Song that passes the checks of a save: one comment entry, sequence 0.
    static void MakeSaveable();

    OfflineCard card;

  private:
    SteppedCardClock stepped_;
    CardSession card_session_{card.base_port, card.irq, {&PlayerInterrupt, nullptr}, stepped_};
    ScratchFolder folder_;
    std::string previous_folder_;
    ScopedVariable state_home_{"XDG_STATE_HOME", folder_.File("state").c_str()};
    ScopedVariable config_home_{"XDG_CONFIG_HOME", folder_.File("config").c_str()};
    std::unique_ptr<tv::HeadlessScreen> screen_;
    std::unique_ptr<ComposerApp> app_;
    std::unique_ptr<RecordingNotices> notices_;
};
