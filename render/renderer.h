#pragma once
// Offline rendering of a 669 module: a virtual PC and card of its own, started as the composer
// starts them, the module loaded and played once with Loop Rippp off through PlaySequence, card
// time stepped on this thread until the Player stops and the last row has run its ticks, then a
// tail until every voice is silent or two seconds have passed. Messages go to the notices
// (stderr).
#include <cstdint>

#include "render/render_options.h"

struct RenderProgress {
    uint8_t order = 0;       // the Player's sequence entry
    uint8_t last_order = 0;  // the last entry that plays
    uint64_t frames = 0;     // frames written so far
    int rate_hz = 0;
    bool tail = false;  // the Player has stopped; the voices ring out
    // Rows of the sequence from the first entry played to the last: read so far, and in all.
    uint32_t rows_done = 0;
    uint32_t rows_total = 0;
};

enum class RenderStatus { kWritten = 0, kFailed = 1 };

// Follows a render: its progress, and the moments before a message goes to stderr.
class RenderObserver {
  public:
    virtual ~RenderObserver() = default;
    // Called every few hundred milliseconds of audio.
    virtual void Progress(const RenderProgress& progress) = 0;
    // Called before an error or warning line is printed.
    virtual void BeforeMessage() = 0;
    // Called once the output file is complete under its name. A termination signal that comes
    // while the file is committed waits until this has returned.
    virtual void Written() {}
};

// Renders options.input to options.output. kFailed when the module could not be loaded or
// played or the output could not be written; nothing is left at options.output then (a file
// already there stays as it was; a folder that takes no new file is refused, since the
// render's size is known only at its end). `observer` may be null.
RenderStatus RenderModule(const RenderOptions& options, RenderObserver* observer);
