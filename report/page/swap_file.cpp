/*
 * Keeps page data in a temporary file that has no name in the folder, so it disappears once its
 * descriptor is closed. The constructor opens it, append() adds bytes at the end and returns their
 * offset, and read() gets them back by offset and length. Small appends gather in pending_, which
 * always holds the last pending_.size() bytes before end_; flush() writes them out. write_at()
 * does every write with pwrite, so reads and writes share no file position.
 */
#include "report/page/detail/swap_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "base/errno_text.h"
#include "base/errors.h"
#include "base/new_file.h"

namespace tarvek::report {

SwapFile::SwapFile() {
    std::filesystem::path folder;
    try {
        folder = std::filesystem::temp_directory_path();
    } catch (const std::filesystem::filesystem_error& e) {
        throw Error(std::string("Cannot find the temporary folder for the page swap file: ") +
                    e.what());
    }
    // Only a name for error messages: the file itself never gets this name.
    path_ = folder / "(page swap file)";
    const int folder_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd < 0) {
        throw Error("Cannot create the page swap file in " + folder.string() + ": " +
                    errno_text(errno));
    }
    // O_TMPFILE makes a file with no directory entry at all, so nothing is left behind even if the
    // process dies.
    fd_ = ::openat(folder_fd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ >= 0) {
        ::close(folder_fd);
        return;
    }
    // These are the errors of a kernel or file system that cannot make unnamed files; only those
    // fall back to a named file, any other error fails.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        const int error = errno;
        ::close(folder_fd);
        throw Error("Cannot create the page swap file in " + folder.string() + ": " +
                    errno_text(error));
    }
    const NewFile file = create_file_named_at_random(
        folder_fd, folder.string(),
        [](std::uint64_t number) {
            char name[64];
            std::snprintf(name, sizeof name, "tarvek-pages-%016llx.swp",
                          static_cast<unsigned long long>(number));
            return std::string(name);
        },
        O_RDWR | O_CLOEXEC, 0600);
    // Unlinked at once: the open descriptor keeps the file alive while its name goes.
    if (file.fd >= 0) ::unlinkat(folder_fd, file.name.c_str(), 0);
    ::close(folder_fd);
    if (file.fd < 0 && file.error == EEXIST) {
        throw Error("Cannot create the page swap file in " + folder.string() +
                    ": every name tried already exists");
    }
    if (file.fd < 0) {
        throw Error("Cannot create the page swap file " + file.path + ": " +
                    errno_text(file.error));
    }
    fd_ = file.fd;
}

SwapFile::~SwapFile() {
    ::close(fd_);
}

std::uint64_t SwapFile::append(std::string_view bytes) {
    const std::uint64_t offset = end_;
    // Pending bytes that would pass kBlock go out first. If bytes reaches kBlock, pending is empty
    // after this line: either it was flushed, or it was empty and bytes is exactly kBlock long, so
    // writing straight at end_ keeps the bytes in order.
    if (pending_.size() + bytes.size() > kBlock) flush();
    if (bytes.size() >= kBlock) {
        write_at(end_, bytes);
    } else {
        pending_.append(bytes);
    }
    end_ += bytes.size();
    return offset;
}

std::string SwapFile::read(std::uint64_t offset, std::uint64_t length) const {
    // Example: end_ at 120 with 50 bytes pending puts pending_start at 70; read(80, 10) is then
    // taken from pending_ at index 10 without touching the file.
    const std::uint64_t pending_start = end_ - pending_.size();
    if (offset >= pending_start) {
        if (offset + length > end_) {
            throw Error("Cannot read the page swap file " + path_.string() + ": it ends early");
        }
        return pending_.substr(offset - pending_start, length);
    }
    std::string bytes(length, '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pread(fd_, bytes.data() + done, bytes.size() - done,
                                  static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            throw Error("Cannot read the page swap file " + path_.string() + ": " +
                        errno_text(errno));
        }
        if (n == 0)
            throw Error("Cannot read the page swap file " + path_.string() + ": it ends early");
        done += static_cast<std::size_t>(n);
    }
    return bytes;
}

void SwapFile::flush() {
    write_at(end_ - pending_.size(), pending_);
    pending_.clear();
}

void SwapFile::write_at(std::uint64_t offset, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done,
                                   static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        // A pwrite that returns 0 sets no errno of its own, so it is reported as a full disk.
        if (n <= 0) {
            throw Error("Cannot write the page swap file " + path_.string() + ": " +
                        errno_text(n < 0 ? errno : ENOSPC));
        }
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace tarvek::report
