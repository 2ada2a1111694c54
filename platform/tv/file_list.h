// The folder listing of the file dialog: the subfolders and the files that match a wildcard
// (without regard to case).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/tv/list_viewer.h"

namespace tv {

struct FileEntry {
    std::string name;
    bool is_folder = false;
};

// "*" and "?" wildcards, letters compared without regard to case; `patterns` may list several
// wildcards separated by ";" ("*.SND;*.WAV"), of which one must match.
bool WildcardMatch(std::string_view patterns, std::string_view name);
bool HasWildcard(std::string_view name);

// The subfolders of `folder` (with ".." unless it is the root), then its files matching
// `wildcard`; hidden entries are left out; each part sorted without regard to case.
// False when the folder cannot be read.
bool ReadFolder(const std::string& folder, const std::string& wildcard,
                std::vector<FileEntry>& entries);

class FileList : public ListViewer {
  public:
    FileList(const Rect& bounds, ScrollBar* scroll_bar);

    void SetEntries(std::vector<FileEntry> entries);
    const FileEntry* Entry(int item) const;
    const std::vector<FileEntry>& Entries() const { return entries_; }

    std::string GetText(int item, int max_length) const override;
    // Also tells the owner (cmFileFocused) which entry has the focus now.
    void FocusItem(int item) override;

  private:
    std::vector<FileEntry> entries_;
};

// Broadcast by the file list when its focused entry changes.
inline constexpr uint16_t cmFileFocused = 70;

}  // namespace tv
