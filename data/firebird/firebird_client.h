// Internal: the process-wide Firebird client interfaces and status handling.
#pragma once

#include <firebird/Interface.h>

#include <string>
#include <utility>

#include "base/errors.h"
#include "data/firebird/call_bound.h"
#include "data/firebird/firebird.h"

namespace tarvek::fb {

Firebird::IMaster* master();
Firebird::IUtil* util();
Firebird::IProvider* provider();

// A system call the engine made that failed ("operating system directive
// access failed"), with the system's error number and the object it was
// made on (a folder, a file).
class SystemCallError : public FirebirdError {
  public:
    SystemCallError(const std::string& message, long sql_code, long gds_code, int os_error,
                    std::string object)
        : FirebirdError(message, sql_code, gds_code),
          os_error_(os_error),
          object_(std::move(object)) {}
    int os_error() const noexcept { return os_error_; }
    const std::string& object() const noexcept { return object_; }

  private:
    int os_error_;
    std::string object_;
};

// A database file that another process opened for itself alone (a server,
// or another program's embedded engine in its default mode).
class OpenedElsewhereError : public FirebirdError {
  public:
    using FirebirdError::FirebirdError;
};

// The library's own wording of an error status, one line per status entry.
std::string status_text(const Firebird::IStatus* status);
// Raises FirebirdError, SystemCallError for a failed system call, or
// UnansweredCallError when the connection broke.
[[noreturn]] void raise(const Firebird::IStatus* status);

// Runs `call` with a status wrapper and turns a client error into FirebirdError.
template <typename Call>
auto checked(Call&& call) {
    Firebird::ThrowStatusWrapper status(master()->getStatus());
    struct Dispose {
        Firebird::ThrowStatusWrapper& s;
        ~Dispose() { s.dispose(); }
    } dispose{status};
    try {
        return std::forward<Call>(call)(&status);
    } catch (const Firebird::FbException& e) {
        raise(e.getStatus());
    }
}

// Runs `call`, which waits for `database`, as checked() does, within the
// bound of every such wait (call_bound.h): a call cut at its bound raises
// UnansweredCallError with a message naming the database.
template <typename Call>
auto on_server(const Database& database, Call&& call) {
    const BoundedCall bound(database.attachment(), database.embedded(), database.database_name());
    try {
        return checked(std::forward<Call>(call));
    } catch (const FirebirdError& e) {
        if (bound.expired()) {
            throw UnansweredCallError(bound.expired_message(), e.sql_code(), e.gds_code());
        }
        throw;
    }
}

}  // namespace tarvek::fb
