/*
 * Hooks the ports up in the constructor and unhooks them in reverse order, before surface_ and
 * stopper_ are destroyed.
 */
#include "app/composer_ports.h"

#include "song/change_log.h"
#include "songfile/undo_history.h"

ComposerPorts::ComposerPorts(tv::Application& app) : surface_(app) {
    InstallMemoryDisplay(this);
    InstallPlaybackStopper(&stopper_);
    SongChanges().Listen(&SongUndoHistory());
}

ComposerPorts::~ComposerPorts() {
    SongChanges().Listen(nullptr);
    InstallPlaybackStopper(nullptr);
    InstallMemoryDisplay(nullptr);
}
