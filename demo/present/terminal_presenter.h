#pragma once

#include <termios.h>

#include <memory>
#include <string>
#include <vector>

#include "demo/present/presenter.h"

namespace demo::present {

// Shows the text screen in the terminal: one terminal cell a character cell, the glyph as the
// Unicode form of its code page 437 character, colours in 24-bit from the palette registers.
// Scan-line effects (the preset row scan) and the loaded font cannot show in a terminal cell.
//
// A key press is seen by waiting on standard input without reading it, so the key stays in the
// terminal's input for the shell once the show is over. The terminal is switched to
// non-canonical input without echo (so a single key is seen at once) and back on close, the
// pending input kept.
class TerminalPresenter : public Presenter {
  public:
    // nullptr when standard input and output are not both a terminal.
    static std::unique_ptr<TerminalPresenter> Open();
    ~TerminalPresenter() override;

    void Present(const pc::Ega& ega) override;
    bool KeyPressed() override;
    bool Capture(const pc::Ega& ega, const std::string& path) override;
    int FrameIntervalMs() const override { return 33; }

  private:
    struct Shown {
        uint16_t cell = 0;
        uint32_t fg = 0;
        uint32_t bg = 0;
        bool operator==(const Shown&) const = default;
    };

    TerminalPresenter() = default;
    void Write(const std::string& text);

    termios saved_{};
    std::vector<Shown> shown_;
    int columns_ = 0;
    int rows_ = 0;
};

}  // namespace demo::present
