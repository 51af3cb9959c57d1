/*
 * Tests the boleto code checks: the barcode's general check digit, the check digits of the
 * digitable line's fields, the due-date factor and its restart, the fault list that
 * boleto_code_faults builds for one BoletoCodes record, the Pix payload's CRC and faults, stored
 * money fields read as cents, and the refusal message built from failed boletos. Fault texts are
 * written here in UTF-8. They are turned into Windows-1252 with utf8_to_cp1252 before comparing,
 * and the message is turned back with cp1252_to_utf8. The fault cases all start from one valid
 * record: one helper edits its fields, and the other first rebuilds the barcode and line from
 * test::CodeParts.
 */
#include "documents/boleto/boleto_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "base/cp1252.h"
#include "base/errors.h"
#include "data/memory_table.h"
#include "tests/boleto_test_codes.h"

namespace tarvek {
namespace {

// Check digits the ERP computed for the sample boletos 1, 2, 3 and 18.
TEST(BoletoCodes, BarcodeCheckDigitOfTheSampleBoletos) {
    // Each barcode holds its general check digit at index 4. The test removes that digit and
    // expects barcode_check_digit to give it back from the 43 digits that remain.
    const struct {
        const char* barcode;
    } cases[] = {
        {"23799965600000350001234092400000000100123450"},
        {"23796968200001500001234092400000000200123450"},
        {"23792972200000089901234092400000000300123450"},
        {"13391992600000150503169092400000001800012340"},
    };
    for (const auto& c : cases) {
        const std::string b = c.barcode;
        // For the first barcode, "2379" plus everything after index 4 is checked, and the expected
        // result is b[4] - '0', which is 9.
        EXPECT_EQ(barcode_check_digit(b.substr(0, 4) + b.substr(5)), b[4] - '0') << b;
    }
}

// Each field is a field of the digitable line with its own check digit removed: nine digits for
// the first field and ten for the others. For example, "23791.23405" of the valid line gives
// "237912340" and the check digit 5, and "92400.000003" gives "9240000000" and 3.
TEST(BoletoCodes, LineFieldCheckDigitOfTheSampleBoletos) {
    const struct {
        const char* field;
        int check_digit;
    } cases[] = {
        {"237912340", 5},  {"9240000000", 3}, {"0100123450", 7},
        {"0200123450", 5}, {"133931690", 1},  {"1800012340", 8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(line_field_check_digit(c.field), c.check_digit) << c.field;
}

// The factor counts days from 7 Oct 1997 and is nullopt for any earlier date. After 9999 on 21 Feb
// 2025 it starts again at 1000, so 1 March 2025, seven days later in a 28-day February, gives
// 1007. The next cycle, from 1000 to 9999, starts again on 14 Oct 2049.
TEST(BoletoCodes, DueDateFactorRestartsOnTheTwentySecondOfFebruary2025) {
    const struct {
        Date due;
        std::optional<int> factor;
    } cases[] = {
        {{1997, 10, 6}, std::nullopt}, {{1997, 10, 7}, 0},    {{2000, 7, 3}, 1000},
        {{2024, 3, 15}, 9656},         {{2025, 2, 21}, 9999}, {{2025, 2, 22}, 1000},
        {{2025, 2, 23}, 1001},         {{2025, 3, 1}, 1007},  {{2049, 10, 13}, 9999},
        {{2049, 10, 14}, 1000},
    };
    // The date goes into the failure text because the Date struct has no printer.
    for (const auto& c : cases) {
        EXPECT_EQ(due_date_factor(c.due), c.factor)
            << c.due.year << "-" << c.due.month << "-" << c.due.day;
    }
}

using test::barcode_of;
using test::line_of;
using Parts = test::CodeParts;

// One labelled record and the shared faults it must produce, in the order the checks report them.
struct FaultCase {
    const char* label;
    BoletoCodes codes;
    std::vector<std::string> faults;  // UTF-8
};

std::vector<FaultCase> fault_cases() {
    // The barcode encodes the same facts as the other fields: factor 9656 at digits 5..8, which is
    // 15 Mar 2024 in the first test, and value 0000035000, which is 35000 cents. With bank 237 as
    // well, this record yields no fault.
    const BoletoCodes good{
        .barcode = "23799965600000350001234092400000000100123450",
        .line = "23791.23405 92400.000003 01001.234507 9 96560000035000",
        .due = Date{2024, 3, 15},
        .value_cents = 35000,
        .bank_code = "237",
    };
    // Copies the valid record and applies one edit, so the barcode and line stay the valid ones
    // and only the edited field disagrees with them.
    const auto with = [&good](auto&& change) {
        BoletoCodes codes = good;
        change(codes);
        return codes;
    };
    // Builds the barcode from the parts, derives the line from that barcode so the two always
    // agree, then applies the edit. The edit usually sets the due date or value that the rebuilt
    // barcode should match.
    const auto made = [&good](const Parts& parts, auto&& change) {
        BoletoCodes codes = good;
        codes.barcode = barcode_of(parts);
        codes.line = line_of(*codes.barcode);
        change(codes);
        return codes;
    };
    // For parts whose barcode alone carries the fault.
    const auto nothing = [](BoletoCodes&) {};
    Parts restart;
    restart.factor = "1000";
    Parts before_restart;
    before_restart.factor = "9999";
    // Read in the first cycle, 0007 is 7 days after 7 Oct 1997, which is the 14/10/1997 the
    // expected fault names.
    Parts no_restart;  // 1 March 2025 as days since 1997 cut to four digits
    no_restart.factor = "0007";
    Parts no_due_date;
    // Factor 0000 means no due date; it passes only when the record has no due date either.
    no_due_date.factor = "0000";
    Parts no_value;
    // A zero value means the amount is filled in at payment; it is not compared with the record's
    // value.
    no_value.value = "0000000000";
    Parts other_value;
    // One cent more than the valid record's 35000 cents.
    other_value.value = "0000035001";
    Parts thousands;
    // 1500.00 in cents, used to show the thousands separator in "R$ 1.500,00".
    thousands.value = "0000150000";
    Parts other_currency;
    other_currency.currency = '8';
    Parts other_free = Parts{};
    other_free.free = "1234092400000000900123450";
    // Positions in the messages count from 1. For example, setting line index 23, the last digit
    // of "92400.000003", to '4' breaks field 2's check digit. Replacing that same index with CR LF
    // is reported as a line break at position 24.
    return {
        {"valid", good, {}},
        {"line without separators",
         with([](BoletoCodes& c) { c.line = "23791234059240000000301001234507996560000035000"; }),
         {}},
        {"line with other separators",
         with([](BoletoCodes& c) {
             // The case expects no fault, so only the line's digits count, whatever separators sit
             // between them.
             c.line = "23791-23405/92400-000003/01001-234507/9/96560000035000";
         }),
         {}},
        {"factor at the restart",
         made(restart,
              [](BoletoCodes& c) {
                  // Factor 1000 is read in the cycle after the restart: 22 Feb 2025, not 3 Jul
                  // 2000.
                  c.due = Date{2025, 2, 22};
              }),
         {}},
        {"factor the day before the restart",
         made(before_restart,
              [](BoletoCodes& c) {
                  // The last day of the first cycle still matches 9999.
                  c.due = Date{2025, 2, 21};
              }),
         {}},
        {"factor computed without the restart",
         made(no_restart,
              [](BoletoCodes& c) {
                  // The barcode carries 0007, so the factor is read without the restart and the
                  // dates disagree.
                  c.due = Date{2025, 3, 1};
              }),
         {"o código de barras vence em 14/10/1997, o boleto em 01/03/2025"}},
        {"factor of another day",
         with([](BoletoCodes& c) {
             // The valid barcode's factor 9656 is 15 Mar 2024; one day later is reported with both
             // dates as dd/mm/yyyy.
             c.due = Date{2024, 3, 16};
         }),
         {"o código de barras vence em 15/03/2024, o boleto em 16/03/2024"}},
        {"factor 0000 without a due date",
         made(no_due_date, [](BoletoCodes& c) { c.due.reset(); }),
         {}},
        {"a factor but no due date",
         with([](BoletoCodes& c) { c.due.reset(); }),
         {"o código de barras tem vencimento (fator 9656), o boleto não tem"}},
        {"factor of the cycle after the restart, a day off",
         made(restart,
              [](BoletoCodes& c) {
                  // The fault reports factor 1000 as 22/02/2025, the restarted cycle, against the
                  // boleto's 23/02/2025.
                  c.due = Date{2025, 2, 23};
              }),
         {"o código de barras vence em 22/02/2025, o boleto em 23/02/2025"}},
        {"due date before the first factor",
         with([](BoletoCodes& c) {
             // One day before the factor's first day; only this date fault is expected.
             c.due = Date{1997, 10, 6};
         }),
         {"o boleto vence em 06/10/1997, antes de 07/10/1997, o primeiro dia de um código de "
          "barras"}},
        {"value 0, filled in at payment", made(no_value, nothing), {}},
        {"value of thousands, a cent off",
         made(thousands, [](BoletoCodes& c) { c.value_cents = 150001; }),
         {"o código de barras é de R$ 1.500,00, o boleto de R$ 1.500,01"}},
        {"a value, but none on the boleto",
         with([](BoletoCodes& c) { c.value_cents.reset(); }),
         {"o código de barras é de R$ 350,00, o boleto não tem valor"}},
        {"value 0 on both",
         made(no_value, [](BoletoCodes& c) { c.value_cents = 0; }),
         {"o boleto é de R$ 0,00, e um boleto cobra um valor maior que zero"}},
        {"no value on either",
         made(no_value, [](BoletoCodes& c) { c.value_cents.reset(); }),
         {"o boleto não tem valor"}},
        {"a value below zero, a barcode filled in at payment",
         made(no_value, [](BoletoCodes& c) { c.value_cents = -15000; }),
         {"o boleto é de R$ -150,00, e um boleto cobra um valor maior que zero"}},
        {"a value below zero and no barcode",
         with([](BoletoCodes& c) {
             // A negative value is refused even with no barcode to compare it with.
             c.value_cents = -15000;
             // With both faults present, the missing barcode is reported before the value.
             c.barcode.reset();
         }),
         {"o boleto não tem código de barras",
          "o boleto é de R$ -150,00, e um boleto cobra um valor maior que zero"}},
        {"value of another amount",
         made(other_value, nothing),
         {"o código de barras é de R$ 350,01, o boleto de R$ 350,00"}},
        {"another bank",
         with([](BoletoCodes& c) { c.bank_code = "748"; }),
         {"o código de barras é do banco 237, o boleto do banco 748"}},
        {"currency other than real",
         made(other_currency, nothing),
         {"o código de barras tem a moeda 8, e não 9 (real)"}},
        {"general check digit",
         with([](BoletoCodes& c) { (*c.barcode)[4] = '8'; }),
         {"o dígito verificador do código de barras é 8, mas pelos outros dígitos seria 9",
          "o campo 4 da linha digitável não é o do código de barras (9 na linha, 8 no código de "
          "barras)"}},
        {"check digit of a line field",
         with([](BoletoCodes& c) { (*c.line)[23] = '4'; }),
         {"o dígito do campo 2 da linha digitável é 4, mas pelo campo seria 3"}},
        {"line of another barcode",
         with([&](BoletoCodes& c) { c.line = line_of(barcode_of(other_free)); }),
         {"o campo 3 da linha digitável não é o do código de barras (0900123450 na linha, "
          "0100123450 no código de barras)",
          "o campo 4 da linha digitável não é o do código de barras (4 na linha, 9 no código de "
          "barras)"}},
        {"barcode null",
         with([](BoletoCodes& c) { c.barcode.reset(); }),
         {"o boleto não tem código de barras"}},
        {"barcode blank",
         with([](BoletoCodes& c) { c.barcode = "  "; }),
         {"o boleto não tem código de barras"}},
        {"barcode short",
         with([](BoletoCodes& c) { c.barcode->pop_back(); }),
         {"o código de barras tem 43 dígitos, e não 44"}},
        {"letter in the barcode",
         with([](BoletoCodes& c) { (*c.barcode)[10] = 'O'; }),
         {"o código de barras tem o caractere \"O\" na posição 11"}},
        {"line broken in two",
         with([](BoletoCodes& c) { c.line->replace(23, 1, "\r\n"); }),
         {"a linha digitável tem uma quebra de linha na posição 24"}},
        {"line null",
         with([](BoletoCodes& c) { c.line.reset(); }),
         {"o boleto não tem linha digitável"}},
        {"line short",
         with([](BoletoCodes& c) { c.line->pop_back(); }),
         {"a linha digitável tem 46 dígitos, e não 47"}},
    };
}

// Every rule here is of the envelope every bank shares: none is the bank's
// own, which a portfolio may waive.
TEST(BoletoCodes, FaultsOfEachRule) {
    // These records set no free field rules, so every case expects an empty bank list and only the
    // shared list is compared.
    for (const FaultCase& c : fault_cases()) {
        std::vector<std::string> expected;
        // The checks return Windows-1252 text, so the UTF-8 literals are converted before the
        // comparison.
        for (const std::string& fault : c.faults) expected.push_back(utf8_to_cp1252(fault));
        const BoletoCodeFaults found = boleto_code_faults(c.codes);
        // The vectors are compared whole, so both the order and the number of faults matter.
        EXPECT_EQ(found.shared, expected) << c.label;
        EXPECT_TRUE(found.bank.empty()) << c.label;
    }
}

// The Central Bank's example payload (static, no amount), and the same with
// an amount of 1500.00; the CRCs were computed apart from this program.
const std::string kPixExample =
    "00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266554400005204000053039865802BR"
    "5913Fulano de Tal6008BRASILIA62070503***63041D3D";
// Same as the example, except for the amount field "5407" + "1500.00" (tag 54, two-digit length
// 07, then the value) and its own CRC.
const std::string kPixWithAmount =
    "00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-426655440000520400005303986"
    "54071500.005802BR5913Fulano de Tal6008BRASILIA62070503***63048A7A";

// The CRC is computed over everything except its four hex digits, with the "6304" tag and length
// kept, and must equal the payload's final "1D3D".
TEST(BoletoCodes, PixCrcOfTheCentralBanksExample) {
    EXPECT_EQ(pix_crc16(kPixExample.substr(0, kPixExample.size() - 4)), 0x1D3Du);
}

TEST(BoletoCodes, PixPayloadFaults) {
    // Replaces the first occurrence of `from`.
    const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        return text.replace(text.find(from), from.size(), to);
    };
    // The payload with its CRC made again for what it holds now.
    const auto with_crc = [](const std::string& payload) {
        std::string body = payload.substr(0, payload.size() - 4);
        char crc[8];
        std::snprintf(crc, sizeof crc, "%04X", pix_crc16(body));
        return body + crc;
    };
    // A payload of `size` characters: the example with fields of tag 80
    // (up to 99 characters each) before its CRC, the CRC computed again.
    const auto sized = [](std::size_t size) {
        std::string body = kPixExample.substr(0, kPixExample.size() - 8);
        // The 8 characters held back are "6304" plus the four CRC digits that are added at the
        // end.
        std::size_t need = size - body.size() - 8;
        while (need > 0) {
            // Each padding field costs 4 characters of header (tag "80" and a two-digit length)
            // plus its value, and a value has at most 99 characters.
            std::size_t n = std::min<std::size_t>(99, need - 4);
            // If 1 to 3 characters would be left over, too few for another field's 4-character
            // header, this field is cut by 4. For example, with need 105: n becomes 99, the
            // remainder would be 2, so n becomes 95, leaving 6 for a final field with a
            // 2-character value.
            if (need - (n + 4) > 0 && need - (n + 4) < 4) n -= 4;
            char head[8];
            std::snprintf(head, sizeof head, "80%02zu", n);
            body += head + std::string(n, 'X');
            need -= n + 4;
        }
        // The CRC field's tag and length go in before the CRC is computed, because the CRC covers
        // them.
        body += "6304";
        char crc[8];
        std::snprintf(crc, sizeof crc, "%04X", pix_crc16(body));
        return body + crc;
    };
    // An edit that leaves the old CRC fails the CRC check too, as with the domain and the format
    // indicator. Payloads without an amount field pass with any boleto value, including 0.
    const struct {
        const char* label;
        std::string payload;
        // The boleto's value in cents, which any amount in the payload must equal.
        std::optional<std::int64_t> value;
        std::vector<std::string> faults;  // UTF-8
    } cases[] = {
        {"valid, no amount", kPixExample, 35000, {}},
        {"valid, amount equal to the boleto's", kPixWithAmount, 150000, {}},
        {"amount other than the boleto's",
         kPixWithAmount,
         149999,
         {"o Pix copia e cola é de R$ 1.500,00, o boleto de R$ 1.499,99"}},
        {"CRC wrong",
         replaced(kPixExample, "63041D3D", "63041D3E"),
         0,
         {"o CRC do Pix copia e cola é 1D3E, mas pelo conteúdo seria 1D3D"}},
        {"CRC in lower case",
         replaced(kPixExample, "63041D3D", "63041d3d"),
         0,
         {"o CRC do Pix copia e cola está em minúsculas (1d3d)"}},
        {"no CRC field",
         kPixExample.substr(0, kPixExample.size() - 8),
         0,
         {"o Pix copia e cola não termina com o campo do CRC (6304)"}},
        {"a field longer than what follows",
         kPixExample.substr(0, kPixExample.size() - 2),
         0,
         {"o Pix copia e cola tem um campo malformado na posição 130 (cada campo é "
          "identificador, tamanho e valor)"}},
        {"no Pix domain",
         replaced(kPixWithAmount, "br.gov.bcb.pix", "br.gov.bcb.xyz"),
         150000,
         {"o Pix copia e cola não traz o domínio br.gov.bcb.pix",
          "o CRC do Pix copia e cola é 8A7A, mas pelo conteúdo seria 631A"}},
        {"other format indicator",
         replaced(kPixExample, "000201", "000202"),
         0,
         {"o Pix copia e cola começa com \"000202\", e não com \"000201\"",
          "o CRC do Pix copia e cola é 1D3D, mas pelo conteúdo seria BAA3"}},
        {"512 characters", sized(512), 0, {}},
        {"513 characters",
         sized(513),
         0,
         {"o Pix copia e cola tem 513 caracteres, mais que os 512 permitidos"}},
        {"a byte outside Windows-1252",
         replaced(kPixExample, "Fulano", "Ful\x81no"),
         0,
         {"o Pix copia e cola tem um byte que não é caractere (código 129) na posição 97"}},
        {"a control character",
         replaced(kPixExample, "Fulano", "Ful\nno"),
         0,
         {"o Pix copia e cola tem uma quebra de linha na posição 97"}},
        {"an amount beyond 64 bits of cents",
         with_crc(replaced(kPixWithAmount, "54071500.00", "542092233720368547758.08")),
         150000,
         {"o valor do Pix copia e cola (\"92233720368547758.08\") tem mais de 13 caracteres"}},
        {"an amount of 14 characters",
         with_crc(replaced(kPixWithAmount, "54071500.00", "541410000000000.00")),
         150000,
         {"o valor do Pix copia e cola (\"10000000000.00\") tem mais de 13 caracteres"}},
        {"the largest amount of 13 characters",
         with_crc(replaced(kPixWithAmount, "54071500.00", "54139999999999.99")),
         99999999999,
         {"o Pix copia e cola é de R$ 9.999.999.999,99, o boleto de R$ 999.999.999,99"}},
    };
    // pix_payload_faults returns the whole fault list in Windows-1252; it is compared against the
    // converted literals.
    for (const auto& c : cases) {
        std::vector<std::string> expected;
        for (const std::string& fault : c.faults) expected.push_back(utf8_to_cp1252(fault));
        EXPECT_EQ(pix_payload_faults(c.payload, c.value), expected) << c.label;
    }
    // Confirms that the helper itself hit the requested lengths, so the 512 and 513 cases really
    // test the limit.
    EXPECT_EQ(sized(512).size(), 512u);
    EXPECT_EQ(sized(513).size(), 513u);
}

// Money columns as cents, exactly, and never past what 64 bits hold: an
// amount beyond the largest the checks take is refused, however it is
// stored.
TEST(BoletoCodes, MoneyCentsOfEachStoredForm) {
    // One Decimal column and one Float column; each case stores its value in the column that
    // matches the variant's type.
    MemoryTable table("boletos");
    Field& decimal = table.declare_field({.name = "DECIMAL", .type = FieldType::Decimal});
    Field& real = table.declare_field({.name = "REAL", .type = FieldType::Float});
    // The largest magnitude accepted: both +max and -max pass, while max + 1 and anything beyond
    // it throws.
    const std::int64_t max = kMaxMoneyCents;
    // Decimal{unscaled, scale} stands for unscaled / 10^scale. So {150000, 2} is 1500.00, which is
    // 150000 cents, and {15, 0} is 15, which is 1500 cents. {12345, 3}, which is 12.345, rounds
    // half away from zero to 1235, and {-12345, 3} rounds to -1235.
    const struct {
        const char* label;
        FieldValue value;
        std::optional<std::int64_t> cents;  // none: refused
    } cases[] = {
        {"two decimals", Decimal{150000, 2}, 150000},
        {"no decimals", Decimal{15, 0}, 1500},
        {"one decimal", Decimal{155, 1}, 1550},
        {"three decimals, half up", Decimal{12345, 3}, 1235},
        {"three decimals, negative half", Decimal{-12345, 3}, -1235},
        {"three decimals, below half", Decimal{12344, 3}, 1234},
        {"far below a cent", Decimal{1, 25}, 0},
        {"the largest taken", Decimal{max, 2}, max},
        {"the smallest taken", Decimal{-max, 2}, -max},
        {"one cent more", Decimal{max + 1, 2}, std::nullopt},
        {"the smallest 64-bit value", Decimal{INT64_MIN, 2}, std::nullopt},
        {"the largest 64-bit value", Decimal{INT64_MAX, 2}, std::nullopt},
        {"whole units past 64 bits of cents", Decimal{922337203685477581, 0}, std::nullopt},
        {"tenths past 64 bits of cents", Decimal{922337203685477581, 1}, std::nullopt},
        {"a float", 15.5, 1550},
        {"a huge float", 1e300, std::nullopt},
        {"not a number", std::nan(""), std::nullopt},
    };
    for (const auto& c : cases) {
        // Picks the Float column only for double values; every other case uses the Decimal column.
        Field& field = std::holds_alternative<double>(c.value) ? real : decimal;
        field.set_value(c.value);
        // A case with cents must convert exactly. A case without cents must throw ConvertError
        // rather than return a clipped or empty value.
        if (c.cents) {
            EXPECT_EQ(money_cents(field), c.cents) << c.label;
        } else {
            EXPECT_THROW(money_cents(field), ConvertError) << c.label;
        }
    }
    // An empty field is not an error: it gives nullopt, meaning no value.
    decimal.set_value(std::monostate{});
    EXPECT_EQ(money_cents(decimal), std::nullopt);
}

// A boleto with every printed part filled in and two faults. The due date and value the barcode is
// said to differ from are those faults' own dates and amounts; `waivable` marks whether the bank's
// waiver would clear the failure.
BoletoFailure failure(int key, bool waivable) {
    return {.boleto = {.key = std::to_string(key),
                       .nosso_numero = "09 / 24000000002 - 0",
                       .payer = utf8_to_cp1252("João da Silva Araújo"),
                       .document = "001235",
                       .instalment = "1",
                       .due = Date{2024, 4, 11},
                       .value_cents = 150000},
            .faults = {utf8_to_cp1252("o código de barras vence em 10/04/2024, o boleto em "
                                      "11/04/2024"),
                       utf8_to_cp1252("o código de barras é de R$ 1.500,00, o boleto de R$ "
                                      "1.500,01")},
            .waivable = waivable};
}

// The whole refusal, as the clerk reads it.
TEST(BoletoCodes, RefusalMessages) {
    // The expected line for failure(2, ...): payer, document, instalment, due date and value, then
    // the key and nosso número in parentheses, then the faults joined by "; " and closed with a
    // period.
    const std::string boleto2 =
        "João da Silva Araújo, documento 001235, parcela 1, vencimento 11/04/2024, R$ 1.500,00 "
        "(boleto 2, nosso número 09 / 24000000002 - 0): o código de barras vence em 10/04/2024, "
        "o boleto em 11/04/2024; o código de barras é de R$ 1.500,00, o boleto de R$ 1.500,01.";
    const std::string heading = "Nenhum documento foi gerado: os códigos destes boletos têm erros.";
    const std::string what_to_do =
        "Corrija ou gere de novo no ERP os códigos destes boletos e emita o documento outra vez.";
    // Expected only when every failure is waivable; the portfolio in it comes from the second
    // argument of boleto_code_message.
    const std::string waiver =
        " Se o banco desta carteira sabidamente calcula o campo livre ou o dígito do nosso "
        "número de outro modo, a linha DISPENSA_VERIFICACAO = SIM da carteira 1 em "
        "Config_Boletos dispensa essas verificações do banco; as demais (dígitos, linha "
        "digitável, vencimento, valor, banco e Pix copia e cola) continuam.";
    // Not waivable, and its boleto keeps only the key, so the line reads "pagador sem nome, sem
    // vencimento, sem valor" and omits the document and instalment.
    BoletoFailure pix_only = failure(3, false);
    pix_only.boleto = {.key = "3"};
    pix_only.faults = {utf8_to_cp1252("o CRC do Pix copia e cola está em minúsculas (bfdb)")};
    BoletoFailure broken_name = pix_only;
    // The payer in Windows-1252 bytes with CR LF inside. The expected line shows each control
    // character as a space, giving "João  Silva" with two spaces.
    broken_name.boleto.payer = "Jo\xE3o\r\nSilva";
    std::vector<BoletoFailure> many;
    // 23 waivable failures: the message lists 20 and counts the other 3.
    for (int key = 1; key <= 23; ++key) many.push_back(failure(key, true));
    std::string first_twenty;
    for (int key = 1; key <= 20; ++key) {
        std::string line = boleto2;
        // Swaps "boleto 2," (9 characters) for this boleto's key.
        line.replace(line.find("boleto 2,"), 9, "boleto " + std::to_string(key) + ",");
        first_twenty += line + "\n";
    }
    const struct {
        const char* label;
        std::vector<BoletoFailure> failures;
        std::string message;  // UTF-8
    } cases[] = {
        {"a boleto of the bank's codes",
         {failure(2, true)},
         heading + "\n" + boleto2 + "\n" + what_to_do + waiver},
        {"a Pix payload alone: no waiver to offer",
         {pix_only},
         heading +
             "\npagador sem nome, sem vencimento, sem valor (boleto 3): o CRC do Pix copia e "
             "cola está em minúsculas (bfdb).\n" +
             what_to_do},
        {"a name in two lines, on the boleto's line",
         {broken_name},
         heading +
             "\nJoão  Silva, sem vencimento, sem valor (boleto 3): o CRC do Pix copia e cola "
             "está em minúsculas (bfdb).\n" +
             what_to_do},
        {"twenty boletos, then how many more", many,
         heading + "\n" + first_twenty + "E mais 3 boletos com erros nos códigos.\n" + what_to_do +
             waiver},
        {"one more", std::vector<BoletoFailure>(many.begin(), many.begin() + 21),
         heading + "\n" + first_twenty + "E mais 1 boleto com erros nos códigos.\n" + what_to_do +
             waiver},
        // The waiver would leave the second boleto refused: not offered.
        {"one boleto the waiver covers, one it does not",
         {failure(2, true), failure(4, false)},
         heading + "\n" + boleto2 + "\n" +
             [&] {
                 // The second boleto's line, which differs from the first only in its key.
                 std::string line = boleto2;
                 line.replace(line.find("boleto 2,"), 9, "boleto 4,");
                 return line;
             }() +
             "\n" + what_to_do},
    };
    for (const auto& c : cases) {
        // The message comes out in Windows-1252 and is converted back to UTF-8 to compare with the
        // literals, using portfolio "1".
        EXPECT_EQ(cp1252_to_utf8(boleto_code_message(c.failures, "1")), c.message) << c.label;
    }
}

}  // namespace
}  // namespace tarvek
