/*
 * Takes one ComposerApp through its whole life: the recovery offer precedes the named module, and
 * KeepUnsavedSong still gets a live application.
 */
#include "app/composer_run.h"

#include "app/composer_app.h"
#include "app/recovery.h"
#include "ui/notice_box.h"

void RunComposerApplication(tv::Display& display, tv::InputSource& input, audio::Sink* output,
                            const std::string& module) {
    ComposerApp app(display, input);
    app.WatchOutput(output);
    ShowNoticeBox();
    OfferRecoveredSongs(app);
    if (!module.empty()) app.OpenSongFile(module);
    app.Run();
    KeepUnsavedSong(app);
}
