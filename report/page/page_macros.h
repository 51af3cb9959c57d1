// Page macros: the name=value pairs a page and its collection carry, and the
// {Name} references in texts that they replace.
#pragma once

#include <optional>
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

// The paper macros every page and its collection carry: the paper's size in
// millimetres as portrait, and its orientation.
inline constexpr const char* kPaperWidthMacro = "PaperWidth";
inline constexpr const char* kPaperHeightMacro = "PaperHeight";
inline constexpr const char* kOrientationMacro = "Orientation";
inline constexpr const char* kPortrait = "1";
inline constexpr const char* kLandscape = "2";

// The value of a paper size macro in millimetres. The engine writes "."; a
// "," is read as well. Nullopt when the macro is missing or empty; a value
// that is not a positive number raises tarvek::Error "Page macro <name> is
// not a number: '<value>'".
std::optional<double> paper_millimetres(const Macros& macros, const char* name);

}  // namespace tarvek::report
