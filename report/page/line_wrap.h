// Breaking a text into the lines of a box: the multi-line controls' wrapping,
// and the layouts' measure of how many lines a text takes. It lives with the
// placement rules because a line fits only where every output ends it inside
// the box (DrawnExtent).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "report/graphics.h"
#include "report/page/graphic_object.h"

namespace tarvek::report {

// Where WrapText may end a line.
enum class WrapAt : std::uint8_t {
    // At blanks, which the break swallows; a word wider than the box stands
    // alone on its line and runs past it.
    Blanks,
    // Between any two characters, blanks kept: for a code or a key, where a
    // blank is a character like any other. A line neither starts nor ends
    // with a blank, nor ends with a hyphen, where it can help it, so that
    // copying the text back keeps them (text extractors join a line that
    // ends in a hyphen to the next one without it).
    AnyCharacter,
};

// Breaks `text` into lines that, placed with `alignment` in a box
// `max_width` pixels wide, end inside it in every output (DrawnExtent),
// ending lines where `wrap_at` allows. `paragraph_ends`, when given,
// receives for each line whether a break or the end of the text ended it
// (rather than wrapping).
std::vector<std::string> WrapText(const std::string& text, int max_width, const report::Font& font,
                                  TextAlignment alignment = TextAlignment::Left,
                                  std::vector<bool>* paragraph_ends = nullptr,
                                  WrapAt wrap_at = WrapAt::Blanks);

// A width no text reaches: the lines end only at breaks.
inline constexpr int kNoWrapWidth = 1073741823;

}  // namespace tarvek::report
