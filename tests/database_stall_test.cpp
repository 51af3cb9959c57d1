// A database that stalls or loses a reply: every run ends within the
// database's bound, says which database did not answer, and keeps a
// document whose row may have been recorded. The real program, through the
// test run's server (a proxy that loses replies stands in front of it) and
// through a private server the test freezes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/test_support.h"

namespace tarvek {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kBoundSeconds = 5;
const std::string kRowUnknown =
    "foi gravado, mas n\xC3\xA3o se sabe se o banco de dados registrou o seu caminho";

// A Firebird server of the test's own, which it may freeze.
class PrivateServer {
  public:
    PrivateServer() {
        chmod(state_.path().c_str(), 0755);
        const auto r = test::run_process("/bin/sh", {script(), "start", state_.path()}, {}, 120);
        started_ = r.exit_code == 0;
        if (!started_) log_ = r.out + r.err;
    }
    ~PrivateServer() {
        if (started_) {
            kill(pid(), SIGCONT);
            test::run_process("/bin/sh", {script(), "stop", state_.path()});
        }
    }
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    bool started() const { return started_; }
    const std::string& log() const { return log_; }
    pid_t pid() const { return std::stoi(test::read_file(state_.file("server.pid"))); }
    std::string address() const {
        std::string port = test::read_file(state_.file("port"));
        while (!port.empty() && port.back() == '\n') port.pop_back();
        return "127.0.0.1/" + port;
    }

  private:
    static std::string script() {
        return std::string(TARVEK_SOURCE_DIR) + "/tools/firebird-test-server";
    }

    test::TempDir state_;
    bool started_ = false;
    std::string log_;
};

class DatabaseStall : public ::testing::Test {
  protected:
    void SetUp() override {
        pair = test::sample_databases(dir);
        chmod(dir.path().c_str(), 0755);
        home = dir.path() + "/home";
        fs::create_directories(home);
    }
    std::unique_ptr<test::Child> start(const std::string& instruction, const char* stop_at = "") {
        std::vector<std::string> env = {"HOME=" + home, "DISPLAY=", "LC_ALL=pt_BR.UTF-8",
                                        "TARVEK_DB_WAIT=" + std::to_string(kBoundSeconds)};
        if (*stop_at) env.push_back(std::string("TARVEK_TEST_STOP_AT=") + stop_at);
        return std::make_unique<test::Child>(TARVEK_DOCS_BINARY, std::vector{instruction}, env,
                                             dir.file("run.log"));
    }
    std::string log() const { return test::read_file(dir.file("run.log")); }
    std::string instruction(const std::string& main, const std::string& receber) const {
        return "Tarvek=" + main + ";Receber=" + receber + ";idInstrucao=77;operacao=email";
    }
    std::string pdf_path() const { return home + "/driveKVL/tmpEmail/Boletos/Bradesco_237.pdf"; }

    test::TempDir dir;
    test::DatabasePair pair;
    std::string home;
};

// The proxy in front of the test run's server, and the port it listens on.
struct Proxy {
    std::unique_ptr<test::Child> process;
    std::string port;
    std::string log;

    explicit Proxy(const test::TempDir& dir, const std::string& server_port)
        : log(dir.file("proxy.log")) {
        const std::string port_file = dir.file("proxy.port");
        process = std::make_unique<test::Child>(TARVEK_TEST_PROXY_BINARY,
                                                std::vector{server_port, port_file},
                                                std::vector<std::string>{}, log);
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!fs::exists(port_file) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(10ms);
        }
        port = test::read_file(port_file);
        while (!port.empty() && port.back() == '\n') port.pop_back();
    }
    // Arms it with `signal_number` and waits until it says so.
    bool arm(int signal_number) {
        if (kill(process->pid(), signal_number) != 0) return false;
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (test::read_file(log).find("armed") == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(10ms);
        }
        return true;
    }
};

// The server commits the result row, but its answer never reaches the
// program: the connection closes under it, or stays open and silent. The
// row is in the database, so the document it names must stay; the run says
// that it cannot tell, with a code of its own.
TEST_F(DatabaseStall, ACommitWhoseAnswerIsLostKeepsItsDocument) {
    const std::string server = test::test_server();
    if (server.empty()) GTEST_SKIP() << "no test server (TARVEK_TEST_SERVER) in this run";
    const struct {
        const char* label;
        int arm_with;
    } cases[] = {{"connection closed", SIGUSR1}, {"answer lost, connection open", SIGUSR2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const test::DatabasePair served{server + ":" + pair.main, server + ":" + pair.receber};
        Proxy proxy(dir, server.substr(server.find('/') + 1));
        ASSERT_FALSE(proxy.port.empty());
        auto child = start(instruction("127.0.0.1/" + proxy.port + ":" + pair.main, served.receber),
                           "row-inserted");
        ASSERT_TRUE(child->wait_stopped(60s)) << log();
        ASSERT_TRUE(proxy.arm(c.arm_with));
        ASSERT_EQ(kill(child->pid(), SIGCONT), 0);
        const auto code = child->wait_exit(std::chrono::seconds(kBoundSeconds + 20));
        ASSERT_TRUE(code.has_value()) << "still running\n" << log();
        EXPECT_EQ(*code, 3) << log();
        EXPECT_NE(log().find(pdf_path() + " " + kRowUnknown), std::string::npos) << log();
        EXPECT_TRUE(fs::exists(pdf_path()));
        EXPECT_EQ(test::result_rows(served.main, "77"), std::vector<std::string>{pdf_path()});

        test::execute_sql(served.main, "delete from Config_Geral where Campo_Ref = 'EMAIL_OK'");
        fs::remove(pdf_path());
        fs::remove(dir.file("proxy.port"));
    }
}

// The server stops answering (SIGSTOP) at each step of a run: connecting,
// before the result row is inserted, before it is committed, and before it
// is committed with a stop request waiting. Each run ends within the bound
// and says which database did not answer; a document whose row was never
// sent for commit is removed, one whose commit was sent stays.
TEST_F(DatabaseStall, AFrozenServerEndsTheRunWithinTheBound) {
    PrivateServer server;
    ASSERT_TRUE(server.started()) << server.log();
    const test::DatabasePair served{server.address() + ":" + pair.main,
                                    server.address() + ":" + pair.receber};
    const struct {
        const char* stop_at;  // empty: frozen before the run starts
        int stop_request;     // a signal sent while the run is held, or 0
        int exit_code;
        bool document_stays;
        const char* unanswered;  // the database the message names
    } cases[] = {
        {"", 0, 1, false, "receber.fdb"},
        {"row-inserting", 0, 1, false, "tarvek.fdb"},
        {"row-inserted", 0, 3, true, "tarvek.fdb"},
        {"row-inserted", SIGTERM, 3, true, "tarvek.fdb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "frozen at \"" << c.stop_at << "\", signal " << c.stop_request);
        if (!*c.stop_at) {
            ASSERT_EQ(kill(server.pid(), SIGSTOP), 0);
        }
        auto child = start(instruction(served.main, served.receber), c.stop_at);
        if (*c.stop_at) {
            ASSERT_TRUE(child->wait_stopped(60s)) << log();
            ASSERT_EQ(kill(server.pid(), SIGSTOP), 0);
            if (c.stop_request) {
                ASSERT_EQ(kill(child->pid(), c.stop_request), 0);
            }
            ASSERT_EQ(kill(child->pid(), SIGCONT), 0);
        }
        const auto started = std::chrono::steady_clock::now();
        const auto code = child->wait_exit(std::chrono::seconds(kBoundSeconds + 15));
        const auto waited = std::chrono::steady_clock::now() - started;
        ASSERT_EQ(kill(server.pid(), SIGCONT), 0);
        ASSERT_TRUE(code.has_value()) << "still running\n" << log();
        EXPECT_EQ(*code, c.exit_code) << log();
        // One bound, not one for each call the run still makes on its way out.
        EXPECT_GE(waited, std::chrono::seconds(kBoundSeconds - 1));
        EXPECT_LT(waited, std::chrono::seconds(2 * kBoundSeconds));
        EXPECT_NE(log().find(std::string("O banco de dados ") + server.address() + ":" +
                             dir.path() + "/" + c.unanswered + " n\xC3\xA3o respondeu em " +
                             std::to_string(kBoundSeconds) + " segundos"),
                  std::string::npos)
            << log();
        EXPECT_EQ(fs::exists(pdf_path()), c.document_stays);
        if (c.document_stays) {
            EXPECT_NE(log().find(kRowUnknown), std::string::npos) << log();
        } else {
            EXPECT_TRUE(test::result_rows(served.main, "77").empty());
        }
        test::execute_sql(served.main, "delete from Config_Geral where Campo_Ref = 'EMAIL_OK'");
        fs::remove(pdf_path());
    }
}

}  // namespace
}  // namespace tarvek
