/*
 * Nested steps are counted in depth_, and only the outermost Open and Close are passed to the
 * listener; changed_ gathers the marks from all levels in between.
 */
#include "song/change_log.h"

void ChangeLog::MarkSaved() {
    if (listener_ != nullptr) listener_->SongSaved();
}

void ChangeLog::Open(SongChange kind) {
    if (depth_++ > 0) return;
    open_ = kind;
    changed_ = false;
    if (listener_ != nullptr) listener_->StepOpened(kind);
}

void ChangeLog::MarkChanged() {
    changed_ = true;
}

void ChangeLog::Close() {
    // A Close without an open step is ignored.
    if (depth_ == 0 || --depth_ > 0) return;
    const bool handed_on = changed_;
    changed_ = false;
    if (handed_on) {
        // Counted before StepClosed, so the listener already sees this step in Steps().
        ++steps_;
        last_ = open_;
    }
    if (listener_ != nullptr) listener_->StepClosed(handed_on);
}
