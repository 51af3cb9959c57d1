// Barcode controls: patterns, sizes, bitmaps, the data binding, and symbols
// read back by an independent barcode reader.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/errors.h"
#include "data/memory_table.h"
#include "report/controls/barcode.h"
#include "report/report.h"
#include "report/text/text_metrics.h"

namespace tarvek::report {
namespace {

// A valid bank-slip code: its fifth digit is the general check digit.
const std::string kBoletoCode = "23799965600000350001234092400000000100123450";

// The general check digit of a 44-digit bank-slip code: modulo 11 over the
// other 43 digits, weights 2 to 9 from the right; 0, 10 and 11 give 1.
char boleto_check_digit(const std::string& code) {
    // Drops the fifth character, the check digit being tested, and keeps the other 43 digits in
    // order.
    const std::string digits = code.substr(0, 4) + code.substr(5);
    int sum = 0, weight = 2;
    // Walks from the rightmost digit with weights 2, 3, …, 9, then starts again at 2.
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        sum += (*it - '0') * weight;
        weight = weight == 9 ? 2 : weight + 1;
    }
    // sum % 11 lies in 0..10, so dv lies in 1..11. A remainder of 0 gives 11 and a remainder of 1
    // gives 10, and both become '1'. A remainder of 3 gives dv 8, so the digit is '8'.
    const int dv = 11 - sum % 11;
    return dv == 0 || dv >= 10 ? '1' : static_cast<char>('0' + dv);
}

// A pixel's three channels. Equality compares every member, so a colour matches only when all
// three agree exactly.
struct Rgb {
    int r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};
// The colours the checks below look for. Red is the colour the crossed-out invalid code is
// expected to draw in.
const Rgb kWhite{255, 255, 255};
const Rgb kBlack{0, 0, 0};
const Rgb kRed{255, 0, 0};

// Picture data is row-major, three bytes per pixel, top row first. For x = 2, y = 1 in a
// 30-pixel-wide picture, the offset is (30 + 2) × 3 = 96. The caller must keep x and y inside the
// picture.
Rgb pixel(const Picture& p, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * p.width() + x) * 3;
    return {p.rgb()[at], p.rgb()[at + 1], p.rgb()[at + 2]};
}

// Counts only exact matches, so anti-aliased caption pixels in shades of grey are not counted as
// black.
int count_pixels(const Picture& p, const Rgb& colour) {
    int n = 0;
    for (int y = 0; y < p.height(); ++y) {
        for (int x = 0; x < p.width(); ++x) n += pixel(p, x, y) == colour;
    }
    return n;
}

// The bars of one row: the colour of each column.
std::string row_of(const Picture& p, int y) {
    std::string row;
    // Only exactly black pixels become '#'. Bars in any other colour, and the background, read as
    // '.'.
    for (int x = 0; x < p.width(); ++x) row += pixel(p, x, y) == kBlack ? '#' : '.';
    return row;
}

// The first column with a pixel that is not white in rows [top, bottom).
int first_ink_column(const Picture& p, int top, int bottom) {
    // Scans column by column, so the first hit is the leftmost column. Any colour other than pure
    // white counts as ink, including grey caption edges. Returns -1 when the rows hold no ink.
    for (int x = 0; x < p.width(); ++x) {
        for (int y = top; y < bottom; ++y) {
            if (pixel(p, x, y) != kWhite) return x;
        }
    }
    return -1;
}

// The pattern a freshly made control builds for `text`.
TRLBarcodePattern pattern_of(TRLBarcodeType type, const std::string& text, bool check = false) {
    // A fresh control keeps the defaults checked in the defaults test, module 1 and ratio 2.0. The
    // pattern therefore depends only on the type, the text and the check-sum flag.
    TRLDBBarcode b("b");
    b.SetBarcodeType(type);
    b.SetCheckSum(check);
    return b.BuildPattern(text);
}

// A report over an in-memory table of bank-slip codes, with one detail band
// holding a barcode set up as the boleto layouts set theirs.
struct BoletoDoc {
    // The members are built in declaration order, so the table exists before the source that
    // points at it is built. The table is also destroyed after the source.
    TRLReport report{"Relatorio"};
    MemoryTable table{"qryBoleto"};
    TDataSource source{"dtsBoleto", &table};
    TRLBand* band = nullptr;
    TRLDBBarcode* barcode = nullptr;
    // Filled by the message handler that the constructor installs. Tests read it to see why
    // Prepare failed.
    std::vector<std::string> messages;

    // By default the field is a 44-character text, the length of a bank-slip code.
    explicit BoletoDoc(FieldDef field = {
                           .name = "CODBARRAS", .type = FieldType::Text, .size = 44}) {
        table.declare_field(std::move(field));
        report.DataSource = &source;
        report.ShowProgress = false;
        report.SetTitle("Teste");
        // The handler captures this object. The destructor clears it, so later reports cannot call
        // into a destroyed doc.
        engine_services().message_handler = [this](const std::string& text, report::MessageKind) {
            messages.push_back(text);
        };
        // Reports run under Brazilian Portuguese formats. The destructor goes back to the
        // environment's settings, so the next test does not inherit them.
        FormatSettings::set_current(
            FormatSettings::for_locale("pt_BR.UTF-8", "pt_BR.UTF-8", "pt_BR.UTF-8"));
        band = &report.Add(std::make_unique<TRLBand>("RLBand2"));
        band->SetHeight(100);
        barcode = &band->Add(std::make_unique<TRLDBBarcode>("RLDBBarcode1"));
        // Bounds are left, top, width and height. With AutoSize on, the width of 90 is replaced by
        // the width the bound code needs, 414 for a bank-slip code.
        barcode->SetBounds(16, 20, 90, 47);
        barcode->SetDataSource(&source);
        barcode->SetDataField("CODBARRAS");
        // Ratio 3 makes wide elements 3 pixels at module 1. The size tests rely on this width.
        barcode->SetRatio(3.0);
    }
    ~BoletoDoc() {
        engine_services().message_handler = nullptr;
        FormatSettings::set_current(FormatSettings::from_environment());
    }
    // Appends every code before opening the table. The barcode reads its text only from an open
    // dataset.
    void rows(const std::vector<std::string>& codes) {
        for (const std::string& c : codes) table.append({c});
        table.open();
    }
    // Returns copies of the image objects on the given page and skips fills, borders and text.
    std::vector<GraphicObject> images(int page) {
        std::vector<GraphicObject> found;
        for (const GraphicObject& o : report.Pages()->page(page)->objects()) {
            if (o.kind == ObjectKind::Image) found.push_back(o);
        }
        return found;
    }
};

// --- patterns ----------------------------------------------------------------

TEST(BarcodePattern, ElementWidthsFollowModuleAndRatio) {
    // narrow is Module and wide is Module × Ratio rounded. In these rows, wide_and_half is 1.5 ×
    // wide with the fraction dropped (9 gives 13, 3 gives 4), and double_wide is 2 × wide.
    const struct {
        TRLBarcodeType type;
        int module;
        double ratio;
        TRLBarcodeWidths widths;
    } cases[] = {
        {bcCode2OF5Interleaved, 1, 3.0, {1, 3, 4, 6}},
        {bcCode2OF5Interleaved, 3, 3.0, {3, 9, 13, 18}},
        {bcCode2OF5Interleaved, 1, 2.0, {1, 2, 3, 4}},
        // wide = Module × Ratio rounded with halves to even.
        {bcCode128B, 1, 2.5, {1, 2, 3, 4}},
        {bcCode128B, 3, 2.5, {3, 8, 12, 16}},
        {bcCode128B, 5, 2.5, {5, 12, 18, 24}},
        {bcCode128B, 2, 1.5, {2, 3, 4, 6}},
    };
    for (const auto& c : cases) {
        TRLDBBarcode b("b");
        b.SetBarcodeType(c.type);
        b.SetModule(c.module);
        b.SetRatio(c.ratio);
        // The text does not affect the widths; "12" only gives BuildPattern something to encode.
        const TRLBarcodeWidths w = b.BuildPattern("12").widths;
        EXPECT_EQ(w.narrow, c.widths.narrow) << c.module << " " << c.ratio;
        EXPECT_EQ(w.wide, c.widths.wide) << c.module << " " << c.ratio;
        EXPECT_EQ(w.wide_and_half, c.widths.wide_and_half) << c.module << " " << c.ratio;
        EXPECT_EQ(w.double_wide, c.widths.double_wide) << c.module << " " << c.ratio;
    }
}

// Each symbology clamps the ratio to its own range, for example 2.0 to 3.0 for interleaved 2 of 5
// and 2.25 to 3.0 for matrix 2 of 5. Code 128, Code 93, MSI, PostNet and EAN-128 keep any value
// set.
TEST(BarcodePattern, RatioIsCorrectedPerSymbologyAndWrittenBack) {
    const struct {
        TRLBarcodeType type;
        double set, kept;
    } cases[] = {
        {bcCode2OF5Interleaved, 1.5, 2.0},
        {bcCode2OF5Interleaved, 3.5, 3.0},
        {bcCode2OF5Interleaved, 2.5, 2.5},
        {bcCode2OF5Matrix, 2.0, 2.25},
        {bcCode2OF5Matrix, 3.2, 3.0},
        {bcCode39, 1.0, 2.0},
        {bcCodaBar, 4.0, 3.0},
        {bcEAN13, 1.5, 2.0},
        {bcUPC_Supp5, 3.5, 3.0},
        {bcCode128B, 1.5, 1.5},
        {bcCode93, 4.0, 4.0},
        {bcMSI, 1.2, 1.2},
        {bcPostNet, 5.0, 5.0},
        {bcEAN128C, 1.5, 1.5},
    };
    for (const auto& c : cases) {
        TRLDBBarcode b("b");  // auto-sized: setting builds a pattern at once
        b.SetBarcodeType(c.type);
        b.SetRatio(c.set);
        EXPECT_DOUBLE_EQ(b.Ratio(), c.kept) << BarcodeTypeInfo(c.type).Name << " " << c.set;
    }
    // With AutoSize off only building a pattern corrects it.
    TRLDBBarcode fixed("fixed");
    fixed.SetAutoSize(false);
    fixed.SetRatio(1.5);
    EXPECT_DOUBLE_EQ(fixed.Ratio(), 1.5);
    fixed.BuildPattern("1234");
    EXPECT_DOUBLE_EQ(fixed.Ratio(), 2.0);
}

// The defaults a control starts with. The other pattern and bitmap tests depend on them, for
// example the 1.0 margins that become 4 pixels on each side.
TEST(BarcodePattern, PropertyDefaultsAndIgnoredValues) {
    TRLDBBarcode b("b");
    EXPECT_EQ(b.BarcodeType(), bcCode2OF5Interleaved);
    EXPECT_EQ(b.Module(), 1);
    EXPECT_DOUBLE_EQ(b.Ratio(), 2.0);
    EXPECT_EQ(b.BarColor(), clBlack);
    EXPECT_EQ(b.ShowText(), boNone);
    EXPECT_EQ(b.Orientation(), boLeftToRight);
    EXPECT_FALSE(b.CheckSum());
    EXPECT_EQ(b.CheckSumMethod(), cmModule10);
    EXPECT_EQ(b.InvalidCode(), icEmptyRect);
    EXPECT_DOUBLE_EQ(b.Margins().LeftMargin, 1.0);
    EXPECT_DOUBLE_EQ(b.Margins().RightMargin, 1.0);
    EXPECT_DOUBLE_EQ(b.Margins().TopMargin, 0.0);
    EXPECT_DOUBLE_EQ(b.Margins().BottomMargin, 0.0);
    EXPECT_TRUE(b.AutoSize());
    EXPECT_EQ(b.Height(), 34);
    EXPECT_TRUE(b.GrowsWidth());

    // 0, 50 and -3 are rejected and leave the module at 1, while 49 is accepted.
    for (int ignored : {0, 50, -3}) {
        b.SetModule(ignored);
        EXPECT_EQ(b.Module(), 1) << ignored;
    }
    b.SetModule(49);
    EXPECT_EQ(b.Module(), 49);

    // DataField and DataFormula exclude each other: setting one empties the other. Only an empty
    // formula leaves the field in place.
    b.SetDataField("CODBARRAS");
    b.SetDataFormula("'1' + CODBARRAS");
    EXPECT_EQ(b.DataField(), "");
    b.SetDataField("CODBARRAS");
    EXPECT_EQ(b.DataFormula(), "");
    b.SetDataFormula("");  // an empty formula leaves the field alone
    EXPECT_EQ(b.DataField(), "CODBARRAS");
}

// From the digit codes below, 5 is a narrow bar, 6 a wide bar, 0 a narrow space and 1 a wide
// space. "5050" is the start and "605" the stop. Each digit pair interleaves the first digit on
// the bars with the second on the spaces.
TEST(BarcodeInterleaved, ExactPatterns) {
    // 1 = 10001 on the bars, 2 = 01001 on the spaces.
    const std::string pair12 = "6051505061";
    const struct {
        std::string text;
        std::string pattern;
    } cases[] = {
        {"", "5050605"},
        {"12", "5050" + pair12 + "605"},
        {"123", "5050" + pair12 + "605"},  // an odd last digit is dropped
        {" 12\t", "5050" + pair12 + "605"},
        // 0 = 00110, 9 = 01010
        {"09",
         "5050"
         "5051606150"
         "605"},
    };
    for (const auto& c : cases) {
        // Every case is expected to be valid: blanks and tabs around the digits are trimmed before
        // encoding, and an odd last digit is dropped without marking the code invalid.
        const TRLBarcodePattern p = pattern_of(bcCode2OF5Interleaved, c.text);
        EXPECT_EQ(p.elements, c.pattern) << '"' << c.text << '"';
        EXPECT_FALSE(p.invalid) << '"' << c.text << '"';
    }
    // 43 digits: 21 pairs and the last digit lost.
    const TRLBarcodePattern odd = pattern_of(bcCode2OF5Interleaved, kBoletoCode.substr(0, 43));
    // 4 start elements, 21 pairs of 10 elements each and 3 stop elements make 217 elements.
    EXPECT_EQ(odd.elements.size(), 4 + 21 * 10 + 3);
    // The 43rd digit has no partner, so the pattern equals the one for the first 42 digits.
    EXPECT_EQ(odd.elements, pattern_of(bcCode2OF5Interleaved, kBoletoCode.substr(0, 42)).elements);
}

// A letter is encoded as a 0, so the bars still print, but the pattern is flagged invalid so that
// the InvalidCode setting can act on it.
TEST(BarcodeInterleaved, NonDigitsReadAsZeroAndMakeTheCodeInvalid) {
    std::string with_letter = kBoletoCode;
    with_letter[10] = 'X';
    std::string as_zero = kBoletoCode;
    as_zero[10] = '0';
    const TRLBarcodePattern p = pattern_of(bcCode2OF5Interleaved, with_letter);
    EXPECT_TRUE(p.invalid);
    EXPECT_EQ(p.elements, pattern_of(bcCode2OF5Interleaved, as_zero).elements);
}

TEST(BarcodePattern, SpecifiedStructuresOfOtherSymbologies) {
    const struct {
        TRLBarcodeType type;
        std::string text;
        std::string pattern;
    } cases[] = {
        // 1 = 10001: wide bars "60", narrow "50".
        {bcCode2OF5Industry, "1",
         "606050"
         "6050505060"
         "605060"},
        // Bar, space, bar, space, bar of 10001, then a narrow space.
        {bcCode2OF5Matrix, "1",
         "705050"
         "60506"
         "0"
         "70505"},
        // 1 = 0001, check digit 8 = 1000 (1 doubled is 2, 10 - 2).
        {bcMSI, "1",
         "60"
         "51515160"
         "60515151"
         "515"},
        // 1 = short short short full full, each with a wide space.
        {bcPostNet, "1",
         "51"
         "A1A1A15151"
         "5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pattern_of(c.type, c.text).elements, c.pattern) << BarcodeTypeInfo(c.type).Name;
    }
}

// In Code 39, '*' and lowercase 'b' are not encodable. They are skipped, so "A*b1" gives the bars
// of "A1" and is flagged invalid.
TEST(BarcodePattern, InvalidCharactersAreSkipped) {
    const TRLBarcodePattern code39 = pattern_of(bcCode39, "A*b1");
    EXPECT_TRUE(code39.invalid);
    EXPECT_EQ(code39.elements, pattern_of(bcCode39, "A1").elements);
    EXPECT_FALSE(pattern_of(bcCode39, "A1").invalid);

    EXPECT_TRUE(pattern_of(bcCode128A, "ab").invalid);  // set A has no lower case
    EXPECT_FALSE(pattern_of(bcCode128B, "ab").invalid);
    EXPECT_TRUE(pattern_of(bcCodaBar, "12A3").invalid);  // A is a start character

    // EAN texts longer than the symbol give no pattern at all.
    const TRLBarcodePattern long_ean8 = pattern_of(bcEAN8, "123456789");
    EXPECT_TRUE(long_ean8.invalid);
    EXPECT_EQ(long_ean8.elements, "");
    EXPECT_FALSE(pattern_of(bcEAN8, "1234567").invalid);
    EXPECT_TRUE(pattern_of(bcEAN13, "12345678901234").invalid);
    EXPECT_FALSE(pattern_of(bcEAN13, "1234567890128").invalid);
    // 13 digits pass as a complete EAN-13. With CheckSum on, the control adds a digit of its own,
    // so at most 12 input digits fit.
    EXPECT_TRUE(pattern_of(bcEAN13, "1234567890128", true).invalid);  // 12 + check at most
}

// --- size ------------------------------------------------------------------------

TEST(BarcodeSize, BoletoCodeSizesTheControlAroundItsLeft) {
    // 44 digits make 22 pairs. Each digit has 2 wide and 3 narrow elements, 2 × 3 + 3 = 9 pixels,
    // so a pair takes 18. With the 4-pixel start and the 5-pixel stop (3 + 1 + 1), the total is
    // 405.
    TRLDBBarcode b("b");
    b.SetBounds(16, 975, 90, 47);
    b.SetRatio(3.0);
    const TRLBarcodePattern p = b.BuildPattern(kBoletoCode);
    EXPECT_EQ(p.widths.narrow, 1);
    EXPECT_EQ(p.widths.wide, 3);
    EXPECT_EQ(p.TotalWidth(), 4 + 22 * 18 + 5);

    b.SetCaption(kBoletoCode);
    // 405 pattern pixels, plus 1, plus two margins of 4 pixels, give 414. The left edge stays at
    // 16, so the control grows to the right.
    EXPECT_EQ(b.Width(), 414);
    EXPECT_EQ(b.Left(), 16);
    EXPECT_EQ(b.Height(), 47);

    b.SetCaption("");
    EXPECT_EQ(b.Width(), 18);  // start and stop, 1, and the two margins

    // Drawn left and right borders add Borders.Width + 1 each.
    b.SetCaption(kBoletoCode);
    b.Borders().SetWidth(2);
    b.Borders().SetDrawLeft(true);
    b.Borders().SetDrawRight(true);
    // A border of width 2 drawn on the left and on the right adds 3 pixels on each side. The top
    // border does not change the height, because only the size along the pattern is automatic.
    EXPECT_EQ(b.Width(), 414 + 3 + 3);
    b.Borders().SetDrawTop(true);
    EXPECT_EQ(b.Height(), 47);

    // Vertical orientations measure the pattern along the height.
    b.Borders().SetSides(sdNone);
    // In a vertical orientation the 414 pixels go to the height, and the width keeps its earlier
    // value.
    b.SetOrientation(boBottomToTop);
    EXPECT_EQ(b.Height(), 414);
    EXPECT_EQ(b.Width(), 414);  // the width it had

    // With AutoSize off, the bounds set by hand stay as they are, whatever the code needs.
    TRLDBBarcode fixed("fixed");
    fixed.SetAutoSize(false);
    fixed.SetBounds(5, 5, 90, 47);
    fixed.SetCaption(kBoletoCode);
    EXPECT_EQ(fixed.Width(), 90);
}

// --- bitmap ----------------------------------------------------------------------

TEST(BarcodeBitmap, BarsFollowThePatternAndNeverStretch) {
    // A white background makes every non-bar pixel white, so row_of shows only the bars. At module
    // 1 and ratio 2, narrow elements take one column and wide elements two.
    TRLDBBarcode b("b");
    b.SetColor(clWhite);
    const Picture p = b.RenderBitmap("12", 30, 10);
    ASSERT_EQ(p.width(), 30);
    ASSERT_EQ(p.height(), 10);
    // 5050 6051505061 605 at widths 1 and 2: 17 columns, then background.
    const std::string bars = "#.#.##.#..#.#.##..##.#";
    const std::string expected = bars + std::string(30 - bars.size(), '.');
    EXPECT_EQ(row_of(p, 0), expected);
    EXPECT_EQ(row_of(p, 9), expected);

    // Alignment moves the bars, whose width stays the same, inside the 30-pixel bitmap. Centring
    // splits the 8 spare columns as 4 and 4.
    b.SetAlignment(taRightJustify);
    EXPECT_EQ(row_of(b.RenderBitmap("12", 30, 10), 5), std::string(30 - bars.size(), '.') + bars);
    b.SetAlignment(taCenter);
    EXPECT_EQ(row_of(b.RenderBitmap("12", 30, 10), 5),
              std::string(4, '.') + bars + std::string(4, '.'));

    // Bars in their own colour over the control's colour.
    b.SetAlignment(taLeftJustify);
    // Colours are 0x00BBGGRR, so 0xFF0000 gives the RGB pixel (0, 0, 255) and 0x00FFFF gives (255,
    // 255, 0).
    b.SetBarColor(0xFF0000);  // blue
    b.SetColor(0x00FFFF);     // yellow
    const Picture coloured = b.RenderBitmap("12", 30, 10);
    EXPECT_EQ(pixel(coloured, 0, 0), (Rgb{0, 0, 255}));
    EXPECT_EQ(pixel(coloured, 1, 0), (Rgb{255, 255, 0}));
    EXPECT_EQ(pixel(coloured, 29, 9), (Rgb{255, 255, 0}));
}

// PostNet "1" starts with a full bar (column 0) and a wide space (columns 1 and 2), so column 3
// holds the first short bar.
TEST(BarcodeBitmap, ShortBarsTakeTheLowerTwoFifths) {
    TRLDBBarcode b("b");
    b.SetColor(clWhite);
    b.SetBarcodeType(bcPostNet);
    // "1": frame bar, wide space, then short bars at columns 3, 6 and 9.
    const Picture p = b.RenderBitmap("1", 40, 20);
    for (int y = 0; y < 20; ++y) {
        EXPECT_EQ(pixel(p, 0, y), kBlack) << y;                         // full bar
        // Short bars fill only the bottom two fifths: 20 × 2 / 5 = 8 rows, rows 12 to 19.
        EXPECT_EQ(pixel(p, 3, y), y >= 20 - 8 ? kBlack : kWhite) << y;  // 20 × 2 / 5 = 8
    }
}

// A letter inside the bank-slip code makes it invalid. Each InvalidCode option then decides
// whether bars and a red cross are drawn.
TEST(BarcodeBitmap, InvalidCodesFollowInvalidCode) {
    std::string with_letter = kBoletoCode;
    with_letter[20] = 'K';
    const struct {
        TRLBarcodeInvalidCode option;
        bool bars, cross;
    } cases[] = {
        {icEmptyRect, false, false},
        {icCrossOut, true, true},
        {icDrawAnyway, true, false},
    };
    for (const auto& c : cases) {
        TRLDBBarcode b("b");
        b.SetColor(clWhite);
        b.SetRatio(3.0);
        b.SetInvalidCode(c.option);
        const Picture p = b.RenderBitmap(with_letter, 406, 47);
        // icEmptyRect leaves the area without black, icCrossOut draws the bars with red diagonals,
        // and icDrawAnyway draws the bars alone.
        EXPECT_EQ(count_pixels(p, kBlack) > 0, c.bars) << c.option;
        EXPECT_EQ(count_pixels(p, kRed) > 0, c.cross) << c.option;
        if (c.cross) {
            // Both diagonals: near the corners of the bar area (406 × 47).
            EXPECT_EQ(pixel(p, 5, 5), kRed);
            EXPECT_EQ(pixel(p, 400, 5), kRed);
            EXPECT_EQ(pixel(p, 5, 41), kRed);
            EXPECT_EQ(pixel(p, 400, 41), kRed);
            EXPECT_NE(pixel(p, 200, 5), kRed);
        }
        if (c.bars && !c.cross) {
            // The letter drew as a 0.
            std::string as_zero = kBoletoCode;
            as_zero[20] = '0';
            // Under icDrawAnyway the letter is drawn as 0, so a bar row matches the same code with
            // a real 0 in that place.
            EXPECT_EQ(row_of(p, 20), row_of(b.RenderBitmap(as_zero, 406, 47), 20));
        }
    }
    // A valid code draws whatever the option.
    TRLDBBarcode valid("valid");
    EXPECT_GT(count_pixels(valid.RenderBitmap(kBoletoCode, 406, 47), kBlack), 0);
}

// Empty and all-blank texts draw no bars at all, not even start and stop, even with icDrawAnyway.
TEST(BarcodeBitmap, BlankTextDrawsNoBarsButItsCaption) {
    TRLDBBarcode b("b");
    b.SetColor(clWhite);
    b.SetInvalidCode(icDrawAnyway);
    for (const std::string text : {"", "   "}) {
        EXPECT_EQ(count_pixels(b.RenderBitmap(text, 60, 40), kBlack), 0) << '"' << text << '"';
    }
    // The type caption still names the symbology when there is no code, and it lands in the upper
    // half.
    b.SetShowText(boType);
    const Picture p = b.RenderBitmap("", 200, 40);
    EXPECT_NE(first_ink_column(p, 0, 20), -1);  // the symbology's name
}

TEST(BarcodeBitmap, CaptionsTakeTheirLinesFromTheBarArea) {
    Font font;
    font.height = -11;
    // lh is the line height of an 11-pixel em in the default font name. Captions in the control's
    // font take their room in multiples of it.
    const int lh = TextMetrics::instance().line_height(font);
    const int height = 60;
    // The type caption takes a full line above the bars. The code caption takes half a line below
    // them for interleaved 2 of 5 and a full line for PostNet.
    const struct {
        TRLBarcodeTextOption option;
        TRLBarcodeType type;
        int bar_top, bar_bottom;
    } cases[] = {
        {boNone, bcCode2OF5Interleaved, 0, height},
        {boType, bcCode2OF5Interleaved, lh, height},
        {boCode, bcCode2OF5Interleaved, 0, height - lh / 2},
        {boBoth, bcCode2OF5Interleaved, lh, height - lh / 2},
        {boCode, bcPostNet, 0, height - lh},
    };
    for (const auto& c : cases) {
        TRLDBBarcode b("b");
        b.SetColor(clWhite);
        b.SetFont(font);
        b.SetBarcodeType(c.type);
        b.SetShowText(c.option);
        const Picture p = b.RenderBitmap("1234", 300, height);
        // Column 0 is the first full bar; the captions are centred on the
        // bars, so they leave it alone.
        int top = -1, bottom = -1;
        // The first and last black rows in column 0 give the bar area's top and its bottom,
        // exclusive.
        for (int y = 0; y < height; ++y) {
            if (pixel(p, 0, y) == kBlack) {
                if (top < 0) top = y;
                bottom = y + 1;
            }
        }
        EXPECT_EQ(top, c.bar_top) << c.option;
        EXPECT_EQ(bottom, c.bar_bottom) << c.option;
        const bool type_caption = c.option == boType || c.option == boBoth;
        const bool code_caption = c.option == boCode || c.option == boBoth;
        // Outside the bar area only a caption can leave ink.
        const auto ink_in = [&](int from, int to) {
            for (int y = from; y < to; ++y) {
                for (int x = 0; x < p.width(); ++x) {
                    if (pixel(p, x, y) != kWhite) return true;
                }
            }
            return false;
        };
        EXPECT_EQ(ink_in(0, c.bar_top), type_caption) << c.option;
        EXPECT_EQ(ink_in(c.bar_bottom, height), code_caption) << c.option;
    }
}

// Trailing blanks are trimmed before encoding, so the bars match, but the code caption keeps them.
TEST(BarcodeBitmap, TrailingBlanksAreEncodedTrimmedButCaptionedAsTheyAre) {
    TRLDBBarcode b("b");
    b.SetColor(clWhite);
    b.SetShowText(boCode);
    b.SetAlignment(taCenter);  // room on both sides: no caption is cut off
    const Picture plain = b.RenderBitmap("123456", 200, 50);
    const Picture padded = b.RenderBitmap("123456    ", 200, 50);
    EXPECT_EQ(row_of(padded, 5), row_of(plain, 5));  // same bars
    // Measured with the same service and font the caption uses, so the expected shift holds
    // whatever font is installed.
    const int lh = TextMetrics::instance().line_height(b.GetFont());
    const int blanks = TextMetrics::instance().text_width(b.GetFont(), "    ");
    // Below the bars, which end half a line above the bottom.
    const int plain_ink = first_ink_column(plain, 50 - lh / 2, 50);
    const int padded_ink = first_ink_column(padded, 50 - lh / 2, 50);
    ASSERT_GT(plain_ink, 0);
    // The untrimmed caption is wider, so its centred text starts further left.
    EXPECT_NEAR(plain_ink - padded_ink, blanks / 2.0, 1);
}

// Zero margins and fixed 40 × 120 bounds let a 120 × 40 horizontal rendering map pixel for pixel
// onto the turned image.
TEST(BarcodeBitmap, OrientationTurnsTheFinishedImage) {
    TRLDBBarcode b("b");
    b.SetColor(clWhite);
    b.SetAutoSize(false);
    b.SetBounds(0, 0, 40, 120);
    b.SetMargins({0, 0, 0, 0});
    b.SetCaption("12");
    const Picture flat = b.RenderBitmap("12", 120, 40);

    const struct {
        TRLBarcodeOrientation orientation;
        bool start_at_bottom;
    } cases[] = {{boBottomToTop, true}, {boTopToBottom, false}};
    for (const auto& c : cases) {
        b.SetOrientation(c.orientation);
        GraphicSurface surface;
        // Without borders and with a transparent control, the printout is a single image in the
        // control's bounds.
        b.InternalPrint(surface);
        ASSERT_EQ(surface.objects().size(), 1u);
        const GraphicObject& image = surface.objects()[0];
        EXPECT_EQ(image.bounds, (Rect{0, 0, 40, 120}));
        const Picture turned = Picture::from_tagged_data(image.picture.tagged_data());
        ASSERT_EQ(turned.width(), 40);
        ASSERT_EQ(turned.height(), 120);
        // Bottom-to-top maps flat (x, y) to turned (y, 119 - x). Top-to-bottom maps it to (39 - y,
        // x).
        for (int x = 0; x < 120; ++x) {
            for (int y = 0; y < 40; ++y) {
                const Rgb want = pixel(flat, x, y);
                const Rgb got =
                    c.start_at_bottom ? pixel(turned, y, 119 - x) : pixel(turned, 39 - y, x);
                ASSERT_EQ(got, want) << c.orientation << " at " << x << "," << y;
            }
        }
    }
}

// Margins are left, top, right and bottom, in units of 4 pixels: 1.0 becomes 4 and 0.5 becomes 2.
// The image sits inside both the borders and the margins.
TEST(BarcodeBitmap, InternalPrintPlacesOneImageInsideMarginsAndBorders) {
    TRLDBBarcode b("b");
    b.SetColor(clWhite);
    b.SetTransparent(false);
    b.SetAutoSize(false);
    b.SetBounds(10, 20, 100, 40);
    b.Borders().SetSides(sdAll);
    b.Borders().SetWidth(2);
    b.SetMargins({1.0, 0.5, 1.0, 0.5});  // 4 and 2 pixels
    b.SetCaption("12");
    GraphicSurface surface;
    b.InternalPrint(surface);
    // Background, four borders, then the picture.
    ASSERT_EQ(surface.objects().size(), 6u);
    EXPECT_EQ(surface.objects()[0].kind, ObjectKind::FillRect);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(surface.objects()[i].kind, ObjectKind::Rectangle);
    const GraphicObject& image = surface.objects()[5];
    EXPECT_EQ(image.kind, ObjectKind::Image);
    EXPECT_FALSE(image.parity);
    // Rects are left, top, right and bottom. Each side moves in by the border of 2 plus its
    // margin: 10 + 2 + 4 = 16 and 110 - 2 - 4 = 104.
    EXPECT_EQ(image.bounds, (Rect{10 + 2 + 4, 20 + 2 + 2, 110 - 2 - 4, 60 - 2 - 2}));

    // Margins that leave no area: only the common part.
    b.SetMargins({15.0, 0, 15.0, 0});
    GraphicSurface empty;
    b.InternalPrint(empty);
    EXPECT_EQ(empty.objects().size(), 5u);
}

// --- in a report -------------------------------------------------------------------

TEST(BarcodeReport, BoletoBarcodeOfEachRecord) {
    BoletoDoc doc;
    const std::string second = "74893977300000250001124200005407100212345102";
    doc.rows({kBoletoCode, second});
    std::vector<Rect> printed;
    doc.barcode->AfterPrint = [&](TRLCustomControl& c) { printed.push_back(c.BoundsRect()); };
    ASSERT_TRUE(doc.report.Prepare()) << (doc.messages.empty() ? "" : doc.messages[0]);

    ASSERT_EQ(printed.size(), 2u);
    for (const Rect& r : printed) EXPECT_EQ(r, (Rect{16, 20, 16 + 414, 20 + 47}));

    const std::vector<GraphicObject> images = doc.images(0);
    ASSERT_EQ(images.size(), 2u);
    const int band_left = doc.band->Left();
    std::vector<std::string> rows;
    for (const GraphicObject& image : images) {
        // The image starts after the 4-pixel left margin. It is 406 wide: the 405 pattern pixels
        // plus one spare column.
        EXPECT_EQ(image.bounds.left, band_left + 16 + 4);
        EXPECT_EQ(image.bounds.width(), 406);
        EXPECT_EQ(image.bounds.height(), 47);
        const Picture p = Picture::from_tagged_data(image.picture.tagged_data());
        ASSERT_EQ(p.width(), 406);
        ASSERT_EQ(p.height(), 47);
        // The extra column after the pattern stays white in every row, and the stop's last narrow
        // bar ends in column 404.
        for (int y = 0; y < 47; ++y) ASSERT_EQ(pixel(p, 405, y), kWhite) << y;
        EXPECT_EQ(pixel(p, 404, 0), kBlack);  // the stop's last bar
        rows.push_back(row_of(p, 10));
    }
    EXPECT_NE(rows[0], rows[1]);  // each record its own code
    // The same bars as the code rendered on its own.
    doc.barcode->SetCaption(second);
    EXPECT_EQ(rows[1], row_of(doc.barcode->RenderBitmap(second, 406, 47), 10));
}

// An empty code in a record, and a summary band printed after the data ends, both size to the 18
// pixels of an empty code and draw no black.
TEST(BarcodeReport, EmptyCodeAndSummaryBandDrawNoBars) {
    BoletoDoc doc;
    auto& summary = doc.report.Add(std::make_unique<TRLBand>("RLBand3"));
    summary.BandType = btSummary;
    summary.SetHeight(60);
    auto& after_end = summary.Add(std::make_unique<TRLDBBarcode>("RLDBBarcode2"));
    after_end.SetDataSource(&doc.source);
    after_end.SetDataField("CODBARRAS");
    after_end.SetRatio(3.0);
    after_end.SetInvalidCode(icDrawAnyway);
    std::vector<int> widths;
    doc.barcode->AfterPrint = [&](TRLCustomControl& c) { widths.push_back(c.Width()); };
    after_end.AfterPrint = [&](TRLCustomControl& c) { widths.push_back(c.Width()); };
    doc.rows({""});
    ASSERT_TRUE(doc.report.Prepare());

    EXPECT_EQ(widths, (std::vector<int>{18, 18}));
    const std::vector<GraphicObject> images = doc.images(0);
    ASSERT_EQ(images.size(), 2u);
    for (const GraphicObject& image : images) {
        EXPECT_EQ(count_pixels(Picture::from_tagged_data(image.picture.tagged_data()), kBlack), 0);
    }
}

// A CHAR(12) field arrives padded with blanks. The caption keeps the blanks, while the bars encode
// only the six digits.
TEST(BarcodeReport, FixedLengthFieldIsCaptionedWithItsBlanks) {
    BoletoDoc doc({.name = "CODBARRAS", .type = FieldType::Text, .size = 12, .fixed_char = true});
    doc.barcode->SetShowText(boCode);
    std::vector<std::string> captions;
    int width = 0;
    doc.barcode->AfterPrint = [&](TRLCustomControl& c) {
        captions.push_back(static_cast<TRLDBBarcode&>(c).Caption());
        width = c.Width();
    };
    doc.rows({"123456      "});  // as the database hands a CHAR(12) over
    ASSERT_TRUE(doc.report.Prepare());
    ASSERT_EQ(captions.size(), 1u);
    EXPECT_EQ(captions[0], "123456      ");
    // Encoded trimmed: 3 pairs, not an invalid code with blanks read as 0.
    const Picture p = doc.images(0).at(0).picture;
    EXPECT_GT(count_pixels(p, kBlack), 0);
    // Six digits make 3 pairs: 4 + 3 × 18 + 5 pattern pixels, plus 1, plus the two 4-pixel
    // margins, give 72.
    EXPECT_EQ(width, 4 + 3 * 18 + 5 + 1 + 8);
}

TEST(BarcodeReport, MissingDataFieldStopsPreparing) {
    const struct {
        const char* locale;
        std::string prefix;
    } cases[] = {
        {"pt_BR.UTF-8", "N\xE3o encontrado"},
        {"en_US.UTF-8", "Not found"},
    };
    // The locale is changed after the doc is built, so the message language follows it. The doc's
    // destructor restores the environment's settings afterwards.
    for (const auto& c : cases) {
        BoletoDoc doc;
        FormatSettings::set_current(FormatSettings::for_locale(c.locale, c.locale, c.locale));
        // The field name does not exist in the table, so Prepare fails with one database error
        // naming the control and the field.
        doc.barcode->SetDataField("CODBARRA");
        doc.rows({kBoletoCode});
        EXPECT_FALSE(doc.report.Prepare());
        ASSERT_EQ(doc.messages.size(), 1u);
        EXPECT_NE(doc.messages[0].find("EDatabaseError(" + c.prefix +
                                       ": RLDBBarcode1.DataField \"CODBARRA\")"),
                  std::string::npos)
            << doc.messages[0];
    }
}

TEST(BarcodeReport, TextComesOnlyFromAnOpenDatasetWhilePreparing) {
    BoletoDoc doc;
    doc.rows({kBoletoCode});
    // MakeText reads the field only while a report is being prepared. Outside that, it returns an
    // empty text even with the table open.
    EXPECT_EQ(doc.barcode->MakeText(), "");  // not preparing

    std::vector<std::string> texts;
    doc.barcode->BeforePrint = [&](TRLCustomControl& c, bool&) {
        texts.push_back(static_cast<TRLDBBarcode&>(c).MakeText());
    };
    ASSERT_TRUE(doc.report.Prepare());
    EXPECT_EQ(texts, std::vector<std::string>{kBoletoCode});

    // BeforePrint can suppress the barcode.
    doc.barcode->BeforePrint = [](TRLCustomControl&, bool& print_it) { print_it = false; };
    ASSERT_TRUE(doc.report.Prepare());
    EXPECT_TRUE(doc.images(0).empty());

    // A closed dataset gives an empty text, even for an unknown field.
    doc.barcode->BeforePrint = nullptr;
    doc.barcode->SetDataField("NADA");
    doc.table.close();
    ASSERT_TRUE(doc.report.Prepare());
    EXPECT_TRUE(doc.messages.empty());
}

// BANCO comes from the doc's constructor and NOSSO is declared next, so the row holds an integer
// and a text.
TEST(BarcodeReport, FormulaJoinsFieldsAndTexts) {
    BoletoDoc doc({.name = "BANCO", .type = FieldType::Integer});
    doc.table.declare_field({.name = "NOSSO", .type = FieldType::Text, .size = 10});
    doc.table.append({std::int64_t{237}, std::string("12345")});
    doc.table.open();
    std::vector<std::string> captions;
    doc.barcode->AfterPrint = [&](TRLCustomControl& c) {
        captions.push_back(static_cast<TRLDBBarcode&>(c).Caption());
    };
    // '+' joins texts when a text is involved and adds numbers otherwise, so 237 + 3 gives 240.
    // The lowercase "nosso" still finds NOSSO.
    const struct {
        std::string formula;
        std::string text;
    } cases[] = {
        {"BANCO + '9' + nosso", "237912345"},
        {"BANCO + 3", "240"},
        {"\"00\"+BANCO", "00237"},
    };
    for (const auto& c : cases) {
        captions.clear();
        doc.barcode->SetDataFormula(c.formula);
        EXPECT_EQ(doc.barcode->DataField(), "");
        ASSERT_TRUE(doc.report.Prepare()) << c.formula;
        EXPECT_EQ(captions, std::vector<std::string>{c.text}) << c.formula;
    }
    // An unknown name in the formula stops preparing, and the message names the formula's
    // unresolved field.
    doc.barcode->SetDataFormula("BANCO + OUTRO");
    EXPECT_FALSE(doc.report.Prepare());
    ASSERT_FALSE(doc.messages.empty());
    EXPECT_NE(doc.messages.back().find("RLDBBarcode1.DataFormula \"OUTRO\""), std::string::npos)
        << doc.messages.back();
}

// --- read back by an independent reader --------------------------------------------

bool have_zbarimg() {
    // Asks the shell whether zbarimg is on the PATH. An exit status of 0 means it was found.
    return std::system("command -v zbarimg >/dev/null 2>&1") == 0;
}

// Writes `p` enlarged `scale` times by pixel replication, inside a white
// quiet zone of `quiet` pixels, as a binary PPM file.
void write_ppm(const std::string& path, const Picture& p, int scale, int quiet) {
    // The picture is scaled and surrounded by a quiet border of `quiet` pixels on all four sides.
    const int w = p.width() * scale + 2 * quiet;
    const int h = p.height() * scale + 2 * quiet;
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << w << " " << h << "\n255\n";
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Integer division truncates toward zero, so a column just left of the quiet edge
            // would map to source column 0. The explicit x >= quiet and y >= quiet tests keep
            // those pixels white.
            const int sx = (x - quiet) / scale, sy = (y - quiet) / scale;
            const bool inside = x >= quiet && y >= quiet && sx < p.width() && sy < p.height();
            const Rgb c = inside ? pixel(p, sx, sy) : kWhite;
            // P6 expects raw R, G and B bytes for each pixel, in the same order as Picture's data.
            out.put(static_cast<char>(c.r)).put(static_cast<char>(c.g)).put(static_cast<char>(c.b));
        }
    }
}

// What the reader finds in the file with only the symbologies named in
// `enable` (separated by blanks) switched on; empty when it finds nothing.
std::string zbar_read(const std::string& path, const std::string& enable) {
    // -Sdisable switches every symbology off, and each named one is switched back on, so a reader
    // cannot succeed by guessing another symbology. --raw prints just the data.
    std::string command = "zbarimg --nodbus --raw -q -Sdisable";
    std::istringstream names(enable);
    for (std::string name; names >> name;) command += " -S" + name + ".enable";
    // The path is quoted for the shell. The temp names built below contain no quote.
    command += " '" + path + "' 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    // An empty result stands for both "could not run" and "found nothing".
    if (!pipe) return {};
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// The process id in the name keeps concurrent test runs from overwriting each other's files.
std::string temp_file(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            ("tarvek-barcode-" + std::to_string(::getpid()) + "-" + name + ".ppm"))
        .string();
}

TEST(BarcodeDecode, BoletoCodeReadsBack) {
    if (!have_zbarimg()) GTEST_SKIP() << "zbarimg is not installed";
    // Confirms that the fixture really is a consistent bank-slip code before asking the reader to
    // decode it.
    ASSERT_EQ(boleto_check_digit(kBoletoCode), kBoletoCode[4]);

    const struct {
        const char* name;
        int module;
        int scale;
    } cases[] = {
        {"module3", 3, 1}, {"module1x3", 1, 3},  // 96 dpi replicated to about 300 dpi
    };
    for (const auto& c : cases) {
        TRLDBBarcode b("b");
        b.SetColor(clWhite);
        b.SetModule(c.module);
        b.SetRatio(3.0);
        // The bitmap is one column wider than the pattern, as in the report, so the stop bar is
        // not cut off.
        const int width = b.BuildPattern(kBoletoCode).TotalWidth() + 1;
        const Picture p = b.RenderBitmap(kBoletoCode, width, c.module == 1 ? 47 : 150);
        const std::string path = temp_file(c.name);
        write_ppm(path, p, c.scale, 40);
        // Module 3 at scale 1 and module 1 replicated 3 times both produce bars three pixels per
        // module. The reader must return the full 44 digits.
        EXPECT_EQ(zbar_read(path, "i25"), kBoletoCode) << c.name;
        std::filesystem::remove(path);
    }

    // The reader agrees that a damaged code is no longer this one.
    TRLDBBarcode b("b");
    b.SetColor(clWhite);
    b.SetModule(3);
    b.SetRatio(3.0);
    std::string other = kBoletoCode;
    // One digit is changed (9 wraps to 0) without recomputing the general check digit. The reader
    // must return the altered digits, which shows the bars carry the new code.
    other[30] = other[30] == '9' ? '0' : static_cast<char>(other[30] + 1);
    const std::string path = temp_file("other");
    write_ppm(path, b.RenderBitmap(other, 1300, 150), 1, 40);
    EXPECT_EQ(zbar_read(path, "i25"), other);
    std::filesystem::remove(path);
}

TEST(BarcodeDecode, OtherSymbologiesReadBack) {
    if (!have_zbarimg()) GTEST_SKIP() << "zbarimg is not installed";
    // Every character of each set at least once where the reader allows.
    const struct {
        TRLBarcodeType type;
        bool check_sum;
        std::string text;
        const char* symbology;
        std::string read;
    } cases[] = {
        {bcCode39, false, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%", "code39",
         "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%"},
        {bcCode39, true, "CODE39", "code39", "CODE39W"},  // check character W
        {bcCode39Extended, false, "a!:@~", "code39", "+A/A/Z%V%S"},
        {bcCode93, false, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%", "code93",
         "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%"},
        {bcCode93Extended, false, "Code 93 {a}", "code93", "Code 93 {a}"},
        {bcCode128B, false, " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ",
         "code128", " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        {bcCode128B, false, "[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~", "code128",
         "[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~"},
        {bcCode128A, false, "CODE 128A\t", "code128", "CODE 128A\t"},
        {bcCode128C, false,
         "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243"
         "4445464748495051525354555657585960616263646566676869707172737475767778798081828384858687"
         "888990919293949596979899",
         "code128",
         "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243"
         "4445464748495051525354555657585960616263646566676869707172737475767778798081828384858687"
         "888990919293949596979899"},
        {bcCode128C, false, "12345", "code128", "12345"},
        {bcEAN128C, false, "0112345678901231", "code128", "0112345678901231"},
        {bcEAN128B, true, "10ABC123", "code128", "10ABC1233"},
        {bcCodaBar, false, "0123456789-$:/.+", "codabar", "A0123456789-$:/.+B"},
        {bcEAN13, true, "789100031550", "ean13", "7891000315507"},
        {bcEAN13, false, "4006381333931", "ean13", "4006381333931"},
        {bcEAN8, true, "9638507", "ean8", "96385074"},
        {bcUPC_A, true, "03600029145", "ean13 upca", "036000291452"},
        {bcUPC_E0, true, "425261", "upce", "04252614"},
        {bcUPC_Supp2, false, "53", "ean2", "53"},
        {bcUPC_Supp5, false, "52495", "ean5", "52495"},
    };
    // Gives each case its own file name, so a file left over from a failed case cannot be read by
    // the next one.
    int index = 0;
    for (const auto& c : cases) {
        TRLDBBarcode b("b");
        b.SetColor(clWhite);
        b.SetBarcodeType(c.type);
        b.SetModule(2);
        b.SetCheckSum(c.check_sum);
        const TRLBarcodePattern pattern = b.BuildPattern(c.text);
        // Stops before rendering if the text is not fully encodable, so a read mismatch cannot
        // come from skipped characters.
        ASSERT_FALSE(pattern.invalid) << c.text;
        const std::string path = temp_file("sym" + std::to_string(index++));
        // Module 2, scaled twice, inside a 60-pixel quiet zone. The width is the pattern plus one
        // column, as in the report.
        write_ppm(path, b.RenderBitmap(c.text, pattern.TotalWidth() + 1, 80), 2, 60);
        EXPECT_EQ(zbar_read(path, c.symbology), c.read)
            << BarcodeTypeInfo(c.type).Name << " " << c.text;
        std::filesystem::remove(path);
    }
}

}  // namespace
}  // namespace tarvek::report
