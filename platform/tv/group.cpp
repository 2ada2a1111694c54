/*
 * Keeps a stack of child views, with the last in children_ in front, and routes events, state,
 * focus and drawing among them. Keys and commands go through the current child, mouse events go to
 * the frontmost child under the pointer, and broadcasts go to each child in turn. Output from a
 * child is clipped against the siblings in front of it before it moves on through Emit. ExecView
 * runs a view modally and then puts the earlier current views back.
 */
#include "platform/tv/group.h"

#include <algorithm>
#include <utility>

namespace tv {

Group::Group(const Rect& bounds) : View(bounds) {
    // An outer group's Deliver checks this mask, so a kind left out here would never reach the
    // children.
    SetEventMask(0xFFFF);
}

Group::~Group() {
    // Borrowed views may outlive the group and must not keep a pointer to it. Owned views are
    // destroyed last, when children_ no longer refers to them.
    for (View* child : children_) child->owner_ = nullptr;
    children_.clear();
    current_ = nullptr;
    owned_.clear();
}

// Returns children_.size() when the view is not a child; callers compare against that without
// touching the view itself, which may be gone.
size_t Group::IndexOf(const View* view) const {
    auto it = std::find(children_.begin(), children_.end(), view);
    return static_cast<size_t>(it - children_.begin());
}

void Group::InsertOwned(std::unique_ptr<View> view) {
    View* raw = view.get();
    owned_.push_back(std::move(view));
    Attach(raw);
}

void Group::InsertBorrowed(View& view) {
    Attach(&view);
}

void Group::Attach(View* view) {
    if (view->owner_) return;
    // Centred on the sizes at insertion time: a view 20 wide in a group 80 wide gets x = 30.
    if (view->options_ & ofCenterX) view->origin_.x = (Size().x - view->size_.x) / 2;
    if (view->options_ & ofCenterY) view->origin_.y = (Size().y - view->size_.y) / 2;
    view->owner_ = this;
    children_.push_back(view);
    if (GetState(sfActive)) view->SetState(sfActive, true);
    view->DrawView();
    if ((view->options_ & ofSelectable) && view->GetState(sfVisible) &&
        ((view->options_ & ofTopSelect) || !current_)) {
        SetCurrent(view);
    }
    Inserted(*view);
}

void Group::Inserted(View&) {}

std::unique_ptr<View> Group::Remove(View* view) {
    size_t i = IndexOf(view);
    if (i >= children_.size()) return nullptr;
    bool was_current = current_ == view;
    // Done while the view is still a child, so it loses focus and selection before it leaves and
    // current_ does not dangle.
    if (was_current) SetCurrent(nullptr);
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
    view->owner_ = nullptr;
    if (view->GetState(sfActive) && GetState(sfActive)) view->SetState(sfActive, false);
    // Stays null for a borrowed view; for an owned one the caller receives the ownership.
    std::unique_ptr<View> result;
    auto it = std::find_if(owned_.begin(), owned_.end(),
                           [view](const std::unique_ptr<View>& p) { return p.get() == view; });
    if (it != owned_.end()) {
        result = std::move(*it);
        owned_.erase(it);
    }
    // Has to follow the erase, or the search could pick the removed view again.
    if (was_current) ResetCurrent();
    if (view->GetState(sfVisible)) DrawView();
    return result;
}

void Group::ResetCurrent() {
    // Searches from the back of the list, so the frontmost eligible view wins.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        View* v = *it;
        if ((v->options_ & ofSelectable) && v->GetState(sfVisible) && !v->GetState(sfDisabled)) {
            SetCurrent(v);
            return;
        }
    }
    SetCurrent(nullptr);
}

void Group::SetCurrent(View* view) {
    if (current_ == view) return;
    View* old = current_;
    if (old) {
        if (GetState(sfFocused)) old->SetState(sfFocused, false);
        old->SetState(sfSelected, false);
    }
    current_ = view;
    if (view) {
        view->SetState(sfSelected, true);
        // current_ is checked again because the SetState call above may itself have changed the
        // current view.
        if (GetState(sfFocused) && current_ == view) view->SetState(sfFocused, true);
    }
}

void Group::SelectNext(bool backwards) {
    size_t n = children_.size();
    if (n == 0) return;
    // Without a current view the start is chosen so that the first step lands on index 0 going
    // forward, or on n - 1 going backwards.
    size_t start = current_ ? IndexOf(current_) : (backwards ? 0 : n - 1);
    for (size_t k = 1; k <= n; ++k) {
        // Adding n keeps the unsigned sum from dropping below zero: with n = 3 and start = 0,
        // going back one gives 2.
        size_t idx = backwards ? (start + n - k) % n : (start + k) % n;
        View* v = children_[idx];
        if ((v->options_ & ofSelectable) && v->GetState(sfVisible) && !v->GetState(sfDisabled)) {
            SetCurrent(v);
            return;
        }
    }
}

void Group::Deliver(View* view, Event& event) {
    if (!view || event.what == evNothing) return;
    // Disabled views still receive broadcasts.
    if (view->GetState(sfDisabled) &&
        (event.what & (evMouse | evMouseWheel | evKeyDown | evCommand))) {
        return;
    }
    if (view->event_mask_ & event.what) view->HandleEvent(event);
}

void Group::HandleEvent(Event& event) {
    View::HandleEvent(event);
    if (event.what == evNothing) return;
    // The loops walk a copy, since a handler may insert or remove children and so invalidate
    // iterators into children_.
    std::vector<View*> list = children_;
    auto still_here = [this](View* v) { return IndexOf(v) < children_.size(); };
    if (event.what & (evKeyDown | evCommand)) {
        phase_ = Phase::kPreProcess;
        for (View* v : list) {
            if (event.what == evNothing) break;
            if ((v->options_ & ofPreProcess) && still_here(v)) Deliver(v, event);
        }
        phase_ = Phase::kFocused;
        if (current_) Deliver(current_, event);
        phase_ = Phase::kPostProcess;
        for (View* v : list) {
            if (event.what == evNothing) break;
            if ((v->options_ & ofPostProcess) && still_here(v)) Deliver(v, event);
        }
        phase_ = Phase::kFocused;
    } else if (event.what & (evMouse | evMouseWheel)) {
        Point p = MakeLocal(event.mouse.where);
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            View* v = *it;
            if (v->GetState(sfVisible) && v->GetBounds().Contains(p)) {
                // The search stops here even if the view is disabled or ignores the event, so a
                // press does not fall through to a view behind it.
                Deliver(v, event);
                break;
            }
        }
    } else if (event.what & evBroadcast) {
        for (View* v : list) {
            if (event.what == evNothing) break;
            if (still_here(v)) Deliver(v, event);
        }
    }
}

void Group::Draw() {
    // The background first, so that cells no subview covers show no stale text.
    View::Draw();
    std::vector<View*> list = children_;
    for (View* v : list) v->DrawView();
}

void Group::ChangeBounds(const Rect& bounds) {
    // Taken before the base call, which changes Size(). A pure move gives zero, and the children,
    // placed relative to the group, stay as they are.
    Point delta = (bounds.b - bounds.a) - Size();
    View::ChangeBounds(bounds);
    if (delta == Point{0, 0}) return;
    for (View* v : children_) {
        Rect r;
        v->CalcBounds(r, delta);
        v->ChangeBounds(r);
    }
}

void Group::SetState(uint16_t flag, bool enable) {
    View::SetState(flag, enable);
    if (flag & (sfActive | sfDragging)) {
        for (View* v : children_) v->SetState(flag & (sfActive | sfDragging), enable);
    }
    // Focus goes to the current child alone, unlike the active and dragging states above.
    if ((flag & sfFocused) && current_) current_->SetState(sfFocused, enable);
}

bool Group::Valid(uint16_t command) {
    for (View* v : children_) {
        // The first refusal ends the search, so later children are not asked.
        if (!v->Valid(command)) return false;
    }
    return true;
}

uint16_t Group::GetHelpCtx() {
    uint16_t h = current_ ? current_->GetHelpCtx() : hcNoContext;
    return h != hcNoContext ? h : View::GetHelpCtx();
}

void Group::EmitFromChild(const View* child, int y, int x0, int x1, const Cell* cells) {
    // Only siblings after the child in the list can cover it, so clipping starts one past its
    // index.
    EmitExcluding(IndexOf(child) + 1, y, x0, x1, cells);
}

void Group::EmitExcluding(size_t first, int y, int x0, int x1, const Cell* cells) {
    for (size_t i = first; i < children_.size(); ++i) {
        const View* s = children_[i];
        if (!s->GetState(sfVisible)) continue;
        Rect r = s->GetBounds();
        if (y < r.a.y || y >= r.b.y || r.b.x <= x0 || r.a.x >= x1) continue;
        if (r.a.x > x0) EmitExcluding(i + 1, y, x0, r.a.x, cells);
        if (r.b.x < x1) EmitExcluding(i + 1, y, r.b.x, x1, cells + (r.b.x - x0));
        return;
    }
    Emit(y, x0, x1, cells);
}

bool Group::PointExposedFromChild(const View* child, Point p) const {
    for (size_t i = IndexOf(child) + 1; i < children_.size(); ++i) {
        const View* s = children_[i];
        if (s->GetState(sfVisible) && s->GetBounds().Contains(p)) return false;
    }
    return CellExposed(p);
}

uint16_t Group::ExecView(View& view) {
    Group* save_owner = view.owner_;
    if (save_owner && save_owner != this) return cmCancel;  // runs only in its own group
    View* save_top = top_view_;
    View* save_current = current_;
    uint16_t save_options = view.options_;
    // Keeps the view out of ResetCurrent and SelectNext while it runs; SetCurrent does not check
    // this option and still makes it current.
    view.SetOptions(ofSelectable, false);
    // Must be set before Execute, because a group's EndModal stores the result only while it is
    // modal.
    view.SetState(sfModal, true);
    if (!save_owner) InsertBorrowed(view);
    SetCurrent(&view);
    // The view runs in front of the user: this group and its owners become current up to the
    // top, so the view gets the focus and the cursor; each owner's current view comes back after.
    std::vector<std::pair<Group*, View*>> chain;
    for (View* v = this; v->owner_; v = v->owner_) {
        chain.emplace_back(v->owner_, v->owner_->current_);
        v->owner_->SetCurrent(v);
    }
    top_view_ = &view;
    uint16_t result = view.Execute();
    if (!save_owner) Remove(&view);
    // The earlier current view may have been removed during the run, so it is looked up before
    // use.
    if (save_current && IndexOf(save_current) < children_.size()) {
        SetCurrent(save_current);
    } else if (current_ == &view || !current_) {
        ResetCurrent();
    }
    for (auto& [group, current] : chain) {
        if (!current || group->IndexOf(current) < group->children_.size())
            group->SetCurrent(current);
    }
    view.options_ = save_options;
    view.SetState(sfModal, false);
    top_view_ = save_top;
    return result;
}

uint16_t Group::Execute() {
    do {
        // Reset on each round, so a command refused by Valid is forgotten and the loop goes on. A
        // command of 0 cannot end it.
        end_state_ = 0;
        do {
            Event event;
            GetEvent(event);
            HandleEvent(event);
        } while (end_state_ == 0);
        // Taken out of the application, the group ends whether or not it agrees.
        if (!TopLevel()->OwnBuffer()) break;
    } while (!Valid(end_state_));
    return end_state_;
}

void Group::EndModal(uint16_t command) {
    if (GetState(sfModal)) {
        end_state_ = command;
    } else {
        View::EndModal(command);
    }
}

}  // namespace tv
