// Making a file under a name nobody holds, in a folder other runs and users
// write in too: the page swap file and the documents' temporaries.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace tarvek {

// The file made, open, or why none was: `error` is the errno of the try that
// stopped (EEXIST when every name tried was taken) and `path` that try's.
struct NewFile {
    int fd = -1;
    std::string path;
    int error = 0;
};

// Told of each try, for a caller that must remove the file should a signal
// end the run: `claimed` before the file can exist, `released` when the try
// failed and the path is not ours.
struct NewFileWatch {
    std::function<void(const std::string& path)> claimed;
    std::function<void()> released;
};

// Creates a file in `folder` with open(2), O_CREAT | O_EXCL added to
// `flags`, under the name `name_for` makes of a random number; a taken name
// is tried again with a new number, up to 100 times.
NewFile create_file_named_at_random(const std::filesystem::path& folder,
                                    const std::function<std::string(std::uint64_t)>& name_for,
                                    int flags, mode_t mode, const NewFileWatch& watch = {});

}  // namespace tarvek
