// The terminal screen on ncursesw: attributes to 16 colours (or 8 with bold, or monochrome),
// CP437 to Unicode, only changed cells sent, hardware cursor, xterm mouse, resize.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/tv/cell.h"
#include "platform/tv/display.h"
#include "platform/tv/input_decoder.h"

struct screen;
struct termios;

namespace tv {

class TerminalScreen : public Display, public InputSource {
  public:
    TerminalScreen() = default;
    ~TerminalScreen() override;
    TerminalScreen(const TerminalScreen&) = delete;
    TerminalScreen& operator=(const TerminalScreen&) = delete;

    // Takes over the terminal; false (with nothing changed) when there is none or it cannot
    // show a full screen (no cursor addressing, as TERM=dumb). When standard output is not a
    // terminal, the screen is drawn on the controlling terminal (/dev/tty). Where the terminal
    // can, keys are then reported with all their modifiers (kitty keyboard protocol, xterm's
    // modifyOtherKeys), so Shift is known for printable keys too. SIGINT (unless ignored) gives
    // the terminal back and ends the program at once; SIGHUP and SIGTERM (unless ignored) close
    // the input instead, and end the program as they would have once Stop has given the
    // terminal back; SIGINT still ends it at once while they are acted on.
    bool Start();
    // Why Start failed, as a phrase for a console line ("standard input is not a terminal").
    const std::string& WhyNotStarted() const { return why_not_started_; }
    // Gives the terminal back as it was, its keyboard and mouse modes included; a terminal
    // without an alternate screen is cleared. Then a SIGHUP or SIGTERM that came ends the
    // program.
    void Stop();

    Point Size() const override;
    bool HasColour() const override { return colour_mode_ != ColourMode::kMono; }
    bool TakeResized() override;
    bool Update(const ScreenBuffer& buffer, Point cursor, bool cursor_visible,
                bool block_cursor) override;

    bool Poll(Event& event, int wait_ms) override;
    // True once the terminal hung up or SIGHUP or SIGTERM came.
    bool Closed() const override;

  private:
    enum class ColourMode : uint8_t { kMono, kColour8, kColour16 };

    void SetUpColours();
    void ApplyResize();
    void PutCell(int x, int y, Cell cell);

    bool Refuse(std::string why);
    void CloseTty();
    void CatchEndingSignals(const struct termios* settings);

    bool started_ = false;
    std::FILE* out_ = stdout;          // where the screen is drawn
    std::FILE* tty_ = nullptr;         // the controlling terminal, when opened for the screen
    struct screen* screen_ = nullptr;  // ncurses' SCREEN
    std::string clear_;         // clears the terminal at the end when it has no alternate screen
    bool key_reports_ = false;  // the keyboard modes were asked for
    std::string why_not_started_;
    bool closed_ = false;
    ColourMode colour_mode_ = ColourMode::kMono;
    InputDecoder decoder_;
    std::vector<Cell> shown_;  // what the terminal shows, to send only changes
    int shown_width_ = 0;
    int shown_height_ = 0;
    int shown_cursor_shape_ = -1;  // curs_set's last argument, -1 before the first update
    Point shown_cursor_{-1, -1};
    bool full_redraw_ = true;
};

}  // namespace tv
