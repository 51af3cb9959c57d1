// The one-dimensional barcode symbologies, as pure code: a text becomes a
// pattern of bars and spaces in four widths (narrow, wide, wide-and-a-half,
// double-wide) built from a module and a ratio. One row of a table per
// symbology says all that differs between them: its name, the characters it
// takes, the range its ratio is held in, where its code's caption goes and
// its encoder. How a pattern is drawn is the barcode control's affair.
#pragma once

#include <string>
#include <string_view>

namespace tarvek::report {

enum TRLBarcodeType {
    bcCode2OF5Interleaved,
    bcCode2OF5Industry,
    bcCode2OF5Matrix,
    bcCode39,
    bcCode39Extended,
    bcCode128A,
    bcCode128B,
    bcCode128C,
    bcCode93,
    bcCode93Extended,
    bcMSI,
    bcPostNet,
    bcCodaBar,
    bcEAN8,
    bcEAN13,
    bcUPC_A,
    bcUPC_E0,
    bcUPC_E1,
    bcUPC_Supp2,
    bcUPC_Supp5,
    bcEAN128A,
    bcEAN128B,
    bcEAN128C,
};

enum TRLBarcodeCheckSumMethod { cmNone, cmModule10 };

// Widths in pixels of the four element sizes.
struct TRLBarcodeWidths {
    int narrow = 1;
    int wide = 2;
    int wide_and_half = 3;
    int double_wide = 4;
};

// A symbol as elements, one character each, drawn left to right:
//   "0"-"3" space, "5"-"8" full bar, "A"-"D" short bar (lower two fifths),
//   each narrow, wide, wide-and-a-half or double-wide; anything else is a
//   narrow full bar.
struct TRLBarcodePattern {
    std::string elements;
    bool invalid = false;
    TRLBarcodeWidths widths;

    int ElementWidth(char element) const;
    int TotalWidth() const;
};

// What an encoder makes of a text: its elements, and whether the text could
// not be encoded as it is (the elements then stand for a corrected text).
struct TRLBarcodeElements {
    std::string elements;
    bool invalid = false;
};

// A symbology's row.
struct TRLBarcodeTypeInfo {
    const char* Name;  // the caption of boType
    bool DigitsOnly;   // other characters are read as "0" and make the code invalid
    // The range a control's Ratio is held in; 0 and 0: any ratio.
    double MinRatio, MaxRatio;
    // The code's caption takes a whole line under the bars, not half of one.
    bool CaptionTakesALine;
    // The elements of a text; `check_sum` asks for the symbology's own check
    // character, `modulo10` for an added modulo-10 digit where it has one.
    TRLBarcodeElements (*Encode)(const std::string& text, bool check_sum, bool modulo10);
};

const TRLBarcodeTypeInfo& BarcodeTypeInfo(TRLBarcodeType type);

// The text a symbology encodes: without blanks and control characters at
// either end.
std::string BarcodeText(std::string_view text);

// The pattern of `text` in `type` with narrow elements `module` pixels wide
// and wide ones `ratio` times as wide; `ratio` is first held in the
// symbology's range, and written back.
TRLBarcodePattern BuildBarcodePattern(TRLBarcodeType type, const std::string& text, int module,
                                      double& ratio, bool check_sum,
                                      TRLBarcodeCheckSumMethod method);

}  // namespace tarvek::report
