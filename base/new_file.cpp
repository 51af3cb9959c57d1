/*
 * Creates a file under a fresh random name in a folder, retrying while names are taken. The
 * caller's watch hears each name before the exclusive create can make the file, and hears when a
 * try fails and the name is not ours.
 */
#include "base/new_file.h"

#include <fcntl.h>

#include <cerrno>
#include <random>

namespace tarvek {

NewFile create_file_named_at_random(int folder_fd, const std::string& folder_path,
                                    const std::function<std::string(std::uint64_t)>& name_for,
                                    int flags, mode_t mode, const NewFileWatch& watch) {
    std::random_device random;
    NewFile file;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Two random_device draws, the first shifted up 32 bits, make one 64-bit number for the
        // name.
        const std::uint64_t number = (static_cast<std::uint64_t>(random()) << 32) ^ random();
        file.name = name_for(number);
        file.path = folder_path + "/" + file.name;
        if (watch.claimed) watch.claimed(file.name);
        file.fd =
            ::openat(folder_fd, file.name.c_str(), flags | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
        if (file.fd >= 0) {
            file.error = 0;
            return file;
        }
        file.error = errno;
        if (watch.released) watch.released();
        // Only a taken name earns another try. Any other errno returns at once with that try's
        // name and error. After 100 taken names, error is EEXIST and fd stays -1.
        if (file.error != EEXIST) return file;
    }
    return file;
}

}  // namespace tarvek
