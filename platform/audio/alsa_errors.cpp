#include "platform/audio/alsa_errors.h"

#include <alsa/asoundlib.h>

namespace audio {
namespace {

// SDL loads the same libasound.so.2 at run time, so the handler set here covers its calls too.
void DiscardAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void SilenceAlsaErrors() {
    snd_lib_error_set_handler(&DiscardAlsaError);
}

}  // namespace audio
