#pragma once
// The song window's sample commands that open file dialogs or change the sample area: "~A~dd"
// (load), "~I~" (insert an empty entry), "Dele~t~e" and "~F~log Sample" (save). Each acts on the
// window's selected sample entry, runs while the Player is stopped (the window's dispatch sees to
// it) and redraws the sample list, the memory display in the menu bar and the pattern editors
// where the command changed what they show.
#include <cstdint>
#include <string>

class SongWindow;

// Asks for a file on the sample path, listing raw samples ("*.SND") and the audio files the load
// converts ("*.WAV", "*.AIFF", "*.FLAC" and the others libsndfile reads), and loads it into the
// selected entry.
void LoadSampleCommand(SongWindow& window);
// Opens a free entry at the selected one.
void InsertEmptyEntryCommand(SongWindow& window);
// Removes the selected entry and its card memory.
void DeleteSampleCommand(SongWindow& window);
// Asks for a file name, proposing ProposedSampleFileName, and writes the selected entry to it.
void SaveSampleCommand(SongWindow& window);

// The song path followed by the entry's name up to its first zero byte.
std::string ProposedSampleFileName(uint8_t entry);
