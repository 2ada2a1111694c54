#pragma once
// Saving the open Song under a name, for Save, Save As, Close and Exit: a question before a
// module other than the Song's own file is replaced, then the save.
#include <string>

class SongWindow;

// True when the Song was saved to file_name, which is then the window's own file. A new Song
// has no file of its own until its first save, so a module already under its name is asked
// about like any other; No (the default) saves nothing.
bool SaveSongTo(SongWindow& window, const std::string& file_name);
