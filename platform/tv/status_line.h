// The status line: items with "~" texts, key codes and commands, chosen by the help context
// of the view that has the focus; items are clickable with the left button. The application
// lets it look at every key and press before the event goes anywhere else.
#pragma once

#include <string>
#include <vector>

#include "platform/tv/view.h"

namespace tv {

struct StatusItem {
    std::string text;
    uint16_t key_code = 0;
    uint16_t command = 0;
};

// The items shown while the focused help context lies in [min, max].
struct StatusDef {
    uint16_t min = 0;
    uint16_t max = 0xFFFF;
    std::vector<StatusItem> items;
};

class StatusLine : public View {
  public:
    StatusLine(const Rect& bounds, std::vector<StatusDef> defs);

    void Draw() override;
    void HandleEvent(Event& event) override;
    const Palette& GetPalette() const override;
    // Follows the help context of the focused view; redraws when it changed.
    void Update();
    const std::vector<StatusItem>* CurrentItems() const;

  private:
    int ItemAt(Point local) const;
    void DrawSelected(int selected);

    std::vector<StatusDef> defs_;
    uint16_t shown_ctx_ = hcNoContext;
};

}  // namespace tv
