/*
 * Checks two rules for placing a one-line text object, the PDF writer's and the canvas's, against
 * hand-worked positions and clip rectangles. It also checks DrawnExtent, the width a box needs to
 * hold the text in every output. FixedMetrics gives fixed widths and a 15-pixel line, so each
 * expected number can be traced by hand. The parameterized suite builds one GraphicObject per
 * Case, runs both rules on "ABC" with the same metrics, and compares x, top, line height and clip.
 * The DrawnExtent test varies the point size because the PDF width scales with the font while the
 * measured width does not.
 */
#include "report/page/text_placement.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "report/text/text_metrics.h"
#include "tests/test_tools.h"

namespace tarvek::report {
namespace {

// Every glyph 10 pixels wide but "1" (7) and the blank (5); lines 15 high.
class FixedMetrics : public TextMetrics {
  public:
    // Sums the characters one by one, so "ABC" gives 30, "ABC " gives 35 and a lone blank 5; the
    // font plays no part.
    int text_width(const Font&, std::string_view text) override {
        int width = 0;
        for (const char c : text) width += c == '1' ? 7 : c == ' ' ? 5 : 10;
        return width;
    }
    int line_height(const Font&) override { return 15; }
    // Every glyph 600 thousandths of the em wide in the font file.
    const OutlineMetrics& outline(const std::string&, unsigned) override {
        // Built on the first call and shared after it; with every width at 600, "ABC" comes to
        // 1800 thousandths of the em, which DrawnExtent scales by the point size.
        static const OutlineMetrics metrics = [] {
            OutlineMetrics m;
            m.widths.fill(600);
            return m;
        }();
        return metrics;
    }
    std::string font_file(const std::string&, unsigned) override {
        // Throwing makes a rule that asks for a font file fail the test instead of reaching a real
        // font.
        throw std::logic_error("placing a text needs no font file");
    }
};

// Where a rule puts the text.
struct Place {
    // x and top are where the text starts, in pixels; clip is the rectangle the rule is expected
    // to cut drawing to.
    int x, top;
    Rect clip;
};

// One row of the suite: the object's alignment, layout, clip choice and bounds, with the placement
// expected from each rule.
struct Case {
    std::string label;
    TextAlignment alignment;
    TextLayout layout;
    bool clipped;
    Rect bounds;
    Place pdf, canvas;
};

class TextPlacement : public ::testing::TestWithParam<Case> {};

// "ABC" measures 30, with a blank 35; a blank halved is 2 and "1" is 7 wide.
// The origin lies 4 right of and 3 below the bounds' corner.
TEST_P(TextPlacement, EachRulePlacesByItsOwnMeasure) {
    const Case& c = GetParam();
    GraphicObject text;
    text.kind = ObjectKind::Text;
    text.bounds = c.bounds;
    // Putting the origin off the bounds' corner separates the rules that start at the origin from
    // those that start at the bounds: left top gives the PDF a top of 200 but the canvas 203.
    text.origin = {c.bounds.left + 4, c.bounds.top + 3};
    text.alignment = c.alignment;
    text.layout = c.layout;
    // tfNeverBreak is set in every row; only the unclipped rows add tfNoClip, and there the PDF
    // clip shrinks back to the bounds while the canvas clip stays the same.
    text.text_flags = c.clipped ? tfNeverBreak : tfNoClip | tfNeverBreak;
    FixedMetrics metrics;
    const struct {
        const char* rule;
        TextPlace place;
        Place expected;
    } results[] = {
        {"pdf", pdf_text_place(text, "ABC", Font{}, metrics), c.pdf},
        {"canvas", canvas_text_place(text, "ABC", Font{}, metrics), c.canvas},
    };
    for (const auto& [rule, place, expected] : results) {
        EXPECT_EQ(place.x, expected.x) << rule;
        EXPECT_EQ(place.top, expected.top) << rule;
        EXPECT_EQ(place.line_height, 15) << rule;
        EXPECT_EQ(place.clip, expected.clip) << rule;
    }
}

using enum TextAlignment;
// Left, top, right, bottom, as the clips show: 200 by 40. Right: PDF 300 - 30 - 7 = 263, canvas
// 300 - 35 + 2 = 267. Centre: PDF 100 + (200 - 30) / 2 = 185, canvas 100 + (200 - 35) / 2 + 2 =
// 184, both at top 200 + (40 - 15) / 2 = 212, with the PDF clip widened by 3, half of 7, on each
// side.
constexpr Rect kBox{100, 200, 300, 240};
// Narrower than the text, and odd: halves round towards zero.
constexpr Rect kNarrow{0, 0, 11, 9};
// 7 and 9 are cast past the named values; the "unknown codes" row expects both rules to give what
// left top gives.
const auto kUnknownAlignment = static_cast<TextAlignment>(7);
const auto kUnknownLayout = static_cast<TextLayout>(9);

// The PDF writer keeps the width of "1" beside the text and starts a top
// line at the bounds' top; the canvas starts half a blank on, at the
// origin's y, and clips to the bounds.
INSTANTIATE_TEST_SUITE_P(Rules, TextPlacement,
                         ::testing::Values(Case{"left top",
                                                Left,
                                                TextLayout::Top,
                                                true,
                                                kBox,
                                                {104, 200, {100, 200, 307, 240}},
                                                {106, 203, kBox}},
                                           Case{"left unclipped",
                                                Left,
                                                TextLayout::Top,
                                                false,
                                                kBox,
                                                {104, 200, kBox},
                                                {106, 203, kBox}},
                                           Case{"right",
                                                Right,
                                                TextLayout::Top,
                                                true,
                                                kBox,
                                                {263, 200, {93, 200, 300, 240}},
                                                {267, 203, kBox}},
                                           Case{"right unclipped",
                                                Right,
                                                TextLayout::Top,
                                                false,
                                                kBox,
                                                {263, 200, kBox},
                                                {267, 203, kBox}},
                                           Case{"centre centre",
                                                Center,
                                                TextLayout::Center,
                                                true,
                                                kBox,
                                                {185, 212, {97, 200, 303, 240}},
                                                {184, 212, kBox}},
                                           Case{"justified bottom",
                                                Justify,
                                                TextLayout::Bottom,
                                                true,
                                                kBox,
                                                {104, 225, {97, 200, 303, 240}},
                                                {106, 225, kBox}},
                                           Case{"unknown codes",
                                                kUnknownAlignment,
                                                kUnknownLayout,
                                                true,
                                                kBox,
                                                {104, 200, {100, 200, 307, 240}},
                                                {106, 203, kBox}},
                                           Case{"narrow centre",
                                                Center,
                                                TextLayout::Center,
                                                false,
                                                kNarrow,
                                                {-9, -3, kNarrow},
                                                {-10, -3, kNarrow}}),
                         test::LabelName());

// "ABC" measures 30 and half a blank is 2; the PDF draws its 1800
// thousandths of the em at the point size (24 pixels at 10 points, 48 at 20,
// 33.6 at 14).
TEST(DrawnExtent, TheNarrowestBoxEveryOutputEndsTheTextIn) {
    const struct {
        const char* label;
        TextAlignment alignment;
        int points;
        int extent;
    } cases[] = {
        {"left: the canvas starts half a blank in", TextAlignment::Left, 10, 32},
        {"left: the PDF is wider at 20 points", TextAlignment::Left, 20, 48},
        {"left: a part of a pixel counts whole", TextAlignment::Left, 14, 34},
        {"justified as left", TextAlignment::Justify, 20, 48},
        {"centre: the measured width when the PDF is narrower", TextAlignment::Center, 10, 30},
        {"centre: twice the PDF's width less the measured one", TextAlignment::Center, 20, 66},
        {"right: its end does not move with the box", TextAlignment::Right, 20, 30},
    };
    FixedMetrics metrics;
    for (const auto& c : cases) {
        Font font;
        font.set_size(c.points);
        // At 20 points the PDF draws 48 against the measured 30, so left and justified need 48,
        // centre 2 * 48 - 30 = 66, and right only 30; at 14 points the 33.6 rounds up to 34.
        EXPECT_EQ(DrawnExtent(font, c.alignment, metrics)("ABC"), c.extent) << c.label;
    }
}

}  // namespace
}  // namespace tarvek::report
