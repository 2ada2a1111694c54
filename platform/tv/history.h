// History lists, one per number, remembered for the run; the small control beside an input
// line that opens its list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tv/view.h"
#include "platform/tv/window.h"

namespace tv {

class InputLine;

// Adds a text in front of list `id` (an older equal entry moves to the front).
void HistoryAdd(uint8_t id, std::string_view text);
// List `id`, the latest first.
std::vector<std::string> HistoryList(uint8_t id);
void HistoryClearAll();

class History : public View {
  public:
    static constexpr size_t kMaxEntries = 20;

    History(const Rect& bounds, InputLine* link, uint8_t history_id);

    void Draw() override;
    void HandleEvent(Event& event) override;
    // 1 arrow, 2 sides: the dialog's entries 22, 23.
    const Palette& GetPalette() const override;

  private:
    void Open();

    InputLine* link_;
    uint8_t id_;
};

// The pull-down list of a history.
class HistoryWindow : public Window {
  public:
    HistoryWindow(const Rect& bounds, uint8_t history_id);

    std::string Selection() const;
    void HandleEvent(Event& event) override;
    const Palette& GetPalette() const override;

  private:
    std::vector<std::string> entries_;
    class HistoryViewer* viewer_ = nullptr;
};

}  // namespace tv
