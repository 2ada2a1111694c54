/*
 * Mirrors the emulated text page into a terminal as escape sequences, sending only what changed.
 * Open saves the terminal settings, turns off line input and echo, and enters the alternate
 * screen; the destructor undoes this in reverse. Between them, Present compares the page with
 * shown_, its record of what the terminal displays, so nothing else may print there while the
 * object lives. KeyPressed only polls standard input, and Capture renders a separate pixel frame
 * without touching the terminal.
 */
#include "demo/present/terminal_presenter.h"

#include <sys/ioctl.h>
#include <sys/select.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "demo/present/cp437.h"
#include "demo/present/frame.h"
#include "demo/present/png_file.h"

namespace demo::present {

namespace {

constexpr int kRows = 25;
// Switches to the alternate screen, hides the cursor, resets colours and clears. kLeave returns to
// the normal screen, so the shell's earlier text comes back.
constexpr char kEnter[] = "\x1b[?1049h\x1b[?25l\x1b[0m\x1b[2J";
constexpr char kLeave[] = "\x1b[0m\x1b[?25h\x1b[?1049l";

// kind is "38" for foreground or "48" for background: 55FFFFh with "38" gives
// ESC[38;2;85;255;255m.
void AppendColour(std::string& out, const char* kind, uint32_t rgb) {
    char sgr[48];
    std::snprintf(sgr, sizeof sgr, "\x1b[%s;2;%u;%u;%um", kind, (rgb >> 16) & 0xFF,
                  (rgb >> 8) & 0xFF, rgb & 0xFF);
    out += sgr;
}

}  // namespace

std::unique_ptr<TerminalPresenter> TerminalPresenter::Open() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return nullptr;
    std::unique_ptr<TerminalPresenter> presenter(new TerminalPresenter());
    if (tcgetattr(STDIN_FILENO, &presenter->saved_) != 0) return nullptr;
    termios raw = presenter->saved_;
    // With ISIG off, Ctrl-C arrives as an ordinary byte for KeyPressed instead of a signal that
    // could end the process before the destructor restores the terminal.
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return nullptr;
    presenter->Write(kEnter);
    return presenter;
}

TerminalPresenter::~TerminalPresenter() {
    Write(kLeave);
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_);  // TCSANOW: the typed key stays queued
}

void TerminalPresenter::Write(const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the terminal went away; nothing more to show
        done += static_cast<size_t>(n);
    }
}

void TerminalPresenter::Present(const pc::Ega& ega) {
    winsize size{};
    // The size is asked for on every call, so a resize is noticed. A larger terminal still gets 80
    // x 25; a smaller one gets the top left part.
    int columns = pc::Ega::kColumns, rows = kRows;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        columns = std::min<int>(columns, size.ws_col);
        rows = std::min<int>(rows, size.ws_row);
    }
    std::string out;
    if (columns != columns_ || rows != rows_ || shown_.empty()) {
        columns_ = columns;
        rows_ = rows;
        // The record keeps its full 80 x 25 size even in a small terminal, so the index row * 80 +
        // column stays valid.
        shown_.assign(pc::Ega::kColumns * kRows, Shown{0xFFFF, 0, 0});  // draw every cell
        out += "\x1b[0m\x1b[2J";
    }
    const pc::Ega::Palette& palette = ega.PaletteRegisters();
    const int start = ega.StartAddress() * 2;
    uint32_t fg_now = ~0u, bg_now = ~0u;
    for (int row = 0; row < rows_; ++row) {
        int next_column = -1;  // where the terminal's cursor is on this row, -1 unknown
        for (int column = 0; column < columns_; ++column) {
            const auto offset =
                static_cast<uint16_t>(start + (row * pc::Ega::kColumns + column) * 2);
            const uint16_t cell = ega.ReadTextWord(offset);
            const auto attribute = static_cast<uint8_t>(cell >> 8);
            // Resolved colours are part of the comparison, so a palette change alone redraws the
            // cells that use it.
            const Shown now{cell, PackRgb(pc::EgaColour(palette[ForegroundIndex(attribute)])),
                            PackRgb(pc::EgaColour(palette[BackgroundIndex(attribute)]))};
            Shown& before = shown_[row * pc::Ega::kColumns + column];
            if (now == before) continue;
            before = now;
            // Printing moves the cursor one column on, so a move is needed only after a gap.
            // Positions count from 1: row 4, column 12 becomes ESC[5;13H.
            if (next_column != column) {
                char move[32];
                std::snprintf(move, sizeof move, "\x1b[%d;%dH", row + 1, column + 1);
                out += move;
            }
            if (now.fg != fg_now) AppendColour(out, "38", fg_now = now.fg);
            if (now.bg != bg_now) AppendColour(out, "48", bg_now = now.bg);
            out += Utf8(Cp437ToUnicode(static_cast<uint8_t>(cell)));
            next_column = column + 1;
        }
    }
    if (!out.empty()) Write(out);
}

bool TerminalPresenter::KeyPressed() {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(STDIN_FILENO, &readable);
    timeval now{0, 0};
    // The zero timeout makes this return at once; an error (-1) counts as no key.
    return select(STDIN_FILENO + 1, &readable, nullptr, nullptr, &now) > 0;
}

bool TerminalPresenter::Capture(const pc::Ega& ega, const std::string& path) {
    Frame frame;
    RenderFrame(ega, frame);
    return WritePng(path, FramedPicture(ega, frame));
}

}  // namespace demo::present
