#include "app/composer_ports.h"

ComposerPorts::ComposerPorts(tv::Application& app) : surface_(app) {
    InstallMemoryDisplay(this);
    InstallPlaybackStopper(&stopper_);
}

ComposerPorts::~ComposerPorts() {
    InstallPlaybackStopper(nullptr);
    InstallMemoryDisplay(nullptr);
}
