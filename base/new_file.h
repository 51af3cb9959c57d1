// Making a file under a name nobody holds, in a folder other runs and users
// write in too: the page swap file and the documents' temporaries.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>

namespace tarvek {

// The file made, open, or why none was: `error` is the errno of the try that
// stopped (EEXIST when every name tried was taken), `name` that try's name in
// its folder and `path` the same for messages.
struct NewFile {
    int fd = -1;
    std::string name;
    std::string path;
    int error = 0;
};

// Told of each try, for a caller that must remove the file should a signal
// end the run: `claimed` with the name before the file can exist, `released`
// when the try failed and the name is not ours.
struct NewFileWatch {
    std::function<void(const std::string& name)> claimed;
    std::function<void()> released;
};

// Creates a file in the folder open as `folder_fd` (its path `folder_path`,
// for messages) with openat(2), O_CREAT | O_EXCL | O_NOFOLLOW added to
// `flags`, under the name `name_for` makes of a random number; a taken name
// is tried again with a new number, up to 100 times.
NewFile create_file_named_at_random(int folder_fd, const std::string& folder_path,
                                    const std::function<std::string(std::uint64_t)>& name_for,
                                    int flags, mode_t mode, const NewFileWatch& watch = {});

}  // namespace tarvek
