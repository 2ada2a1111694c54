// A one-line text entry: maximum length, cursor, insert mode (Ins switches to overwrite),
// Backspace, Del, Home, End and arrows, horizontal scrolling, all text selected on moving into
// the line (not when its window regains the focus).
// In insert mode a full line takes no more characters.
#pragma once

#include <string>

#include "platform/tv/view.h"

namespace tv {

class InputLine : public View {
  public:
    InputLine(const Rect& bounds, int max_length);

    const std::string& GetText() const { return data_; }
    // Replaces the text (cut to the maximum length) and selects all of it.
    void SetText(std::string text);
    int MaxLength() const { return max_length_; }
    bool InsertMode() const { return !GetState(sfCursorIns); }
    void SelectAll(bool enable);
    int CursorPos() const { return cur_pos_; }

    void Draw() override;
    void HandleEvent(Event& event) override;
    void SetState(uint16_t flag, bool enable) override;
    // 1 passive, 2 active, 3 selection, 4 arrows: the dialog's entries 19, 19, 20, 21.
    const Palette& GetPalette() const override;

  private:
    bool HandleKey(const KeyDownEvent& key);
    void DeleteSelection();
    void TypeChar(char c);
    void MakeCursorVisible();

    std::string data_;
    int max_length_;
    int cur_pos_ = 0;
    int first_pos_ = 0;
    int sel_start_ = 0;
    int sel_end_ = 0;
};

}  // namespace tv
