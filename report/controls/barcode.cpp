/*
 * Turns a text into a barcode picture and, for the data variant, obtains that text from the
 * current dataset record. Each setter that can change the natural size calls ContentChanged, which
 * re-sizes the control through CalcSize unless the layout is loading. CalcSize and RenderBitmap
 * both build the pattern through BuildPattern, so the measured width and the painted bars agree.
 * At print time, CanPrint refreshes the caption from MakeText. InternalPrint then renders that
 * caption into an RGB raster the size of the inner area, turns it for vertical orientations and
 * draws it on the surface. The data control's MakeText reads one field or evaluates a small "+"
 * formula left to right.
 */
#include "report/controls/barcode.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "base/errors.h"
#include "base/string_helpers.h"
#include "report/services.h"
#include "report/symbols/barcode_raster.h"
#include "report/text/engine_texts.h"
#include "report/text/text_metrics.h"

namespace tarvek::report {

namespace {

// One operand of a formula, or the running result. text always holds the printable form, and
// number is meaningful only while is_number is set.
struct FormulaValue {
    std::string text;
    bool is_number = false;
    double number = 0;
};

std::string number_text(double value) {
    // Independent of the C locale, which a user interface may have changed.
    char buffer[64];
    // Whole values below 1e15 in magnitude print with no decimals, so 12.0 gives "12". Other
    // values print with 15 significant digits, so 0.1 + 0.2 gives "0.3" rather than a long binary
    // tail.
    const bool whole = std::abs(value) < 1e15 && value == std::floor(value);
    const auto end =
        whole
            ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 0).ptr
            : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15)
                  .ptr;
    return std::string(buffer, end);
}

// Only these field types take part in arithmetic inside a formula; every other type joins as text.
bool numeric_field(const Field& f) {
    return f.type() == FieldType::Integer || f.type() == FieldType::Decimal ||
           f.type() == FieldType::Float;
}

}  // namespace

// --- barcode ---------------------------------------------------------------

TRLCustomBarcode::TRLCustomBarcode(std::string name) : TRLCustomControl(std::move(name)) {
    // With auto-size on by default, the width follows the pattern as soon as a caption is set.
    auto_size_ = true;
    bounds_ = {0, 0, 200, 34};
}

void TRLCustomBarcode::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    ContentChanged();
}

void TRLCustomBarcode::SetBarcodeType(TRLBarcodeType type) {
    type_ = type;
    ContentChanged();
}

void TRLCustomBarcode::SetModule(int module) {
    // An out-of-range module is dropped without calling ContentChanged, so the size stays as it
    // was.
    if (module < 1 || module > 49) return;
    module_ = module;
    ContentChanged();
}

void TRLCustomBarcode::SetRatio(double ratio) {
    // NaN, infinities, zero and negative ratios are dropped the same way.
    if (!std::isfinite(ratio) || ratio <= 0) return;
    ratio_ = ratio;
    ContentChanged();
}

void TRLCustomBarcode::SetOrientation(TRLBarcodeOrientation orientation) {
    orientation_ = orientation;
    ContentChanged();
}

void TRLCustomBarcode::SetCheckSum(bool check_sum) {
    check_sum_ = check_sum;
    ContentChanged();
}

void TRLCustomBarcode::SetCheckSumMethod(TRLBarcodeCheckSumMethod method) {
    check_sum_method_ = method;
    ContentChanged();
}

void TRLCustomBarcode::SetMargins(const TRLMargins& margins) {
    margins_ = margins;
    ContentChanged();
}

TRLBarcodePattern TRLCustomBarcode::BuildPattern(const std::string& text) {
    return BuildBarcodePattern(type_, text, module_, ratio_, check_sum_, check_sum_method_);
}

Picture TRLCustomBarcode::RenderBitmap(const std::string& text, int width, int height) {
    // A zero or negative size yields an empty Picture rather than a zero-sized raster.
    if (width <= 0 || height <= 0) return {};
    const Color background = GetColor();
    BarcodeRaster canvas(width, height, background);
    Rect bars{0, 0, width, height};

    TextMetrics& metrics = engine_services().metrics();
    const report::Font& font = GetFont();
    // Room for the captions is taken from the bars' rectangle. The type name takes a full line at
    // the top. The code caption takes a full line or half a line at the bottom: with a line height
    // of 14 and a symbology whose caption does not take a line, bars.bottom moves up by only 7,
    // and the caption then covers the lowest 7 rows of the bars.
    if (show_text_ != boNone) {
        const int blank_height = metrics.line_height(font);
        if (show_text_ == boType || show_text_ == boBoth) bars.top += blank_height;
        if (show_text_ == boCode || show_text_ == boBoth)
            bars.bottom -=
                BarcodeTypeInfo(type_).CaptionTakesALine ? blank_height : blank_height / 2;
    }

    const TRLBarcodePattern pattern = BuildPattern(text);
    const int pattern_width = pattern.TotalWidth();
    // The bars keep their pattern width and are shifted by the alignment. With width 200 and
    // pattern width 150, centring gives a shift of 25. A pattern wider than the bitmap gets a
    // negative shift, and paint clips it to the bitmap.
    bars.right = bars.left + pattern_width;
    int shift = 0;
    if (alignment_ == taRightJustify) shift = width - pattern_width;
    if (alignment_ == taCenter) shift = (width - pattern_width) / 2;
    bars = bars.moved(shift, 0);

    // An invalid pattern is still drawn under icCrossOut and icDrawAnyway. Nothing is drawn when
    // BarcodeText of the text is empty, whatever the pattern.
    const bool draw_bars =
        (!pattern.invalid || invalid_code_ != icEmptyRect) && !BarcodeText(text).empty();
    if (draw_bars) {
        // Bars span the bars' height, short ones only its lower part: the
        // rows are of two kinds, each painted once and copied.
        const int short_top = bars.bottom - ((bars.bottom - bars.top) * 2) / 5;
        const std::size_t row_bytes = static_cast<std::size_t>(width) * 3;
        // Both row templates start as a copy of the first canvas row, which still holds only the
        // background. Each row is width × 3 bytes of RGB.
        std::vector<std::uint8_t> upper(
            canvas.rgb.begin(), canvas.rgb.begin() + static_cast<std::ptrdiff_t>(row_bytes));
        std::vector<std::uint8_t> lower = upper;
        const Color ink = resolve_color(bar_color_);
        const auto paint = [&](std::vector<std::uint8_t>& row, int from, int to) {
            // Clamping to the bitmap's columns keeps bars shifted past either edge from writing
            // outside the row.
            for (int px = std::max(from, 0); px < std::min(to, width); ++px) {
                std::uint8_t* p = &row[static_cast<std::size_t>(px) * 3];
                p[0] = red_of(ink);
                p[1] = green_of(ink);
                p[2] = blue_of(ink);
            }
        };
        int x = bars.left;
        for (char element : pattern.elements) {
            const int w = pattern.ElementWidth(element);
            // Digits 0 to 3 are spaces and letters A to D are short bars. Any other element
            // character is a full-height bar, painted into both templates.
            const bool space = element >= '0' && element <= '3';
            const bool short_bar = element >= 'A' && element <= 'D';
            // A space leaves the background as it is.
            if (!space) {
                paint(lower, x, x + w);
                if (!short_bar) paint(upper, x, x + w);
            }
            x += w;
        }
        // Rows are clamped to the bitmap, because caption space can push bars.top or bars.bottom
        // past its edges.
        for (int y = std::max(bars.top, 0); y < std::min(bars.bottom, height); ++y) {
            const std::vector<std::uint8_t>& row = y < short_top ? upper : lower;
            std::memcpy(&canvas.rgb[static_cast<std::size_t>(y) * row_bytes], row.data(),
                        row_bytes);
        }
        // The cross-out consists of two 4-pixel diagonals, inset a few pixels from the bars'
        // corners.
        if (pattern.invalid && invalid_code_ == icCrossOut) {
            const Color red = 0x0000FF;
            canvas.line({bars.left + 4, bars.top + 4}, {bars.right - 5, bars.bottom - 5}, 4, red);
            canvas.line({bars.right - 5, bars.top + 4}, {bars.left + 4, bars.bottom - 5}, 4, red);
        }
    }

    if (show_text_ != boNone) {
        const int h = metrics.line_height(font);
        // Each caption is centred on the bars rather than on the bitmap. Its box is filled with
        // the background first, so bars under it do not show through the glyphs.
        const auto caption = [&](const std::string& s, int top) {
            const int w = metrics.text_width(font, s);
            const int x = (bars.left + bars.right - w) / 2;
            canvas.fill({x, top, x + w, top + h}, background);
            metrics.draw_text(font, s, x, top, font.color, canvas.rgb, width, height);
        };
        if (show_text_ == boType || show_text_ == boBoth) caption(BarcodeTypeInfo(type_).Name, 0);
        // The code caption prints the text as given, at the bitmap's last line.
        if (show_text_ == boCode || show_text_ == boBoth) caption(text, height - h);
    }
    return Picture::from_rgb(width, height, std::move(canvas.rgb));
}

void TRLCustomBarcode::CalcSize(int& width, int& height) {
    // When auto-size is off, the base keeps the current size.
    if (!auto_size_) {
        TRLCustomControl::CalcSize(width, height);
        return;
    }
    // The natural length is the pattern width plus 1, plus the left and right margins, plus
    // Borders.Width + 1 for each drawn left or right border. For example, a 120-pixel pattern with
    // zero margins and 1-pixel borders on both sides gives 125. The sum is kept in long long and
    // capped at INT_MAX.
    long long w = static_cast<long long>(BuildPattern(caption_).TotalWidth()) + 1;
    w += mm_to_pixels(margins_.LeftMargin) + mm_to_pixels(margins_.RightMargin);
    if (borders_.Width() > 0) {
        if (borders_.IsDrawn(0)) w += borders_.Width() + 1;
        if (borders_.IsDrawn(2)) w += borders_.Width() + 1;
    }
    const int natural = static_cast<int>(std::min<long long>(w, std::numeric_limits<int>::max()));
    // Left to right, the natural length sets the width. The vertical orientations put it into the
    // height and keep the other dimension.
    if (orientation_ == boLeftToRight) {
        width = natural;
        height = Height();
    } else {
        width = Width();
        height = natural;
    }
}

bool TRLCustomBarcode::CanPrint() {
    // BeforePrint may veto printing, but it cannot change the text. MakeText runs only when the
    // control will print, and SetCaption then re-sizes the control to the new text.
    bool print_it = visible_;
    if (print_it && BeforePrint) BeforePrint(*this, print_it);
    if (print_it) SetCaption(MakeText());
    return print_it;
}

void TRLCustomBarcode::InternalPrint(GraphicSurface& surface) {
    // Background and borders are drawn first, so the bitmap lands on top of them.
    TRLCustomControl::InternalPrint(surface);
    Rect r = PrintClientRect();
    r.left += mm_to_pixels(margins_.LeftMargin);
    r.top += mm_to_pixels(margins_.TopMargin);
    r.right -= mm_to_pixels(margins_.RightMargin);
    r.bottom -= mm_to_pixels(margins_.BottomMargin);
    // For vertical orientations the bitmap is rendered lying down, with its length along the
    // area's height, and then turned. That is why a and b swap.
    const bool vertical = orientation_ != boLeftToRight;
    const int a = vertical ? r.height() : r.width();
    const int b = vertical ? r.width() : r.height();
    if (a <= 0 || b <= 0) return;

    Picture bitmap = RenderBitmap(caption_, a, b);
    if (vertical) {
        // The raster is only a wrapper for turning: its white fill is overwritten at once by the
        // picture's pixels.
        BarcodeRaster flat(bitmap.width(), bitmap.height(), clWhite);
        flat.rgb = bitmap.rgb();
        // The flag selects the direction of the turn: set for bottom-to-top, clear for
        // top-to-bottom.
        BarcodeRaster turned = flat.turned(orientation_ == boBottomToTop);
        bitmap = Picture::from_rgb(turned.width, turned.height, std::move(turned.rgb));
    }

    int x = r.left;
    if (alignment_ == taRightJustify) x = r.right - bitmap.width();
    if (alignment_ == taCenter) x = (r.left + r.right - bitmap.width()) / 2;
    int y = r.top;
    if (layout_ == tlCenter) y = (r.top + r.bottom - bitmap.height()) / 2;
    if (layout_ == tlBottom) y = r.bottom - bitmap.height();
    surface.draw_picture(x, y, bitmap, false);
}

// --- data barcode ----------------------------------------------------------

void TRLCustomDBBarcode::SetDataSource(TDataSource* source) {
    data_source_ = source;
    ContentChanged();
}

void TRLCustomDBBarcode::SetDataField(std::string field) {
    data_field_ = std::move(field);
    // Field and formula exclude each other, but only a non-empty value clears the other one.
    // Writing an empty string leaves the other setting alone.
    if (!data_field_.empty()) data_formula_.clear();
    ContentChanged();
}

void TRLCustomDBBarcode::SetDataFormula(std::string formula) {
    data_formula_ = std::move(formula);
    if (!data_formula_.empty()) data_field_.clear();
    ContentChanged();
}

std::string TRLCustomDBBarcode::MakeText() {
    // Outside report preparation, and without a source, a dataset or an active dataset, the text
    // is empty.
    if (!ReportPreparing() || !data_source_ || !data_source_->DataSet) return {};
    Dataset& dataset = *data_source_->DataSet;
    if (!dataset.active()) return {};
    // Plain data texts print nothing for an unknown field; a barcode that
    // silently encodes nothing would pass for a valid document.
    if (!data_field_.empty() && !dataset.find_field(data_field_)) {
        throw DatabaseError(EngineTexts::current().not_found + ": " + Name() + ".DataField \"" +
                            data_field_ + "\"");
    }
    if (dataset.eof()) return {};
    // A field is formatted without a display mask. The field wins over the formula, although the
    // setters never leave both non-empty.
    if (!data_field_.empty()) return field_text(*this, data_source_, data_field_, {});
    if (!data_formula_.empty()) return EvaluateFormula(dataset);
    return {};
}

std::string TRLCustomDBBarcode::EvaluateFormula(Dataset& dataset) const {
    const std::string& f = data_formula_;
    // The callers throw what fail returns. The message names the control and quotes the whole
    // formula. A field name that is not found raises DatabaseError instead, as MakeText does.
    const auto fail = [&](const std::string& why) -> Error {
        return Error(Name() + ".DataFormula \"" + f + "\": " + why);
    };
    // p is the parse position, shared by every lambda below. Blanks are spaces and tabs only.
    std::size_t p = 0;
    const auto skip_blanks = [&] {
        while (p < f.size() && (f[p] == ' ' || f[p] == '\t')) ++p;
    };
    const auto term = [&]() -> FormulaValue {
        skip_blanks();
        if (p >= f.size()) throw fail("a value is missing");
        const char c = f[p];
        // A quoted text runs to the next quote of the same kind, with no escapes. So 'a"b' yields
        // a"b, and "it's" yields it's.
        if (c == '\'' || c == '"') {
            const std::size_t close = f.find(c, p + 1);
            if (close == std::string::npos) throw fail("a text is not closed");
            FormulaValue v{f.substr(p + 1, close - p - 1)};
            p = close + 1;
            return v;
        }
        // A run of digits and dots is parsed with from_chars, which is independent of the locale.
        // "1.2.3" fails, because parsing stops before the second dot.
        if (is_ascii_digit(c) || c == '.') {
            const std::size_t start = p;
            while (p < f.size() && (is_ascii_digit(f[p]) || f[p] == '.')) ++p;
            FormulaValue v{f.substr(start, p - start), true};
            const auto [end, error] =
                std::from_chars(v.text.data(), v.text.data() + v.text.size(), v.number);
            if (error != std::errc() || end != v.text.data() + v.text.size()) {
                throw fail("\"" + v.text + "\" is not a number");
            }
            return v;
        }
        const std::size_t start = p;
        // A name may hold letters, digits, underscores and dots. A character that starts none of
        // the three kinds of term is reported as unexpected.
        while (p < f.size() &&
               (std::isalnum(static_cast<unsigned char>(f[p])) || f[p] == '_' || f[p] == '.'))
            ++p;
        if (p == start) throw fail(std::string("unexpected \"") + c + "\"");
        const std::string name = f.substr(start, p - start);
        const Field* field = dataset.find_field(name);
        if (!field)
            throw DatabaseError(EngineTexts::current().not_found + ": " + Name() +
                                ".DataFormula \"" + name + "\"");
        FormulaValue v{field->display_text()};
        // Every field contributes its display text. Only a numeric field that is not null also
        // counts as a number, so a null numeric field joins as text.
        if (numeric_field(*field) && !field->is_null()) {
            v.is_number = true;
            v.number = field->as_float();
        }
        return v;
    };

    // Terms combine from left to right. 1 + 2 + 'A' gives 3, then "3A". 'A' + 1 + 2 gives "A1",
    // then "A12", because the result stays text once it has become text. A sum is re-rendered by
    // number_text, so 1.50 + 2 gives "3.5". A single numeric term keeps its own spelling, so
    // "1.50" alone stays "1.50".
    FormulaValue value = term();
    for (;;) {
        skip_blanks();
        if (p >= f.size()) break;
        // Any character other than "+" between terms is an error, so "A - B" fails at the "-".
        if (f[p] != '+') throw fail(std::string("unexpected \"") + f[p] + "\"");
        ++p;
        const FormulaValue next = term();
        if (value.is_number && next.is_number) {
            value.number += next.number;
            value.text = number_text(value.number);
        } else {
            value.text += next.text;
            value.is_number = false;
        }
    }
    return value.text;
}

}  // namespace tarvek::report
