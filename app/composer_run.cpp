#include "app/composer_run.h"

#include "app/composer_app.h"
#include "ui/notice_box.h"

void RunComposerApplication(tv::Display& display, tv::InputSource& input, audio::Sink* output) {
    ComposerApp app(display, input);
    app.WatchOutput(output);
    ShowNoticeBox();
    app.Run();
}
