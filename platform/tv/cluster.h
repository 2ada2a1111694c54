// Clusters: check boxes (a bit set) and radio buttons (an index), with "~" items, keyboard
// and mouse. Press(i) is what happens when item i is pressed; programs may override it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/tv/view.h"

namespace tv {

class Cluster : public View {
  public:
    Cluster(const Rect& bounds, std::vector<std::string> items);

    uint32_t Value() const { return value_; }
    void SetValue(uint32_t value);
    int Selected() const { return sel_; }
    int ItemCount() const { return static_cast<int>(items_.size()); }

    virtual void Press(int item) = 0;
    virtual bool Mark(int item) const = 0;
    // The selection moved to item i by keyboard.
    virtual void MovedTo(int item);

    void HandleEvent(Event& event) override;
    void SetState(uint16_t flag, bool enable) override;
    // 1 normal, 2 selected, 3 shortcut, 4 selected shortcut, 5 disabled: dialog 16-18, 31.
    const Palette& GetPalette() const override;

  protected:
    void DrawBox(const char* icon, uint8_t marker);
    void SetValueQuietly(uint32_t value) { value_ = value; }

  private:
    int ItemAt(Point local) const;
    Point ItemOrigin(int item) const;
    int ColumnWidth() const;
    void MoveSelection(int item);

    std::vector<std::string> items_;
    uint32_t value_ = 0;
    int sel_ = 0;
};

class CheckBoxes : public Cluster {
  public:
    using Cluster::Cluster;
    void Draw() override;
    void Press(int item) override;
    bool Mark(int item) const override;
};

class RadioButtons : public Cluster {
  public:
    using Cluster::Cluster;
    void Draw() override;
    void Press(int item) override;
    bool Mark(int item) const override;
    void MovedTo(int item) override;
};

}  // namespace tv
