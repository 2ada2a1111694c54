// The help window: shows a topic of a help file, scrolls, highlights the cross-references and
// follows them (Tab and Shift+Tab pick one, Enter or a click follows it, Backspace goes back);
// Esc closes it. Its colours are application palette entries 128-135, which a program that
// uses help provides: frame passive, frame active, frame icon, scroll bar page, scroll bar
// controls, text, cross-reference, selected cross-reference.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/tv/help_file.h"
#include "platform/tv/window.h"

namespace tv {

class ScrollBar;

class HelpViewer : public View {
  public:
    HelpViewer(const Rect& bounds, const HelpFile& file, uint16_t context, ScrollBar* bar);

    void SwitchTopic(uint16_t number);
    // The topic shown; null when the file has no such topic.
    const HelpTopic* Topic() const { return topic_; }
    int SelectedRef() const { return selected_; }
    int TopLine() const { return top_; }

    void Draw() override;
    void HandleEvent(Event& event) override;
    void ChangeBounds(const Rect& bounds) override;
    // 1 text, 2 cross-reference, 3 selected cross-reference: the window's 6, 7, 8.
    const Palette& GetPalette() const override;

  private:
    int LineCount() const;
    void SetTop(int top);
    void SelectRef(int index);
    void Follow();

    const HelpFile& file_;
    ScrollBar* bar_;
    const HelpTopic* topic_ = nullptr;
    int top_ = 0;
    int selected_ = -1;
    std::vector<uint16_t> back_;
};

class HelpWindow : public Window {
  public:
    // Centred on the desktop of the running application (or at the top left), as wide as the
    // file's longest line needs (at least 64 columns, at most the desktop); it zooms.
    HelpWindow(const HelpFile& file, uint16_t context);

    HelpViewer* Viewer() const { return viewer_; }
    void HandleEvent(Event& event) override;
    const Palette& GetPalette() const override;

  private:
    HelpViewer* viewer_ = nullptr;
};

}  // namespace tv
