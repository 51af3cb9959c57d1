// Page macros: the name=value pairs a page and its collection carry, and the
// {Name} references in texts that they replace.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvek::report {

// Name=value pairs; names compare exactly and the first entry of a name wins.
using Macros = std::vector<std::pair<std::string, std::string>>;
std::string macro_value(const Macros& macros, const std::string& name, bool* found = nullptr);
// Replaces the value of the first entry of `name`, or appends one.
void set_macro(Macros& macros, const std::string& name, const std::string& value);
// Whether a text may name a macro ({Name}); substitution leaves others as
// they are.
inline bool may_name_macros(std::string_view text) {
    return text.find('{') != std::string_view::npos;
}

}  // namespace tarvek::report
