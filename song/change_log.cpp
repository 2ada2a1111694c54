#include "song/change_log.h"

void ChangeLog::Open(SongChange kind) {
    if (depth_++ > 0) return;
    open_ = kind;
    changed_ = false;
}

void ChangeLog::MarkChanged() {
    changed_ = true;
}

void ChangeLog::Close() {
    if (depth_ == 0 || --depth_ > 0 || !changed_) return;
    changed_ = false;
    ++steps_;
    last_ = open_;
}
