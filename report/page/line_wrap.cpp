/*
 * Splits a text into lines by one of two scans; both end a line at \r, \n or \r\n and report each
 * line's ending through the optional paragraph_ends. Character wrapping is used only when a width
 * is kept to. It cuts each paragraph at the longest measured prefix and then moves the cut away
 * from blanks and hyphens. Otherwise whole words are taken until one runs past the width. With no
 * width, no DrawnExtent is built and every width reads as 0, so only breaks end lines; an empty
 * text gives no lines.
 */
#include "report/page/line_wrap.h"

#include <optional>
#include <string_view>

#include "report/page/text_placement.h"
#include "report/services.h"
#include "report/text/text_metrics.h"

namespace tarvek::report {

std::vector<std::string> WrapText(const std::string& text, int max_width, const report::Font& font,
                                  TextAlignment alignment, std::vector<bool>* paragraph_ends,
                                  WrapAt wrap_at) {
    std::vector<std::string> lines;
    auto ended = [&](bool paragraph) {
        if (paragraph_ends) paragraph_ends->push_back(paragraph);
    };
    auto is_blank = [](char c) { return c == ' ' || c == '\t'; };
    auto is_break = [](char c) { return c == '\r' || c == '\n'; };
    // A line fits when it ends inside the width as every output draws it;
    // without a width to keep to, nothing needs measuring.
    const bool wraps = max_width < kNoWrapWidth;
    const std::optional<DrawnExtent> extent =
        wraps ? std::optional<DrawnExtent>(std::in_place, font, alignment,
                                           engine_services().metrics())
              : std::nullopt;
    auto width_of = [&](std::size_t from, std::size_t to) {
        return wraps ? (*extent)(std::string_view(text).substr(from, to - from)) : 0;
    };
    const std::size_t n = text.size();
    if (wrap_at == WrapAt::AnyCharacter && wraps) {
        for (std::size_t p = 0; p < n;) {
            std::size_t end = p;
            while (end < n && !is_break(text[end])) ++end;
            // An empty paragraph, as between two breaks, still yields one empty line.
            if (p == end) {
                lines.emplace_back();
                ended(true);
            }
            // The paragraph [p, end) in lines, each the longest start that
            // fits, and at least one character so that every line takes
            // something.
            while (p < end) {
                // One character is taken even when it alone is wider than the box, so the loop
                // always advances.
                std::size_t fits = p + 1;
                if (width_of(p, end) <= max_width) {
                    fits = end;
                } else {
                    std::size_t over = end;
                    // Binary search keeping [p, fits) within the width and [p, over) past it; with
                    // p = 0 and end = 10 it tries 5 first, then 7 or 3.
                    while (over - fits > 1) {
                        const std::size_t middle = fits + (over - fits) / 2;
                        (width_of(p, middle) <= max_width ? fits : over) = middle;
                    }
                    std::size_t cut = fits;
                    // For "abc de" with fits at 4 ("abc "), cut steps to 3 and then 2, so the line
                    // becomes "ab".
                    while (cut > p + 1 && (is_blank(text[cut - 1]) || is_blank(text[cut]) ||
                                           text[cut - 1] == '-')) {
                        --cut;
                    }
                    // When no cut past the first character is allowed, the measured fit stands,
                    // blank or hyphen included.
                    if (cut > p + 1) fits = cut;
                }
                lines.push_back(text.substr(p, fits - p));
                ended(fits == end);
                p = fits;
            }
            if (end == n) break;
            p = end + 1;
            // \r\n counts as one break, not two.
            if (text[end] == '\r' && p < n && text[p] == '\n') ++p;
        }
        return lines;
    }
    std::size_t p = 0;
    while (p < n) {
        const std::size_t start = p;
        bool word_taken = false;
        for (;;) {
            if (p >= n) {
                lines.push_back(text.substr(start, p - start));
                ended(true);
                break;
            }
            const char c = text[p];
            if (is_blank(c)) {
                // The line, holding at least one word, is already past the width: a lone word
                // wider than the box, or blanks after the last word, put it there. It ends here,
                // and the blanks that follow are swallowed.
                if (word_taken && width_of(start, p) > max_width) {
                    lines.push_back(text.substr(start, p - start));
                    ended(false);
                    while (p < n && is_blank(text[p])) ++p;
                    break;
                }
                ++p;
                continue;
            }
            if (is_break(c)) {
                lines.push_back(text.substr(start, p - start));
                ended(true);
                ++p;
                if (c == '\r' && p < n && text[p] == '\n') ++p;
                break;
            }
            const std::size_t word_start = p;
            while (p < n && !is_blank(text[p]) && !is_break(text[p])) ++p;
            // A word that would carry the line past the width starts the next line, and this line
            // keeps the blanks before it. A line's first word is never moved, however wide it is.
            if (word_taken && width_of(start, p) > max_width) {
                p = word_start;
                lines.push_back(text.substr(start, word_start - start));
                ended(false);
                break;
            }
            word_taken = true;
        }
    }
    return lines;
}

}  // namespace tarvek::report
