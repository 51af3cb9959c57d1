// Internal: every call that waits for a database has a bound.
//
// A server that stops answering (frozen, or a network that drops replies)
// would otherwise hold a run, and the name lock it holds, for ever. Past
// the bound a watchdog thread cuts a server connection (its call fails at
// once) or cancels an embedded call; a call that still has not come back a
// few seconds later ends the process (end_process_now), so that a run
// always ends within about the bound. Attaching to a server is bounded by
// the client library's connect timeout instead, with the same seconds. A
// cut ends every open connection of the process along with the call's: the
// run is ending, and its last calls (rollbacks, detaching) must not wait a
// bound each on a server that stopped answering.
#pragma once

#include <chrono>
#include <string>

namespace Firebird {
class IAttachment;
}

namespace tarvek::fb {

// The bound, in whole seconds: TARVEK_DB_WAIT (1 to 86,400), or 60.
int call_bound_seconds();

class Watchdog;

// The open connections a cut ends too: registered once attached, forgotten
// once detached (the handle is gone then).
void watch_connection(Firebird::IAttachment* attachment, bool embedded);
void forget_connection(Firebird::IAttachment* attachment);

// A call to the database `name` (which must outlive the object) in progress
// on this thread, through `attachment` (null while attaching), `embedded`
// when the engine runs in this process. Calls on other threads are bounded
// each on their own.
class BoundedCall {
  public:
    BoundedCall(Firebird::IAttachment* attachment, bool embedded, const std::string& name);
    ~BoundedCall();
    BoundedCall(const BoundedCall&) = delete;
    BoundedCall& operator=(const BoundedCall&) = delete;

    // Whether the call passed its bound (and was cut, or ended by the
    // client library's own timeout).
    bool expired() const;
    // The message for a call cut at its bound (Windows-1252).
    std::string expired_message() const;

  private:
    friend class Watchdog;

    // The open connections a cut ends too: registered once attached, forgotten
    // once detached (the handle is gone then).
    void watch_connection(Firebird::IAttachment* attachment, bool embedded);
    void forget_connection(Firebird::IAttachment* attachment);
    Firebird::IAttachment* attachment_;
    bool embedded_;
    const std::string& name_;
    std::chrono::steady_clock::time_point deadline_;
    bool expired_ = false;  // guarded by the watchdog's lock
};

}  // namespace tarvek::fb
