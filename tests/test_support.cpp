/*
 * Implements the shared test fixtures: copies of a sample database pair, and reading the result
 * rows an instruction leaves. It also lists the files a run produced, sends the report engine's
 * previews and messages into lists, and runs programs as child processes. sample_databases finds
 * or builds one master pair on first use and gives each test its own copy, so tests can write to
 * their databases without touching each other's. Child keeps a background process whose status
 * wait_for polls. run_process runs a program to its end and collects its output through two pipes
 * under a deadline.
 */
#include "tests/test_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <stdexcept>

#include "base/format.h"
#include "base/string_helpers.h"
#include "data/firebird/dtm_email.h"
#include "report/report.h"
#include "tools/testdb_builder.h"

namespace tarvek::test {

namespace fs = std::filesystem;

// Joins the fields as Name=value pairs separated by semicolons: both database paths first, then
// the id, then the operation.
std::string DatabasePair::instruction(const std::string& id, const std::string& operation) const {
    return "Tarvek=" + main + ";Receber=" + receber + ";idInstrucao=" + id +
           ";operacao=" + operation;
}

namespace {

// The pair every copy is made from: the one the test run made once
// (TARVEK_TEST_SAMPLES, set by CTest), or one this process builds when run by
// hand.
const DatabasePair& master_pair() {
    // own_dir keeps the folder of a self-built pair alive until the process ends. A TempDir local
    // to the lambda would delete the files as soon as the lambda returned.
    static std::unique_ptr<TempDir> own_dir;
    // The lambda runs on the first call only. If it throws, the static is left uninitialised and
    // the next call tries again.
    static DatabasePair pair = [] {
        if (const char* made = std::getenv("TARVEK_TEST_SAMPLES"); made && *made) {
            DatabasePair p{std::string(made) + "/tarvek.fdb", std::string(made) + "/receber.fdb"};
            // A variable that is set but names no pair fails loudly, instead of silently falling
            // back to building a pair.
            if (!fs::is_regular_file(p.main) || !fs::is_regular_file(p.receber)) {
                throw std::runtime_error("TARVEK_TEST_SAMPLES names " + std::string(made) +
                                         ", which holds no sample pair");
            }
            return p;
        }
        own_dir = std::make_unique<TempDir>();
        DatabasePair p{own_dir->file("tarvek.fdb"), own_dir->file("receber.fdb")};
        testdb::build(p.main, p.receber);
        return p;
    }();
    return pair;
}

}  // namespace

DatabasePair sample_databases(const TempDir& dir) {
    // The lock holds every call in turn, so copies requested from several threads never overlap,
    // and never overlap the first build.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    const DatabasePair& source = master_pair();
    DatabasePair copy{dir.path() + "/tarvek.fdb", dir.path() + "/receber.fdb"};
    // overwrite_existing lets the same folder be used twice: the second call replaces the earlier
    // copy and whatever a test wrote to it.
    fs::copy_file(source.main, copy.main, fs::copy_options::overwrite_existing);
    fs::copy_file(source.receber, copy.receber, fs::copy_options::overwrite_existing);
    return copy;
}

std::string test_server() {
    // An unset variable gives an empty string, which the header documents as "no server started".
    const char* server = std::getenv("TARVEK_TEST_SERVER");
    return server ? server : "";
}

void execute_sql(const std::string& database, const std::string& statement) {
    testdb::execute(database, statement);
}

// Opens the main database through the program's own data module, so the rows are read the way the
// program reads them. It returns the first column of each Config_Geral row whose Campo_Ref is
// EMAIL_OK and whose Campo_Valor is the id. sql_quoted doubles any quote in the id, so the quote
// cannot end the literal.
std::vector<std::string> result_rows(const std::string& main_database, const std::string& id) {
    TdtmEmail dtm;
    dtm.instrucao = "Tarvek=" + main_database;
    dtm.dtmConectTarvek(true);
    Query& rows_query = dtm.qryTarSG;
    rows_query.set_sql(
        "select memo_contrato from Config_Geral where Campo_Ref='EMAIL_OK' and Campo_Valor=" +
        sql_quoted(id));
    std::vector<std::string> rows;
    for (rows_query.open(); !rows_query.eof(); rows_query.next()) {
        rows.push_back(rows_query.field(0).as_string());
    }
    return rows;
}

std::vector<std::string> documents_in(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code error;
    // The error_code overloads stop the walk at the first error instead of throwing. The files
    // gathered up to that point are still returned, sorted.
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        // The user's cache holds the program's engine folder, not documents.
        if (it->path().filename() == ".cache") {
            // The folder is not entered. Its own entry is not listed either, since only regular
            // files are kept.
            it.disable_recursion_pending();
            continue;
        }
        // The lock file is left out by name in every subfolder, because it stays behind after runs
        // and is not a document.
        if (it->is_regular_file(error) && it->path().filename() != ".tarvek-locks")
            files.push_back(it->path().string());
    }
    // Sorting makes the result independent of directory order, so tests can compare it with fixed
    // lists.
    std::sort(files.begin(), files.end());
    return files;
}

// Changes process-wide state: HOME, the current format settings and the engine's two callbacks.
// The destructor puts that state back. The callbacks capture the two lists by reference, so both
// lists must outlive this object.
InProcessRuns::InProcessRuns(const std::string& home,
                             std::vector<std::shared_ptr<report::GraphicStorage>>& previews,
                             std::vector<std::string>& messages) {
    // Whether HOME existed is kept apart from its value. That lets the destructor unset a variable
    // that was unset before, instead of setting it empty.
    if (const char* old = std::getenv("HOME")) {
        old_home_ = old;
        had_home_ = true;
    }
    setenv("HOME", home.c_str(), 1);
    FormatSettings::set_current(
        FormatSettings::for_locale("pt_BR.UTF-8", "pt_BR.UTF-8", "pt_BR.UTF-8"));
    report::engine_services().preview_opener =
        [&previews](const std::shared_ptr<report::GraphicStorage>& pages) {
            previews.push_back(pages);
        };
    report::engine_services().message_handler =
        [&messages](const std::string& text, report::MessageKind) { messages.push_back(text); };
}

// The callbacks are cleared first, because they refer to lists the caller may destroy next.
// Formats return to those read from the environment, not to whatever was current before the
// constructor ran.
InProcessRuns::~InProcessRuns() {
    report::engine_services().preview_opener = nullptr;
    report::engine_services().message_handler = nullptr;
    FormatSettings::set_current(FormatSettings::from_environment());
    if (had_home_) {
        setenv("HOME", old_home_.c_str(), 1);
    } else {
        unsetenv("HOME");
    }
}

// Forks a child that sends its standard output and error to log, truncating the file, and adds the
// environment entries. It then replaces itself with program, using that path as given, since execv
// does not search PATH. Exit code 127 marks a failed execv.
Child::Child(const std::string& program, const std::vector<std::string>& arguments,
             const std::vector<std::string>& environment, const std::string& log) {
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // If log cannot be opened, the child keeps the parent's output streams.
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        // putenv stores the pointer rather than a copy. This runs in the forked child, where the
        // vector's strings stay in place until execv copies the environment.
        for (const std::string& entry : environment) putenv(const_cast<char*>(entry.c_str()));
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
}

// A process whose exit has not been collected is killed with SIGKILL and then reaped, so no test
// leaves a running program or a zombie behind.
Child::~Child() {
    if (!exit_code_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

// Once the process has ended, the cached code comes back at once, because wait_for only polls
// while no code is stored.
std::optional<int> Child::wait_exit(std::chrono::milliseconds limit) {
    wait_for(limit, false);
    return exit_code_;
}

// Only a stop gives true. If the process ends instead, its exit code is stored and false is
// returned.
bool Child::wait_stopped(std::chrono::milliseconds limit) {
    return wait_for(limit, true);
}

// Polls with WNOHANG every 20 ms until the deadline; a zero limit makes exactly one check.
// WUNTRACED is requested only when stop is set, so a plain wait never sees a stop status. A stop
// returns true without storing anything, so the process can be waited on again. A signal death is
// stored as 128 plus the signal, so SIGKILL (9) gives 137.
bool Child::wait_for(std::chrono::milliseconds limit, bool stop) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!exit_code_) {
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG | (stop ? WUNTRACED : 0));
        if (done == pid_ && WIFSTOPPED(status)) return true;
        if (done == pid_) {
            if (WIFSIGNALED(status)) signal_ = WTERMSIG(status);
            exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        } else if (std::chrono::steady_clock::now() >= deadline) {
            break;
        } else {
            usleep(20000);
        }
    }
    return false;
}

namespace {

// read blocks while the pipe still has a writer; run_process calls this only after it has reaped
// the child.
std::string drain(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

}  // namespace

// Runs the child with standard output and error on two pipes and reads both with poll until they
// close or timeout_seconds passes. wait4 then reaps the child, giving its status and peak memory.
// A timeout kills the child and yields exit_code -2. A signal death gives 128 plus the signal, and
// a failed execv gives 127.
ProcessResult run_process(const std::string& program, const std::vector<std::string>& arguments,
                          const std::vector<std::string>& environment, int timeout_seconds) {
    int out_pipe[2], err_pipe[2];
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Standard output and error go into the write ends; the read ends belong to the parent.
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        close(out_pipe[0]);
        close(err_pipe[0]);
        for (const std::string& entry : environment) putenv(const_cast<char*>(entry.c_str()));
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // The parent must drop its write ends. Otherwise read would never see end of file, since the
    // pipes would still have a writer after the child exits.
    close(out_pipe[1]);
    close(err_pipe[1]);

    ProcessResult result;
    // Read both pipes until they close or the time runs out.
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    // The deadline is fixed once, before the loop, so each poll waits only for the time still
    // left.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    int open_pipes = 2;
    bool timed_out = false;
    while (open_pipes > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timed_out = true;
            break;
        }
        // A poll that times out or is interrupted goes round again, and the check of the time left
        // then ends the loop.
        if (poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            // POLLHUP is included so a closed pipe is read once more, returns 0 and gets closed.
            // Its descriptor becomes -1, which poll ignores.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_pipes;
            } else {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            }
        }
    }
    // The killed child is still reaped below, so wait4 does not block on a process left running
    // after a timeout.
    if (timed_out) kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    // After a timeout, whatever the pipes still hold is read to end of file, now that the child is
    // gone.
    for (int i = 0; i < 2; ++i) {
        if (fds[i].fd >= 0) {
            *sinks[i] += drain(fds[i].fd);
            close(fds[i].fd);
        }
    }
    // ru_maxrss is reported in kilobytes on Linux.
    result.peak_rss_kb = usage.ru_maxrss;
    if (timed_out) {
        result.exit_code = -2;
    } else if (WIFEXITED(status)) {
        result.exit_code = WEXITSTATUS(status);
    } else {
        result.exit_code = 128 + WTERMSIG(status);
    }
    return result;
}

}  // namespace tarvek::test
