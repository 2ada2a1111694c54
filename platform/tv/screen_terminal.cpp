#include "platform/tv/screen_terminal.h"

#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "platform/tv/cp437.h"
#include "platform/tv/terminal_capability.h"

namespace tv {
namespace {

volatile sig_atomic_t g_resized = 0;
struct sigaction g_old_winch = {};

void OnWinch(int) {
    g_resized = 1;
}

// The signals that end the program while it owns the terminal. SIGINT's handler gives the
// terminal back (ncurses' own handler for SIGINT and SIGTERM knows nothing of the mouse and
// keyboard modes, and SIGHUP has none) and then passes the signal on. SIGHUP and SIGTERM are
// only marked, so that the program ends through its event loop and keeps its work; Stop passes
// the first on. Both are ignored after it, and once the terminal has hung up (a hang-up brings
// the kernel's SIGHUP after the terminal's own); SIGINT still ends the program at once.
constexpr std::array<int, 3> kEndingSignals = {SIGHUP, SIGINT, SIGTERM};
volatile sig_atomic_t g_marked_signal = 0;

// What the handler writes: the bytes that end the program's modes, and the terminal settings
// found at the start.
struct Restore {
    std::array<char, 512> bytes{};
    size_t length = 0;
    int fd = -1;
    struct termios settings = {};
    bool have_settings = false;
    std::array<struct sigaction, kEndingSignals.size()> old{};
    std::array<bool, kEndingSignals.size()> caught{};
};
Restore g_restore;

extern "C" void GiveTerminalBack(int signal_number) {
    if (g_restore.fd >= 0) {
        const ssize_t written = write(g_restore.fd, g_restore.bytes.data(), g_restore.length);
        (void)written;  // a terminal that hung up takes nothing
        if (g_restore.have_settings) tcsetattr(g_restore.fd, TCSADRAIN, &g_restore.settings);
    }
    // Blocked while this handler runs: delivered under the old disposition once it returns.
    for (size_t i = 0; i < kEndingSignals.size(); ++i) {
        if (kEndingSignals[i] == signal_number)
            sigaction(signal_number, &g_restore.old[i], nullptr);
    }
    raise(signal_number);
}

// Once the program is ending through its event loop, SIGHUP and SIGTERM are ignored, so that
// the work it does on the way out (a file written through a replacing file, which would catch
// them) runs to its end. Async-signal-safe.
void IgnoreMarkedSignals() {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (size_t i = 0; i < kEndingSignals.size(); ++i) {
        if (kEndingSignals[i] != SIGINT && g_restore.caught[i])
            sigaction(kEndingSignals[i], &ignore, nullptr);
    }
}

extern "C" void OnEndingSignal(int signal_number) {
    if (signal_number == SIGINT) {
        GiveTerminalBack(signal_number);
        return;
    }
    g_marked_signal = signal_number;
    IgnoreMarkedSignals();
}

// PC colour number to the terminal's (ANSI) colour number.
constexpr std::array<short, 8> kPcToAnsi = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                            COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

short AnsiColour(int pc) {
    return static_cast<short>(kPcToAnsi[pc & 7] + ((pc & 8) ? 8 : 0));
}

// xterm mouse reporting: button presses and releases, motion while pressed, SGR coordinates.
constexpr const char* kMouseOn = "\033[?1000h\033[?1002h\033[?1006h";
constexpr const char* kMouseOff = "\033[?1006l\033[?1002l\033[?1000l";
// Keys with all their modifiers: xterm's modifyOtherKeys at level 2, and the kitty keyboard
// protocol with the flags disambiguate (1), every key as a report (8) and its text (16).
// Terminals that know neither ignore both; the off forms take the kitty flags back off their
// stack and return modifyOtherKeys to the terminal's default.
constexpr const char* kKeyReportsOn = "\033[>4;2m\033[>25u";
constexpr const char* kKeyReportsOff = "\033[<u\033[>4m";

// The Linux console takes "ESC [ >" sequences for others of its own.
bool AsksForKeyReports(const char* term) {
    return std::strncmp(term, "linux", 5) != 0;
}

uint64_t NowMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

TerminalScreen::~TerminalScreen() {
    Stop();
}

bool TerminalScreen::Refuse(std::string why) {
    why_not_started_ = std::move(why);
    CloseTty();
    return false;
}

void TerminalScreen::CloseTty() {
    if (tty_ != nullptr) std::fclose(tty_);
    tty_ = nullptr;
    out_ = stdout;
}

bool TerminalScreen::Start() {
    if (started_) return true;
    why_not_started_.clear();
    if (!isatty(STDIN_FILENO)) return Refuse("standard input is not a terminal");
    if (!isatty(STDOUT_FILENO)) {
        // Standard output goes elsewhere (a pipe, a log): the screen goes to the process's own
        // terminal, and the console lines stay on standard output.
        const int fd = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) return Refuse("standard output is not a terminal");
        tty_ = fdopen(fd, "w");
        if (tty_ == nullptr) {
            close(fd);
            return Refuse("standard output is not a terminal");
        }
        out_ = tty_;
    }
    const char* term = std::getenv("TERM");
    if (!term || !*term) return Refuse("TERM is not set, so the terminal type is unknown");
    // The CP437 glyphs go out as UTF-8; without a UTF-8 locale in the environment use C.UTF-8.
    std::setlocale(LC_ALL, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
    struct termios settings = {};
    const bool have_settings = tcgetattr(fileno(out_), &settings) == 0;
    SCREEN* screen = newterm(nullptr, out_, stdin);
    if (!screen) return Refuse(std::string("the terminal type \"") + term + "\" is unknown");
    if (!HasCapability("cup")) {
        endwin();
        delscreen(screen);
        return Refuse(std::string("the terminal \"") + term +
                      "\" cannot move the cursor; a full-screen terminal is needed");
    }
    screen_ = screen;
    started_ = true;
    // Without an alternate screen the program's last screen would stay below the farewell.
    clear_ = HasCapability("rmcup") ? std::string() : CapabilityBytes("clear");
    raw();
    noecho();
    nonl();
    keypad(stdscr, FALSE);
    intrflush(stdscr, FALSE);
    SetUpColours();
    struct sigaction sa = {};
    sa.sa_handler = OnWinch;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGWINCH, &sa, &g_old_winch);
    std::fputs(kMouseOn, out_);
    key_reports_ = AsksForKeyReports(term);
    if (key_reports_) std::fputs(kKeyReportsOn, out_);
    std::fflush(out_);
    CatchEndingSignals(have_settings ? &settings : nullptr);
    full_redraw_ = true;
    return true;
}

void TerminalScreen::CatchEndingSignals(const struct termios* settings) {
    std::string bytes = kMouseOff;
    if (key_reports_) bytes += kKeyReportsOff;
    bytes += CapabilityBytes("sgr0") + CapabilityBytes("cnorm") + CapabilityBytes("rmcup") + clear_;
    g_restore.length = std::min(bytes.size(), g_restore.bytes.size());
    std::memcpy(g_restore.bytes.data(), bytes.data(), g_restore.length);
    g_restore.fd = fileno(out_);
    g_restore.have_settings = settings != nullptr;
    if (settings != nullptr) g_restore.settings = *settings;
    struct sigaction sa = {};
    sa.sa_handler = OnEndingSignal;
    sigemptyset(&sa.sa_mask);
    for (size_t i = 0; i < kEndingSignals.size(); ++i) {
        sigaction(kEndingSignals[i], nullptr, &g_restore.old[i]);
        // An ignored signal (SIGHUP under nohup) stays ignored: the program goes on.
        g_restore.caught[i] = g_restore.old[i].sa_handler != SIG_IGN;
        if (g_restore.caught[i]) sigaction(kEndingSignals[i], &sa, nullptr);
    }
}

void TerminalScreen::Stop() {
    if (!started_) return;
    started_ = false;
    for (size_t i = 0; i < kEndingSignals.size(); ++i) {
        if (g_restore.caught[i]) sigaction(kEndingSignals[i], &g_restore.old[i], nullptr);
        g_restore.caught[i] = false;
    }
    g_restore.fd = -1;
    std::fputs(kMouseOff, out_);
    if (key_reports_) std::fputs(kKeyReportsOff, out_);
    key_reports_ = false;
    std::fflush(out_);
    sigaction(SIGWINCH, &g_old_winch, nullptr);
    curs_set(1);
    endwin();
    std::fputs(clear_.c_str(), out_);
    std::fflush(out_);
    clear_.clear();
    delscreen(screen_);
    screen_ = nullptr;
    CloseTty();
    if (g_marked_signal != 0) {
        // Its default action ends the program, with the signal's exit status; ncurses' own
        // handler, which was restored above, would exit with status 1.
        const int signal_number = g_marked_signal;
        g_marked_signal = 0;
        std::signal(signal_number, SIG_DFL);
        raise(signal_number);
    }
}

bool TerminalScreen::Closed() const {
    return closed_ || g_marked_signal != 0;
}

void TerminalScreen::SetUpColours() {
    colour_mode_ = ColourMode::kMono;
    if (!has_colors() || start_color() != OK) return;
    if (COLORS >= 16 && COLOR_PAIRS > 256) {
        for (int bg = 0; bg < 16; ++bg) {
            for (int fg = 0; fg < 16; ++fg) {
                init_pair(static_cast<short>(1 + bg * 16 + fg), AnsiColour(fg), AnsiColour(bg));
            }
        }
        colour_mode_ = ColourMode::kColour16;
    } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
        // Pair bg * 8 + (7 - fg), so that pair 0 is grey on black.
        assume_default_colors(COLOR_WHITE, COLOR_BLACK);
        for (int bg = 0; bg < 8; ++bg) {
            for (int fg = 0; fg < 8; ++fg) {
                int pair = bg * 8 + (7 - fg);
                if (pair != 0) init_pair(static_cast<short>(pair), kPcToAnsi[fg], kPcToAnsi[bg]);
            }
        }
        colour_mode_ = ColourMode::kColour8;
    }
}

Point TerminalScreen::Size() const {
    if (!started_) return {80, 25};
    return {COLS, LINES};
}

void TerminalScreen::ApplyResize() {
    struct winsize ws = {};
    if (ioctl(fileno(out_), TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        resizeterm(ws.ws_row, ws.ws_col);
    }
    full_redraw_ = true;
}

bool TerminalScreen::TakeResized() {
    if (!g_resized) return false;
    g_resized = 0;
    ApplyResize();
    return true;
}

void TerminalScreen::PutCell(int x, int y, Cell cell) {
    attr_t attrs = A_NORMAL;
    short pair = 0;
    int fg = cell.attr & 0x0F;
    int bg = cell.attr >> 4;
    switch (colour_mode_) {
        case ColourMode::kColour16:
            pair = static_cast<short>(1 + bg * 16 + fg);
            break;
        case ColourMode::kColour8:
            pair = static_cast<short>((bg & 7) * 8 + (7 - (fg & 7)));
            if (fg & 8) attrs |= A_BOLD;
            break;
        case ColourMode::kMono:
            if (bg & 7) attrs |= A_REVERSE;
            if (fg & 8) attrs |= A_BOLD;
            if ((cell.attr & 0x77) == 0x01) attrs |= A_UNDERLINE;
            break;
    }
    wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), 0};
    cchar_t cc;
    setcchar(&cc, text, attrs, pair, nullptr);
    mvadd_wch(y, x, &cc);
}

bool TerminalScreen::Update(const ScreenBuffer& buffer, Point cursor, bool cursor_visible,
                            bool block_cursor) {
    if (!started_) return false;
    int w = std::min(buffer.Width(), COLS);
    int h = std::min(buffer.Height(), LINES);
    bool changed = false;
    if (full_redraw_ || w != shown_width_ || h != shown_height_) {
        changed = true;
        erase();
        shown_.assign(static_cast<size_t>(w) * h, Cell{0, 0});
        shown_width_ = w;
        shown_height_ = h;
        full_redraw_ = false;
        clearok(stdscr, TRUE);
    }
    for (int y = 0; y < h; ++y) {
        const Cell* row = buffer.Row(y);
        for (int x = 0; x < w; ++x) {
            Cell& shown = shown_[static_cast<size_t>(y) * w + x];
            if (shown == row[x]) continue;
            shown = row[x];
            PutCell(x, y, row[x]);
            changed = true;
        }
    }
    bool cursor_on =
        cursor_visible && cursor.x >= 0 && cursor.y >= 0 && cursor.x < w && cursor.y < h;
    const int cursor_shape = cursor_on ? (block_cursor ? 2 : 1) : 0;
    const Point cursor_at = cursor_on ? cursor : Point{-1, -1};
    // Nothing to send: the terminal already shows these cells and this cursor.
    if (!changed && cursor_shape == shown_cursor_shape_ && cursor_at == shown_cursor_) return false;
    shown_cursor_shape_ = cursor_shape;
    shown_cursor_ = cursor_at;
    curs_set(cursor_shape);
    if (cursor_on) move(cursor.y, cursor.x);
    refresh();
    return true;
}

bool TerminalScreen::Poll(Event& event, int wait_ms) {
    if (!started_ || Closed()) return false;
    if (decoder_.Next(event, NowMs())) return true;
    uint64_t deadline = NowMs() + static_cast<uint64_t>(wait_ms);
    while (true) {
        uint64_t now = NowMs();
        if (decoder_.Next(event, now)) return true;
        int timeout = now >= deadline ? 0 : static_cast<int>(deadline - now);
        if (decoder_.Waiting()) {
            timeout = std::max(timeout, static_cast<int>(InputDecoder::kEscapeTimeoutMs));
        }
        struct pollfd pfd = {STDIN_FILENO, POLLIN, 0};
        int r = poll(&pfd, 1, timeout);
        if (r < 0) return false;  // interrupted (resize): let the caller look
        if (r == 0) return decoder_.Next(event, NowMs());
        if (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) {
            if (!(pfd.revents & POLLIN)) {
                closed_ = true;
                IgnoreMarkedSignals();
                return false;
            }
        }
        char bytes[256];
        ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
        if (n <= 0) {
            closed_ = true;
            IgnoreMarkedSignals();
            return false;
        }
        decoder_.Feed(std::string_view(bytes, static_cast<size_t>(n)), NowMs());
    }
}

}  // namespace tv
