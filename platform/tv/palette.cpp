#include "platform/tv/palette.h"

#include <cstddef>
#include <utility>

namespace tv {

Palette Palette::Extended(std::initializer_list<uint8_t> more) const {
    std::vector<uint8_t> all = entries_;
    all.insert(all.end(), more.begin(), more.end());
    return Palette(std::move(all));
}

namespace {

// PC colours.
enum : uint8_t {
    kBlack,
    kBlue,
    kGreen,
    kCyan,
    kRed,
    kMagenta,
    kBrown,
    kLightGray,
    kDarkGray,
    kLightBlue,
    kLightGreen,
    kLightCyan,
    kLightRed,
    kLightMagenta,
    kYellow,
    kWhite,
};

constexpr uint8_t On(uint8_t background, uint8_t foreground) {
    return static_cast<uint8_t>(background << 4 | foreground);
}

// The colour scheme: a grey menu bar and status line with black text, red shortcuts and a cyan
// selection; a dark desktop with a cyan pattern; blue, cyan and grey windows with bright frames;
// dialogs with green buttons and blue input lines. The last entry of every window and dialog
// slice is reserved (0).
// clang-format off
const std::vector<uint8_t> kColorEntries = {
    On(kBlack, kCyan),                                                         // desktop
    // menus: normal, disabled, shortcut, selected, selected disabled, selected shortcut
    On(kLightGray, kBlack), On(kLightGray, kDarkGray), On(kLightGray, kRed),
    On(kCyan, kBlack), On(kCyan, kDarkGray), On(kCyan, kRed),
    // windows: frame passive, active, icon, scroll page, scroll controls, text, selected text, -
    On(kBlue, kLightGray), On(kBlue, kWhite), On(kBlue, kLightCyan), On(kBlue, kCyan),
    On(kCyan, kBlue), On(kBlue, kLightGray), On(kCyan, kWhite), 0,
    On(kCyan, kBlack), On(kCyan, kWhite), On(kCyan, kYellow), On(kCyan, kBlue),
    On(kBlue, kCyan), On(kCyan, kBlack), On(kBlue, kWhite), 0,
    On(kLightGray, kDarkGray), On(kLightGray, kWhite), On(kLightGray, kBlue), On(kBlue, kLightGray),
    On(kLightGray, kBlue), On(kLightGray, kBlack), On(kBlue, kWhite), 0,
    // grey dialog: frame passive, active, icon, scroll page, scroll controls, static text,
    // label normal, selected, shortcut, button normal, default, selected, disabled, shortcut,
    // shadow, cluster normal, selected, shortcut, input normal, selected, arrows, history
    // arrow, sides, history scroll page, controls, list normal, focused, selected, divider,
    // info pane, cluster disabled, -
    On(kLightGray, kDarkGray), On(kLightGray, kWhite), On(kLightGray, kBlue), On(kBlue, kLightGray),
    On(kLightGray, kBlue), On(kLightGray, kBlack), On(kLightGray, kBlack), On(kLightGray, kWhite),
    On(kLightGray, kRed), On(kGreen, kBlack), On(kGreen, kYellow), On(kGreen, kWhite),
    On(kGreen, kDarkGray), On(kGreen, kRed), On(kLightGray, kBlack), On(kLightGray, kBlack),
    On(kLightGray, kWhite), On(kLightGray, kRed), On(kBlue, kWhite), On(kCyan, kWhite),
    On(kBlue, kLightCyan), On(kGreen, kBlack), On(kLightGray, kGreen), On(kBlue, kLightGray),
    On(kLightGray, kBlue), On(kCyan, kBlack), On(kBlue, kWhite), On(kCyan, kWhite),
    On(kCyan, kBlue), On(kBlue, kLightGray), On(kLightGray, kDarkGray), 0,
    // blue dialog, same order; its windows show lists in the label colour (white on blue) with
    // the cursor row in the scroll-bar page colour (a bar of another background in every mode)
    // and entry fields in the icon colour
    On(kBlue, kLightGray), On(kBlue, kWhite), On(kBlue, kYellow), On(kCyan, kBlack),
    On(kCyan, kBlue), On(kBlue, kLightGray), On(kBlue, kLightGray), On(kBlue, kWhite),
    On(kBlue, kYellow), On(kGreen, kBlack), On(kGreen, kYellow), On(kGreen, kWhite),
    On(kGreen, kDarkGray), On(kGreen, kRed), On(kBlue, kBlack), On(kBlue, kLightGray),
    On(kBlue, kWhite), On(kBlue, kYellow), On(kLightGray, kBlack), On(kCyan, kWhite),
    On(kLightGray, kBlue), On(kGreen, kBlack), On(kBlue, kGreen), On(kBlue, kCyan),
    On(kCyan, kBlue), On(kLightGray, kBlack), On(kBlue, kWhite), On(kCyan, kWhite),
    On(kLightGray, kBlue), On(kLightGray, kBlack), On(kBlue, kDarkGray), 0,
    // cyan dialog, same order
    On(kCyan, kBlack), On(kCyan, kWhite), On(kCyan, kYellow), On(kCyan, kBlue),
    On(kBlue, kCyan), On(kCyan, kBlack), On(kCyan, kBlack), On(kCyan, kWhite),
    On(kCyan, kRed), On(kGreen, kBlack), On(kGreen, kYellow), On(kGreen, kWhite),
    On(kGreen, kDarkGray), On(kGreen, kRed), On(kCyan, kBlack), On(kCyan, kBlack),
    On(kCyan, kWhite), On(kCyan, kRed), On(kBlue, kWhite), On(kLightGray, kBlack),
    On(kBlue, kLightCyan), On(kGreen, kBlack), On(kCyan, kGreen), On(kCyan, kBlue),
    On(kBlue, kCyan), On(kLightGray, kBlack), On(kBlue, kWhite), On(kLightGray, kWhite),
    On(kLightGray, kBlue), On(kLightGray, kBlack), On(kCyan, kDarkGray), 0,
};
// clang-format on

// How bright a colour looks on a screen without colour: 0 black, 1 dark, 2 light, 3 white.
constexpr int Brightness(uint8_t colour) {
    constexpr uint8_t kLevels[16] = {0, 1, 2, 2, 1, 1, 1, 2, 1, 2, 3, 3, 2, 2, 3, 3};
    return kLevels[colour & 0x0F];
}

// The colour scheme seen in shades: a light background becomes the inverse form, a dark one
// the plain form, and the foreground keeps its brightness where the shades allow.
uint8_t InShades(uint8_t attribute, bool grey_levels) {
    if (attribute == 0) return 0;
    const bool light_background = Brightness(static_cast<uint8_t>(attribute >> 4 & 7)) >= 2;
    const int fg = Brightness(attribute);
    if (light_background) {
        if (!grey_levels) return On(kLightGray, kBlack);
        return On(kLightGray, fg == 3 ? kWhite : fg == 1 ? kDarkGray : kBlack);
    }
    if (fg == 3) return On(kBlack, kWhite);
    if (grey_levels && fg <= 1) return On(kBlack, kDarkGray);
    return On(kBlack, kLightGray);
}

// A shade with the background turned over: light becomes dark and dark light, the foreground
// as bright as the shades allow on the new background.
uint8_t TurnedOver(uint8_t shade, bool grey_levels) {
    const bool light_background = (shade >> 4) != kBlack;
    const uint8_t fg = shade & 0x0F;
    if (light_background) {
        if (fg == kWhite) return On(kBlack, kWhite);
        return grey_levels && fg == kDarkGray ? On(kBlack, kDarkGray) : On(kBlack, kLightGray);
    }
    return grey_levels && fg == kWhite ? On(kLightGray, kWhite) : On(kLightGray, kBlack);
}

// Entries that show a selection, each with the entry of what it is selected from (1-based
// application palette indices): menus, and in every window and dialog slice the selected
// forms of scroller text, labels, buttons, clusters, input text and list items.
std::vector<std::pair<int, int>> SelectionPairs() {
    std::vector<std::pair<int, int>> pairs = {{2, 5}, {3, 6}, {4, 7}};
    for (int window : {8, 16, 24}) pairs.emplace_back(window + 5, window + 6);
    for (int dialog : {32, 64, 96}) {
        for (auto [normal, selected] : {std::pair{7, 8}, {10, 12}, {16, 17}, {19, 20}, {26, 27}}) {
            pairs.emplace_back(dialog + normal - 1, dialog + selected - 1);
        }
    }
    return pairs;
}

// Entries of hot letters, each with the entry of the text around them: menus and the status
// line (normal and selected), and in every dialog slice labels, buttons and clusters.
std::vector<std::pair<int, int>> ShortcutPairs() {
    std::vector<std::pair<int, int>> pairs = {{2, 4}, {5, 7}};
    for (int dialog : {32, 64, 96}) {
        for (auto [text, shortcut] : {std::pair{7, 9}, {10, 14}, {16, 18}}) {
            pairs.emplace_back(dialog + text - 1, dialog + shortcut - 1);
        }
    }
    return pairs;
}

// Shades lose hues, so a selection whose shade is that of what it is selected from gets the
// other background, and a hot letter whose shade is that of its text gets the bright
// foreground (bold on a monochrome terminal).
std::vector<uint8_t> Shaded(bool grey_levels) {
    std::vector<uint8_t> entries;
    for (uint8_t attribute : kColorEntries) entries.push_back(InShades(attribute, grey_levels));
    for (auto [normal, selected] : SelectionPairs()) {
        uint8_t& shade = entries[static_cast<size_t>(selected - 1)];
        if (shade == entries[static_cast<size_t>(normal - 1)]) {
            shade = TurnedOver(shade, grey_levels);
        }
    }
    for (auto [text, shortcut] : ShortcutPairs()) {
        uint8_t& shade = entries[static_cast<size_t>(shortcut - 1)];
        if (shade == entries[static_cast<size_t>(text - 1)]) {
            shade = static_cast<uint8_t>((shade & 0xF0) | kWhite);
        }
    }
    return entries;
}

const Palette kColor(kColorEntries);
const Palette kBlackWhite(Shaded(true));
const Palette kMonochrome(Shaded(false));

}  // namespace

const Palette& StandardAppPalette(PaletteChoice choice) {
    switch (choice) {
        case apBlackWhite:
            return kBlackWhite;
        case apMonochrome:
            return kMonochrome;
        case apColor:
            break;
    }
    return kColor;
}

}  // namespace tv
