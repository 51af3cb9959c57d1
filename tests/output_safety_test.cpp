// Nothing lost, nothing half-written: a document appears under its name only
// complete, and its result row only ever names a complete document, whatever
// happens while it is written (another run on the same name, a full disk, a
// signal, a kill). The real program on copies of the sample databases.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "base/cp1252.h"
#include "tests/golden.h"
#include "tests/test_support.h"

namespace tarvek {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::run_command;

// Columns of a boleto, copied from boleto 1 for the large batches.
constexpr const char* kBoletoColumns =
    "COD_CLI, NRO_TIT, NRO_PAR, TIT_EXPORTADO, BOLETOIMPRESSO, NOMESACADO, CNPJCPFSACADO, "
    "ENDERECOEMAILSACADO, ENDERECOSACADO, BAIRROSACADO, CIDADESACADO, ESTADOSACADO, CEPSACADO, "
    "DATAVENCIMENTO, VALORBOLETO, VALORPAGO, DATAPAGAMENTO, NOSSONUMERO, PERCENTUALJUROS, "
    "PERCENTUALMULTA, PERCENTUALDESCONTO, VALOROUTROSACRESCIMOS, DESMONSTRATIVO, "
    "INSTRUCOESCAIXA, LIN_ADC1, LIN_ADC2, LIN_ADC3, LIN_ADC4, LIN_ADC5, LIN_ADC6, LIN_ADC7, "
    "DATAEMISSAO, NRO_BANCO, CODBARRAS, LINHADIGITAVEL";

class OutputSafety : public ::testing::Test {
  protected:
    void SetUp() override {
        pair = test::sample_databases(dir);
        home = dir.path() + "/home";
        tmp = dir.path() + "/tmp";
        fs::create_directories(home);
        fs::create_directories(tmp);
    }
    std::vector<std::string> environment() const {
        return {"HOME=" + home, "TMPDIR=" + tmp, "DISPLAY=", "LANG=pt_BR.UTF-8",
                "LC_ALL=pt_BR.UTF-8"};
    }
    test::ProcessResult run(const std::string& instruction) {
        return test::run_process(TARVEK_DOCS_BINARY, {instruction}, environment());
    }
    std::unique_ptr<test::Child> start(const std::string& instruction, const std::string& log,
                                       const std::vector<std::string>& more_environment = {}) {
        std::vector<std::string> env = environment();
        env.insert(env.end(), more_environment.begin(), more_environment.end());
        return std::make_unique<test::Child>(
            TARVEK_DOCS_BINARY, std::vector<std::string>{instruction}, env, dir.file(log));
    }
    std::string folder() const { return home + "/driveKVL/tmpEmail/Boletos"; }
    std::string pdf_path() const { return folder() + "/Bradesco_237.pdf"; }
    // The files in the output folder, the document's temporary ones included
    // (not the folder's lock file, which stays).
    std::vector<std::string> folder_entries() const {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& e : fs::directory_iterator(folder(), error)) {
            if (e.path().filename() != ".tarvek-locks")
                names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    bool temporary_exists() const {
        for (const std::string& name : folder_entries()) {
            if (name.rfind(".tarvek-", 0) == 0) return true;
        }
        return false;
    }
    // Whether a run is writing its document: a temporary file, or bytes
    // under the final name (the old documents these tests leave are empty).
    bool writing() const {
        std::error_code error;
        const std::uintmax_t size = fs::file_size(pdf_path(), error);
        return temporary_exists() || (!error && size > 0);
    }
    void wait_until_writing(test::Child& child) {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!writing() && child.running() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(10ms);
        }
        ASSERT_TRUE(writing()) << "the run never started writing";
    }
    std::vector<std::string> result_rows(const std::string& id) {
        return test::result_rows(pair.main, id);
    }
    std::vector<std::string> result_rows(const std::string& id, const test::DatabasePair& source) {
        return test::result_rows(source.main, id);
    }
    // Adds `count` copies of boleto 1 to the Bradesco account of instruction 77.
    void add_boletos(int count) { add_boletos(count, pair); }
    void add_boletos(int count, const test::DatabasePair& target) {
        test::execute_sql(target.receber,
                          std::string("execute block as declare i integer = 0; begin "
                                      "while (i < ") +
                              std::to_string(count) +
                              ") do begin "
                              "insert into boletos (CHAVEBOLETO, CHAVECONTACORRENTE, " +
                              kBoletoColumns + ") select 100000 + :i, 1, " + kBoletoColumns +
                              " from boletos where CHAVEBOLETO = 1; i = i + 1; end end");
    }
    int pdf_pages(const std::string& path) {
        const std::string info = run_command("pdfinfo '" + path + "' 2>/dev/null").output;
        std::smatch m;
        return std::regex_search(info, m, std::regex("Pages: +([0-9]+)")) ? std::stoi(m[1]) : -1;
    }

    test::TempDir dir;
    test::DatabasePair pair;
    std::string home;
    std::string tmp;
};

// Two runs for one bank at once (two companies' databases of one user here;
// an ERP that retries would do the same through a server): a long one, and a
// short one started while the long one writes. The short one must wait until
// the long one's row is committed before it touches the name, then replace
// the document whole.
TEST_F(OutputSafety, OverlappingRunsOnOneNameAreSerialised) {
    test::TempDir other_dir;
    const test::DatabasePair other = test::sample_databases(other_dir);
    add_boletos(1000);
    auto first = start(pair.instruction("77", "email"), "first.log");
    wait_until_writing(*first);
    auto second = start(other.instruction("77", "email"), "second.log");

    // The second may not end while the first still writes: it waits for the
    // folder until the first's row is committed. (Which process exits first
    // afterwards says nothing: tearing down the larger run takes its time.)
    bool second_ended_while_first_wrote = false;
    const auto deadline = std::chrono::steady_clock::now() + 300s;
    while ((first->running() || second->running()) && std::chrono::steady_clock::now() < deadline) {
        if (!second->running() && temporary_exists()) second_ended_while_first_wrote = true;
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_FALSE(second_ended_while_first_wrote);
    ASSERT_EQ(first->wait_exit(0s), 0) << test::read_file(dir.file("first.log"));
    ASSERT_EQ(second->wait_exit(0s), 0) << test::read_file(dir.file("second.log"));

    EXPECT_EQ(result_rows("77"), std::vector<std::string>{pdf_path()});
    EXPECT_EQ(result_rows("77", other), std::vector<std::string>{pdf_path()});
    const auto check = run_command("qpdf --check '" + pdf_path() + "' 2>&1");
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_EQ(pdf_pages(pdf_path()), 3);  // the second run's document
    EXPECT_EQ(folder_entries(), std::vector<std::string>{"Bradesco_237.pdf"});
}

// Each signal, from a launcher that leaves the mask alone and from one that
// blocks the signals for its children (the mask survives exec).
TEST_F(OutputSafety, TerminationSignalEndsTheRunWithoutFileSwapOrRow) {
    add_boletos(1500);
    for (const bool blocked_by_launcher : {false, true}) {
        for (const int signal_number : {SIGTERM, SIGINT, SIGHUP, SIGXFSZ}) {
            SCOPED_TRACE(::testing::Message()
                         << "signal " << signal_number << (blocked_by_launcher ? ", blocked" : ""));
            std::ofstream old_document(pdf_path(), std::ios::app);  // an old one of that name
            old_document.close();
            sigset_t launcher_mask, test_mask;
            sigemptyset(&launcher_mask);
            if (blocked_by_launcher) sigaddset(&launcher_mask, signal_number);
            ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &launcher_mask, &test_mask), 0);
            auto child = start(pair.instruction("77", "email"), "signal.log");
            ASSERT_EQ(pthread_sigmask(SIG_SETMASK, &test_mask, nullptr), 0);
            wait_until_writing(*child);
            ASSERT_EQ(kill(child->pid(), signal_number), 0);
            const auto code = child->wait_exit(5s);
            const std::string log = test::read_file(dir.file("signal.log"));
            ASSERT_TRUE(code.has_value()) << "still running\n" << log;
            EXPECT_EQ(*code, 128 + signal_number) << log;
            EXPECT_FALSE(child->ended_by_signal()) << "the handler did not run";
            EXPECT_TRUE(folder_entries().empty());
            EXPECT_TRUE(fs::is_empty(tmp));
            EXPECT_TRUE(result_rows("77").empty());
        }
    }
}

// A shell's file-size limit reached while the document is written ends the
// run as a stop request does: the signal it raises takes the temporary file
// with it. The limit leaves room for the databases' own files.
TEST_F(OutputSafety, AFileSizeLimitEndsTheRunWithoutItsTemporaryFile) {
    add_boletos(1500);
    const std::uintmax_t largest_database =
        std::max(fs::file_size(pair.main), fs::file_size(pair.receber));
    const std::uintmax_t limit = 2 * largest_database + (1 << 20);
    test::Child child(
        "/usr/bin/prlimit",
        {"--fsize=" + std::to_string(limit), TARVEK_DOCS_BINARY, pair.instruction("77", "email")},
        environment(), dir.file("limit.log"));
    const auto code = child.wait_exit(120s);
    const std::string log = test::read_file(dir.file("limit.log"));
    ASSERT_TRUE(code.has_value()) << "still running\n" << log;
    EXPECT_EQ(*code, 128 + SIGXFSZ) << log;
    EXPECT_FALSE(child.ended_by_signal()) << "the handler did not run";
    EXPECT_TRUE(folder_entries().empty());
    EXPECT_TRUE(result_rows("77").empty());
}

// The database takes its time over the result row (a slow trigger); a stop
// request that comes as the row is being written waits for the database's
// answer rather than cut the statement short: the row and the document stay.
TEST_F(OutputSafety, StopWhileTheRowIsBeingWrittenWaitsForTheDatabase) {
    test::execute_sql(pair.main,
                      "create trigger slow_email_ok for config_geral before insert as "
                      "declare t0 timestamp; begin if (new.campo_ref = 'EMAIL_OK') then begin "
                      "t0 = cast('NOW' as timestamp); "
                      "while (datediff(millisecond from t0 to cast('NOW' as timestamp)) < 3000) "
                      "do t0 = t0; end end");
    auto child =
        start(pair.instruction("77", "email"), "row.log", {"TARVEK_TEST_STOP_AT=row-inserting"});
    ASSERT_TRUE(child->wait_stopped(60s)) << test::read_file(dir.file("row.log"));
    ASSERT_EQ(kill(child->pid(), SIGTERM), 0);
    ASSERT_EQ(kill(child->pid(), SIGCONT), 0);
    const auto code = child->wait_exit(60s);
    const std::string log = test::read_file(dir.file("row.log"));
    ASSERT_TRUE(code.has_value()) << "still running\n" << log;
    EXPECT_EQ(*code, 128 + SIGTERM) << log;
    EXPECT_EQ(folder_entries(), std::vector<std::string>{"Bradesco_237.pdf"});
    EXPECT_EQ(result_rows("77"), std::vector<std::string>{pdf_path()});
}

// A stop request at each of a document's last steps, deterministically: a
// test hook stops the process at the step, the test signals it and lets it
// go on. Whatever the step, the result row and the document stay together
// or go together; once the row is being committed, the run waits for the
// commit's outcome.
TEST_F(OutputSafety, SignalAtEachLastStepLeavesRowAndDocumentTogether) {
    const struct {
        const char* point;
        int signal_number;
        bool recorded;
    } cases[] = {
        {"document-started", SIGTERM, false}, {"document-renamed", SIGTERM, false},
        {"row-inserted", SIGTERM, true},      {"row-inserted", SIGHUP, true},
        {"row-committed", SIGTERM, true},     {"row-committed", SIGINT, true},
        {"document-recorded", SIGTERM, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.point << ", signal " << c.signal_number);
        auto child = start(pair.instruction("77", "email"), "stop.log",
                           {std::string("TARVEK_TEST_STOP_AT=") + c.point});
        ASSERT_TRUE(child->wait_stopped(60s)) << test::read_file(dir.file("stop.log"));
        ASSERT_EQ(kill(child->pid(), c.signal_number), 0);
        ASSERT_EQ(kill(child->pid(), SIGCONT), 0);
        const auto code = child->wait_exit(30s);
        const std::string log = test::read_file(dir.file("stop.log"));
        ASSERT_TRUE(code.has_value()) << "still running\n" << log;
        EXPECT_EQ(*code, 128 + c.signal_number) << log;
        EXPECT_EQ(fs::exists(pdf_path()), c.recorded) << log;
        EXPECT_EQ(result_rows("77"),
                  c.recorded ? std::vector<std::string>{pdf_path()} : std::vector<std::string>{});
        EXPECT_FALSE(temporary_exists());
        // The next case starts from no row and no document.
        test::execute_sql(pair.main, "delete from Config_Geral where Campo_Ref = 'EMAIL_OK'");
        fs::remove(pdf_path());
    }
}

// Two users of one group take turns writing the same document into the
// folder they share, made group-writable and set-group-ID by an
// administrator: the folders and the lock file the first user's run makes
// there are the group's as much as the folder is. Run as root, which can run
// the program as other users.
TEST_F(OutputSafety, UsersOfOneGroupTakeTurnsInTheFolderTheyShare) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can run the program as two other users";
    constexpr gid_t kGroup = 47300;
    const uid_t users[] = {47301, 47302, 47301};
    const std::string shared = dir.file("shared");
    const std::string locks = dir.file("engine-locks");
    const std::string scratch = dir.file("scratch");
    for (const std::string& folder : {shared, locks}) {
        fs::create_directory(folder);
        ASSERT_EQ(chown(folder.c_str(), 0, kGroup), 0);
        ASSERT_EQ(chmod(folder.c_str(), 02775), 0);
    }
    fs::create_directory(scratch);
    ASSERT_EQ(chmod(scratch.c_str(), 01777), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    for (const std::string& database : {pair.main, pair.receber}) {
        ASSERT_EQ(chown(database.c_str(), 0, kGroup), 0);
        ASSERT_EQ(chmod(database.c_str(), 0660), 0);
    }
    const mode_t old_umask = umask(022);
    const std::string document = shared + "/driveKVL/tmpEmail/Boletos/Bradesco_237.pdf";
    int runs = 0;
    for (const uid_t user : users) {
        SCOPED_TRACE(::testing::Message() << "user " << user);
        const std::string id = std::to_string(user);
        const auto r = test::run_process(
            "/usr/bin/setpriv",
            {"--reuid=" + id, "--regid=" + id, "--groups=" + std::to_string(kGroup),
             TARVEK_DOCS_BINARY, pair.instruction("77", "email")},
            {"HOME=" + shared, "TMPDIR=" + scratch, "FIREBIRD_LOCK=" + locks,
             "DISPLAY=", "LC_ALL=pt_BR.UTF-8"});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        ++runs;
        struct stat written {};
        ASSERT_EQ(stat(document.c_str(), &written), 0);
        EXPECT_EQ(written.st_uid, user);
        EXPECT_EQ(result_rows("77"), std::vector<std::string>(runs, document));
    }
    umask(old_umask);
}

// A run stopped while it writes one name (a batch, a database that stopped
// answering) holds that name only: another name in the same folder is
// written at once, and a run for the same name gives up after the wait.
TEST_F(OutputSafety, OneNameHeldLeavesTheOthersFreeAndBoundsTheWaitForItself) {
    add_boletos(1500);
    auto first = start(pair.instruction("77", "email"), "first.log");
    wait_until_writing(*first);
    ASSERT_EQ(kill(first->pid(), SIGSTOP), 0);

    test::TempDir other_dir;
    const test::DatabasePair other = test::sample_databases(other_dir);
    const auto sicoob = run(other.instruction("81", "email"));
    EXPECT_EQ(sicoob.exit_code, 0) << sicoob.err;
    EXPECT_EQ(result_rows("81", other), std::vector<std::string>{folder() + "/Sicoob_756.pdf"});

    std::vector<std::string> waiting = environment();
    waiting.push_back("TARVEK_LOCK_WAIT=2");
    const auto started = std::chrono::steady_clock::now();
    const auto same =
        test::run_process(TARVEK_DOCS_BINARY, {other.instruction("77", "email")}, waiting);
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(same.exit_code, 1) << same.err;
    EXPECT_NE(same.err.find(pdf_path() + ": outra execu\xC3\xA7\xC3\xA3o est\xC3\xA1 gravando "
                                         "este documento h\xC3\xA1 mais de 2 segundos"),
              std::string::npos)
        << same.err;
    EXPECT_GE(waited, 2s);
    EXPECT_LT(waited, 30s);
    EXPECT_TRUE(result_rows("77", other).empty());

    // The stopped run goes on and delivers its own document.
    ASSERT_EQ(kill(first->pid(), SIGCONT), 0);
    ASSERT_EQ(first->wait_exit(120s), 0) << test::read_file(dir.file("first.log"));
    EXPECT_EQ(result_rows("77"), std::vector<std::string>{pdf_path()});
    EXPECT_EQ(pdf_pages(pdf_path()), 1503);
    EXPECT_EQ(folder_entries(), (std::vector<std::string>{"Bradesco_237.pdf", "Sicoob_756.pdf"}));
}

// Twenty runs started at once on one pair of embedded databases (clerks of
// one shop on one machine): they share the files, and every run delivers its
// document and its row.
TEST_F(OutputSafety, TwentyRunsAtOnceOnOneEmbeddedPairAllDeliver) {
    const std::vector<std::string> ids = {"77", "78", "79", "80", "81",
                                          "82", "83", "84", "85", "86"};
    std::vector<std::pair<std::string, std::unique_ptr<test::Child>>> runs;
    for (int round = 0; round < 2; ++round) {
        for (const std::string& id : ids) {
            const std::string log = "run-" + id + "-" + std::to_string(round) + ".log";
            runs.emplace_back(log, start(pair.instruction(id, "email"), log));
        }
    }
    for (auto& [log, run] : runs) {
        const auto code = run->wait_exit(300s);
        EXPECT_EQ(code, std::optional<int>(0)) << log << ": " << test::read_file(dir.file(log));
    }
    for (const std::string& id : ids) EXPECT_EQ(result_rows(id).size(), 2u) << "instruction " << id;
}

TEST_F(OutputSafety, KilledRunLeavesNoDocumentAndNoSwapAndTheNextRunCleansUp) {
    add_boletos(1500);
    auto child = start(pair.instruction("77", "email"), "killed.log");
    wait_until_writing(*child);
    ASSERT_EQ(kill(child->pid(), SIGKILL), 0);
    ASSERT_TRUE(child->wait_exit(10s).has_value());
    EXPECT_FALSE(fs::exists(pdf_path()));
    EXPECT_TRUE(fs::is_empty(tmp)) << "the page swap file outlived the process";
    EXPECT_TRUE(result_rows("77").empty());

    test::execute_sql(pair.receber, "delete from boletos where CHAVEBOLETO >= 100000");
    const auto r = run(pair.instruction("77", "email"));
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(folder_entries(), std::vector<std::string>{"Bradesco_237.pdf"});
    EXPECT_EQ(result_rows("77"), std::vector<std::string>{pdf_path()});
}

TEST_F(OutputSafety, FullDiskLeavesNoFileAndNoRow) {
    // The output folder on a file system too small for three boletos.
    fs::create_directories(home + "/driveKVL");
    if (mount("tarvek-test", (home + "/driveKVL").c_str(), "tmpfs", 0, "size=8k") != 0) {
        GTEST_SKIP() << "cannot mount a small file system here (needs root)";
    }
    struct Unmount {
        std::string path;
        ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
    } unmount{home + "/driveKVL"};

    const auto r = run(pair.instruction("77", "email"));
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(pdf_path()), std::string::npos) << r.err;
    EXPECT_TRUE(folder_entries().empty());
    EXPECT_TRUE(result_rows("77").empty());
}

TEST_F(OutputSafety, HomeOutsideWindows1252FailsBeforeAnyWork) {
    home = dir.path() + "/\xE5\xAE\xB6";  // a CJK character, UTF-8
    fs::create_directories(home);
    const auto r = run(pair.instruction("77", "email"));
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_NE(r.err.find("fora do Windows-1252"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(home + "/driveKVL"));
    EXPECT_TRUE(result_rows("77").empty());
}

TEST_F(OutputSafety, LongDatabaseErrorIsReportedWhole) {
    // A 4 KB database path: the client library's message is longer than any
    // fixed buffer would hold.
    const std::string missing = dir.path() + "/" + std::string(4000, 'd') + "/x.fdb";
    const auto r =
        run("Tarvek=" + pair.main + ";Receber=" + missing + ";idInstrucao=77;operacao=email");
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_NE(r.err.find(missing), std::string::npos);
    // Nothing read past the message: only its own printable text.
    for (const char c : r.err) {
        EXPECT_TRUE(c == '\n' || (c >= ' ' && c < 0x7F)) << "stray byte " << int(c);
    }
    EXPECT_TRUE(result_rows("77").empty());
}

}  // namespace
}  // namespace tarvek
