#pragma once
// A folder of this process's own for temporary files: made by mkdtemp (mode 0700) under
// $TMPDIR, or /tmp when that is unset or empty, and removed with everything in it when the
// object goes.
#include <string>

class PrivateFolder {
  public:
    PrivateFolder() = default;
    ~PrivateFolder() { Remove(); }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    // Makes the folder, named `prefix` and six random characters. False, with errno set, when
    // it cannot be made.
    [[nodiscard]] bool Make(const std::string& prefix);
    // Removes the folder and what it holds; nothing once it is gone.
    void Remove();

    // The folder's path; empty when there is none.
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // Where a folder would be made: $TMPDIR, or /tmp.
    static std::string Parent();

  private:
    std::string path_;
};
