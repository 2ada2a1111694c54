#include "app/composer_run.h"

#include "app/composer_app.h"
#include "ui/notice_box.h"

void RunComposerApplication(tv::Display& display, tv::InputSource& input) {
    ComposerApp app(display, input);
    ShowNoticeBox();
    app.Run();
}
