/*
 * Builds the menu tree and the status line of the application. Each builder returns a finished
 * menu by value and ComposerMenu joins them into the bar; nothing is executed here, as an item
 * merely ties a text and a key to a command number handled elsewhere. Keys that appear in both a
 * menu and the status line are written twice, so a changed key must be changed in both places.
 */
#include "app/composer_menus.h"

#include "app/option_ticks.h"
#include "platform/tv/keys.h"
#include "ui/commands.h"

namespace {

using tv::MenuItem;

// Help contexts of the File and PatternEditor items.
constexpr uint16_t hcNew = 0xFF01;
constexpr uint16_t hcOpen = 0xFF02;
constexpr uint16_t hcSave = 0xFF03;
constexpr uint16_t hcSaveAs = 0xFF04;
constexpr uint16_t hcExit = 0xFF08;
constexpr uint16_t hcSlotCopy = 0xFF12;
constexpr uint16_t hcSlotPaste = 0xFF13;
constexpr uint16_t hcSlotClear = 0xFF14;

// `key_text` is what the menu displays and `key_code` is what triggers the command. Nothing ties
// the two together, so they have to be kept in step by hand. A `help_ctx` of 0 gives the item no
// help context of its own.
MenuItem Item(const char* text, const char* key_text, uint16_t key_code, uint16_t command,
              uint16_t help_ctx = 0) {
    return MenuItem::Command(text, key_text, key_code, command, help_ctx);
}

// For items without a shortcut key: the key text stays empty and the key code is 0, so the command
// is reached through the menu.
MenuItem Item(const char* text, uint16_t command) {
    return MenuItem::Command(text, "", 0, command, 0);
}

// The tildes enclose the highlighted letter that picks an item in the open menu. The three Clear
// All items have none, so no single letter sets off a clear.
tv::Menu SystemMenu() {
    tv::Menu menu;
    menu.Add(Item("~P~lay All", "F5", tv::kbF5, cmPlayAll))
        .Add(Item("Play ~A~ll      (Track)", "Alt+F5", tv::kbAltF5, cmPlayAllTrack))
        .Add(Item("Play From ~O~rder", "F7", tv::kbF7, cmPlayFromOrder))
        .Add(Item("Play From Order (Trac~k~)", "Alt+F7", tv::kbAltF7, cmPlayFromOrderTrack))
        .Add(Item("~S~top Play", "F8", tv::kbF8, cmStopPlay))
        .Add(MenuItem::Separator())
        .Add(Item("Clear All Samples", cmClearSamples))
        .Add(Item("Clear All Sequences", cmClearSequence))
        .Add(Item("Clear All Patterns", cmClearPatterns))
        .Add(MenuItem::Separator())
        .Add(Item("~U~ndo", "Ctrl+Z", tv::CtrlCodeForLetter('z'), cmUndo))
        .Add(Item("~R~edo", "Ctrl+Y", tv::CtrlCodeForLetter('y'), cmRedo));
    return menu;
}

tv::Menu FileMenu() {
    tv::Menu menu;
    menu.Add(Item("~N~ew", "", 0, tv::cmNew, hcNew))
        .Add(Item("~O~pen", "F3", tv::kbF3, tv::cmOpen, hcOpen))
        .Add(Item("~S~ave", "F4", tv::kbF4, tv::cmSave, hcSave))
        .Add(Item("save ~A~s...", "", 0, tv::cmSaveAs, hcSaveAs))
        .Add(Item("E~x~port Audio...", cmExportAudio))
        .Add(Item("~I~mport Module...", cmImportModule))
        .Add(Item("~C~lose", "F2", tv::kbF2, cmCloseSong))
        .Add(MenuItem::Separator())
        .Add(Item("~E~xit", "Alt-X", tv::kbAltX, tv::cmQuit, hcExit));
    return menu;
}

// The two Slot Select items share the help context of Slot Copy.
tv::Menu PatternEditorMenu() {
    tv::Menu menu;
    menu.Add(Item("Slot ~C~opy", "Alt+C", tv::kbAltC, tv::cmCopy, hcSlotCopy))
        .Add(Item("Slot ~P~aste", "Alt+O", tv::kbAltO, tv::cmPaste, hcSlotPaste))
        .Add(Item("Slot Clea~r~", "Alt+Z", tv::kbAltZ, tv::cmClear, hcSlotClear))
        .Add(MenuItem::Separator())
        .Add(Item("Slot Select Begining", "Alt+B", tv::kbAltB, cmSelectBegin, hcSlotCopy))
        .Add(Item("Slot Select End", "Alt+E", tv::kbAltE, cmSelectEnd, hcSlotCopy))
        .Add(MenuItem::Separator())
        .Add(Item("Select Current Pattern", "Alt+M", tv::kbAltM, cmSelectCurrentPattern))
        .Add(Item("Clear Current Pattern", cmClearCurrentPattern))
        .Add(MenuItem::Separator())
        .Add(Item("Group ~V~ol/Com/Sam Set", "Alt+S", tv::kbAltS, cmGroupEdit))
        .Add(Item("Group Oct Incre~m~ent", "Alt+W", tv::kbAltW, cmGroupOctIncrement))
        .Add(Item("Group Oct ~D~ecrement", "Alt+Q", tv::kbAltQ, cmGroupOctDecrement))
        .Add(MenuItem::Separator())
        .Add(Item("Pol~y~molphic Paste...", cmPolymorphicPaste))
        .Add(Item("C~o~mponent Paste...", cmComponentPaste))
        .Add(Item("~I~nvert Paste", cmInvertPaste))
        .Add(MenuItem::Separator())
        .Add(Item("Track from C~u~rsor", "F9", tv::kbF9, cmTrackFromCursor))
        .Add(Item("Play Patter~n~", "F6", tv::kbF6, cmPlayPattern))
        .Add(Item("Play Pattern (~T~rack)", "Alt+F6", tv::kbAltF6, cmPlayPatternTrack));
    return menu;
}

tv::Menu OptionsMenu() {
    tv::Menu menu;
    menu.Add(Item("~C~hange Video", cmChangeVideo));
    // The option items come from the same table that the ticks belong to, so an option added there
    // appears here without a change to this function.
    for (const OptionTick& option : OptionTicks()) menu.Add(Item(option.text, option.command));
    menu.Add(Item("Set Pat~h~s...", cmSetPaths))
        .Add(MenuItem::Separator())
        .Add(Item("S~a~ve Options ", cmSaveOptions));
    return menu;
}

tv::Menu HelpMenu() {
    tv::Menu menu;
    menu.Add(Item("~H~elp", "F1", tv::kbF1, tv::cmHelp))
        .Add(MenuItem::Separator())
        .Add(Item("~A~bout...", cmAbout));
    return menu;
}

}  // namespace

// The highlighted letters F, P, T and H differ from each other; a new title needs a letter of its
// own.
tv::Menu ComposerMenu() {
    tv::Menu bar;
    bar.Add(MenuItem::Sub("~\xF0~", 0, SystemMenu()))
        .Add(MenuItem::Sub("~F~ile", 0, FileMenu()))
        .Add(MenuItem::Sub("~P~atternEditor", 0, PatternEditorMenu()))
        .Add(MenuItem::Sub("Op~t~ions", 0, OptionsMenu()))
        .Add(MenuItem::Sub("~H~elp", 0, HelpMenu()));
    return bar;
}

// The single definition spans the help contexts 0 to 0xFFFF, so the same keys are offered
// everywhere, including over the menu items with contexts from 0xFF01 up.
std::vector<tv::StatusDef> ComposerStatusDefs() {
    return {{0,
             0xFFFF,
             {{"~F1~ Help", tv::kbF1, tv::cmHelp},
              {"~F3~ Open", tv::kbF3, tv::cmOpen},
              {"~F4~ Save", tv::kbF4, tv::cmSave},
              {"~F2~ Close", tv::kbF2, cmCloseSong},
              {"~Alt-X~ Exit", tv::kbAltX, tv::cmQuit}}}};
}
