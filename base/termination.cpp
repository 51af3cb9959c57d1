#include "base/termination.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "base/errors.h"

namespace tarvek {

namespace {

constexpr int kSlots = 8;
constexpr std::size_t kPathBytes = 4096;

// A slot is claimed, then its path written, then marked ready: the handler
// reads only complete paths.
struct Slot {
    std::atomic<bool> claimed{false};
    std::atomic<bool> ready{false};
    char path[kPathBytes] = {};
};
Slot slots[kSlots];

// While a HoldTermination lives, the handler notes its signal here.
std::atomic<bool> holding{false};
std::atomic<int> held_signal{0};

[[noreturn]] void remove_registered_and_exit(int signal_number) {
    // Only async-signal-safe calls from here on.
    for (Slot& slot : slots) {
        if (slot.ready.load(std::memory_order_acquire)) ::unlink(slot.path);
    }
    ::_exit(128 + signal_number);
}

extern "C" void on_termination_signal(int signal_number) {
    if (holding.load(std::memory_order_acquire)) {
        int none = 0;
        held_signal.compare_exchange_strong(none, signal_number, std::memory_order_acq_rel);
        return;
    }
    remove_registered_and_exit(signal_number);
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

RemoveOnSignal::RemoveOnSignal(const std::string& path) : slot_(-1) {
    if (path.size() >= kPathBytes) {
        throw Error("Path too long to be written safely: " + path);
    }
    for (int i = 0; i < kSlots; ++i) {
        Slot& slot = slots[i];
        if (slot.claimed.exchange(true, std::memory_order_acq_rel)) continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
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
    if (const int signal_number = held_signal.exchange(0, std::memory_order_acq_rel))
        remove_registered_and_exit(signal_number);
}

void test_stop_point(const char* name) {
    static const char* const stop_at = std::getenv("TARVEK_TEST_STOP_AT");
    if (stop_at && std::strcmp(stop_at, name) == 0) ::raise(SIGSTOP);
}

}  // namespace tarvek
