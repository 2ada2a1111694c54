#include "song/change_log.h"

namespace {
ChangeLog change_log_storage;
}  // namespace

ChangeLog& SongChanges() {
    return change_log_storage;
}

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
