/*
 * Checks how FormatSettings come from locale names and from the environment, and how the
 * formatting and conversion functions use them. The helpers brazil() and usa() give two fixed
 * settings, so pattern, number and date cases do not depend on the machine's locale; only the
 * from_environment test sets environment variables. Amounts are Decimal values, units at a scale
 * of decimal places. checked_sum and rescaled must give an empty optional wherever 64-bit units
 * would overflow.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "base/errors.h"
#include "base/format.h"
#include "tests/test_tools.h"

namespace tarvek {
namespace {

// The same locale name goes to all three arguments of for_locale, so numbers, dates and language
// all follow it.
FormatSettings brazil() {
    return FormatSettings::for_locale("pt_BR.UTF-8", "pt_BR.UTF-8", "pt_BR.UTF-8");
}
FormatSettings usa() {
    return FormatSettings::for_locale("en_US.UTF-8", "en_US.UTF-8", "en_US.UTF-8");
}

TEST(FormatSettings, FollowTheLocale) {
    const FormatSettings pt = brazil();
    EXPECT_EQ(pt.decimal_separator, ',');
    EXPECT_EQ(pt.thousand_separator, '.');
    EXPECT_EQ(pt.short_date_format, "dd/mm/yyyy");
    EXPECT_TRUE(pt.portuguese);

    const FormatSettings en = usa();
    EXPECT_EQ(en.decimal_separator, '.');
    EXPECT_EQ(en.thousand_separator, ',');
    EXPECT_EQ(en.short_date_format, "mm/dd/yyyy");
    EXPECT_FALSE(en.portuguese);

    // Without regional settings the documents' own Brazilian settings hold;
    // an explicit locale wins.
    for (const char* name : {"", "C", "C.UTF-8", "C.utf8", "POSIX"}) {
        // Empty, C and POSIX names all count as having no regional settings, so each must give the
        // Brazilian separators, date format and language.
        const FormatSettings none = FormatSettings::for_locale(name, name, name);
        EXPECT_EQ(none.decimal_separator, ',') << "'" << name << "'";
        EXPECT_EQ(none.thousand_separator, '.') << "'" << name << "'";
        EXPECT_EQ(none.short_date_format, "dd/mm/yyyy") << "'" << name << "'";
        EXPECT_TRUE(none.portuguese) << "'" << name << "'";
    }
    // The arguments act separately: the first, here C, decides the separators and still gives a
    // comma, while the second, en_US, decides the date format.
    const FormatSettings mixed = FormatSettings::for_locale("C", "en_US.UTF-8", "C");
    EXPECT_EQ(mixed.decimal_separator, ',');
    EXPECT_EQ(mixed.short_date_format, "mm/dd/yyyy");

    // A Portuguese locale the system never generated still formats the Brazilian way.
    const FormatSettings missing =
        FormatSettings::for_locale("pt_XX.nonexistent", "pt_XX.nonexistent", "pt");
    EXPECT_EQ(missing.decimal_separator, ',');
    EXPECT_EQ(missing.short_date_format, "dd/mm/yyyy");
    EXPECT_TRUE(missing.portuguese);
}

// The program's own settings: every document is Brazilian, so only the
// language of the program's texts follows the locale.
TEST(FormatSettings, ProgramFormatsTheBrazilianWayInEveryLocale) {
    const struct {
        const char* lc_all;
        bool portuguese;
    } cases[] = {
        {"pt_BR.UTF-8", true},
        {"en_US.UTF-8", false},
        {"de_DE.UTF-8", false},
        {"C", true},
        {"", true},
    };
    // LC_MESSAGES and LANG are unset for the whole loop, so the LC_ALL set in each iteration is
    // the only locale variable that differs between cases.
    test::ScopedVariable messages("LC_MESSAGES", std::nullopt);
    test::ScopedVariable lang("LANG", std::nullopt);
    for (const auto& c : cases) {
        test::ScopedVariable lc_all("LC_ALL", std::string(c.lc_all));
        const FormatSettings fs = FormatSettings::from_environment();
        EXPECT_EQ(fs.decimal_separator, ',') << c.lc_all;
        EXPECT_EQ(fs.thousand_separator, '.') << c.lc_all;
        EXPECT_EQ(fs.short_date_format, "dd/mm/yyyy") << c.lc_all;
        EXPECT_EQ(fs.portuguese, c.portuguese) << c.lc_all;
        // Decimal{150000, 2} is 150000 hundredths, 1500.00, which must come out with Brazilian
        // separators even under en_US or de_DE.
        EXPECT_EQ(format_float("#,##0.00", Decimal{150000, 2}, fs), "1.500,00") << c.lc_all;
        EXPECT_EQ(date_to_str(Date{2024, 2, 15}, fs), "15/02/2024") << c.lc_all;
    }
}

struct PatternCase {
    const char* pattern;
    Decimal value;
    const char* brazil;
    const char* usa;
};

TEST(FormatFloat, PatternsOfTheLayouts) {
    // Traces: 12345 at scale 3 is 12.345, which rounds half away from zero to 12.35; -0.001 rounds
    // to 0.00 and loses its sign; '#.##' on 0.50 drops the optional integer digit and the trailing
    // zero; after ';' come the pattern for negatives and then for zero; an empty pattern prints
    // 1500.00 as 1500 and 12.50 as 12.5.
    const PatternCase cases[] = {
        {"#0.00", {150000, 2}, "1500,00", "1500.00"},
        {"#0.00", {5, 1}, "0,50", "0.50"},
        {"#0.00", {0, 2}, "0,00", "0.00"},
        {"#,##0.00", {123450, 2}, "1.234,50", "1,234.50"},
        {"#,##0.00", {123456789012, 2}, "1.234.567.890,12", "1,234,567,890.12"},
        {"#,##0.00", {-2550, 2}, "-25,50", "-25.50"},
        {"#,##0.00", {99, 2}, "0,99", "0.99"},
        {"#0.000", {12345, 3}, "12,345", "12.345"},
        {"#0.00", {12345, 3}, "12,35", "12.35"},  // half away from zero
        {"#0.00", {-12345, 3}, "-12,35", "-12.35"},
        {"#0.00", {-1, 3}, "0,00", "0.00"},  // no sign for a value that rounds to zero
        {"0000", {42, 0}, "0042", "0042"},
        {"#.##", {50, 2}, ",5", ".5"},
        {"#0.00;(#0.00)", {-150, 2}, "(1,50)", "(1.50)"},
        {"#0.00;(#0.00);zero", {0, 2}, "zero", "zero"},
        {"R$ #,##0.00", {100000, 2}, "R$ 1.000,00", "R$ 1,000.00"},
        {"", {150000, 2}, "1500", "1500"},  // no pattern: the plain form
        {"", {1250, 2}, "12,5", "12.5"},
    };
    for (const PatternCase& c : cases) {
        EXPECT_EQ(format_float(c.pattern, c.value, brazil()), c.brazil)
            << c.pattern << " " << c.value.units;
        EXPECT_EQ(format_float(c.pattern, c.value, usa()), c.usa)
            << c.pattern << " " << c.value.units;
    }
}

TEST(FormatFloat, DoublesUseFifteenSignificantDigits) {
    // 0.1 + 0.2 is 0.30000000000000004 as a double; cut to fifteen significant digits it is 0.3,
    // and 2.675, stored just below, becomes 2.675 again and rounds up.
    EXPECT_EQ(format_float("#0.00", 0.1 + 0.2, brazil()), "0,30");
    EXPECT_EQ(format_float("#0.00", 2.675, brazil()), "2,68");  // 2.67499999... in binary
    EXPECT_EQ(float_to_str(0.1 + 0.2, brazil()), "0,3");
    EXPECT_EQ(float_to_str(1500.0, brazil()), "1500");
    EXPECT_EQ(float_to_str(-12.5, usa()), "-12.5");
}

// Sums and rescaling of amounts: exact while 64-bit units hold them, no
// value where they would wrap.
constexpr std::int64_t kMaxUnits = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMinUnits = std::numeric_limits<std::int64_t>::min();

TEST(DecimalArithmetic, SumsAndRescalesWithoutWrapping) {
    const struct {
        const char* label;
        Decimal a;
        Decimal b;
        std::optional<Decimal> sum;
    } sums[] = {
        {"cents", {35990, 2}, {47000, 2}, Decimal{82990, 2}},
        {"more decimals win", {15, 1}, {1, 3}, Decimal{1501, 3}},
        {"up to the largest", {kMaxUnits - 1, 2}, {1, 2}, Decimal{kMaxUnits, 2}},
        {"down to the smallest", {kMinUnits + 1, 2}, {-1, 2}, Decimal{kMinUnits, 2}},
        {"largest and smallest", {kMaxUnits, 2}, {kMinUnits, 2}, Decimal{-1, 2}},
        {"two halves past the top", {kMaxUnits / 2 + 1, 2}, {kMaxUnits / 2 + 1, 2}, std::nullopt},
        {"past the bottom", {kMinUnits, 2}, {-1, 2}, std::nullopt},
        {"rescaling the sum wraps", {kMaxUnits / 10 + 1, 2}, {0, 3}, std::nullopt},
        {"rescaling the value wraps", {0, 4}, {kMinUnits / 100 - 1, 2}, std::nullopt},
    };
    // Traces: 1.5 plus 0.001 brings 15 at scale 1 to 1500 at scale 3 and adds 1, giving 1501;
    // kMaxUnits / 10 + 1 at scale 2 must be multiplied by 10 to meet scale 3 and passes kMaxUnits,
    // so there is no sum although the other operand is zero.
    for (const auto& c : sums) {
        EXPECT_EQ(checked_sum(c.a, c.b), c.sum) << c.label;
        // Each pair is checked in both orders, so the result must not depend on which operand gets
        // rescaled.
        EXPECT_EQ(checked_sum(c.b, c.a), c.sum) << c.label;
    }

    // Traces: kMinUnits at scale 2 is -92233720368547758.08, rounding to -92233720368547758 at
    // scale 0; at scale 21 it is about -0.92 of a cent, rounding to -1 cent; kMaxUnits at scale 22
    // is under a tenth of a cent, so 0. Those two drop 19 and 20 digits, powers of ten beyond
    // 64-bit range.
    const struct {
        Decimal value;
        int scale;
        std::optional<Decimal> result;
    } rescales[] = {
        {{150, 0}, 2, Decimal{15000, 2}},
        {{kMaxUnits / 100, 0}, 2, Decimal{kMaxUnits / 100 * 100, 2}},
        {{kMaxUnits / 100 + 1, 0}, 2, std::nullopt},
        {{kMinUnits / 10 - 1, 1}, 2, std::nullopt},
        {{12345, 3}, 2, Decimal{1235, 2}},  // half away from zero
        {{-12345, 3}, 2, Decimal{-1235, 2}},
        {{12344, 3}, 2, Decimal{1234, 2}},
        {{kMinUnits, 2}, 0, Decimal{-92233720368547758, 0}},
        {{kMinUnits, 21}, 2, Decimal{-1, 2}},  // -0,0092...: most of a cent
        {{kMaxUnits, 22}, 2, Decimal{0, 2}},
    };
    for (const auto& c : rescales) {
        EXPECT_EQ(rescaled(c.value, c.scale), c.result)
            << c.value.units << " scale " << c.value.scale;
    }
}

TEST(FormatDate, ShortDateOfTheLocale) {
    const Date d{2024, 3, 7};
    EXPECT_EQ(date_to_str(d, brazil()), "07/03/2024");
    EXPECT_EQ(date_to_str(d, usa()), "03/07/2024");
    EXPECT_EQ(format_date("d/m/yy", d), "7/3/24");
    // A time of all zeros prints the date alone, while 14:05:09 is appended after a space.
    EXPECT_EQ(datetime_to_str({d, {0, 0, 0, 0}}, brazil()), "07/03/2024");
    EXPECT_EQ(datetime_to_str({d, {14, 5, 9, 0}}, brazil()), "07/03/2024 14:05:09");
}

TEST(StrToInt, AcceptsWholeNumbersOnly) {
    EXPECT_EQ(str_to_int("0"), 0);
    EXPECT_EQ(str_to_int("01"), 1);
    EXPECT_EQ(str_to_int("000"), 0);
    EXPECT_EQ(str_to_int("-12"), -12);
    // A leading $ reads the rest as hexadecimal: $1F is 31.
    EXPECT_EQ(str_to_int("$1F"), 31);
    EXPECT_EQ(str_to_int("2147483647"), 2147483647);
    // The minimum is written as -2147483647 - 1 because 2147483648 alone does not fit an int; the
    // accepted range is 32-bit, so 2147483648 is rejected below.
    EXPECT_EQ(str_to_int("-2147483648"), -2147483647 - 1);
    for (const char* bad :
         {"", "0x", "0a", "01 ", "0 1", "1.5", "2147483648", "99999999999999999999"}) {
        // A bad text must throw ConvertError with exactly this message; returning normally records
        // a failure through ADD_FAILURE.
        try {
            str_to_int(bad);
            ADD_FAILURE() << "accepted '" << bad << "'";
        } catch (const ConvertError& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("'") + bad + "' is not a valid integer value");
        }
    }
}

}  // namespace
}  // namespace tarvek
