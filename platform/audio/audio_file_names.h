#pragma once
// The file name extensions of the audio files the sample decoder converts.
#include <string>
#include <vector>

namespace audio {

// The extensions (lower case, without the dot) of the formats libsndfile reads, header-less raw
// audio left out, with the other usual names of a few of them ("aif", "ogg", "mp3", "svx").
// Sorted, each once.
std::vector<std::string> AudioFileExtensions();

}  // namespace audio
