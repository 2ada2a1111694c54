#pragma once
// The box that follows an export: the render's percentage as a bar and a number, read from the
// renderer's progress lines while the event loop runs (the box polls the child on every pass
// of its loop, idle ones included, and never waits for it). Esc and Cancel ask the child to
// end; the box stays until it has.
#include <cstdint>
#include <string>

#include "platform/tv/dialog.h"

class ChildProcess;
namespace tv {
class StaticText;
}

class ExportProgressBox : public tv::Dialog {
  public:
    // `shown_name`: the file being written, as the box names it.
    ExportProgressBox(ChildProcess& child, const std::string& shown_name);

    void HandleEvent(tv::Event& event) override;

    // Once the box has ended: the renderer said the file is complete (it may have been asked
    // to end after that), and whether the user asked it to end.
    bool Written() const { return percent_ == kComplete; }
    bool Cancelled() const { return cancelled_; }

  private:
    static constexpr int kComplete = 100;

    // Takes the child's new progress lines; ends the box once the child has ended.
    void Follow();
    void ShowPercent();

    ChildProcess& child_;
    size_t read_to_ = 0;  // the child's output taken so far
    int percent_ = 0;
    bool cancelled_ = false;
    tv::StaticText* bar_ = nullptr;
    tv::StaticText* state_ = nullptr;
};
