#include "data/firebird/shared_engine.h"

#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "base/hash.h"

namespace tarvek::fb {

namespace {

namespace fs = std::filesystem;

// The system's configuration folder, where the client library looks without
// FIREBIRD.
constexpr const char* kSystemRoot = TARVEK_FIREBIRD_ROOT;
constexpr const char* kCharsetConfig = "intl/fbintl.conf";
constexpr const char* kCharsetModule = "intl/libfbintl.so";
constexpr const char* kComplete = ".complete";

std::optional<std::string> read_whole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool write_whole(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    return static_cast<bool>(out);
}

// Whether no user but this one (and root) can change what `path` (a real
// path, no links) leads to: every folder on the way is root's or ours and
// only its owner may write in it, or it is sticky (as /tmp is) and the next
// step is ours.
bool only_ours(const std::string& path) {
    const uid_t us = ::geteuid();
    std::string at = "/";
    struct stat folder {};
    if (::lstat("/", &folder) != 0) return false;
    std::size_t start = 1;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;
        at += (at.size() > 1 ? "/" : "") + part;
        struct stat next {};
        if (::lstat(at.c_str(), &next) != 0 || !S_ISDIR(next.st_mode)) return false;
        const bool folder_guarded = (folder.st_uid == 0 || folder.st_uid == us) &&
                                    (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
        const bool sticky_and_ours = (folder.st_mode & S_ISVTX) && next.st_uid == us;
        if (!folder_guarded && !sticky_and_ours) return false;
        if (next.st_uid != 0 && next.st_uid != us) return false;
        folder = next;
    }
    return (folder.st_uid == us) && (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The per-user folder the engine folder goes into, made when missing: the
// runtime folder's, else the cache's; empty when none is safe. Nothing is
// made where another user could change it.
std::string private_base() {
    // Each: a folder that must exist, and the path below it.
    std::vector<std::pair<std::string, std::string>> candidates;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
        candidates.emplace_back(runtime, "tarvek-documents");
    }
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/') {
        candidates.emplace_back(cache, "tarvek-documents");
    } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
        candidates.emplace_back(home, ".cache/tarvek-documents");
    }
    for (const auto& [anchor, below] : candidates) {
        char real[PATH_MAX];
        if (!::realpath(anchor.c_str(), real) || !only_ours(real)) continue;
        const std::string folder = std::string(real) + "/" + below;
        std::error_code error;
        fs::create_directories(folder, error);
        ::chmod(folder.c_str(), 0700);
        if (::realpath(folder.c_str(), real) && only_ours(real)) return real;
    }
    return {};
}

// The engine folder's files, by name.
struct EngineFolder {
    std::string firebird_conf;
    std::string databases_conf;
    std::string charset_config;
    std::string charset_module;

    // A name that changes with anything written, so that an updated system
    // gets a new folder.
    std::string name() const {
        std::uint64_t hash = kFnv1a64Basis;
        for (const std::string* part :
             {&firebird_conf, &databases_conf, &charset_config, &charset_module}) {
            hash = fnv1a_64(*part, fnv1a_64(std::to_string(part->size()), hash));
        }
        char text[32];
        std::snprintf(text, sizeof text, "engine-%016llx", static_cast<unsigned long long>(hash));
        return text;
    }
};

std::optional<EngineFolder> engine_folder() {
    const std::string system = kSystemRoot;
    const std::optional<std::string> charset_config = read_whole(system + "/" + kCharsetConfig);
    const std::optional<std::string> charset_module = read_whole(system + "/" + kCharsetModule);
    if (!charset_config || !charset_module || !fs::exists(system + "/firebird.conf")) {
        return std::nullopt;
    }
    return EngineFolder{
        "# The engine of tarvek-docs: database files shared with the other\n"
        "# processes that open them. The first setting read is the one taken.\n"
        "ServerMode = SuperClassic\n"
        "include " +
            system + "/firebird.conf\n",
        "include " + system + "/databases.conf\n", *charset_config, *charset_module};
}

// Writes the folder under a temporary name and renames it into place; a
// folder another run put there first is as good.
bool make_folder(const std::string& base, const std::string& name, const EngineFolder& files) {
    std::string pattern = base + "/.making-XXXXXX";
    if (!::mkdtemp(pattern.data())) return false;
    const std::string making = pattern;
    std::error_code error;
    const bool written = fs::create_directory(making + "/intl", error) &&
                         write_whole(making + "/firebird.conf", files.firebird_conf) &&
                         write_whole(making + "/databases.conf", files.databases_conf) &&
                         write_whole(making + "/" + kCharsetConfig, files.charset_config) &&
                         write_whole(making + "/" + kCharsetModule, files.charset_module) &&
                         write_whole(making + "/" + kComplete, "");
    if (written) fs::rename(making, base + "/" + name, error);
    fs::remove_all(making, error);
    return fs::exists(base + "/" + name + "/" + kComplete);
}

// Folders of earlier systems go; runs still using one have read it already.
void remove_old_folders(const std::string& base, const std::string& current) {
    std::error_code error;
    for (fs::directory_iterator it(base, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name != current && name.rfind("engine-", 0) == 0) {
            std::error_code ignored;
            fs::remove_all(it->path(), ignored);
        }
    }
}

}  // namespace

std::string share_embedded_engine() {
    if (const char* set = std::getenv("FIREBIRD"); set && *set) return {};
    const std::optional<EngineFolder> files = engine_folder();
    if (!files) return {};
    const std::string base = private_base();
    if (base.empty()) return {};
    const std::string name = files->name();
    std::string folder = base + "/" + name;
    if (!fs::exists(folder + "/" + kComplete) && !make_folder(base, name, *files)) return {};
    remove_old_folders(base, name);
    ::setenv("FIREBIRD", folder.c_str(), 1);
    return folder;
}

}  // namespace tarvek::fb
