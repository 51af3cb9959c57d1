// The free field's checks against the banks' published codes: check digits
// the banks' manuals work out (bank-published first), and whole free fields
// and barcodes that the banks and boleto libraries publish, read through the
// bank table's rows as the boletos of a portfolio. Rows that a library is
// known to get wrong are refused, or, where the rule is not certain, let
// through unchecked.
#include "documents/boleto/boleto_free_field.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "base/cp1252.h"
#include "documents/boleto/boleto_codes.h"
#include "tests/boleto_test_codes.h"

namespace tarvek {
namespace {

using enum BoletoCheckRule;

// Each row names a rule, the digits joined in the order that rule expects, and the check digit as
// a string. A string is needed because a result may be the letter P (Modulo11Base7) or two digits
// under DoubleDigit, such as "06" or "00", where a leading zero must be kept. Rows that repeat the
// digits of another row, such as B01 and B19 or S01 and S02, must give the same result.
TEST(BoletoFreeField, CheckDigitVectors) {
    const struct {
        const char* id;
        BoletoCheckRule rule;
        // The digits as the bank's rule joins them: Bradesco portfolio (2)
        // and number (11); Itaú agency, account, portfolio and number, or
        // agency and account; Sicredi agency, post, code, year, byte and
        // sequence; Sicoob cooperative, client code with its digit (10) and
        // number (7); Banrisul the digits themselves.
        const char* digits;
        // Compared as text, so "06" and "6" differ, and a P must be uppercase.
        const char* check_digit;
        // A library's known mistake: the rule gives another digit.
        bool divergent = false;
    } cases[] = {
        // Worked out in the banks' manuals (R09 confirmed by the bank).
        {"B01", Modulo11Base7, "1900000000002", "8"},
        {"B02", Modulo11Base7, "1900000000001", "P"},
        {"B03", Modulo11Base7, "1900000000006", "0"},
        {"I01", Modulo10, "00571234511012345678", "8"},
        {"I02", Modulo10, "005712345", "7"},
        {"I04", Modulo10, "123456789", "7"},
        {"S01", Modulo11Base9, "0165020062307200003", "1"},
        {"C01", Modulo11Weights3197, "000100000000190000021", "8"},
        {"R01", DoubleDigit, "00009274", "22"},
        {"R02", DoubleDigit, "00009194", "38"},
        {"R03", DoubleDigit, "00000702", "11"},
        {"R04", DoubleDigit, "21110290001502283256340", "59"},
        {"R06", DoubleDigit, "1102", "48"},
        {"R07", DoubleDigit, "9000150", "46"},
        {"R08", DoubleDigit, "22832563", "51"},
        {"R09", DoubleDigit, "00000270", "06"},
        // Published by boleto libraries and their users.
        {"B04", Modulo11Base7, "0600000000525", "P"},
        {"B05", Modulo11Base7, "0900000000001", "1"},
        {"B06", Modulo11Base7, "0900000000453", "P"},
        {"B07", Modulo11Base7, "0900000000456", "4"},
        {"B08", Modulo11Base7, "0900000000444", "0"},
        {"B09", Modulo11Base7, "0900000000468", "8"},
        {"B10", Modulo11Base7, "0900000000443", "2"},
        {"B11", Modulo11Base7, "0900000000414", "9"},
        {"B12", Modulo11Base7, "0900000000561", "7"},
        {"B13", Modulo11Base7, "0900000000445", "9"},
        {"B14", Modulo11Base7, "0900000000562", "5"},
        {"B15", Modulo11Base7, "0900001094179", "5"},
        {"B16", Modulo11Base7, "0900001094179", "8", true},
        {"B17", Modulo11Base7, "0900000000133", "6"},
        {"B18", Modulo11Base7, "0600000000525", "P"},
        {"B19", Modulo11Base7, "1900000000002", "8"},
        {"I12", Modulo10, "060715255", "0"},
        {"I13", Modulo10, "154785547", "6"},
        {"I14", Modulo10, "154710207", "7"},
        {"I15", Modulo10, "081153678", "8"},
        {"I16", Modulo10, "06071525517512345678", "4"},
        {"I18", Modulo10, "08105367817500015448", "6"},
        {"I19", Modulo10, "08105367817512345678", "4"},
        {"I20", Modulo10, "08105367817500034230", "5"},
        {"I21", Modulo10, "08105367817500258281", "7"},
        {"I22", Modulo10, "17241234511212345678", "8"},
        {"I26", Modulo10, "02930132810900000157", "1"},
        {"I27", Modulo10, "029301328", "0"},
        {"I30", Modulo10, "12341234511200223345", "8", true},
        {"S02", Modulo11Base9, "0165020062307200003", "1"},
        {"S06", Modulo11Base9, "0710650012916208879", "3"},
        {"S15", Modulo11Base9, "0156058530519200003", "0"},
        {"S16", Modulo11Base9, "0156058530519200010", "2"},
        {"S17", Modulo11Base9, "0156058530519200009", "9"},
        {"S18", Modulo11Base9, "0156058530519200005", "6"},
        {"S19", Modulo11Base9, "0156058530519200002", "1"},
        {"S20", Modulo11Base9, "0156058530519200006", "4"},
        {"S21", Modulo11Base9, "0156058530519200007", "2"},
        {"S22", Modulo11Base9, "0156058530519200008", "0"},
        {"S23", Modulo11Base9, "0156058530519200004", "8"},
        {"S26", Modulo11Base9, "0434083669918324121", "9"},
        {"C02", Modulo11Weights3197, "432700002293850000001", "7"},
        {"C03", Modulo11Weights3197, "432700002293850000002", "4"},
        {"C04", Modulo11Weights3197, "432700002293850000003", "1"},
        {"C05", Modulo11Weights3197, "432700002293850000004", "9"},
        {"C06", Modulo11Weights3197, "432700002293850000005", "6"},
        {"C07", Modulo11Weights3197, "432700002293850000006", "3"},
        {"C08", Modulo11Weights3197, "432700002293850000007", "0"},
        {"C09", Modulo11Weights3197, "432700002293850000008", "8"},
        {"C10", Modulo11Weights3197, "432700002293850000009", "5"},
        {"C11", Modulo11Weights3197, "432700002293850000010", "3"},
        {"C12", Modulo11Weights3197, "432700002293850000011", "0"},
        {"C13", Modulo11Weights3197, "432700002293850000012", "8"},
        {"C14", Modulo11Weights3197, "432700002293850000013", "5"},
        {"C15", Modulo11Weights3197, "000100000000190000045", "4"},
        {"C16", Modulo11Weights3197, "442300000520270100183", "4"},
        {"C17", Modulo11Weights3197, "442300000520270100184", "1"},
        {"C20", Modulo11Weights3197, "427700001722780000004", "0"},
        {"C21", Modulo11Weights3197, "427700001722780000003", "3"},
        {"C22", Modulo11Weights3197, "427700001722780000006", "5"},
        {"C23", Modulo11Weights3197, "427700001722780000009", "7"},
        {"C24", Modulo11Weights3197, "427700001722780000007", "2"},
        {"C25", Modulo11Weights3197, "427700001722780012349", "2"},
        {"C26", Modulo11Weights3197, "427700001722780000008", "0"},
        {"C27", Modulo11Weights3197, "427700001722780000005", "8"},
        {"C30", Modulo11Weights3197, "306900001538500203210", "1"},
        {"C32", Modulo11Weights3197, "306900000002250000003", "5"},
        {"R10", DoubleDigit, "00000393", "06"},
        {"R11", DoubleDigit, "111", "50"},
        {"R12", DoubleDigit, "8", "33"},
        {"R13", DoubleDigit, "0", "00"},
        {"R14", DoubleDigit, "19669", "28"},
        {"R15", DoubleDigit, "00000032000272012924021", "79"},
        {"R16", DoubleDigit, "00000033000272012924021", "65"},
        {"R20", DoubleDigit, "00000457", "21"},
        {"R21", DoubleDigit, "00000453", "14"},
        {"R22", DoubleDigit, "00000459", "85"},
        {"R23", DoubleDigit, "00000458", "02"},
        {"R24", DoubleDigit, "00000456", "40"},
        {"R25", DoubleDigit, "00000455", "78"},
        {"R26", DoubleDigit, "00000452", "33"},
        {"R27", DoubleDigit, "00000451", "52"},
        {"R28", DoubleDigit, "00000454", "97"},
    };
    // B15 and B16 share the digits "0900001094179" but list 5 and 8. The rule must give 5, so B16
    // is marked divergent and is asserted to give something other than 8. I30 is handled the same
    // way.
    for (const auto& c : cases) {
        const std::optional<std::string> digit = boleto_check_digit(c.rule, c.digits);
        // The rule must return a digit for every row; ASSERT stops the test at the first row where
        // it returns nothing, before the comparison would dereference an empty optional.
        ASSERT_TRUE(digit) << c.id;
        if (c.divergent) {
            EXPECT_NE(*digit, c.check_digit) << c.id;
        } else {
            EXPECT_EQ(*digit, c.check_digit) << c.id;
        }
    }
    // Empty input and input with a non-digit give no check digit at all, instead of a digit
    // computed from part of the text.
    EXPECT_EQ(boleto_check_digit(Modulo10, ""), std::nullopt);
    EXPECT_EQ(boleto_check_digit(Modulo10, "12a4"), std::nullopt);
}

// A boleto of `bank` with the published code: a barcode, a digitable line
// (the barcode taken from it) or a free field alone (in a barcode without
// due date or value). The due date and value are the code's own.
BoletoCodes codes_of(int bank, const std::string& code) {
    // Only the digits are kept, so the dots and spaces of a printed line are dropped before the
    // length decides the form. That leaves 25 digits for a free field, 47 for a line, and anything
    // else is taken as a barcode.
    std::string digits;
    for (const char c : code) {
        if (c >= '0' && c <= '9') digits += c;
    }
    BoletoCodes codes;
    // A three-digit, zero-padded bank code: bank 41 becomes "041", which is the prefix the
    // published barcodes of that bank start with.
    char bank_code[8];
    std::snprintf(bank_code, sizeof bank_code, "%03d", bank);
    codes.bank_code = bank_code;
    // A free field alone goes into a barcode with factor 0000 and value zero, so no due date is
    // set. The shared checks accept factor 0000 when the record has no due date.
    if (digits.size() == 25) {
        codes.barcode = test::barcode_of(
            {.bank = bank_code, .factor = "0000", .value = "0000000000", .free = digits});
        codes.line = test::line_of(*codes.barcode);
        // A zero barcode value is not compared, but the shared checks refuse a boleto whose own
        // value is zero or missing, so any positive value keeps the shared list empty.
        codes.value_cents = 100;  // the barcode's value is filled in at payment
        return codes;
    }
    // The barcode is rebuilt from the line's 47 digits. Digits 0..3 give the bank and currency,
    // and 32..46 give the general check digit, factor and value (15 digits). Digits 4..8, 10..19
    // and 21..30 give the free field, skipping the check digits of fields 1, 2 and 3 at 9, 20 and
    // 31. That makes 4 + 15 + 5 + 10 + 10 = 44 digits.
    if (digits.size() == 47) {
        // The line is kept as printed, separators included; the checks read only its digits.
        codes.line = code;
        codes.barcode = digits.substr(0, 4) + digits.substr(32, 15) + digits.substr(4, 5) +
                        digits.substr(10, 10) + digits.substr(21, 10);
    } else {
        // Any other length is taken to be a 44-digit barcode, and the line is derived from it so
        // the two agree.
        codes.barcode = digits;
        codes.line = test::line_of(digits);
    }
    // The factor is read as days after 7 Oct 1997, with no restart, so factor 1000 gives 3 Jul
    // 2000. The published barcodes used here are read in that first cycle.
    const int factor = std::stoi(codes.barcode->substr(5, 4));
    const std::chrono::year_month_day due{
        std::chrono::sys_days{std::chrono::year{1997} / std::chrono::October / 7} +
        std::chrono::days{factor}};
    // std::chrono gives year, month and day as its own types, so each is cast to int for Date.
    codes.due = Date{static_cast<int>(due.year()), static_cast<int>(unsigned(due.month())),
                     static_cast<int>(unsigned(due.day()))};
    // Barcode digits 9..18 are the value in cents, so "0000035000" becomes 35000, which matches
    // the barcode and keeps the shared checks quiet.
    codes.value_cents = std::stoll(codes.barcode->substr(9, 10));
    return codes;
}

// Each published code is run through the bank table's free field rules with the printed nosso
// número, key and portfolio settings. Only the rows with listed faults may fail; every other row
// must pass both the bank checks and the shared ones.
TEST(BoletoFreeField, PublishedBoletosThroughTheChecks) {
    const struct {
        const char* id;
        int bank;
        const char* code;
        // NOSSONUMERO as the ERP stores it for the layout. Its check digit is
        // the code's where the free field holds it; else Bradesco's are
        // B06's and B14's for B23 and B24 and Banrisul's R08, R01, R02, R20
        // and R28 for R05, R17, R18, R29 and R30, and the others were worked
        // out apart from this program by the published rule. The Itaú
        // 15-position portfolios end in a 0 that is not checked.
        const char* nosso_numero;
        // Empty for the banks whose checks do not read a key.
        const char* key;  // Sicoob prints the key as its nosso número
        // The portfolio settings by their stored keys, such as agency, account and portfolio under
        // the brd_, it_, sc_, sicb_ and ban_ prefixes. The free field rules compare them with what
        // the free field carries.
        std::map<std::string, std::string> settings;
        // Expected bank faults only. I31 is the one row that lists a fault: the agency and account
        // check digit in the barcode that the rule does not give.
        std::vector<std::string> faults = {};  // UTF-8
    } cases[] = {
        // Published by the banks.
        {"I03",
         341,
         "34196166700000123451101234567880057123457000",
         "123456788",
         "",
         {{"it_tipo_crt_SR", "110"}, {"it_Ag", "0057"}, {"it_cc", "12345"}, {"it_Ag_dv", "7"}}},
        {"S03",
         748,
         "1107200003101650200623108",
         "072000031",
         "",
         {{"sc_Ag", "0165"}, {"sc_po", "02"}, {"sc_cc", "00623"}}},
        {"S04",
         748,
         "3107200003101650200623101",
         "072000031",
         "",
         {{"sc_Ag", "0165"}, {"sc_po", "02"}, {"sc_cc", "00623"}}},
        {"R05",
         41,
         "04198100100000550002111029000150228325634059",
         "2283256351",
         "",
         {{"ban_AG", "1102"}, {"ban_CC", "9000150"}}},
        // Published by boleto libraries.
        {"B21",
         237,
         "23795422300002952951172060007589645204030050",
         "000758964525",
         "",
         {{"brd_Ag", "1172"}, {"brd_tipo_crt_SR", "06"}, {"brd_cc", "0403005"}}},
        {"B22",
         237,
         "4042030077770016800619000",
         "007777001685",
         "",
         {{"brd_Ag", "4042"}, {"brd_tipo_crt_SR", "03"}, {"brd_cc", "61900"}}},
        {"B23",
         237,
         "23791690400000141501234090000000045301234560",
         "00000000453P",
         "",
         {{"brd_Ag", "1234"}, {"brd_tipo_crt_SR", "09"}, {"brd_cc", "123456"}}},
        {"B24",
         237,
         "23799702600000830001234090000000056201234560",
         "000000005625",
         "",
         {{"brd_Ag", "1234"}, {"brd_tipo_crt_SR", "09"}, {"brd_cc", "123456"}}},
        {"B25",
         237,
         "23791.17209 60012.345678 89040.300504 8 55650000001050",
         "001234567894",
         "",
         {{"brd_Ag", "1172"}, {"brd_tipo_crt_SR", "6"}, {"brd_cc", "403005"}}},
        {"B26",
         237,
         "23794486900008280000278060000212552500392320",
         "000021255256",
         "",
         {{"brd_Ag", "0278"}, {"brd_tipo_crt_SR", "06"}, {"brd_cc", "0039232"}}},
        {"B27",
         237,
         "23796316800000001002949060000000000300065800",
         "000000000037",
         "",
         {{"brd_Ag", "2949"}, {"brd_tipo_crt_SR", "6"}, {"brd_cc", "6580"}}},
        {"I05",
         341,
         "1751234567840810536789000",
         "123456784",
         "",
         {{"it_tipo_crt_SR", "175"}, {"it_Ag", "0810"}, {"it_cc", "53678"}, {"it_Ag_dv", "9"}}},
        {"I06",
         341,
         "1750025828170810536789000",
         "002582817",
         "",
         {{"it_tipo_crt_SR", "175"}, {"it_Ag", "0810"}, {"it_cc", "53678"}, {"it_Ag_dv", "9"}}},
        // Portfolio 168 leaves agency and account out of the nosso número's
        // DAC, which no published example shows: its DAC is not checked, and
        // this library's value, worked out as for other portfolios, passes.
        {"I07",
         341,
         "1680025828120810536789000",
         "002582812",
         "",
         {{"it_tipo_crt_SR", "168"}, {"it_Ag", "0810"}, {"it_cc", "53678"}, {"it_Ag_dv", "9"}}},
        {"I08", 341, "1960025828112345671234550", "002582810", "", {{"it_tipo_crt_SR", "196"}}},
        {"I09", 341, "1960025828101234561234550", "002582810", "", {{"it_tipo_crt_SR", "196"}}},
        {"I10", 341, "1960025828101234560123440", "002582810", "", {{"it_tipo_crt_SR", "196"}}},
        {"I11",
         341,
         "1090001015271248021246000",
         "000101527",
         "",
         {{"it_tipo_crt_SR", "109"}, {"it_Ag", "1248"}, {"it_cc", "02124"}, {"it_Ag_dv", "6"}}},
        {"I23",
         341,
         "34191.12127 34567.881726 41234.580003 1 55650000001050",
         "123456788",
         "",
         {{"it_tipo_crt_SR", "112"}, {"it_Ag", "1724"}, {"it_cc", "12345"}, {"it_Ag_dv", "8"}}},
        {"I24",
         341,
         "34191.07127 34567.812341 56766.677001 9 55650000001050",
         "123456780",
         "",
         {{"it_tipo_crt_SR", "107"}}},
        {"I25",
         341,
         "34199439500000029801090000015710293013280000",
         "000001571",
         "",
         {{"it_tipo_crt_SR", "109"}, {"it_Ag", "0293"}, {"it_cc", "01328"}, {"it_Ag_dv", "0"}}},
        {"I28",
         341,
         "34196565500002680161572189766660167451459000",
         "218976666",
         "",
         {{"it_tipo_crt_SR", "157"}, {"it_Ag", "0167"}, {"it_cc", "45145"}, {"it_Ag_dv", "9"}}},
        {"I29",
         341,
         "34191.74002 01513.568467 20582.590004 6 60290000268016",
         "000151356",
         "",
         {{"it_tipo_crt_SR", "174"}, {"it_Ag", "8462"}, {"it_cc", "05825"}, {"it_Ag_dv", "9"}}},
        {"I31",
         341,
         "1090022334521234567890000",
         "002233452",
         "",
         {{"it_tipo_crt_SR", "109"}, {"it_Ag", "1234"}, {"it_cc", "56789"}, {"it_Ag_dv", "0"}},
         {"no código de barras, o DAC de agência e conta é 0, mas pela regra do banco seria 7"}},
        {"S07",
         748,
         "3116208879307106500129105",
         "162088793",
         "",
         {{"sc_Ag", "0710"}, {"sc_po", "65"}, {"sc_cc", "00129"}}},
        {"S08",
         748,
         "1116208879307106500129101",
         "162088793",
         "",
         {{"sc_Ag", "0710"}, {"sc_po", "65"}, {"sc_cc", "00129"}}},
        {"S09",
         748,
         "1116208902107106500129100",
         "162089021",
         "",
         {{"sc_Ag", "0710"}, {"sc_po", "65"}, {"sc_cc", "00129"}}},
        {"S10",
         748,
         "1116208896307106500129107",
         "162088963",
         "",
         {{"sc_Ag", "0710"}, {"sc_po", "65"}, {"sc_cc", "00129"}}},
        {"S11",
         748,
         "1116208899807106500129103",
         "162088998",
         "",
         {{"sc_Ag", "0710"}, {"sc_po", "65"}, {"sc_cc", "00129"}}},
        {"S12",
         748,
         "1116208878507106500129106",
         "162088785",
         "",
         {{"sc_Ag", "0710"}, {"sc_po", "65"}, {"sc_cc", "00129"}}},
        {"S13",
         748,
         "1116209048807106500129103",
         "162090488",
         "",
         {{"sc_Ag", "0710"}, {"sc_po", "65"}, {"sc_cc", "00129"}}},
        {"S24",
         748,
         "74894740700000400001119200003001560585305101",
         "192000030",
         "",
         {{"sc_Ag", "0156"}, {"sc_po", "05"}, {"sc_cc", "85305"}}},
        {"S25",
         748,
         "74893787000000800001119200010201560585305102",
         "192000102",
         "",
         {{"sc_Ag", "0156"}, {"sc_po", "05"}, {"sc_cc", "85305"}}},
        {"S27",
         748,
         "74891741500000090751118324121904340836699106",
         "183241219",
         "",
         {{"sc_Ag", "0434"}, {"sc_po", "08"}, {"sc_cc", "36699"}}},
        {"C18",
         756,
         "1432701022938500000024001",
         "0000000024",
         "2",
         {{"sicb_tipo_crt", "1"}, {"sicb_Ag", "4327"}, {"sicb_cd_beneficiario", "0229385"}}},
        {"C19",
         756,
         "1413405014818000001104001",
         "0000001104",
         "110",
         {{"sicb_tipo_crt", "1"}, {"sicb_Ag", "4134"}, {"sicb_cd_beneficiario", "0148180"}}},
        {"C28",
         756,
         "75691697400000300001427701017227800000040001",
         "0000000040",
         "4",
         {{"sicb_tipo_crt", "1"}, {"sicb_Ag", "4277"}, {"sicb_cd_beneficiario", "0172278"}}},
        {"C29",
         756,
         "75697702200004011241427701017227800123492001",
         "0000123492",
         "12349",
         {{"sicb_tipo_crt", "1"}, {"sicb_Ag", "4277"}, {"sicb_cd_beneficiario", "0172278"}}},
        {"C31",
         756,
         "75691.30698 01015.385006 20321.010017 9 75350000157575",
         "0002032101",
         "203210",
         {{"sicb_tipo_crt", "1"}, {"sicb_Ag", "3069"}, {"sicb_cd_beneficiario", "0153850"}}},
        {"C33",
         756,
         "75691953600000100001111101012312300000016001",
         "0000000016",
         "1",
         {{"sicb_tipo_crt", "1"}, {"sicb_Ag", "1111"}, {"sicb_cd_beneficiario", "0123123"}}},
        {"R17",
         41,
         "04194100100000550002111029000150000092744028",
         "0000927422",
         "",
         {{"ban_AG", "1102"}, {"ban_CC", "9000150"}}},
        {"R18",
         41,
         "04198100100000550002111029000150000091944023",
         "0000919438",
         "",
         {{"ban_AG", "1102"}, {"ban_CC", "9000150"}}},
        {"R19",
         41,
         "04192703700001216002100160164640034080994027",
         "0340809947",
         "",
         {{"ban_AG", "0016"}, {"ban_CC", "0164640"}}},
        {"R29",
         41,
         "04199690400000131572103401234560000004574028",
         "0000045721",
         "",
         {{"ban_AG", "0340"}, {"ban_CC", "1234560"}}},
        {"R30",
         41,
         "04195702600000829212103401234560000004544080",
         "0000045497",
         "",
         {{"ban_AG", "0340"}, {"ban_CC", "1234560"}}},
    };
    // Each published code becomes a record whose barcode, line, due date and value agree among
    // themselves. Only the free field rules and the printed values are then left to be tested.
    for (const auto& c : cases) {
        // BoletoBank::find looks a bank up by its number; each bank used here must be in the
        // table.
        const BoletoBank* bank = BoletoBank::find(c.bank);
        ASSERT_NE(bank, nullptr) << c.id;
        BoletoCodes codes = codes_of(c.bank, c.code);
        // Points the record at this bank's free field rules; without them the bank checks would
        // not run.
        codes.free_field = &bank->free_field;
        // The values as the boleto prints and stores them, which the rules compare with the free
        // field.
        codes.printed = {.nosso_numero = c.nosso_numero, .key = c.key, .settings = c.settings};
        std::vector<std::string> expected;
        for (const std::string& fault : c.faults) expected.push_back(utf8_to_cp1252(fault));
        // The shared list must stay empty: a shared fault would mean codes_of built an
        // inconsistent record, not that a bank rule failed.
        const BoletoCodeFaults found = boleto_code_faults(codes);
        EXPECT_EQ(found.bank, expected) << c.id;
        EXPECT_TRUE(found.shared.empty()) << c.id;
    }
}

// What cannot be read with certainty is not checked: a setting that is not
// a plain number of its place's size, a stored nosso número of another
// length than the bank's. The sample's first Bradesco boleto and first
// Sicoob boleto, the account, the nosso número or the key changed.
TEST(BoletoFreeField, WhatCannotBeReadWithCertaintyIsNotChecked) {
    // Settings that match the free fields below: agency 1234, portfolio 09 and account 0012345.
    // For example, "1234092400000000100123460" splits into agency 1234, portfolio 09, number
    // 24000000001 and account 0012346, which is why the expected fault names 0012346.
    const std::map<std::string, std::string> bradesco = {
        {"brd_Ag", "1234"}, {"brd_tipo_crt_SR", "09"}, {"brd_cc", "0012345"}};
    // Copies the settings with one key replaced, so each case changes a single setting.
    const auto with = [&bradesco](const char* key, const char* value) {
        std::map<std::string, std::string> settings = bradesco;
        settings[key] = value;
        return settings;
    };
    // Settings for bank 756, matching the free field "1306901123456700000115001" used in its
    // cases.
    const std::map<std::string, std::string> sicoob = {
        {"sicb_tipo_crt", "1"}, {"sicb_Ag", "3069"}, {"sicb_cd_beneficiario", "1234567"}};
    // Each of these differs from a matching free field in one place: the account reads 0012346 and
    // the number reads 24000000009, as the expected faults show.
    const char* const another_account = "1234092400000000100123460";
    const char* const another_number = "1234092400000000900123450";
    // A value is compared only when it is a plain number of its place's size. An account stored
    // without leading zeros is still compared and reported as stored, "12345". An account with a
    // check digit, one longer than its place, or a blank one is skipped, as is a nosso número of
    // 11 or 13 characters. Blanks after a 12-character nosso número are dropped before it is
    // checked. A lowercase check digit p matches P, and an unreadable portfolio leaves the check
    // digit unchecked.
    const struct {
        const char* label;
        int bank;
        const char* free_field;
        const char* nosso_numero;
        const char* key;
        std::map<std::string, std::string> settings;
        // Bank faults expected, in UTF-8; an empty list means the value was skipped or matched.
        std::vector<std::string> faults;  // UTF-8
    } cases[] = {
        {"account as stored",
         237,
         another_account,
         "240000000012",
         "",
         bradesco,
         {"o código de barras traz a conta 0012346, o boleto 0012345"}},
        {"account without its leading zeros",
         237,
         another_account,
         "240000000012",
         "",
         with("brd_cc", "12345"),
         {"o código de barras traz a conta 0012346, o boleto 12345"}},
        {"account with its check digit",
         237,
         another_account,
         "240000000012",
         "",
         with("brd_cc", "0012345-5"),
         {}},
        {"account longer than its place",
         237,
         another_account,
         "240000000012",
         "",
         with("brd_cc", "00123455"),
         {}},
        {"no account", 237, another_account, "240000000012", "", with("brd_cc", " "), {}},
        {"nosso número as stored",
         237,
         another_number,
         "240000000012",
         "",
         bradesco,
         {"o código de barras traz o nosso número 24000000009, o boleto 24000000001"}},
        {"nosso número one digit short", 237, another_number, "24000000001", "", bradesco, {}},
        {"nosso número one digit long", 237, another_number, "0240000000012", "", bradesco, {}},
        {"nosso número with blanks after it",
         237,
         another_number,
         "240000000012   ",
         "",
         bradesco,
         {"o código de barras traz o nosso número 24000000009, o boleto 24000000001"}},
        // B02: portfolio 19, number 1, check digit P.
        {"check digit P",
         237,
         "1234190000000000100123450",
         "00000000001P",
         "",
         with("brd_tipo_crt_SR", "19"),
         {}},
        {"check digit p",
         237,
         "1234190000000000100123450",
         "00000000001p",
         "",
         with("brd_tipo_crt_SR", "19"),
         {}},
        {"check digit 0 for P",
         237,
         "1234190000000000100123450",
         "000000000010",
         "",
         with("brd_tipo_crt_SR", "19"),
         {"no boleto, o dígito do nosso número é 0, mas pela regra do banco seria P"}},
        {"portfolio unreadable: its check digit unchecked",
         237,
         "1234190000000000100123450",
         "000000000010",
         "",
         with("brd_tipo_crt_SR", "19 A"),
         {}},
        {"Sicoob sample", 756, "1306901123456700000115001", "0000000115", "11", sicoob, {}},
        {"Sicoob code of six digits, with or without its own",
         756,
         "1306901123456700000115001",
         "0000000115",
         "11",
         {{"sicb_tipo_crt", "1"}, {"sicb_Ag", "3069"}, {"sicb_cd_beneficiario", "123456"}},
         {}},
        {"Sicoob key longer than the free field's number",
         756,
         "1306901123456700000115001",
         "0000000115",
         "12345678",
         sicoob,
         {"o código de barras traz o nosso número 0000011, o boleto 12345678"}},
    };
    // Every label passes a 25-digit free field, so codes_of puts it in a barcode with factor 0000
    // and value zero. The record then carries no due date and 100 cents, and no shared fault is
    // expected.
    for (const auto& c : cases) {
        BoletoCodes codes = codes_of(c.bank, c.free_field);
        // Dereferences the lookup directly; banks 237 and 756 are the only banks these cases use.
        codes.free_field = &BoletoBank::find(c.bank)->free_field;
        codes.printed = {.nosso_numero = c.nosso_numero, .key = c.key, .settings = c.settings};
        std::vector<std::string> expected;
        for (const std::string& fault : c.faults) expected.push_back(utf8_to_cp1252(fault));
        const BoletoCodeFaults found = boleto_code_faults(codes);
        // Listed faults must match the bank list exactly in order and count, and skipped values
        // must leave no entry.
        EXPECT_EQ(found.bank, expected) << c.label;
        EXPECT_TRUE(found.shared.empty()) << c.label;
    }
}

}  // namespace
}  // namespace tarvek
