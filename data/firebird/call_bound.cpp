#include "data/firebird/call_bound.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "base/cp1252.h"
#include "base/termination.h"

namespace tarvek::fb {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDefaultBoundSeconds = 60;
// How long a call cut at its bound may take to come back before the
// process ends without it.
constexpr auto kGrace = std::chrono::seconds(5);

std::string bound_message(const std::string& name, int seconds) {
    return utf8_to_cp1252("O banco de dados " + name + " não respondeu em " +
                          std::to_string(seconds) +
                          " segundos; a operação foi interrompida. Verifique o servidor do banco "
                          "de dados e a rede, e tente de novo.");
}

}  // namespace

// The calls in progress and the thread that watches them. Never destroyed:
// the thread may outlive main()'s return. (Not in an unnamed namespace: the
// calls let it read their state.)
class Watchdog {
  public:
    static Watchdog& instance() {
        static auto* watchdog = new Watchdog;
        return *watchdog;
    }

    void add(BoundedCall* record) {
        const std::lock_guard lock(mutex_);
        calls_.push_back(record);
        // Not woken for each call (a batch makes one for every row): it
        // looks at least once a second, which is the bound's precision.
        if (!started_) {
            started_ = true;
            std::thread([this] { watch(); }).detach();
        }
    }

    void remove(BoundedCall* record) {
        const std::lock_guard lock(mutex_);
        std::erase(calls_, record);
    }

    void add_connection(Firebird::IAttachment* attachment, bool embedded) {
        const std::lock_guard lock(mutex_);
        connections_.emplace_back(attachment, embedded);
    }

    void remove_connection(Firebird::IAttachment* attachment) {
        const std::lock_guard lock(mutex_);
        std::erase_if(connections_, [attachment](const auto& c) { return c.first == attachment; });
    }

    // Cut, or past its deadline: a call the client library's own timeout
    // ended as the bound came.
    bool expired(const BoundedCall* record) {
        const std::lock_guard lock(mutex_);
        return record->expired_ || Clock::now() >= record->deadline_;
    }

  private:
    void watch() {
        std::unique_lock lock(mutex_, std::defer_lock);
        for (;;) {
            lock.lock();
            const Clock::time_point now = Clock::now();
            Clock::time_point next = now + std::chrono::seconds(1);
            for (BoundedCall* call : calls_) {
                if (!call->expired_ && now >= call->deadline_) {
                    call->expired_ = true;
                    cut(call->attachment_, call->embedded_);
                    for (const auto& [attachment, embedded] : connections_)
                        cut(attachment, embedded);
                }
                if (call->expired_ && now >= call->deadline_ + kGrace) {
                    end_process_now(1, cp1252_to_utf8(call->expired_message()));
                }
                const Clock::time_point due =
                    call->expired_ ? call->deadline_ + kGrace : call->deadline_;
                if (due < next) next = due;
            }
            lock.unlock();
            std::this_thread::sleep_until(next);
        }
    }

    // Under the lock: no thread can release the attachment meanwhile.
    static void cut(Firebird::IAttachment* attachment, bool embedded) {
        if (!attachment) return;  // attaching: the connect timeout ends it
        Firebird::CheckStatusWrapper status(Firebird::fb_get_master_interface()->getStatus());
        // A server connection is closed on our side, which the call cannot
        // outwait; the embedded engine stops the call at its next check.
        attachment->cancelOperation(&status, embedded ? fb_cancel_raise : fb_cancel_abort);
        status.dispose();
    }

    std::mutex mutex_;
    std::vector<BoundedCall*> calls_;
    std::vector<std::pair<Firebird::IAttachment*, bool>> connections_;  // and whether embedded
    bool started_ = false;
};

void watch_connection(Firebird::IAttachment* attachment, bool embedded) {
    Watchdog::instance().add_connection(attachment, embedded);
}

void forget_connection(Firebird::IAttachment* attachment) {
    Watchdog::instance().remove_connection(attachment);
}

int call_bound_seconds() {
    static const int seconds = [] {
        if (const char* env = std::getenv("TARVEK_DB_WAIT"); env && *env) {
            char* end = nullptr;
            const long value = std::strtol(env, &end, 10);
            if (*end == '\0' && value >= 1 && value <= 24L * 3600) return static_cast<int>(value);
        }
        return kDefaultBoundSeconds;
    }();
    return seconds;
}

BoundedCall::BoundedCall(Firebird::IAttachment* attachment, bool embedded, const std::string& name)
    : attachment_(attachment),
      embedded_(embedded),
      name_(name),
      deadline_(Clock::now() + std::chrono::seconds(call_bound_seconds())) {
    Watchdog::instance().add(this);
}

BoundedCall::~BoundedCall() {
    Watchdog::instance().remove(this);
}

bool BoundedCall::expired() const {
    return Watchdog::instance().expired(this);
}

std::string BoundedCall::expired_message() const {
    return bound_message(name_, call_bound_seconds());
}

}  // namespace tarvek::fb
