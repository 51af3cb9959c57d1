#include "base/new_file.h"

#include <fcntl.h>

#include <cerrno>
#include <random>

namespace tarvek {

NewFile create_file_named_at_random(const std::filesystem::path& folder,
                                    const std::function<std::string(std::uint64_t)>& name_for,
                                    int flags, mode_t mode, const NewFileWatch& watch) {
    std::random_device random;
    NewFile file;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::uint64_t number = (static_cast<std::uint64_t>(random()) << 32) ^ random();
        file.path = (folder / name_for(number)).string();
        if (watch.claimed) watch.claimed(file.path);
        file.fd = ::open(file.path.c_str(), flags | O_CREAT | O_EXCL, mode);
        if (file.fd >= 0) {
            file.error = 0;
            return file;
        }
        file.error = errno;
        if (watch.released) watch.released();
        if (file.error != EEXIST) return file;
    }
    return file;
}

}  // namespace tarvek
