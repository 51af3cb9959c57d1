#include "documents/output.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <utility>

#include "base/cp1252.h"
#include "base/errno_text.h"
#include "base/errors.h"
#include "base/hash.h"
#include "base/new_file.h"

namespace tarvek {

namespace {

// Temporary files are named ".tarvek-<8 letters>-<document name>": a run
// holding a name's lock may remove every such file of that name, since no
// other run can be writing one.
constexpr const char* kTemporaryPrefix = ".tarvek-";
constexpr std::size_t kTemporaryLetters = 8;
// Each folder's lock file: runs lock a byte of it for the name they write.
constexpr const char* kLockFile = ".tarvek-locks";
constexpr int kDefaultLockWaitSeconds = 300;
// Documents hold customers' names, tax numbers and amounts: readable by the
// user's group (the group's other users, in a folder it shares), by nobody
// else, and never more than the umask allows.
constexpr mode_t kDocumentMode = 0640;
constexpr mode_t kSharedDocumentMode = 0660;

// A name from the ERP's data must stay a name inside its folder.
void check_plain_name(const std::string& name_utf8, const char* what) {
    if (name_utf8.empty() || name_utf8 == "." || name_utf8 == ".." ||
        name_utf8.find('/') != std::string::npos || name_utf8.find('\0') != std::string::npos) {
        throw Error(utf8_to_cp1252(std::string("Nome de ") + what +
                                   " inválido para o documento: \"" + name_utf8 + "\""));
    }
}

// Makes what was written through `fd` (the file `path`) durable.
void sync_file(int fd, const std::string& path) {
    if (::fsync(fd) != 0) {
        throw Error(utf8_to_cp1252("Não foi possível gravar " + path + " no disco (") +
                    errno_text(errno) + ")");
    }
}

bool is_temporary_of(const std::string& file_name, const std::string& name) {
    const std::size_t prefix = std::string_view(kTemporaryPrefix).size();
    return file_name.size() == prefix + kTemporaryLetters + 1 + name.size() &&
           file_name.rfind(kTemporaryPrefix, 0) == 0 &&
           file_name[prefix + kTemporaryLetters] == '-' &&
           file_name.compare(prefix + kTemporaryLetters + 1, std::string::npos, name) == 0;
}

void remove_leftover_temporaries(const OpenFolder& folder, const std::string& name) {
    const int listing = ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    DIR* entries = ::fdopendir(listing);
    if (!entries) {
        ::close(listing);
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        // A folder of that name is left alone (unlinkat refuses it).
        if (is_temporary_of(entry->d_name, name)) ::unlinkat(folder.fd(), entry->d_name, 0);
    }
    ::closedir(entries);
}

// A new, empty temporary file, open for writing.
struct Temporary {
    std::string name;
    std::string path;
    int fd;
};

// Creates a new, empty temporary file for `name` in `folder`; it is
// registered for removal on a termination signal before it exists.
Temporary create_temporary(const OpenFolder& folder, const std::string& name,
                           std::unique_ptr<RemoveOnSignal>& on_signal) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    const struct stat folder_status = folder.status();
    const bool shared = (folder_status.st_mode & S_IWGRP) != 0;
    const NewFile file = create_file_named_at_random(
        folder.fd(), folder.path(),
        [&name](std::uint64_t number) {
            std::string file_name = kTemporaryPrefix;
            for (std::size_t i = 0; i < kTemporaryLetters; ++i) {
                file_name += kLetters[number % (sizeof kLetters - 1)];
                number /= sizeof kLetters - 1;
            }
            return file_name + '-' + name;
        },
        O_WRONLY | O_CLOEXEC, shared ? kSharedDocumentMode : kDocumentMode,
        {.claimed =
             [&](const std::string& created) {
                 on_signal = std::make_unique<RemoveOnSignal>(folder.fd(), created);
             },
         .released = [&] { on_signal.reset(); }});
    if (file.fd >= 0) {
        // In a folder its group shares, the document is that group's (the
        // folder's set-group bit may have seen to it); its mode stays.
        if (shared) share_with_group(file.fd, folder_status, 0);
        return Temporary{file.name, file.path, file.fd};
    }
    if (file.error != EEXIST) {
        throw Error(utf8_to_cp1252("o arquivo " + file.path + " não pôde ser criado (") +
                    errno_text(file.error) + ")");
    }
    throw Error(utf8_to_cp1252("nenhum nome livre para um arquivo temporário em " + folder.path()));
}

// Where in the lock file a name's byte lies: FNV-1a of the name, kept well
// inside the largest file offset.
off_t lock_offset(const std::string& name) {
    return static_cast<off_t>(fnv1a_64(name) >> 2);
}

// The folder's lock file, open for reading and writing: made when missing,
// refused when it is anything but a regular file.
int open_lock_file(const OpenFolder& folder) {
    const std::string path = folder.path_of(kLockFile);
    constexpr int kFlags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::openat(folder.fd(), kLockFile, kFlags | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) {
        share_with_group(fd, folder.status(), S_IRGRP | S_IWGRP);
        return fd;
    }
    if (errno == EEXIST) fd = ::openat(folder.fd(), kLockFile, kFlags);
    struct stat status {};
    if (fd >= 0 && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) return fd;
    const int error = errno;
    if (fd >= 0) ::close(fd);
    if (error == ELOOP || fd >= 0) {
        throw Error(utf8_to_cp1252(
            "o arquivo de reservas " + path +
            " não é um arquivo comum (um link simbólico, talvez posto ali por outro usuário); por "
            "segurança, ele não é usado. Apague-o: ele será criado de novo."));
    }
    throw Error(utf8_to_cp1252("o arquivo de reservas " + path + " não pôde ser aberto (") +
                errno_text(error) + ")");
}

}  // namespace

std::string output_root() {
    return output_home() + "/" + kOutputRootLevel + "/" + kOutputMailLevel;
}

void check_output_root() {
    const std::string root = output_root();
    if (!fits_cp1252(root)) {
        throw Error(utf8_to_cp1252(
            "A pasta dos documentos " + root +
            " tem caracteres que o banco de dados não guarda (fora do Windows-1252); o "
            "caminho do documento não poderia ser informado. Nenhum documento foi gerado."));
    }
}

int name_lock_wait_seconds() {
    if (const char* env = std::getenv("TARVEK_LOCK_WAIT"); env && *env) {
        char* end = nullptr;
        const long seconds = std::strtol(env, &end, 10);
        if (*end == '\0' && seconds >= 0 && seconds <= 24L * 3600) return static_cast<int>(seconds);
    }
    return kDefaultLockWaitSeconds;
}

NameLock::NameLock(const OpenFolder& folder, const std::string& name, int wait_seconds)
    : fd_(open_lock_file(folder)) {
    struct flock byte {};
    byte.l_type = F_WRLCK;
    byte.l_whence = SEEK_SET;
    byte.l_start = lock_offset(name);
    byte.l_len = 1;
    // Polled rather than waited for, so that the wait has an end.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(wait_seconds);
    for (;;) {
        if (::fcntl(fd_, F_OFD_SETLK, &byte) == 0) return;
        const int error = errno;
        if (error == EINTR) continue;
        if (error != EAGAIN && error != EACCES) {
            ::close(fd_);
            fd_ = -1;
            throw Error(utf8_to_cp1252("o nome não pôde ser reservado em " +
                                       folder.path_of(kLockFile) + " (") +
                        errno_text(error) + ")");
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::close(fd_);
            fd_ = -1;
            throw Error(utf8_to_cp1252("outra execução está gravando este documento há mais de " +
                                       std::to_string(wait_seconds) +
                                       " segundos; nenhum documento foi gerado"));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

NameLock::~NameLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

NameLock::NameLock(NameLock&& other) noexcept : fd_(other.fd_) {
    other.fd_ = -1;
}

NameLock& NameLock::operator=(NameLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

PendingDocument::PendingDocument(OpenFolder folder, NameLock lock, std::string name,
                                 std::string path, std::unique_ptr<RemoveOnSignal> on_signal)
    : folder_(std::move(folder)),
      lock_(std::move(lock)),
      name_(std::move(name)),
      path_(std::move(path)),
      remove_on_signal_(std::move(on_signal)) {}

PendingDocument::PendingDocument(PendingDocument&& other) noexcept
    : folder_(std::move(other.folder_)),
      lock_(std::move(other.lock_)),
      name_(std::move(other.name_)),
      path_(std::exchange(other.path_, {})),
      remove_on_signal_(std::move(other.remove_on_signal_)),
      kept_(other.kept_) {}

PendingDocument::~PendingDocument() {
    if (!path_.empty() && !kept_) ::unlinkat(folder_.fd(), name_.c_str(), 0);
}

void PendingDocument::keep() {
    kept_ = true;
    remove_on_signal_.reset();
}

OutputFile::OutputFile(OpenFolder folder, NameLock lock, std::string final_name,
                       std::string final_path, std::string temporary_name, int temporary_fd,
                       std::unique_ptr<RemoveOnSignal> on_signal)
    : folder_(std::move(folder)),
      lock_(std::move(lock)),
      final_name_(std::move(final_name)),
      final_path_(std::move(final_path)),
      temporary_name_(std::move(temporary_name)),
      temporary_path_(folder_.path_of(temporary_name_)),
      temporary_fd_(temporary_fd),
      remove_on_signal_(std::move(on_signal)) {}

OutputFile::~OutputFile() {
    if (temporary_fd_ >= 0) ::close(temporary_fd_);
    if (!committed_) ::unlinkat(folder_.fd(), temporary_name_.c_str(), 0);
}

PendingDocument OutputFile::commit() {
    // Registered before the rename: a signal in between finds one name or
    // the other.
    auto final_on_signal = std::make_unique<RemoveOnSignal>(folder_.fd(), final_name_);
    try {
        sync_file(temporary_fd_, temporary_path_);
        if (::renameat(folder_.fd(), temporary_name_.c_str(), folder_.fd(), final_name_.c_str()) !=
            0) {
            throw Error(
                utf8_to_cp1252("Não foi possível gravar o documento " + final_path_ + " (") +
                errno_text(errno) + ")");
        }
    } catch (...) {
        ::unlinkat(folder_.fd(), temporary_name_.c_str(), 0);
        committed_ = true;
        throw;
    }
    committed_ = true;
    remove_on_signal_.reset();
    test_stop_point("document-renamed");
    // The new name must survive a crash as well as the file's bytes. Some
    // file systems refuse to synchronise a folder; the rename itself
    // happened, and the system's own flush takes it there.
    (void)::fsync(folder_.fd());
    return PendingDocument(std::move(folder_), std::move(lock_), final_name_, final_path_,
                           std::move(final_on_signal));
}

namespace {

// A document's name made ready for a new document: the output folder open,
// the name locked, the old document and the temporary files killed runs left
// for it deleted.
struct PreparedName {
    OpenFolder folder;
    NameLock lock;
    std::string file_name;
    std::string full;
};

PreparedName prepare_name(const std::string& pasta, const std::string& nome_arquivo) {
    const std::string folder_name = cp1252_to_utf8(pasta);
    const std::string file_name = cp1252_to_utf8(nome_arquivo);
    check_plain_name(folder_name, "pasta");
    check_plain_name(file_name, "arquivo");
    const std::string full = output_root() + "/" + folder_name + "/" + file_name;
    try {
        OpenFolder folder = open_output_folder(folder_name);
        NameLock lock(folder, file_name, name_lock_wait_seconds());
        ::unlinkat(folder.fd(), file_name.c_str(), 0);
        remove_leftover_temporaries(folder, file_name);
        return {std::move(folder), std::move(lock), file_name, full};
    } catch (const Error& e) {
        throw Error(utf8_to_cp1252("Não foi possível gravar o documento " + full + ": ") +
                    e.what());
    }
}

}  // namespace

OutputFile path_email(const std::string& pasta, const std::string& nome_arquivo) {
    PreparedName name = prepare_name(pasta, nome_arquivo);
    try {
        std::unique_ptr<RemoveOnSignal> on_signal;
        Temporary temporary = create_temporary(name.folder, name.file_name, on_signal);
        return OutputFile(std::move(name.folder), std::move(name.lock), name.file_name, name.full,
                          std::move(temporary.name), temporary.fd, std::move(on_signal));
    } catch (const Error& e) {
        throw Error(utf8_to_cp1252("Não foi possível gravar o documento " + name.full + ": ") +
                    e.what());
    }
}

void discard_document(const std::string& pasta, const std::string& nome_arquivo) {
    prepare_name(pasta, nome_arquivo);
}

}  // namespace tarvek
