// A group: a view made of subviews, in z-order (back to front), which is also the Tab order.
#pragma once

#include <memory>
#include <vector>

#include "platform/tv/view.h"

namespace tv {

enum class Phase : uint8_t { kFocused, kPreProcess, kPostProcess };

class Group : public View {
  public:
    explicit Group(const Rect& bounds);
    ~Group() override;

    // Inserts a subview in front of the others; the group owns it. A subview with ofTopSelect
    // (a window) becomes the current one; so does the first selectable subview.
    template <typename T>
    T* Insert(std::unique_ptr<T> view) {
        T* raw = view.get();
        InsertOwned(std::unique_ptr<View>(std::move(view)));
        return raw;
    }
    // Inserts a view that someone else owns (it must outlive its time in the group).
    void InsertBorrowed(View& view);
    // Takes a subview out; returns it when the group owned it.
    std::unique_ptr<View> Remove(View* view);

    const std::vector<View*>& Children() const { return children_; }
    View* Current() const { return current_; }
    void SetCurrent(View* view);
    // Selects the next (or previous) selectable subview in Tab order.
    void SelectNext(bool backwards);
    Phase CurrentPhase() const { return phase_; }

    // Runs `view` modally inside this group (inserting it for that time when it has no owner)
    // and returns the command that ended it; a view that belongs to another group is not run
    // (cmCancel).
    uint16_t ExecView(View& view);
    uint16_t Execute() override;
    void EndModal(uint16_t command) override;
    uint16_t EndState() const { return end_state_; }

    void Draw() override;
    void HandleEvent(Event& event) override;
    void ChangeBounds(const Rect& bounds) override;
    void SetState(uint16_t flag, bool enable) override;
    bool Valid(uint16_t command) override;
    uint16_t GetHelpCtx() override;

    // Delivers one event to one subview, honouring its event mask and disabled state.
    static void Deliver(View* view, Event& event);

  protected:
    void SetEndState(uint16_t command) { end_state_ = command; }
    // Called after a subview was inserted and drawn.
    virtual void Inserted(View& view);

  private:
    friend class View;

    void InsertOwned(std::unique_ptr<View> view);
    void Attach(View* view);
    void ResetCurrent();
    // Writes a line of a child, leaving out what views in front of it cover.
    void EmitFromChild(const View* child, int y, int x0, int x1, const Cell* cells);
    void EmitExcluding(size_t first, int y, int x0, int x1, const Cell* cells);
    bool PointExposedFromChild(const View* child, Point p) const;
    size_t IndexOf(const View* view) const;

    std::vector<View*> children_;
    std::vector<std::unique_ptr<View>> owned_;
    View* current_ = nullptr;
    Phase phase_ = Phase::kFocused;
    uint16_t end_state_ = 0;
};

}  // namespace tv
