/*
 * Builds a dialog on the stack, gives it a text and an OK button to own, and runs it on the
 * application.
 */
#include "app/about_box.h"

#include <memory>
#include <string>

#include "platform/tv/button.h"
#include "platform/tv/dialog.h"
#include "platform/tv/static_text.h"
#include "ui/credits.h"

void ShowAboutBox(tv::Application& app) {
    tv::Dialog dialog(tv::Rect(0, 0, 45, 12), "=About ORVO669=");
    dialog.SetOptions(tv::ofCentered, true);
    const std::string centre(1, tv::kCentre);
    // Seven rows, blank ones included, fill the text's box from y 1 to 8 as long as each credit
    // takes one row.
    const std::string text = "\n" + centre + "ORVO 669 Composer 1.10\n\n" + centre +
                             kPlaybackCredit + "\n\n" + centre + kMakersCredit + "\n" + centre +
                             "(documentation: README.md)";
    dialog.Insert(std::make_unique<tv::StaticText>(tv::Rect(1, 1, 44, 8), text));
    dialog.Insert(
        std::make_unique<tv::Button>(tv::Rect(17, 9, 27, 11), "O~K", tv::cmOK, tv::bfDefault));
    app.ExecuteDialog(dialog);
}
