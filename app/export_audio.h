#pragma once
// File, Export Audio: the Song rendered to a WAV or FLAC file by orvo669-render, the renderer
// beside the composer's own program. The Song is written to a private temporary 669 (the bytes a
// save would write; the Song's file, name and modified flag stay as they are), the renderer runs
// on it as a child process with the card's memory size, and a box follows its progress while
// the event loop runs; Esc ends the render and leaves nothing behind. Refused while the Player
// plays. The result is the file that orvo669-render writes from the saved module.
#include <string>

class SongWindow;

// The name of the renderer's program beside the composer's.
inline constexpr const char* kRendererName = "orvo669-render";

// Runs the whole command for the Song of the window, with its questions and boxes.
void ExportAudio(const SongWindow& window);

// The dialog's starting name: the song path and the Song's file name with .wav for .669.
std::string ExportStartName(const std::string& song_file_name);
