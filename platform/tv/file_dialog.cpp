/*
 * Lets the user pick a file by typing a name or choosing it from a list. The list and the name
 * line feed one path: a choice in the list is copied to the name line and posted as cmOK, and
 * Valid then decides what the text means. A folder or wildcard reloads the list and refuses the
 * command, which keeps the dialog open; a file name is stored and accepted. The code joins folder_
 * directly to names and patterns, so it must keep its closing slash.
 */
#include "platform/tv/file_dialog.h"

#include <limits.h>

#include <filesystem>
#include <string_view>

#include "platform/tv/button.h"
#include "platform/tv/file_list.h"
#include "platform/tv/history.h"
#include "platform/tv/input_line.h"
#include "platform/tv/label.h"
#include "platform/tv/message_box.h"
#include "platform/tv/scroll_bar.h"
#include "platform/tv/static_text.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

// The name line holds any path the host takes (PATH_MAX counts the terminating zero byte).
constexpr int kNameLength = PATH_MAX - 1;
constexpr std::string_view kEllipsis = "...";

// Static text in the dialog's info pane colour.
class InfoPane : public StaticText {
  public:
    using StaticText::StaticText;
    // Maps the text's single colour to entry 30 of the dialog palette.
    const Palette& GetPalette() const override {
        static const Palette kPalette = {30};
        return kPalette;
    }
};

std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// The error code overload returns false for a missing or unreadable path instead of throwing.
bool IsFolder(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// Falls back to the root when the working folder can't be read, for instance because it was
// deleted.
std::string CurrentFolder() {
    std::error_code ec;
    fs::path p = fs::current_path(ec);
    return ec ? std::string("/") : WithSlash(p.string());
}

}  // namespace

FileDialog::FileDialog(std::string wildcard, std::string title, std::string input_label,
                       uint16_t options, uint8_t history_id)
    : Dialog(Rect(0, 0, 52, 20), std::move(title)),
      wildcard_(std::move(wildcard)),
      history_id_(history_id),
      folder_(CurrentFolder()) {
    SetOptions(ofCentered, true);
    // The name line comes first because its label and history take a pointer to it; the list
    // likewise needs its scroll bar.
    name_ = Insert(std::make_unique<InputLine>(Rect(3, 3, 45, 4), kNameLength));
    Insert(std::make_unique<Label>(Rect(2, 2, 4 + CStrLen(input_label), 3), input_label, name_));
    Insert(std::make_unique<History>(Rect(45, 3, 48, 4), name_, history_id_));
    auto* bar = Insert(std::make_unique<ScrollBar>(Rect(34, 6, 35, 15)));
    files_ = Insert(std::make_unique<FileList>(Rect(3, 6, 34, 15), bar));
    Insert(std::make_unique<Label>(Rect(2, 5, 10, 6), "~F~iles", files_));
    const char* open = (options & fdOpenButton) ? "~O~pen" : "O~K~";
    Insert(std::make_unique<Button>(Rect(37, 6, 49, 8), open, cmOK, bfDefault));
    Insert(std::make_unique<Button>(Rect(37, 9, 49, 11), "Cancel", cmCancel, bfNormal));
    info_ = Insert(std::make_unique<InfoPane>(Rect(3, 16, 49, 18), ""));
    name_->Focus();
    // Must come last: it fills the list, the info pane and the name line, so all three have to
    // exist.
    SetFileName(wildcard_);
}

std::string FileDialog::Resolve(const std::string& typed) const {
    // Normalising works on the text alone, without following links: in "/a/Songs/", "../sub/x.669"
    // becomes "/a/sub/x.669".
    fs::path p = (!typed.empty() && typed[0] == '/') ? fs::path(typed) : fs::path(folder_) / typed;
    return p.lexically_normal().string();
}

void FileDialog::SetFileName(std::string name) {
    if (size_t zero = name.find('\0'); zero != std::string::npos) name.resize(zero);
    if (name.empty()) name = wildcard_;
    size_t slash = name.rfind('/');
    std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    if (slash != std::string::npos) {
        std::string folder = WithSlash(Resolve(name.substr(0, slash + 1)));
        // An unknown folder is dropped and the current one kept, but the file part is still used.
        if (IsFolder(folder)) folder_ = folder;
    }
    // A plain name leaves the filter alone, so "/tmp/kick" lists /tmp by the old wildcard and
    // proposes "kick".
    if (HasWildcard(file)) wildcard_ = file;
    ReadFolderList();
    name_->SetText(file.empty() ? wildcard_ : file);
}

void FileDialog::ReadFolderList() {
    std::vector<FileEntry> entries;
    ReadFolder(folder_, wildcard_, entries);
    files_->SetEntries(std::move(entries));
    ShowInfo();
}

void FileDialog::ShowInfo() {
    std::string where = folder_ + wildcard_;
    const size_t room = static_cast<size_t>(info_->Size().x);
    if (where.size() > room) {
        // A list of patterns gives way to the folder; otherwise the end of the path shows.
        const bool cut_patterns =
            wildcard_.find(';') != std::string::npos && folder_.size() + kEllipsis.size() < room;
        where = cut_patterns ? where.substr(0, room - kEllipsis.size()) + std::string(kEllipsis)
                             : where.substr(where.size() - room);
    }
    // There may be no entry under the cursor, in which case the second line stays empty.
    const FileEntry* e = files_->Entry(files_->Focused());
    std::string what = e ? (e->is_folder ? e->name + "/  <folder>" : e->name) : "";
    info_->SetText(where + "\n" + what);
}

bool FileDialog::Valid(uint16_t command) {
    if (command != cmOK) return Dialog::Valid(command);
    std::string typed = name_->GetText();
    while (!typed.empty() && typed.back() == ' ') typed.pop_back();
    while (!typed.empty() && typed.front() == ' ') typed.erase(0, 1);
    if (typed.empty()) return false;
    std::string path = Resolve(typed);
    size_t slash = path.rfind('/');
    std::string last = path.substr(slash + 1);
    std::string folder = path.substr(0, slash + 1);
    if (HasWildcard(last)) {
        if (!IsFolder(folder)) {
            MessageBox("Invalid drive or directory.", mfError | mfOKButton);
            return false;
        }
        folder_ = WithSlash(folder);
        wildcard_ = last;
        ReadFolderList();
        name_->SetText(wildcard_);
        return false;
    }
    if (IsFolder(path)) {
        folder_ = WithSlash(path);
        ReadFolderList();
        name_->SetText(wildcard_);
        return false;
    }
    // Only the parent folder must exist; the file itself may be new, as when saving.
    if (!IsFolder(folder)) {
        MessageBox("Invalid drive or directory.", mfError | mfOKButton);
        return false;
    }
    file_name_ = path;
    // Records the text as typed, without outer spaces, rather than the full path.
    HistoryAdd(history_id_, typed);
    return true;
}

void FileDialog::HandleEvent(Event& event) {
    Dialog::HandleEvent(event);
    if (event.what != evBroadcast || event.message.info_ptr != files_) return;
    const FileEntry* e = files_->Entry(files_->Focused());
    if (event.message.command == cmFileFocused) {
        // While the name line has the focus, a change in the list must not overwrite what is being
        // typed.
        if (e && files_->GetState(sfFocused))
            name_->SetText(e->is_folder ? e->name + "/" : e->name);
        ShowInfo();
        ClearEvent(event);
    } else if (event.message.command == cmListItemSelected) {
        if (e) {
            name_->SetText(e->is_folder ? e->name + "/" : e->name);
            PutEvent(Event::Command(cmOK));
        }
        ClearEvent(event);
    }
}

}  // namespace tv
