#include "app/composer_run.h"

#include "app/composer_app.h"
#include "app/recovery.h"
#include "ui/notice_box.h"

void RunComposerApplication(tv::Display& display, tv::InputSource& input) {
    ComposerApp app(display, input);
    ShowNoticeBox();
    OfferRecoveredSongs(app);
    app.Run();
    KeepUnsavedSong(app);
}
