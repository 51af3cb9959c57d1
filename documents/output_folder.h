// The output folder of a document, opened so that no other user can turn it
// against the user who runs the program.
//
// Several users may share the folder (its group may write in it), so any of
// them may rename a level or put a symbolic link in its place. The levels
// are therefore walked from the home folder one by one without following a
// link, except a link no other user could have planted or changed: one
// owned by this user or root, in a folder only they can write (the
// documented ~/driveKVL link to a shared folder). A link's target is walked
// the same way. Everything a run then does in its folder (the lock file, the
// temporary document, deleting the old one, the rename) is done relative to
// the folder's descriptor, so that nothing it touches lies outside the
// folder it opened.
#pragma once

#include <sys/stat.h>

#include <string>
#include <utility>

namespace tarvek {

// A folder held open by its descriptor. Movable, not copyable.
class OpenFolder {
  public:
    OpenFolder() = default;
    // Takes `fd`, open on the folder `path` (UTF-8, for messages).
    OpenFolder(int fd, std::string path);
    ~OpenFolder();
    OpenFolder(OpenFolder&& other) noexcept;
    OpenFolder& operator=(OpenFolder&& other) noexcept;
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    bool is_open() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    // The path of `name` in the folder.
    std::string path_of(const std::string& name) const { return path_ + "/" + name; }
    void set_path(std::string path) { path_ = std::move(path); }
    // The folder's status now (its owner, group and mode).
    struct stat status() const;
    // Whether its group may write in it: a folder several users share.
    bool shared_with_group() const;

  private:
    int fd_ = -1;
    std::string path_;
};

// The levels below the home folder: root, "tmpEmail", then the document's
// folder.
constexpr const char* kOutputRootLevel = "driveKVL";
constexpr const char* kOutputMailLevel = "tmpEmail";

// The user's home folder, in the file system's encoding (UTF-8): HOME, or
// the password database's when HOME is unset.
std::string output_home();

// Several users of one group may share an output folder (its group may
// write in it): what a run makes in such a folder, open as `fd`, a folder
// level or the lock file, is given the folder's group with the
// `group_bits` it needs, or the next user of the group could not use it.
// Elsewhere (`folder` is the status of the folder it is in) nothing changes.
void share_with_group(int fd, const struct stat& folder, mode_t group_bits);

// Opens $HOME/driveKVL/tmpEmail/<folder_name> (the name UTF-8, a plain
// name), making each missing level. A level this run makes in a folder its
// group may write is given that group, with group write, so that the
// group's other users can use it in turn; nothing else's owner, group or
// mode changes. Raises an error naming the level and saying what to do when
// a level cannot be made or opened, or is a link that could have been
// planted.
OpenFolder open_output_folder(const std::string& folder_name);

}  // namespace tarvek
