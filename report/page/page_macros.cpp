// Page macros and their substitution into texts.
#include <charconv>

#include "base/errors.h"
#include "report/page/graphic_surface.h"
#include "report/page/page_macros.h"

namespace tarvek::report {

// The first entry of the name wins. A missing name returns an empty string, so only `found` tells
// it apart from an empty value.
std::string macro_value(const Macros& macros, const std::string& name, bool* found) {
    for (const auto& [key, value] : macros) {
        if (key == name) {
            if (found) *found = true;
            return value;
        }
    }
    if (found) *found = false;
    return {};
}

// Only the first entry of the name is replaced; later duplicates stay as they are.
void set_macro(Macros& macros, const std::string& name, const std::string& value) {
    for (auto& [key, existing] : macros) {
        if (key == name) {
            existing = value;
            return;
        }
    }
    macros.emplace_back(name, value);
}

std::optional<double> paper_millimetres(const Macros& macros, const char* name) {
    bool found = false;
    std::string text = macro_value(macros, name, &found);
    if (!found || text.empty()) return std::nullopt;
    // from_chars reads only '.', so "210,5" becomes "210.5", which gives 210.5.
    for (char& c : text) {
        if (c == ',') c = '.';
    }
    double mm = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), mm);
    // Trailing text such as "210mm" is refused, and so are zero, negatives and NaN, since !(mm >
    // 0) holds for NaN.
    if (error != std::errc() || end != text.data() + text.size() || !(mm > 0)) {
        throw Error(std::string("Page macro ") + name + " is not a number: '" +
                    macro_value(macros, name) + "'");
    }
    return mm;
}

// Page macros are looked up first, then the collection's. An unknown {Name} is kept with its
// braces. For example, "Page {Page} of {Pages}", with Page=3 on the page and Pages=9 on the
// collection, gives "Page 3 of 9".
std::string GraphicSurface::substitute_macros(const std::string& text,
                                              const Macros* collection_macros) const {
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t open = text.find('{', pos);
        const std::size_t close = open == std::string::npos ? open : text.find('}', open + 1);
        // A '{' with no '}' after it ends the scan, and the rest is copied unchanged.
        if (close == std::string::npos) break;
        out.append(text, pos, open - pos);
        const std::string name = text.substr(open + 1, close - open - 1);
        bool found = false;
        std::string value = macro_value(macros, name, &found);
        if (!found && collection_macros) value = macro_value(*collection_macros, name, &found);
        out += found ? value : text.substr(open, close - open + 1);
        pos = close + 1;
    }
    out.append(text, pos, std::string::npos);
    return out;
}

}  // namespace tarvek::report
