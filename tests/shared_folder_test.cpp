// A shop's shared output folder, with a hostile second user in its group:
// whatever that user plants or swaps at a level of the folder, a run of the
// first user touches nothing outside the folder it opened, changes nothing
// of the first user's private files, and says what it refused. Documents
// are readable by the user and the folder's group only. Run as root, which
// can run the program as two other users of one group.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/test_support.h"

namespace tarvek {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr gid_t kGroup = 47300;
constexpr uid_t kUser = 47301;      // runs the documents
constexpr uid_t kIntruder = 47302;  // the other user of the group

struct Status {
    uid_t owner;
    gid_t group;
    mode_t mode;
    friend bool operator==(const Status&, const Status&) = default;
};

Status status_of(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return {0, 0, 0};
    return {st.st_uid, st.st_gid, static_cast<mode_t>(st.st_mode & 07777)};
}

std::ostream& operator<<(std::ostream& out, const Status& s) {
    return out << "owner " << s.owner << ", group " << s.group << ", mode 0" << std::oct << s.mode
               << std::dec;
}

class SharedFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "only root can run the program as two other users";
        pair = test::sample_databases(dir);
        ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
        for (const std::string& folder : {shared(), locks()}) {
            fs::create_directory(folder);
            ASSERT_EQ(chown(folder.c_str(), 0, kGroup), 0);
        }
        ASSERT_EQ(chmod(shared().c_str(), 02770), 0);
        ASSERT_EQ(chmod(locks().c_str(), 02775), 0);
        fs::create_directory(scratch());
        ASSERT_EQ(chmod(scratch().c_str(), 01777), 0);
        for (const std::string& database : {pair.main, pair.receber}) {
            ASSERT_EQ(chown(database.c_str(), 0, kGroup), 0);
            ASSERT_EQ(chmod(database.c_str(), 0660), 0);
        }
        // The user's home, the documented link to the shared folder in it,
        // and a private folder of the user's that another user would like
        // to reach.
        fs::create_directory(home());
        fs::create_directory_symlink(shared(), home() + "/driveKVL");
        fs::create_directory(secret());
        std::ofstream(secret() + "/Bradesco_237.pdf") << "the user's own file";
        std::ofstream(secret() + "/notes.txt") << "private";
        for (const std::string& path : {home(), home() + "/driveKVL", secret(),
                                        secret() + "/Bradesco_237.pdf", secret() + "/notes.txt"}) {
            ASSERT_EQ(lchown(path.c_str(), kUser, kUser), 0);
        }
        ASSERT_EQ(chmod(home().c_str(), 0755), 0);
        ASSERT_EQ(chmod(secret().c_str(), 0700), 0);
        secret_before = secret_state();
        old_umask = umask(022);
    }
    void TearDown() override { umask(old_umask); }

    std::string shared() const { return dir.file("shared"); }
    std::string locks() const { return dir.file("engine-locks"); }
    std::string scratch() const { return dir.file("scratch"); }
    std::string home() const { return dir.file("home"); }
    std::string secret() const { return home() + "/private"; }
    std::string document() const { return home() + "/driveKVL/tmpEmail/Boletos/Bradesco_237.pdf"; }

    // What there is to know of the private folder: its status, and each
    // file's name, status and content.
    std::string secret_state() const {
        std::ostringstream state;
        state << status_of(secret()) << "\n";
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(secret())) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            const std::string path = secret() + "/" + name;
            state << name << ": " << status_of(path) << ": " << test::read_file(path) << "\n";
        }
        return state.str();
    }

    std::vector<std::string> run_arguments() const {
        const std::string id = std::to_string(kUser);
        return {"--reuid=" + id, "--regid=" + id, "--groups=" + std::to_string(kGroup),
                TARVEK_DOCS_BINARY, pair.instruction("77", "email")};
    }
    std::vector<std::string> run_environment(const std::string& run_home,
                                             const char* stop_at = "") const {
        std::vector<std::string> env = {"HOME=" + run_home, "TMPDIR=" + scratch(),
                                        "FIREBIRD_LOCK=" + locks(),
                                        "DISPLAY=", "LC_ALL=pt_BR.UTF-8"};
        if (*stop_at) env.push_back(std::string("TARVEK_TEST_STOP_AT=") + stop_at);
        return env;
    }
    test::ProcessResult run(const std::string& run_home) const {
        return test::run_process("/usr/bin/setpriv", run_arguments(), run_environment(run_home));
    }

    // The levels below the shared folder, as users of the group make them.
    void make_levels() const {
        for (const std::string& level : {shared() + "/tmpEmail", shared() + "/tmpEmail/Boletos"}) {
            fs::create_directory(level);
            ASSERT_EQ(chown(level.c_str(), kUser, kGroup), 0);
            ASSERT_EQ(chmod(level.c_str(), 02770), 0);
        }
    }

    // A link planted by the other user: `path` made to point at `target`.
    static void plant_link(const std::string& target, const std::string& path) {
        fs::remove_all(path);
        fs::create_symlink(target, path);
        ASSERT_EQ(lchown(path.c_str(), kIntruder, kGroup), 0);
    }

    test::TempDir dir;
    test::DatabasePair pair;
    std::string secret_before;
    mode_t old_umask = 022;
};

// The documented set-up works: the user's own link to the shared folder is
// followed, the levels the run makes there are the group's, and the document
// is the user's and the group's to read, never more than the umask allows.
TEST_F(SharedFolder, TheUsersOwnLinkIsFollowedAndDocumentsStayWithinTheGroup) {
    const struct {
        mode_t umask;
        mode_t document_mode;
    } cases[] = {{022, 0640}, {002, 0660}, {077, 0600}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "umask 0" << std::oct << c.umask);
        umask(c.umask);
        const auto r = run(home());
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(status_of(document()), (Status{kUser, kGroup, c.document_mode}));
        const Status level = status_of(shared() + "/tmpEmail/Boletos");
        EXPECT_EQ(level.group, kGroup);
        EXPECT_EQ(level.mode & 02070, 02070) << level;
        EXPECT_EQ(secret_state(), secret_before);
        fs::remove_all(shared() + "/tmpEmail");
    }
}

// The other user swaps a level, or the lock file, for a link to the user's
// private folder: the run refuses it, naming it, and nothing of the private
// folder changes. At the first level the shared folder is the home itself.
TEST_F(SharedFolder, ALinkAnotherUserPlantedIsRefused) {
    const struct {
        const char* label;
        bool home_is_shared;
        std::string link;  // under the shared folder
        std::string target;
    } cases[] = {
        {"root level", true, "driveKVL", secret()},
        {"tmpEmail", false, "tmpEmail", secret()},
        {"document folder", false, "tmpEmail/Boletos", secret()},
        {"lock file", false, "tmpEmail/Boletos/.tarvek-locks", secret() + "/notes.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        make_levels();
        plant_link(c.target, shared() + "/" + c.link);
        const std::string run_home = c.home_is_shared ? shared() : home();
        const auto r = run(run_home);
        EXPECT_EQ(r.exit_code, 1) << r.err;
        const std::string shown =
            c.home_is_shared ? shared() + "/" + c.link : home() + "/driveKVL/" + c.link;
        EXPECT_NE(r.err.find(shown + " "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("link simb\xC3\xB3lico"), std::string::npos) << r.err;
        EXPECT_EQ(secret_state(), secret_before);
        EXPECT_TRUE(test::result_rows(pair.main, "77").empty());
        for (const auto& e : fs::directory_iterator(shared())) fs::remove_all(e.path());
    }
}

// The other user swaps a level for a link, or for a folder of its own,
// between the moment the run made it and the moment the run opens it (a
// test hook holds the run there): the run refuses the level and gives
// nothing to the group.
TEST_F(SharedFolder, ALevelSwappedAsItIsMadeIsRefused) {
    for (const bool swapped_for_link : {true, false}) {
        SCOPED_TRACE(swapped_for_link ? "a link" : "a folder of the other user");
        test::Child child("/usr/bin/setpriv", run_arguments(),
                          run_environment(home(), "folder-created"), dir.file("race.log"));
        ASSERT_TRUE(child.wait_stopped(60s)) << test::read_file(dir.file("race.log"));
        const std::string level = shared() + "/tmpEmail";
        ASSERT_TRUE(fs::is_directory(level));
        fs::rename(level, shared() + "/made-by-the-run");
        if (swapped_for_link) {
            plant_link(secret(), level);
        } else {
            fs::create_directory(level);
            ASSERT_EQ(chown(level.c_str(), kIntruder, kGroup), 0);
        }
        ASSERT_EQ(kill(child.pid(), SIGCONT), 0);
        const auto code = child.wait_exit(60s);
        const std::string log = test::read_file(dir.file("race.log"));
        ASSERT_TRUE(code.has_value()) << log;
        EXPECT_EQ(*code, 1) << log;
        EXPECT_NE(log.find(home() + "/driveKVL/tmpEmail "), std::string::npos) << log;
        EXPECT_EQ(secret_state(), secret_before);
        if (!swapped_for_link) {
            EXPECT_TRUE(fs::is_empty(level));
        }
        EXPECT_TRUE(test::result_rows(pair.main, "77").empty());
        for (const auto& e : fs::directory_iterator(shared())) fs::remove_all(e.path());
    }
}

}  // namespace
}  // namespace tarvek
