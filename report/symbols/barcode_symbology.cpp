/*
 * Turns a barcode's text into a string of element letters, one per bar or space, plus the pixel
 * widths those letters stand for. BuildBarcodePattern looks up the symbology's row in
 * kSymbologies, clamps the ratio, replaces non-digits in digit-only text and calls the row's
 * encoder. Each encoder builds its elements directly, from narrow/wide letters, from module widths
 * or from module bits. Encoders add start, stop and check characters and set invalid for input
 * they cannot encode. TRLBarcodePattern then maps each letter to a width class for drawing.
 */
#include "report/symbols/barcode_symbology.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "base/string_helpers.h"

namespace tarvek::report {

namespace {

// Wide elements of each digit in the two-of-five symbologies, 1 = wide.
const char* const kTwoOfFive[10] = {"00110", "10001", "01001", "11000", "00101",
                                    "10100", "01100", "00011", "10010", "01010"};

bool is_blank_or_control(char c) {
    // Bytes are compared unsigned, so the space and every control byte count as blank, while bytes
    // above 127 do not.
    return static_cast<unsigned char>(c) <= ' ';
}

std::string trimmed(std::string_view text) {
    // Both ends are trimmed; an all-blank text gives an empty string.
    std::size_t from = 0, to = text.size();
    while (from < to && is_blank_or_control(text[from])) ++from;
    while (to > from && is_blank_or_control(text[to - 1])) --to;
    return std::string(text.substr(from, to - from));
}

int digit(char c) {
    // No check is made: the result is simply the byte's offset from '0'.
    return c - '0';
}

// Weights 3 and 1 alternating from the rightmost digit, which weighs 3.
char modulo10_digit(std::string_view digits) {
    // For "12": 2 weighs 3 and 1 weighs 1, giving sum 7 and check digit (10 - 7) % 10 = 3; a sum
    // that is a multiple of 10 gives 0.
    int sum = 0;
    int weight = 3;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        // Non-digits are skipped and do not advance the alternating weight.
        if (!is_ascii_digit(*it)) continue;
        sum += digit(*it) * weight;
        weight = weight == 3 ? 1 : 3;
    }
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

// A module count 1-4 as an element of the same kind.
char element_of_modules(int modules, bool bar) {
    // Bars start at '5' and spaces at '0', so one module gives '5' or '0' and two give '6' or '1'.
    // ElementWidth reads '0'/'5' as narrow, '1'/'6' as wide, '2'/'7' as wide and a half, and
    // '3'/'8' as double wide.
    return static_cast<char>((bar ? '5' : '0') + modules - 1);
}

// Widths in modules alternating bar, space, ... from a bar.
void append_module_widths(std::string& out, std::string_view widths) {
    // Example: "211" gives '6', '0', '5', that is a two-module bar, a one-module space and a
    // one-module bar.
    bool bar = true;
    for (char w : widths) {
        out += element_of_modules(w - '0', bar);
        bar = !bar;
    }
}

// Module bits (1 dark, 0 light); each run becomes one element.
void append_module_bits(std::string& out, std::string_view bits) {
    // Example: "1101" has runs of two dark, one light and one dark module, giving '6', '0', '5'.
    std::size_t i = 0;
    while (i < bits.size()) {
        std::size_t j = i;
        while (j < bits.size() && bits[j] == bits[i]) ++j;
        out += element_of_modules(static_cast<int>(j - i), bits[i] == '1');
        i = j;
    }
}

// Narrow/wide letters alternating bar, space, ... from a bar.
void append_narrow_wide(std::string& out, std::string_view letters) {
    bool bar = true;
    for (char l : letters) {
        // 'w' becomes the wide letter ('6' for a bar, '1' for a space) and anything else the
        // narrow one ('5', '0'); "nwn" gives '5', '1', '5'.
        out += l == 'w' ? (bar ? '6' : '1') : (bar ? '5' : '0');
        bar = !bar;
    }
}

using Encoded = TRLBarcodeElements;

// --- two of five -----------------------------------------------------------

Encoded interleaved_2of5(const std::string& s) {
    Encoded e;
    // Four narrow elements open the symbol before the digit pairs.
    e.elements = "5050";
    // Digits are taken in pairs. The first digit of a pair is drawn as five bars and the second as
    // the five spaces interleaved with them, so eight digits give four pairs.
    const std::size_t pairs = s.size() / 2;
    for (std::size_t i = 0; i < pairs; ++i) {
        const char* bars = kTwoOfFive[digit(s[2 * i])];
        const char* spaces = kTwoOfFive[digit(s[2 * i + 1])];
        for (int j = 0; j < 5; ++j) {
            e.elements += bars[j] == '1' ? '6' : '5';
            e.elements += spaces[j] == '1' ? '1' : '0';
        }
    }
    e.elements += "605";
    return e;
}

Encoded industrial_2of5(const std::string& s) {
    Encoded e;
    e.elements = "606050";
    for (char c : s) {
        // Each element of a digit is a bar, wide or narrow, and each bar is followed by a narrow
        // space.
        for (int j = 0; j < 5; ++j) e.elements += kTwoOfFive[digit(c)][j] == '1' ? "60" : "50";
    }
    e.elements += "605060";
    return e;
}

Encoded matrix_2of5(const std::string& s) {
    Encoded e;
    e.elements = "705050";
    for (char c : s) {
        for (int j = 0; j < 5; ++j) {
            const bool wide = kTwoOfFive[digit(c)][j] == '1';
            // Even positions of a digit's five entries are bars and odd ones spaces, so each digit
            // yields three bars and two spaces. The narrow space appended after the loop separates
            // it from the next digit.
            if (j % 2 == 0) {
                e.elements += wide ? '6' : '5';
            } else {
                e.elements += wide ? '1' : '0';
            }
        }
        e.elements += '0';
    }
    e.elements += "70505";
    return e;
}

// --- Code 39 ---------------------------------------------------------------

constexpr std::string_view kCode39Chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";

// Bars and spaces of each character of kCode39Chars, then of "*".
const char* const kCode39[44] = {
    "nnnwwnwnn", "wnnwnnnnw", "nnwwnnnnw", "wnwwnnnnn", "nnnwwnnnw", "wnnwwnnnn", "nnwwwnnnn",
    "nnnwnnwnw", "wnnwnnwnn", "nnwwnnwnn", "wnnnnwnnw", "nnwnnwnnw", "wnwnnwnnn", "nnnnwwnnw",
    "wnnnwwnnn", "nnwnwwnnn", "nnnnnwwnw", "wnnnnwwnn", "nnwnnwwnn", "nnnnwwwnn", "wnnnnnnww",
    "nnwnnnnww", "wnwnnnnwn", "nnnnwnnww", "wnnnwnnwn", "nnwnwnnwn", "nnnnnnwww", "wnnnnnwwn",
    "nnwnnnwwn", "nnnnwnwwn", "wwnnnnnnw", "nwwnnnnnw", "wwwnnnnnn", "nwnnwnnnw", "wwnnwnnnn",
    "nwwnwnnnn", "nwnnnnwnw", "wwnnnnwnn", "nwwnnnwnn", "nwnwnwnnn", "nwnwnnnwn", "nwnnnwnwn",
    "nnnwnwnwn", "nwnnwnwnn"};

Encoded code39(const std::string& s, bool check_sum) {
    Encoded e;
    // Every character is followed by a narrow inter-character gap; the closing asterisk below is
    // appended without one.
    const auto put = [&](std::size_t index) {
        append_narrow_wide(e.elements, kCode39[index]);
        e.elements += '0';
    };
    // Index 43 is the entry for "*", which opens and closes the symbol.
    put(43);
    int sum = 0;
    for (char c : s) {
        // '*' is refused as data because it only delimits the symbol; unknown characters set
        // invalid and are left out.
        const std::size_t index = c == '*' ? std::string_view::npos : kCode39Chars.find(c);
        if (index == std::string_view::npos) {
            e.invalid = true;
            continue;
        }
        // The check character is the sum of the character indexes mod 43. For example, "AB" gives
        // 10 + 11 = 21, which is put as index 21 ('L').
        sum += static_cast<int>(index);
        put(index);
    }
    if (check_sum) put(static_cast<std::size_t>(sum % 43));
    append_narrow_wide(e.elements, kCode39[43]);
    return e;
}

// The full-ASCII sequence of a character 0-127; `shift` names the four shift
// characters ("$%/+" in Code 39). Empty above 127.
std::string full_ascii(unsigned char c, const char shift[4]) {
    const char dollar = shift[0], percent = shift[1], slash = shift[2], plus = shift[3];
    const auto seq = [](char a, char b) { return std::string{a, b}; };
    if (c == 0) return seq(percent, 'U');
    // Bytes 1-26 become the first shift character plus A-Z, so byte 3 gives $C; bytes 27-31 use
    // the second shift character counted from A.
    if (c <= 26) return seq(dollar, static_cast<char>('A' + c - 1));
    if (c <= 31) return seq(percent, static_cast<char>('A' + c - 27));
    // Characters that Code 39 has directly pass through as themselves.
    if (c == ' ' || c == '-' || c == '.' || is_ascii_digit(static_cast<char>(c)) ||
        (c >= 'A' && c <= 'Z'))
        return std::string(1, static_cast<char>(c));
    // '!' to ',' become the third shift character plus A-L.
    if (c >= '!' && c <= ',') return seq(slash, static_cast<char>('A' + c - '!'));
    if (c == '/') return seq(slash, 'O');
    if (c == ':') return seq(slash, 'Z');
    if (c >= ';' && c <= '?') return seq(percent, static_cast<char>('F' + c - ';'));
    if (c == '@') return seq(percent, 'V');
    if (c >= '[' && c <= '_') return seq(percent, static_cast<char>('K' + c - '['));
    if (c == '`') return seq(percent, 'W');
    if (c >= 'a' && c <= 'z') return seq(plus, static_cast<char>('A' + c - 'a'));
    // '{' to 127 become the second shift character plus P-T.
    if (c >= '{' && c <= 127) return seq(percent, static_cast<char>('P' + c - '{'));
    // Only bytes above 127 reach this point.
    return {};
}

Encoded code39_extended(const std::string& s, bool check_sum) {
    const char shift[4] = {'$', '%', '/', '+'};
    std::string expanded;
    bool invalid = false;
    for (char c : s) {
        const std::string seq = full_ascii(static_cast<unsigned char>(c), shift);
        // An unencodable byte flags the whole result invalid, but the rest of the text is still
        // encoded.
        if (seq.empty()) invalid = true;
        expanded += seq;
    }
    // The expansion is encoded as plain Code 39, so the optional check character covers the shift
    // sequences rather than the source bytes.
    Encoded e = code39(expanded, check_sum);
    e.invalid = e.invalid || invalid;
    return e;
}

// --- Code 93 ---------------------------------------------------------------

// Values 0-42 are the characters of kCode39Chars; 43-46 the shift characters
// ($) (%) (/) (+); the last entry is the start and stop character.
const char* const kCode93[48] = {
    "131112", "111213", "111312", "111411", "121113", "121212", "121311", "111114",
    "131211", "141111", "211113", "211212", "211311", "221112", "221211", "231111",
    "112113", "112212", "112311", "122112", "132111", "111123", "111222", "111321",
    "121122", "131121", "212112", "212211", "211122", "211221", "221121", "222111",
    "112122", "112221", "122121", "123111", "121131", "311112", "311211", "321111",
    "112131", "113121", "211131", "121221", "312111", "311121", "122211", "111141"};

// Stand-ins for the shift characters while a text is expanded.
constexpr char kShift93[4] = {'\x01', '\x02', '\x03', '\x04'};

int code93_value(char c) {
    for (int k = 0; k < 4; ++k) {
        if (c == kShift93[k]) return 43 + k;
    }
    const std::size_t index = kCode39Chars.find(c);
    return index == std::string_view::npos ? -1 : static_cast<int>(index);
}

int code93_check(const std::vector<int>& values, int max_weight) {
    int sum = 0;
    int weight = 1;
    // Weights run 1, 2, ... up to max_weight from the rightmost value and then restart at 1; the
    // sum is taken mod 47.
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
        sum += *it * weight;
        weight = weight == max_weight ? 1 : weight + 1;
    }
    return sum % 47;
}

Encoded code93_values(std::vector<int> values, bool invalid) {
    Encoded e;
    e.invalid = invalid;
    values.push_back(code93_check(values, 20));
    // The second check value is computed after the first has been appended, so it weighs the first
    // as well; the order of the two pushes matters.
    values.push_back(code93_check(values, 15));
    // Index 47 is the start/stop pattern.
    append_module_widths(e.elements, kCode93[47]);
    for (int v : values) append_module_widths(e.elements, kCode93[v]);
    append_module_widths(e.elements, kCode93[47]);
    e.elements += element_of_modules(1, true);  // termination bar
    return e;
}

Encoded code93(const std::string& s) {
    std::vector<int> values;
    bool invalid = false;
    for (char c : s) {
        const int v = code93_value(c);
        // Shift values 43-46 may only come from an extended expansion.
        if (v < 0 || v >= 43) {
            invalid = true;
            continue;
        }
        values.push_back(v);
    }
    return code93_values(std::move(values), invalid);
}

Encoded code93_extended(const std::string& s) {
    std::vector<int> values;
    bool invalid = false;
    for (char c : s) {
        const std::string seq = full_ascii(static_cast<unsigned char>(c), kShift93);
        if (seq.empty()) invalid = true;
        for (char k : seq) values.push_back(code93_value(k));
    }
    return code93_values(std::move(values), invalid);
}

// --- Code 128 --------------------------------------------------------------

// Symbol values 0-105, then the stop pattern.
const char* const kCode128[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

constexpr int kCodeB = 100;
constexpr int kFnc1 = 102;
constexpr int kStartA = 103;
constexpr int kStop = 106;

// `set` is 'A', 'B' or 'C'; `fnc1` puts FNC1 after the start code.
Encoded code128(const std::string& s, char set, bool fnc1) {
    Encoded e;
    // Start codes are consecutive from kStartA: set 'B' starts with 104 and set 'C' with 105.
    std::vector<int> values{kStartA + (set - 'A')};
    if (fnc1) values.push_back(kFnc1);
    if (set == 'C') {
        std::size_t i = 0;
        // Two digits make one symbol value: "1234" gives 12 and 34.
        for (; i + 1 < s.size(); i += 2) values.push_back(digit(s[i]) * 10 + digit(s[i + 1]));
        // A last odd digit goes in code set B rather than being lost.
        if (i < s.size()) {
            values.push_back(kCodeB);
            // The code set B value of a character is its code minus 32.
            values.push_back(s[i] - 32);
        }
    } else {
        for (char ch : s) {
            const int c = static_cast<unsigned char>(ch);
            if (set == 'A' && c < 96) {
                // In set A, controls 0-31 take values 64-95 and characters 32-95 take values 0-63.
                values.push_back(c < 32 ? c + 64 : c - 32);
            } else if (set == 'B' && c >= 32 && c < 128) {
                values.push_back(c - 32);
            } else {
                // Characters outside the chosen set are dropped and mark the pattern invalid.
                e.invalid = true;
            }
        }
    }
    // The start value weighs 1 and each later value weighs its position. For example, set B "A"
    // has values 104 and 33, sum 137 and check 137 % 103 = 34.
    int sum = values[0];
    for (std::size_t k = 1; k < values.size(); ++k) sum += static_cast<int>(k) * values[k];
    values.push_back(sum % 103);
    values.push_back(kStop);
    // kStop indexes the last table entry, the seven-width stop pattern.
    for (int v : values) append_module_widths(e.elements, kCode128[v]);
    return e;
}

// --- MSI, PostNet, Codabar ---------------------------------------------------

// The MSI check digit: every other digit from the rightmost doubled, the
// digits of the results summed.
char msi_check_digit(std::string_view digits) {
    int sum = 0;
    bool doubled = true;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        int d = digit(*it);
        if (doubled) {
            d *= 2;
            // A doubled digit above 9 has its two decimal digits summed, so 7 becomes 14 and then
            // 5. A lone "7" therefore gives sum 5 and check digit 5.
            if (d > 9) d -= 9;
        }
        sum += d;
        doubled = !doubled;
    }
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

Encoded msi(const std::string& s) {
    Encoded e;
    e.elements = "60";
    // The check digit is always appended; the table row for MSI ignores both flags.
    const std::string digits = s + msi_check_digit(s);
    for (char c : digits) {
        // Each digit is four bits, most significant first. A 1 bit becomes a wide bar and a narrow
        // space, a 0 bit a narrow bar and a wide space.
        for (int bit = 3; bit >= 0; --bit) e.elements += ((digit(c) >> bit) & 1) ? "60" : "51";
    }
    e.elements += "515";
    return e;
}

// Full (1) and short (0) bars of each digit.
const char* const kPostNet[10] = {"11000", "00011", "00101", "00110", "01001",
                                  "01010", "01100", "10001", "10010", "10100"};

Encoded postnet(const std::string& s) {
    Encoded e;
    e.elements = "51";
    for (char c : s) {
        for (int j = 0; j < 5; ++j) {
            // Full bars are '5' and short bars 'A', each followed by the space letter '1'.
            e.elements += kPostNet[digit(c)][j] == '1' ? '5' : 'A';
            e.elements += '1';
        }
    }
    e.elements += '5';
    return e;
}

constexpr std::string_view kCodabarChars = "0123456789-$:/.+ABCD";

// Bars and spaces of each character of kCodabarChars, 1 = wide.
const char* const kCodabar[20] = {"0000011", "0000110", "0001001", "1100000", "0010010",
                                  "1000010", "0100001", "0100100", "0110000", "1001000",
                                  "0001100", "0011000", "1000101", "1010001", "1010100",
                                  "0010101", "0011010", "0101001", "0001011", "0001110"};

void append_codabar(std::string& out, std::size_t index) {
    bool bar = true;
    for (const char* w = kCodabar[index]; *w; ++w) {
        out += *w == '1' ? (bar ? '6' : '1') : (bar ? '5' : '0');
        bar = !bar;
    }
}

Encoded codabar(const std::string& s) {
    Encoded e;
    // Start 'A' and stop 'B' are found by position, and every index below start belongs to a data
    // character.
    const std::size_t start = kCodabarChars.find('A'), stop = kCodabarChars.find('B');
    append_codabar(e.elements, start);
    e.elements += '0';
    for (char c : s) {
        const std::size_t index = kCodabarChars.find(c);
        // Start and stop letters cannot stand inside the data.
        if (index == std::string_view::npos || index >= start) {
            e.invalid = true;
            continue;
        }
        append_codabar(e.elements, index);
        e.elements += '0';
    }
    append_codabar(e.elements, stop);
    return e;
}

// --- EAN and UPC -----------------------------------------------------------

// Left-hand odd (L) codes; even codes (G) are the right-hand (R) codes
// reversed, and R codes are L codes inverted.
const char* const kEanL[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                               "0110001", "0101111", "0111011", "0110111", "0001011"};

std::string ean_r(int d) {
    std::string bits = kEanL[d];
    // R codes invert every L bit.
    for (char& b : bits) b = b == '1' ? '0' : '1';
    return bits;
}

std::string ean_g(int d) {
    std::string bits = ean_r(d);
    // G codes are R codes reversed.
    std::reverse(bits.begin(), bits.end());
    return bits;
}

// Digit parities (L odd, G even) of the first six digits of an EAN-13 by
// its leading digit.
const char* const kEan13Parity[10] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                      "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};

// UPC-E parities (O odd, E even) by check digit, number system 0; number
// system 1 inverts them.
const char* const kUpcEParity[10] = {"EEEOOO", "EEOEOO", "EEOOEO", "EEOOOE", "EOEEOO",
                                     "EOOEEO", "EOOOEE", "EOEOEO", "EOEOOE", "EOOEOE"};

// Supplement parities: by value mod 4 for two digits, by the check value
// for five.
const char* const kSupp2Parity[4] = {"LL", "LG", "GL", "GG"};
const char* const kSupp5Parity[10] = {"GGLLL", "GLGLL", "GLLGL", "GLLLG", "LGGLL",
                                      "LLGGL", "LLLGG", "LGLGL", "LGLLG", "LLGLG"};

// The digits of a fixed-size symbol: left-padded with "0" to `size`, the
// check digit appended when `add_check`. Empty when the text is too long.
std::string fixed_digits(const std::string& s, std::size_t size, bool add_check) {
    // For example, EAN-13 with add_check pads "123" to twelve digits and appends the modulo-10
    // digit. Without add_check, the text may have at most thirteen digits and is padded but not
    // checked.
    const std::size_t data = add_check ? size - 1 : size;
    if (s.size() > data) return {};
    std::string digits = std::string(data - s.size(), '0') + s;
    if (add_check) digits += modulo10_digit(digits);
    return digits;
}

Encoded ean13(const std::string& s, bool add_check) {
    Encoded e;
    const std::string d = fixed_digits(s, 13, add_check);
    if (d.empty()) {
        e.invalid = true;
        return e;
    }
    std::string bits = "101";
    // The leading digit is not drawn as bars; it only selects the parity pattern of digits 1-6.
    const char* parity = kEan13Parity[digit(d[0])];
    for (int i = 1; i <= 6; ++i)
        bits += parity[i - 1] == 'L' ? kEanL[digit(d[i])] : ean_g(digit(d[i]));
    bits += "01010";
    for (int i = 7; i <= 12; ++i) bits += ean_r(digit(d[i]));
    bits += "101";
    // Guards and digits are built as module bits first and turned into runs in one pass.
    append_module_bits(e.elements, bits);
    return e;
}

// EAN-8 and UPC-A: all left digits odd, all right digits R codes.
Encoded ean_plain(const std::string& s, std::size_t size, bool add_check) {
    Encoded e;
    const std::string d = fixed_digits(s, size, add_check);
    if (d.empty()) {
        e.invalid = true;
        return e;
    }
    std::string bits = "101";
    // size / 2 digits go on each side: four for EAN-8 and six for UPC-A.
    for (std::size_t i = 0; i < size / 2; ++i) bits += kEanL[digit(d[i])];
    bits += "01010";
    for (std::size_t i = size / 2; i < size; ++i) bits += ean_r(digit(d[i]));
    bits += "101";
    append_module_bits(e.elements, bits);
    return e;
}

// The UPC-A digits (without check digit) that six UPC-E digits stand for.
std::string upce_expanded(char number_system, const std::string& d) {
    std::string code(1, number_system);
    // The last UPC-E digit chooses where zeros are inserted; number system '0' with "123450"
    // expands to "01200000345".
    switch (d[5]) {
        case '0':
        case '1':
        case '2':
            return code.append(d, 0, 2).append(1, d[5]).append("0000").append(d, 2, 3);
        case '3':
            return code.append(d, 0, 3).append("00000").append(d, 3, 2);
        case '4':
            return code.append(d, 0, 4).append("00000").append(1, d[4]);
        default:
            return code.append(d, 0, 5).append("0000").append(1, d[5]);
    }
}

// Six digits, or seven whose last is the check digit when `add_check` is off.
Encoded upc_e(const std::string& s, char number_system, bool add_check) {
    Encoded e;
    // With add_check off, the seventh digit is taken as the check digit already present.
    const std::size_t size = add_check ? 6 : 7;
    if (s.size() > size) {
        e.invalid = true;
        return e;
    }
    const std::string d = std::string(size - s.size(), '0') + s;
    // The check digit is computed over the UPC-A expansion, not over the six UPC-E digits, and
    // selects the parity row.
    const char check = add_check ? modulo10_digit(upce_expanded(number_system, d)) : d[6];
    const char* parity = kUpcEParity[digit(check)];
    std::string bits = "101";
    for (int i = 0; i < 6; ++i) {
        // For number system '0' an 'E' entry means a G code; number system '1' flips every entry.
        const bool even = (parity[i] == 'E') == (number_system == '0');
        bits += even ? ean_g(digit(d[static_cast<std::size_t>(i)]))
                     : kEanL[digit(d[static_cast<std::size_t>(i)])];
    }
    // UPC-E has no centre guard, and its end pattern is six modules wide.
    bits += "010101";
    append_module_bits(e.elements, bits);
    return e;
}

Encoded supplement(const std::string& s, std::size_t size) {
    Encoded e;
    if (s.size() > size) {
        e.invalid = true;
        return e;
    }
    const std::string d = std::string(size - s.size(), '0') + s;
    const char* parity = nullptr;
    if (size == 2) {
        // With two digits, the value mod 4 picks the parities; "53" gives 1.
        parity = kSupp2Parity[(digit(d[0]) * 10 + digit(d[1])) % 4];
    } else {
        // With five digits, weights 3 and 9 alternate from the first digit; "12345" gives (27 +
        // 54) % 10 = 1.
        const int check =
            (3 * (digit(d[0]) + digit(d[2]) + digit(d[4])) + 9 * (digit(d[1]) + digit(d[3]))) % 10;
        parity = kSupp5Parity[check];
    }
    // The start guard comes first, then each digit, with a two-module separator before every digit
    // from the second on.
    std::string bits = "1011";
    for (std::size_t i = 0; i < size; ++i) {
        if (i > 0) bits += "01";
        bits += parity[i] == 'L' ? kEanL[digit(d[i])] : ean_g(digit(d[i]));
    }
    append_module_bits(e.elements, bits);
    return e;
}

// One row per symbology, in the order of TRLBarcodeType.
const TRLBarcodeTypeInfo kSymbologies[] = {
    {"2OF5 Interleaved", true, 2.0, 3.0, false,
     [](const std::string& s, bool, bool) { return interleaved_2of5(s); }},
    {"2OF5 Industrial", true, 2.0, 3.0, false,
     [](const std::string& s, bool, bool) { return industrial_2of5(s); }},
    {"2OF5 Matrix", true, 2.25, 3.0, false,
     [](const std::string& s, bool, bool) { return matrix_2of5(s); }},
    {"Code 39", false, 2.0, 3.0, false,
     [](const std::string& s, bool check, bool) { return code39(s, check); }},
    {"Code 39 Extended", false, 2.0, 3.0, false,
     [](const std::string& s, bool check, bool) { return code39_extended(s, check); }},
    {"Code 128A", false, 0, 0, false,
     [](const std::string& s, bool, bool) { return code128(s, 'A', false); }},
    {"Code 128B", false, 0, 0, false,
     [](const std::string& s, bool, bool) { return code128(s, 'B', false); }},
    {"Code 128C", true, 0, 0, false,
     [](const std::string& s, bool, bool) { return code128(s, 'C', false); }},
    {"Code 93", false, 0, 0, false, [](const std::string& s, bool, bool) { return code93(s); }},
    {"Code 93 Extended", false, 0, 0, false,
     [](const std::string& s, bool, bool) { return code93_extended(s); }},
    {"MSI", true, 0, 0, false, [](const std::string& s, bool, bool) { return msi(s); }},
    {"PostNet", true, 0, 0, true, [](const std::string& s, bool, bool) { return postnet(s); }},
    {"CodaBar", false, 2.0, 3.0, false,
     [](const std::string& s, bool, bool) { return codabar(s); }},
    {"EAN8", true, 2.0, 3.0, false,
     [](const std::string& s, bool, bool add) { return ean_plain(s, 8, add); }},
    {"EAN13", true, 2.0, 3.0, false,
     [](const std::string& s, bool, bool add) { return ean13(s, add); }},
    {"UPC A", true, 2.0, 3.0, false,
     [](const std::string& s, bool, bool add) { return ean_plain(s, 12, add); }},
    {"UPC E0", true, 2.0, 3.0, false,
     [](const std::string& s, bool, bool add) { return upc_e(s, '0', add); }},
    {"UPC E1", true, 2.0, 3.0, false,
     [](const std::string& s, bool, bool add) { return upc_e(s, '1', add); }},
    {"UPC Supp2", true, 2.0, 3.0, false,
     [](const std::string& s, bool, bool) { return supplement(s, 2); }},
    {"UPC Supp5", true, 2.0, 3.0, false,
     [](const std::string& s, bool, bool) { return supplement(s, 5); }},
    {"EAN 128A", false, 0, 0, false,
     [](const std::string& s, bool, bool add) {
         // The modulo-10 digit is appended to the data text and encoded as a character of the set;
         // FNC1 follows the start code.
         return code128(add ? s + modulo10_digit(s) : s, 'A', true);
     }},
    {"EAN 128B", false, 0, 0, false,
     [](const std::string& s, bool, bool add) {
         return code128(add ? s + modulo10_digit(s) : s, 'B', true);
     }},
    {"EAN 128C", true, 0, 0, false,
     [](const std::string& s, bool, bool add) {
         return code128(add ? s + modulo10_digit(s) : s, 'C', true);
     }},
};
// A symbology without a row, or a row without an enum value, fails to compile.
static_assert(std::size(kSymbologies) == bcEAN128C + 1, "a row for every symbology");

}  // namespace

const TRLBarcodeTypeInfo& BarcodeTypeInfo(TRLBarcodeType type) {
    // No range check is made, so type must be a valid TRLBarcodeType.
    return kSymbologies[static_cast<std::size_t>(type)];
}

std::string BarcodeText(std::string_view text) {
    return trimmed(text);
}

int TRLBarcodePattern::ElementWidth(char element) const {
    // Bars and spaces share width classes; narrow letters fall to the default.
    switch (element) {
        case '1':
        case '6':
        case 'B':
            return widths.wide;
        case '2':
        case '7':
        case 'C':
            return widths.wide_and_half;
        case '3':
        case '8':
        case 'D':
            return widths.double_wide;
        default:
            return widths.narrow;
    }
}

int TRLBarcodePattern::TotalWidth() const {
    // The sum is taken in long long and clamped, so a very wide pattern stops at INT_MAX instead
    // of overflowing.
    long long total = 0;
    for (char c : elements) total += ElementWidth(c);
    return static_cast<int>(std::min<long long>(total, std::numeric_limits<int>::max()));
}

TRLBarcodePattern BuildBarcodePattern(TRLBarcodeType type, const std::string& text, int module,
                                      double& ratio, bool check_sum,
                                      TRLBarcodeCheckSumMethod method) {
    const TRLBarcodeTypeInfo& symbology = BarcodeTypeInfo(type);
    // ratio is an in/out parameter, and the caller's value is clamped to the row's range: 3.5
    // becomes 3.0 for a 2.0-3.0 row. Rows with MaxRatio 0 keep it unchanged.
    if (symbology.MaxRatio > 0) ratio = std::clamp(ratio, symbology.MinRatio, symbology.MaxRatio);
    TRLBarcodePattern pattern;
    // Widths beyond any printable size are held where sums cannot overflow.
    const double wide = std::min(std::nearbyint(module * ratio), 1e6);
    pattern.widths.narrow = module;
    pattern.widths.wide = static_cast<int>(wide);
    // With module 2 and ratio 2.5, wide is 5, wide and a half is 7 by integer division, and double
    // wide is 10.
    pattern.widths.wide_and_half = pattern.widths.wide * 3 / 2;
    pattern.widths.double_wide = pattern.widths.wide * 2;

    std::string s = text;
    if (symbology.DigitsOnly) {
        s = trimmed(s);
        // Non-digits become '0' so the table-driven encoders index valid rows, and the pattern is
        // flagged invalid.
        for (char& c : s) {
            if (!is_ascii_digit(c)) {
                c = '0';
                pattern.invalid = true;
            }
        }
    }
    // The third argument is the add-check flag read by the EAN and UPC rows. It is true only when
    // check_sum is on and the method is cmModule10.
    TRLBarcodeElements e = symbology.Encode(s, check_sum, check_sum && method == cmModule10);
    pattern.elements = std::move(e.elements);
    pattern.invalid = pattern.invalid || e.invalid;
    return pattern;
}

}  // namespace tarvek::report
