#pragma once
// The ports the composer's application installs for its lifetime: the application as the
// window surface, its menu bar's card memory readout as the memory display, the play
// control's stop for the sample commands, and the undo history as the change log's listener. All
// are removed again at its end.
#include "gus/gus_memory.h"
#include "player/play_control.h"
#include "ui/application_surface.h"

class ComposerPorts final : public MemoryDisplay {
  public:
    explicit ComposerPorts(tv::Application& app);
    ~ComposerPorts() override;
    ComposerPorts(const ComposerPorts&) = delete;
    ComposerPorts& operator=(const ComposerPorts&) = delete;

    void Redraw() override { surface_.RedrawMenuBar(); }

  private:
    ApplicationSurface surface_;
    PlayStopper stopper_;
};
