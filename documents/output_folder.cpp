/*
 * Opens a document's output folder one level at a time from the home folder. Each level is opened
 * relative to its parent's descriptor and without following links. A missing level is made. A
 * symbolic link is followed only when this user or root owns it and only they can write its
 * parent. LevelWalk keeps one link count for a whole walk, including the walks of link targets, so
 * a chain or loop of links ends in an error. OpenFolder owns each descriptor and hands it on as
 * the walk descends, and its path serves only for messages. share_with_group gives what a run
 * makes in a group-writable folder that folder's group.
 */
#include "documents/output_folder.h"

#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "base/cp1252.h"
#include "base/errno_text.h"
#include "base/errors.h"
#include "base/termination.h"

namespace tarvek {

namespace {

// Links followed on the way to one folder, as the system allows.
constexpr int kMaxLinks = 40;

// Opening as a directory makes a regular file in a level's place fail rather than be opened.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// Messages are built in UTF-8, like the paths in them, and converted here to the Windows-1252 the
// errors carry.
[[noreturn]] void fail(const std::string& utf8) {
    throw Error(utf8_to_cp1252(utf8));
}

bool us_or_root(uid_t uid) {
    return uid == 0 || uid == ::geteuid();
}

// Falls back to the numeric uid when the password database has no entry for it.
std::string user_name(uid_t uid) {
    const passwd* pw = ::getpwuid(uid);
    return pw ? std::string(pw->pw_name) : std::to_string(uid);
}

[[noreturn]] void target_unopened(const std::string& path, const std::string& link, int error) {
    fail("a pasta " + path + ", destino do link " + link + ", não pôde ser aberta (" +
         errno_text(error) + ")");
}

class LevelWalk {
  public:
    // The folder `name` in `parent`, shown as `shown`; made when missing and
    // `make`.
    OpenFolder open_level(const OpenFolder& parent, const std::string& name,
                          const std::string& shown, bool make) {
        // A level another run makes between our look and our mkdir is
        // simply opened on the next round.
        for (int round = 0; round < 3; ++round) {
            // With O_NOFOLLOW a link in the level's place makes the open fail instead of being
            // followed; the fstatat below then decides what to do with it.
            const int fd = ::openat(parent.fd(), name.c_str(), kFolderFlags | O_NOFOLLOW);
            if (fd >= 0) return OpenFolder(fd, shown);
            const int error = errno;
            if (error == ENOENT && make) {
                // The umask narrows mode 0777. Group bits are widened only later, by open_made,
                // and only for a shared parent.
                if (::mkdirat(parent.fd(), name.c_str(), 0777) == 0) {
                    return open_made(parent, name, shown);
                }
                if (errno == EEXIST) continue;
                fail("a pasta " + shown + " não pôde ser criada (" + errno_text(errno) + ")");
            }
            struct stat entry {};
            // The entry is examined without following it. A link goes to follow_link, and any
            // non-folder is reported as a file in the way. A folder that still would not open, or
            // an entry that cannot be examined, is reported with the open's own error.
            if (::fstatat(parent.fd(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0) {
                if (S_ISLNK(entry.st_mode)) return follow_link(parent, name, shown, entry);
                if (!S_ISDIR(entry.st_mode)) {
                    fail("a pasta " + shown + " não pôde ser criada (há um arquivo com esse nome)");
                }
            }
            fail("a pasta " + shown + " não pôde ser aberta (" + errno_text(error) + ")");
        }
        fail("a pasta " + shown + " não pôde ser criada (ela muda a todo momento)");
    }

  private:
    // The level this run has just made: only what the descriptor shows to
    // be ours gets the group's bits.
    OpenFolder open_made(const OpenFolder& parent, const std::string& name,
                         const std::string& shown) {
        test_stop_point("folder-created");
        // The new level is opened again without following links, since a user who can write the
        // parent could have swapped it between the mkdirat and this open.
        const int fd = ::openat(parent.fd(), name.c_str(), kFolderFlags | O_NOFOLLOW);
        OpenFolder made = fd >= 0 ? OpenFolder(fd, shown) : OpenFolder();
        const struct stat parent_status = parent.status();
        struct stat status {};
        if (!made.is_open() || ::fstat(made.fd(), &status) != 0 || !S_ISDIR(status.st_mode) ||
            status.st_uid != ::geteuid() || status.st_dev != parent_status.st_dev) {
            fail("a pasta " + shown +
                 " foi trocada por outra enquanto era criada, talvez por outro usuário; por "
                 "segurança, nada foi gravado nela. Verifique quem pode gravar em " +
                 parent.path() + ".");
        }
        share_with_group(made.fd(), parent_status, S_IRWXG);
        return made;
    }

    OpenFolder follow_link(const OpenFolder& parent, const std::string& name,
                           const std::string& shown, const struct stat& link) {
        // A link's owner must be this user or root, and so must its folder's owner. Only those two
        // may be able to write the folder, or someone else could have placed or changed the link.
        const struct stat folder = parent.status();
        std::string reason;
        if (!us_or_root(link.st_uid)) {
            reason = "o link é do usuário " + user_name(link.st_uid);
        } else if (!us_or_root(folder.st_uid) || (folder.st_mode & (S_IWGRP | S_IWOTH))) {
            reason = "outros usuários podem gravar na pasta " + parent.path();
        }
        if (!reason.empty()) {
            fail("a pasta " + shown +
                 " é um link simbólico que outro usuário pode ter posto ou trocado (" + reason +
                 "); por segurança, ele não é seguido: só são seguidos links do próprio usuário "
                 "ou do root em pastas que só eles podem alterar. Apague o link (a pasta será "
                 "criada de novo) ou troque-o pela pasta para onde ele aponta.");
        }
        // The count is shared by nested walks, because open_level on a target's parts runs on this
        // same object. A link naming itself fails on its 41st following.
        if (++links_ > kMaxLinks) fail("a pasta " + shown + " passa por links demais");
        char target[PATH_MAX];
        const ssize_t length = ::readlinkat(parent.fd(), name.c_str(), target, sizeof target);
        // readlinkat does not terminate the text, and a result that fills the buffer may be cut
        // short, so it is refused. A zero length is also refused, which keeps destination.front()
        // below valid.
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) {
            fail("o link " + shown + " não pôde ser lido (" +
                 errno_text(length < 0 ? errno : ENAMETOOLONG) + ")");
        }
        const std::string destination(target, static_cast<std::size_t>(length));

        // The target, one name at a time, by the same rules.
        const bool absolute = destination.front() == '/';
        // An absolute target's shown path starts empty, so appending "/part" yields "/a/b". A
        // relative one continues from the link's folder path.
        std::string at_path = absolute ? std::string() : parent.path();
        OpenFolder at = absolute ? OpenFolder(::open("/", kFolderFlags), "/")
                                 : OpenFolder(::openat(parent.fd(), ".", kFolderFlags), at_path);
        if (!at.is_open()) {
            fail("o destino do link " + shown + " não pôde ser aberto (" + errno_text(errno) + ")");
        }
        // Splits the target at each "/". For "../shared//x" the parts are "..", "shared", "" and
        // "x"; empty parts and "." are skipped.
        std::size_t start = 0;
        while (start <= destination.size()) {
            std::size_t end = destination.find('/', start);
            if (end == std::string::npos) end = destination.size();
            const std::string part = destination.substr(start, end - start);
            start = end + 1;
            if (part.empty() || part == ".") continue;
            at_path += '/';
            at_path += part;
            // ".." is opened as it stands and is never made.
            if (part == "..") {
                at = OpenFolder(::openat(at.fd(), "..", kFolderFlags), at_path);
                if (!at.is_open()) target_unopened(at_path, shown, errno);
                continue;
            }
            try {
                // Making is off: a missing part of a link's target is an error. A link met on the
                // way is checked again by follow_link.
                at = open_level(at, part, at_path, false);
            } catch (const Error& e) {
                throw Error(e.what() + utf8_to_cp1252(" (destino do link " + shown + ")"));
            }
        }
        // From here on, messages name the folder by the level the walk reached, not by the
        // target's path.
        at.set_path(shown);
        return at;
    }

    int links_ = 0;
};

}  // namespace

OpenFolder::OpenFolder(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

OpenFolder::~OpenFolder() {
    if (fd_ >= 0) ::close(fd_);
}

OpenFolder::OpenFolder(OpenFolder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

// A self-move is ignored. Otherwise the held descriptor is closed before the other's is taken.
OpenFolder& OpenFolder::operator=(OpenFolder&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

// Raises an error instead of returning an empty status.
struct stat OpenFolder::status() const {
    struct stat status {};
    if (::fstat(fd_, &status) != 0) {
        fail("a pasta " + path_ + " não pôde ser examinada (" + errno_text(errno) + ")");
    }
    return status;
}

bool OpenFolder::shared_with_group() const {
    return (status().st_mode & S_IWGRP) != 0;
}

// Returns quietly when the folder is not group-writable or the descriptor cannot be examined. With
// `group_bits` zero, only the group changes. The uid of -1 leaves the owner as it is.
void share_with_group(int fd, const struct stat& folder, mode_t group_bits) {
    struct stat made {};
    if (!(folder.st_mode & S_IWGRP) || ::fstat(fd, &made) != 0) return;
    // Allowed when the user is in the folder's group; the folder's set-group
    // bit may have given it already. A user outside the group shares nothing:
    // the bits would go to the user's own group instead.
    if (made.st_gid != folder.st_gid && ::fchown(fd, static_cast<uid_t>(-1), folder.st_gid) != 0) {
        return;
    }
    // Should it fail, the next user of the group is told so by the lock.
    if (group_bits != 0) (void)::fchmod(fd, (made.st_mode & 07777) | group_bits);
}

// An empty HOME counts as unset. With no password entry either, the result is empty, and opening
// it below then fails.
std::string output_home() {
    if (const char* env = std::getenv("HOME"); env && *env) return env;
    if (const passwd* pw = ::getpwuid(::getuid())) return pw->pw_dir;
    return {};
}

OpenFolder open_output_folder(const std::string& folder_name) {
    const std::string home = output_home();
    // The home folder is opened as its path says, links included; only the levels below it get the
    // link checks.
    OpenFolder at(::open(home.c_str(), kFolderFlags), home);
    if (!at.is_open()) {
        fail("a pasta pessoal " + home + " não pôde ser aberta (" + errno_text(errno) + ")");
    }
    LevelWalk walk;
    std::string shown = home;
    for (const std::string& level :
         {std::string(kOutputRootLevel), std::string(kOutputMailLevel), folder_name}) {
        shown += "/" + level;
        // Each assignment closes the parent's descriptor only after the child is open, so the walk
        // never depends on a path lookup from the top.
        at = walk.open_level(at, level, shown, true);
    }
    return at;
}

}  // namespace tarvek
