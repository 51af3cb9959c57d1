#include "base/termination.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "base/errors.h"

namespace tarvek {

namespace {

constexpr int kSlots = 8;
constexpr std::size_t kNameBytes = 4096;

// A slot is claimed, then its folder and name written, then marked ready:
// the handler reads only complete entries.
struct Slot {
    std::atomic<bool> claimed{false};
    std::atomic<bool> ready{false};
    int folder_fd = -1;
    char name[kNameBytes] = {};
};
Slot slots[kSlots];

// While a HoldTermination lives, the handler notes its signal here.
std::atomic<bool> holding{false};
std::atomic<int> held_signal{0};

void remove_registered() {
    // Only async-signal-safe calls here.
    for (Slot& slot : slots) {
        if (slot.ready.load(std::memory_order_acquire)) ::unlinkat(slot.folder_fd, slot.name, 0);
    }
}

[[noreturn]] void remove_registered_and_exit(int exit_code) {
    remove_registered();
    ::_exit(exit_code);
}

extern "C" void on_termination_signal(int signal_number) {
    if (holding.load(std::memory_order_acquire)) {
        int none = 0;
        held_signal.compare_exchange_strong(none, signal_number, std::memory_order_acq_rel);
        return;
    }
    remove_registered_and_exit(128 + signal_number);
}

// Writes the program's name and `text` as a line to standard error, as the
// program's other messages without a display go.
void tell(const std::string& text) {
    std::string line = std::string(program_invocation_short_name) + ": " + text + "\n";
    const char* data = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        const ssize_t n = ::write(STDERR_FILENO, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        left -= static_cast<std::size_t>(n);
    }
}

// What an end that cannot wait says and does while an OutcomeUnknownIfCut
// lives.
struct UnknownOutcome {
    std::mutex mutex;
    bool active = false;
    int exit_code = 0;
    std::string line;
};
UnknownOutcome& unknown_outcome() {
    static auto* state = new UnknownOutcome;  // never destroyed: other threads may end the process
    return *state;
}

}  // namespace

void install_termination_handlers() {
    struct sigaction action {};
    action.sa_handler = on_termination_signal;
    // A held signal returns to the call it interrupted, which goes on.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    // A file-size limit (a shell's ulimit -f) ends a run as a stop request
    // does, its temporary file removed, instead of dumping core beside it.
    constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGXFSZ};
    for (const int signal_number : kSignals) sigaddset(&action.sa_mask, signal_number);
    for (const int signal_number : kSignals) sigaction(signal_number, &action, nullptr);
    // A mask inherited blocked (some launchers block them for their
    // children) would hold a stop request until the job is done and let it
    // write its document after all.
    sigprocmask(SIG_UNBLOCK, &action.sa_mask, nullptr);
}

RemoveOnSignal::RemoveOnSignal(int folder_fd, const std::string& name) : slot_(-1) {
    if (name.size() >= kNameBytes) {
        throw Error("File name too long to be written safely: " + name);
    }
    for (int i = 0; i < kSlots; ++i) {
        Slot& slot = slots[i];
        if (slot.claimed.exchange(true, std::memory_order_acq_rel)) continue;
        slot.folder_fd = folder_fd;
        std::memcpy(slot.name, name.c_str(), name.size() + 1);
        slot.ready.store(true, std::memory_order_release);
        slot_ = i;
        return;
    }
    throw Error("Too many files are being written at once");
}

RemoveOnSignal::~RemoveOnSignal() {
    Slot& slot = slots[slot_];
    slot.ready.store(false, std::memory_order_release);
    slot.claimed.store(false, std::memory_order_release);
}

HoldTermination::HoldTermination() {
    holding.store(true, std::memory_order_release);
}

HoldTermination::~HoldTermination() {
    holding.store(false, std::memory_order_release);
    // A signal that comes from here on ends the process by itself.
    if (const int signal_number = held_signal.exchange(0, std::memory_order_acq_rel)) {
        if (exit_code_ < 0) remove_registered_and_exit(128 + signal_number);
        remove_registered();
        tell(line_);
        ::_exit(exit_code_);
    }
}

void HoldTermination::end_held_signal_with(int exit_code, std::string line) {
    exit_code_ = exit_code;
    line_ = std::move(line);
}

OutcomeUnknownIfCut::OutcomeUnknownIfCut(int exit_code, std::string line) {
    UnknownOutcome& state = unknown_outcome();
    const std::lock_guard lock(state.mutex);
    state.active = true;
    state.exit_code = exit_code;
    state.line = std::move(line);
}

OutcomeUnknownIfCut::~OutcomeUnknownIfCut() {
    UnknownOutcome& state = unknown_outcome();
    const std::lock_guard lock(state.mutex);
    state.active = false;
}

void end_process_now(int exit_code, const std::string& line) {
    UnknownOutcome& state = unknown_outcome();
    // Held for good: the process ends inside.
    state.mutex.lock();
    if (state.active) {
        tell(line);
        tell(state.line);
        ::_exit(state.exit_code);
    }
    remove_registered();
    tell(line);
    ::_exit(exit_code);
}

void test_stop_point(const char* name) {
    static const char* const stop_at = std::getenv("TARVEK_TEST_STOP_AT");
    if (stop_at && std::strcmp(stop_at, name) == 0) ::raise(SIGSTOP);
}

}  // namespace tarvek
