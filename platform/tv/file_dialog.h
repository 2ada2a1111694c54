// The file dialog: a name line with its history, the list of subfolders and matching files of
// the current folder, Open (or OK) and Cancel. Choosing a folder or typing its path moves
// into it, typing a wildcard changes the filter, and a typed or chosen file name ends the
// dialog with its full path.
#pragma once

#include <cstdint>
#include <string>

#include "platform/tv/dialog.h"

namespace tv {

class FileList;
class InputLine;
class StaticText;

// clang-format off
inline constexpr uint16_t fdOKButton   = 0x0001;
inline constexpr uint16_t fdOpenButton = 0x0002;
// clang-format on

class FileDialog : public Dialog {
  public:
    FileDialog(std::string wildcard, std::string title, std::string input_label, uint16_t options,
               uint8_t history_id);

    // The starting name: a wildcard or a file name, with or without a folder. Text after a
    // zero byte is ignored.
    void SetFileName(std::string name);
    // The full path of the chosen file (after the dialog ended with OK).
    const std::string& GetFileName() const { return file_name_; }
    const std::string& Folder() const { return folder_; }
    const std::string& Wildcard() const { return wildcard_; }

    bool Valid(uint16_t command) override;
    void HandleEvent(Event& event) override;

  private:
    void ReadFolderList();
    void ShowInfo();
    // The absolute, normalised form of a typed name.
    std::string Resolve(const std::string& typed) const;

    std::string wildcard_;
    uint8_t history_id_;
    std::string folder_;  // absolute, ends with '/'
    std::string file_name_;
    InputLine* name_ = nullptr;
    FileList* files_ = nullptr;
    StaticText* info_ = nullptr;
};

}  // namespace tv
