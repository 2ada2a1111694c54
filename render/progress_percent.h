#pragma once
// The progress of a render as numbers for another program (--progress): the percentage of the
// sequence's rows rendered, one number a line, written only when it changes. The play and the
// tail stay below 100; 100 follows once the file is complete under its name.
#include <cstdio>

#include "render/renderer.h"

// 0..99: the rows read of all the rows that play; 99 while the voices ring out.
int PercentDone(const RenderProgress& progress);

class PercentLines : public RenderObserver {
  public:
    explicit PercentLines(std::FILE* stream) : stream_(stream) {}

    void Progress(const RenderProgress& progress) override { Show(PercentDone(progress)); }
    void BeforeMessage() override {}
    void Written() override { Show(kComplete); }

  private:
    static constexpr int kComplete = 100;

    // Writes and flushes the number when it differs from the last one written.
    void Show(int percent);

    std::FILE* stream_;
    int shown_ = -1;
};
