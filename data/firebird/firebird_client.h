// Internal: the process-wide Firebird client interfaces and status handling.
#pragma once

#include <firebird/Interface.h>

#include <string>
#include <utility>

#include "base/errors.h"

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

// The library's own wording of an error status, one line per status entry.
std::string status_text(const Firebird::IStatus* status);
// Raises FirebirdError, or SystemCallError for a failed system call.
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

}  // namespace tarvek::fb
