// The system's words for an errno value, as error messages quote them.
#pragma once

#include <string>
#include <system_error>

namespace tarvek {

inline std::string errno_text(int error) {
    return std::generic_category().message(error);
}

}  // namespace tarvek
