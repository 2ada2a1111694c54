#pragma once
// Reading renderings back for the benchmarks that compare them: the frames of a WAV file, the
// note onsets in them and the pitch of a stretch.
#include <string>
#include <vector>

// Mono 16-bit frames of a canonical WAV file (stereo mixed), and its rate.
std::vector<double> ReadWav(const std::string& path, int& rate);

struct Onset {
    double seconds;
    double hz;
};

// Notes start where the level, in 1 ms windows, rises above a tenth of the loudest window after
// at least 5 ms below it; the pitch is counted from rising zero crossings over 20 ms after it.
std::vector<Onset> Onsets(const std::vector<double>& frames, int rate);

// The pitch from the rising zero crossings between the two times; 0 when there are fewer than two.
double PitchHz(const std::vector<double>& frames, int rate, double from_s, double to_s);
