/*
 * Checks the text helpers and the Windows-1252 conversion against fixed cases. The helpers covered
 * are splitting at a one-character delimiter, case-insensitive replacement, containment, the
 * yes-word check, digit filtering, repetition and SQL quoting, plus a byte-by-byte round trip.
 * Splitting runs as a parameterised suite whose case names come from test::test_name. The other
 * helpers loop over local case tables, so each failing case prints its own input and one bad case
 * does not hide the rest.
 */
#include <gtest/gtest.h>

#include "base/cp1252.h"
#include "base/string_helpers.h"
#include "tests/test_tools.h"

namespace tarvek {
namespace {

// One call of Separa_Texto. The mode "resto" asks for the part after the first delimiter and
// "inicio" for the part before it. expected is the whole result.
struct SplitCase {
    const char* text;
    const char* delimiter;
    const char* mode;
    const char* expected;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to print a parameter.
// Failure listings then show the text, delimiter and mode rather than the struct's raw bytes.
void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << "'" << c.text << "' at '" << c.delimiter << "' " << c.mode;
}

// The fixture adds nothing of its own; it only binds SplitCase as the parameter type of the suite
// below.
class SeparaTexto : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SeparaTexto, SplitsAtTheFirstDelimiter) {
    const SplitCase& c = GetParam();
    // The message repeats the parameters, because the generated test name keeps only letters and
    // digits and so loses the punctuation that tells cases apart.
    EXPECT_EQ(Separa_Texto(c.text, c.delimiter, c.mode), c.expected)
        << "text '" << c.text << "' delimiter '" << c.delimiter << "' mode " << c.mode;
}

// For "a;b;c" at ";" the first ';' is at index 1, so resto gives "b;c" and inicio gives "a". When
// the delimiter is absent, resto gives "" and inicio the whole text. A delimiter at the very end
// leaves an empty rest, and one at the very start leaves an empty beginning.
INSTANTIATE_TEST_SUITE_P(
    Cases, SeparaTexto,
    ::testing::Values(SplitCase{"a;b;c", ";", "resto", "b;c"},
                      SplitCase{"a;b;c", ";", "inicio", "a"}, SplitCase{"abc", ";", "resto", ""},
                      SplitCase{"abc", ";", "inicio", "abc"}, SplitCase{"abc;", ";", "resto", ""},
                      SplitCase{";abc", ";", "inicio", ""}, SplitCase{"a=b=c", "=", "resto", "b=c"},
                      // a delimiter of other than one character never matches
                      SplitCase{"a;;b", ";;", "resto", ""},
                      SplitCase{"a;;b", ";;", "inicio", "a;;b"}, SplitCase{"a;b", "", "resto", ""},
                      SplitCase{"a;b", "", "inicio", "a;b"},
                      // modes fold ASCII case; unknown modes give nothing
                      SplitCase{"a;b", ";", "INICIO", "a"}, SplitCase{"a;b", ";", "Resto", "b"},
                      SplitCase{"a;b", ";", "meio", ""}, SplitCase{"", ";", "inicio", ""}),
    [](const ::testing::TestParamInfo<SplitCase>& param_info) {
        // The text, the delimiter and the mode, with the case number: texts
        // that differ only in punctuation would otherwise share a name.
        return test::test_name(std::string(param_info.param.text) + "_at_" +
                               param_info.param.delimiter + "_" + param_info.param.mode) +
               "_" + std::to_string(param_info.index);
    });

// The two direct helpers must give the same results as the resto and inicio cases for the same
// text.
TEST(TextoHelpers, DirectCallsMatchTheModes) {
    EXPECT_EQ(Texto_Depois("a;b;c", ";"), "b;c");
    EXPECT_EQ(Texto_Antes("a;b;c", ";"), "a");
}

// One case of Troca_Texto: the text, the phrase searched for, its replacement and the whole
// expected result.
struct ReplaceCase {
    std::string text, searched, replacement, expected;
};

// Matches are found ignoring ASCII case and replaced exactly as given, and every other character
// comes out upper-cased. In "aaa" with "aa" replaced by "b", the first two letters match. The
// third 'a' is left over and becomes "A", giving "bA".
TEST(TrocaTexto, ReplacesCaseInsensitivelyAndUpperCasesTheRest) {
    const ReplaceCase cases[] = {
        {"Select * from Boletos where x", "select * FROM boletos", "Q", "Q WHERE X"},
        {"aaa", "aa", "b", "bA"},      // matches do not overlap
        {"x a x", "X", "x", "x A x"},  // replacements keep their case and are not searched again
        {"select * from boletos where a=1 union select * from boletos", "Select * from Boletos",
         "S", "S WHERE A=1 UNION S"},
        {w("ação é"), "x", "y", w("AçãO é")},  // accented letters are not upper-cased
        {"abc", "", "z", "ABC"},               // an empty search matches nothing and ends
        {"", "a", "b", ""},
    };
    for (const ReplaceCase& c : cases) {
        EXPECT_EQ(Troca_Texto(c.text, c.searched, c.replacement), c.expected)
            << "text '" << c.text << "'";
    }
}

// Contem_Texto takes the searched text first and the text to look in second. Its case folding
// covers ASCII letters only, so an accented upper-case letter does not match its lower-case form.
TEST(ContemTexto, FoldsAsciiOnly) {
    struct Case {
        std::string searched, text;
        bool expected;
    };
    const Case cases[] = {
        {"email", "OS_EMAIL", true},
        {"", "", false},  // an empty text contains nothing, not even the empty text
        {"", "x", true},
        {"x", "", false},
        {w("Pré-Visualização"), w("Pré-visualização"), true},
        {w("PRÉ"), w("pré"), false},
        {w("Pré-Visualização"), w("PRé-VISUALIZAÇÃO"), false},
        {"abc", "ab", false},  // a match cannot run past the end
        {"ab", "xxab", true},
    };
    for (const Case& c : cases) {
        // The cases are Windows-1252 bytes, so the failure message converts them to UTF-8 to stay
        // readable.
        EXPECT_EQ(Contem_Texto(c.searched, c.text), c.expected)
            << "'" << cp1252_to_utf8(c.searched) << "' in '" << cp1252_to_utf8(c.text) << "'";
    }
}

// Only the exact word counts, in any mix of ASCII case. A leading or trailing blank, a prefix or a
// longer word is refused.
TEST(VerificaSim, OnlySimInAnyAsciiCase) {
    EXPECT_TRUE(Verifica_Sim("SIM"));
    EXPECT_TRUE(Verifica_Sim("sIm"));
    EXPECT_FALSE(Verifica_Sim("SIM "));
    EXPECT_FALSE(Verifica_Sim(" SIM"));
    EXPECT_FALSE(Verifica_Sim("S"));
    EXPECT_FALSE(Verifica_Sim(""));
    EXPECT_FALSE(Verifica_Sim("SIMS"));
}

// Digits keep their order and everything else is dropped, so an input without digits gives an
// empty string.
TEST(SomenteDigitos, KeepsDigitsInOrder) {
    EXPECT_EQ(Somente_Digitos("4.5-6/a"), "456");
    EXPECT_EQ(Somente_Digitos(""), "");
    EXPECT_EQ(Somente_Digitos("abc"), "");
    EXPECT_EQ(Somente_Digitos(w("²3")), "3");  // superscripts are not digits
}

// A count of zero or below gives an empty string, not an error; a text of several characters is
// repeated whole.
TEST(ReplicaTexto, RepeatsOrGivesEmpty) {
    EXPECT_EQ(Replica_Texto("_", 30), std::string(30, '_'));
    EXPECT_EQ(Replica_Texto("-", 0), "");
    EXPECT_EQ(Replica_Texto("-", -5), "");
    EXPECT_EQ(Replica_Texto("ab", 3), "ababab");
}

// The result is wrapped in single quotes and each inner quote is doubled: two quotes in become
// four inside, six characters in all.
TEST(SqlQuoted, DoublesInnerQuotes) {
    EXPECT_EQ(sql_quoted("D'Avila"), "'D''Avila'");
    EXPECT_EQ(sql_quoted(""), "''");
    EXPECT_EQ(sql_quoted("''"), "''''''");
}

// Converts each single byte from 1 to 255 to UTF-8 and back, and expects the same byte. Byte 0 is
// outside the loop.
TEST(Cp1252, RoundTripsEveryAssignedByte) {
    for (int b = 1; b < 256; ++b) {
        // These five bytes are left out; they are not expected to survive the round trip.
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) continue;
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(utf8_to_cp1252(cp1252_to_utf8(one)), one) << "byte " << b;
    }
    EXPECT_EQ(cp1252_to_utf8("\x80"), "\xE2\x82\xAC");  // euro sign
    // A character outside Windows-1252 becomes one question mark, not one per UTF-8 byte: three
    // bytes in, one "?" out.
    EXPECT_EQ(utf8_to_cp1252("\xE4\xB8\xAD"), "?");     // not representable
}

}  // namespace
}  // namespace tarvek
