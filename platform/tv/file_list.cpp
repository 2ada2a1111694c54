/*
 * Turns a folder on disk into a sorted list and shows it in a list viewer. ReadFolder filters
 * files through WildcardMatch, which tries each wildcard with OnePatternMatch; subfolders bypass
 * that filter. SetEntries takes over such a list, and Entry and GetText look items up in it by
 * index. A focus change ends in a broadcast to the owner.
 */
#include "platform/tv/file_list.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/tv/group.h"

namespace tv {
namespace {

char Lower(char c) {
    // std::tolower is undefined for negative values other than EOF, so a char above 0x7F has to
    // pass through unsigned char first.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool LessNoCase(const FileEntry& a, const FileEntry& b) {
    return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                                        [](char x, char y) { return Lower(x) < Lower(y); });
}

}  // namespace

bool HasWildcard(std::string_view name) {
    return name.find_first_of("*?") != std::string::npos;
}

namespace {

bool OnePatternMatch(std::string_view pattern, std::string_view name) {
    size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            // A mismatch after a star lets that star take one more character and retries the rest.
            // With "a*bc" and "abbc" the star first takes nothing, "c" fails against the second
            // "b", then mark becomes 2 and "bc" fits.
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace

bool WildcardMatch(std::string_view patterns, std::string_view name) {
    for (size_t start = 0;;) {
        const size_t end = patterns.find(';', start);
        // For the last wildcard end is npos, and substr cuts the oversized count at the end of the
        // text.
        if (OnePatternMatch(patterns.substr(start, end - start), name)) return true;
        if (end == std::string_view::npos) return false;
        start = end + 1;
    }
}

bool ReadFolder(const std::string& folder, const std::string& wildcard,
                std::vector<FileEntry>& entries) {
    namespace fs = std::filesystem;
    entries.clear();
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return false;
    std::vector<FileEntry> folders;
    std::vector<FileEntry> files;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        // A separate error code keeps a failed type check from ending the loop; that entry is just
        // dropped.
        std::error_code type_ec;
        if (it->is_directory(type_ec)) {
            folders.push_back({name, true});
        } else if (it->is_regular_file(type_ec) && WildcardMatch(wildcard, name)) {
            files.push_back({name, false});
        }
    }
    std::sort(folders.begin(), folders.end(), LessNoCase);
    std::sort(files.begin(), files.end(), LessNoCase);
    fs::path p = fs::path(folder).lexically_normal();
    // "/" has no relative path and gets no ".."; "/home" does. Added after the sorts, ".." stays
    // first.
    if (p.has_relative_path() && p.relative_path() != "" && p != p.root_path()) {
        entries.push_back({"..", true});
    }
    entries.insert(entries.end(), folders.begin(), folders.end());
    entries.insert(entries.end(), files.begin(), files.end());
    return true;
}

FileList::FileList(const Rect& bounds, ScrollBar* scroll_bar) : ListViewer(bounds, 2, scroll_bar) {}

void FileList::SetEntries(std::vector<FileEntry> entries) {
    // Pointers obtained earlier from Entry point into the replaced vector and must not be used
    // after this.
    entries_ = std::move(entries);
    SetRange(static_cast<int>(entries_.size()));
}

const FileEntry* FileList::Entry(int item) const {
    if (item < 0 || item >= static_cast<int>(entries_.size())) return nullptr;
    return &entries_[static_cast<size_t>(item)];
}

std::string FileList::GetText(int item, int max_length) const {
    const FileEntry* e = Entry(item);
    if (!e) return {};
    std::string text = e->is_folder ? e->name + "/" : e->name;
    // The slash counts towards max_length, and a negative length becomes 0 instead of a huge
    // size_t.
    return text.substr(0, static_cast<size_t>(std::max(max_length, 0)));
}

void FileList::FocusItem(int item) {
    ListViewer::FocusItem(item);
    Message(Owner(), evBroadcast, cmFileFocused, this);
}

}  // namespace tv
