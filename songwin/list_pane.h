#pragma once
// The song window's three lists: a heading, the rows and a vertical scroll bar.
// The scroll bar's value drives the selection; the rows view shows `last row + 1` entries from
// `top` on with the selected one (top + cursor) highlighted, in the framework's focused list
// colours while the pane has the focus. A focused pane moves its selection with Up, Down, PgUp,
// PgDn, Home and End, and the mouse wheel over it moves the selection. While the Player plays, a
// pane ignores every event, its children's too.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/tv/group.h"

namespace tv {
class ScrollBar;
}

class ListRowsView : public tv::View {
  public:
    ListRowsView(const tv::Rect& bounds, uint8_t highest, uint8_t last_row);

    void Draw() override;

    uint8_t Top() const { return top_; }
    uint8_t CursorRow() const { return cursor_; }
    uint8_t Highest() const { return highest_; }
    uint8_t LastRow() const { return last_row_; }

  protected:
    // The text of the row that shows entry n.
    virtual std::string RowText(uint8_t n) const = 0;

  private:
    friend class ListPane;

    uint8_t top_ = 0;
    uint8_t cursor_ = 0;
    uint8_t highest_;
    uint8_t last_row_;
};

// Entry number, a space and the 13 name bytes; under the rows the selected entry's loop offset.
class SampleRowsView : public ListRowsView {
  public:
    explicit SampleRowsView(const tv::Rect& bounds);
    void Draw() override;

  protected:
    std::string RowText(uint8_t n) const override;

  private:
    std::string loop_text_;
};

// Entry number, a space and the pattern it names, or "---" for the end mark.
class SequenceRowsView : public ListRowsView {
  public:
    explicit SequenceRowsView(const tv::Rect& bounds);

  protected:
    std::string RowText(uint8_t n) const override;
};

class PatternRowsView : public ListRowsView {
  public:
    explicit PatternRowsView(const tv::Rect& bounds);

  protected:
    std::string RowText(uint8_t n) const override;
};

class ListPane : public tv::Group {
  public:
    enum class Kind { kSamples, kSequence, kPatterns };

    ListPane(const tv::Rect& bounds, Kind kind);

    void HandleEvent(tv::Event& event) override;
    void SetState(uint16_t flag, bool enable) override;

    // top + cursor: the entry the buttons and commands act on.
    uint8_t SelectedIndex() const;
    void RedrawRows();
    // Runs after every redraw of the rows: the selection moved or what the rows show changed.
    void OnRowsRedrawn(std::function<void()> follower) { follower_ = std::move(follower); }
    ListRowsView& Rows() const { return *rows_; }
    tv::ScrollBar& Bar() const { return *scroll_bar_; }

  private:
    // Follows the scroll bar's value from the value last synchronised to.
    void Sync();
    void Click(const tv::Event& event);
    // The key's new selected index; -1 for a key the pane does not take.
    int KeyTarget(uint16_t key_code) const;
    // Selects entry `index` (clamped), scrolling the rows only as far as needed; the scroll
    // bar's value and the last value follow without the change notification.
    void SelectEntry(int index);

    uint8_t last_value_ = 0;
    ListRowsView* rows_ = nullptr;
    tv::ScrollBar* scroll_bar_ = nullptr;
    std::function<void()> follower_;
};
