/*
 * Maps keystrokes without Shift to operations of a pattern editor window. One lookup compares the
 * whole key code with a table of small functions; the other looks at the character alone, for
 * notes and a few slot commands. Both report whether they took the key, so a caller can pass on
 * what neither handles.
 */
#include "editor/pattern_editor_keys.h"

#include <array>
#include <cctype>
#include <string_view>

#include "editor/pattern_editor_window.h"
#include "platform/tv/keys.h"

namespace {

struct KeyAction {
    uint16_t key_code;
    // A plain function pointer, so the lambdas in the table must not capture anything; all they
    // work on arrives as the window.
    void (*action)(PatternEditorWindow&);
};

// Keys whose character code is their own: digits, = \ / by their main-keyboard scan codes.
constexpr uint16_t kbNine = 0x0A39;
// The scan code is the high byte and the character the low one: 0x0B with '0' = 0x30. The 0 of the
// numeric keypad has another scan code and does not match.
constexpr uint16_t kbZero = 0x0B30;
constexpr uint16_t kbEquals = 0x0D3D;
constexpr uint16_t kbBackslash = 0x2B5C;
constexpr uint16_t kbSlash = 0x352F;

constexpr uint8_t kLastPattern = kPatternCount - 1;

// clang-format off
const std::array<KeyAction, 20> kByKeyCode = {{
    {tv::kbEnter,     [](PatternEditorWindow& w) { w.SetBreakRow(); }},
    {tv::kbIns,       [](PatternEditorWindow& w) { w.InsertSlot(); }},
    {tv::kbDel,       [](PatternEditorWindow& w) { w.DeleteSlot(); }},
    {tv::kbLeft,      [](PatternEditorWindow& w) { w.MoveCursorLeft(); }},
    {tv::kbRight,     [](PatternEditorWindow& w) { w.MoveCursorRight(); }},
    {tv::kbUp,        [](PatternEditorWindow& w) { w.MoveCursorUp(); }},
    {tv::kbDown,      [](PatternEditorWindow& w) { w.MoveCursorDown(); }},
    {tv::kbPgUp,      [](PatternEditorWindow& w) { w.PageUp(); }},
    {tv::kbPgDn,      [](PatternEditorWindow& w) { w.PageDown(); }},
    {tv::kbBack,      [](PatternEditorWindow& w) { w.EditCommandField(); }},
    {tv::kbHome,      [](PatternEditorWindow& w) { w.ChangeTempo(+1); }},
    {tv::kbEnd,       [](PatternEditorWindow& w) { w.ChangeTempo(-1); }},
    {kbSlash,         [](PatternEditorWindow& w) { w.ChangeOctave(-1); }},
    {tv::kbGrayStar,  [](PatternEditorWindow& w) { w.ChangeOctave(+1); }},
    {kbNine,          [](PatternEditorWindow& w) { w.ChangeSample(-1); }},
    {kbZero,          [](PatternEditorWindow& w) { w.ChangeSample(+1); }},
    {kbEquals,        [](PatternEditorWindow& w) { w.ChangeVolume(-1); }},
    {kbBackslash,     [](PatternEditorWindow& w) { w.ChangeVolume(+1); }},
    {tv::kbGrayMinus, [](PatternEditorWindow& w) {
         // Stops at pattern 0 instead of wrapping round. The key still counts as handled there.
         if (w.PatternNumber() > 0) w.SwitchPattern(w.PatternNumber() - 1);
     }},
    {tv::kbGrayPlus,  [](PatternEditorWindow& w) {
         if (w.PatternNumber() < kLastPattern) w.SwitchPattern(w.PatternNumber() + 1);
     }},
}};
// clang-format on

// Offset n is the n-th character.
constexpr std::string_view kNoteKeys = "zsxdcvgbhnjmq2w3er5t6y7u";

}  // namespace

// For 'Q', tolower gives 'q', found at offset 12, the first key of the upper octave. The unsigned
// parameter keeps the argument in the range tolower accepts. Character 0 is not found, since the
// view leaves out the literal's terminator.
int NoteKeyOffset(uint8_t ch) {
    size_t offset = kNoteKeys.find(static_cast<char>(std::tolower(ch)));
    return offset == std::string_view::npos ? kNoNoteKey : static_cast<int>(offset);
}

bool HandleKeyByCode(PatternEditorWindow& window, uint16_t key_code) {
    for (const KeyAction& key : kByKeyCode) {
        if (key.key_code == key_code) {
            key.action(window);
            return true;
        }
    }
    return false;
}

bool HandleKeyByChar(PatternEditorWindow& window, uint8_t ch) {
    int offset = NoteKeyOffset(ch);
    // Offset 0 is a real note, the 'z' key, so the test is against kNoNoteKey and not against
    // zero.
    if (offset != kNoNoteKey) {
        window.EnterNote(static_cast<uint8_t>(offset));
    } else if (ch == ' ') {
        window.ClearSlot();
    } else if (ch == '[') {
        window.EditSampleField();
    } else if (ch == ']') {
        window.EditVolumeField();
    } else {
        return false;
    }
    return true;
}
