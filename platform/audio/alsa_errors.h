#pragma once

namespace audio {

// Routes ALSA's library error messages away from stderr for the rest of the process. ALSA writes
// them itself while SDL probes for a device (on a machine without a sound card, a dozen lines);
// the caller reports a failed open in one line of its own. Idempotent.
void SilenceAlsaErrors();

}  // namespace audio
