/*
 * Builds, on first use, the table of the six banks this program prints boletos for, and answers
 * two lookups on it: by bank number and by layout class. make_banks fills each row with the
 * constant columns the query builder joins into the select list, the nosso número expression, the
 * observation mode, the layouts with their adjustments, and the free-field map that
 * free_field_faults checks each barcode against. Two helpers build free fields: Bradesco's, which
 * the Cresol row reuses for its partner-bank variant, and Itaú's, whose rules depend on the
 * portfolio. boleto_banks keeps the table in a function-local static, so references and pointers
 * from find and of stay valid for the whole process.
 */
#include "documents/boleto/boleto_banks.h"

#include "base/errors.h"
#include "documents/boleto/boleto_banrisul.h"
#include "documents/boleto/boleto_bradesco.h"
#include "documents/boleto/boleto_cresol.h"
#include "documents/boleto/boleto_itau.h"
#include "documents/boleto/boleto_sicoob.h"
#include "documents/boleto/boleto_sicredi.h"
#include "documents/boleto/boleto_sicredi_carne.h"

namespace tarvek {

namespace {

using enum BoletoAdjustment;
using enum BoletoCheckRule;
using enum BoletoObservation;
using enum BoletoVariant;

// The nosso número of the banks that print it as portfolio / 11 digits - check digit.
constexpr const char* kNossoNumero11 =
    " || substring( b.nossonumero from 1 for 11 ) || ' - ' || "
    "substring( b.nossonumero from 12 for 1 ) \"nossoNumeroStr\" ,";

// Bradesco's free field: agency, portfolio, the nosso número without its
// check digit, account, 0.
BoletoFreeField bradesco_free_field(BoletoVariant variant, const char* agency,
                                    BoletoDigits portfolio, const char* account) {
    // One rule set with no excepted portfolios, so it holds in every portfolio: agency at 20-23,
    // portfolio at 24-25, the stored number's first 11 characters at 26-36 and account at 37-43.
    // Position 44 is not compared. The check digit runs over the portfolio digits followed by
    // those 11 characters. For example, portfolio 09 and number 12345678901 make 13 digits for
    // Modulo11Base7, and the result is compared with stored character 12. A digit of P stands for
    // remainder 1.
    return {
        .variant = variant,
        .nosso_numero_length = 12,  // 11 digits and the check digit
        .rules = {{
            .data =
                {
                    {"a agência", in_barcode(20, 4), setting_digits(agency, 4)},
                    {"a carteira", in_barcode(24, 2), portfolio},
                    {"o nosso número", in_barcode(26, 11), in_nosso_numero(1, 11)},
                    {"a conta", in_barcode(37, 7), setting_digits(account, 7)},
                },
            // Over the portfolio and the number the boleto prints.
            .check_digits = {{"o dígito do nosso número",
                              Modulo11Base7,
                              {portfolio, in_nosso_numero(1, 11)},
                              in_nosso_numero(12, 1)}},
        }},
    };
}

// Itaú's free field: portfolio and number open it in every portfolio; the
// rest is the standard portfolios'.
BoletoFreeField itau_free_field() {
    // Document number and client code from position 31, one DAC at 43: known
    // from the manual's text alone, and 106 and 195 counted among them by one
    // reading. Not checked beyond the number.
    const std::vector<int> fifteen_positions = {106, 107, 122, 142, 143, 195, 196, 198};
    // The nosso número's DAC without agency and account (145 in one text):
    // no published example, not checked.
    std::vector<int> other_dac = {126, 131, 145, 146, 150, 168};
    // The third rule is skipped for both lists joined. A portfolio in fifteen_positions, such as
    // 106, therefore skips both the agency-and-account block and the nosso número DAC. One only in
    // other_dac, such as 126, keeps the agency-and-account block and skips only the number's DAC.
    other_dac.insert(other_dac.end(), fifteen_positions.begin(), fifteen_positions.end());
    // The except lists are matched against the three digits that .portfolio reads at barcode
    // 20-22. The first rule set has no exceptions, so portfolio and number are compared in every
    // portfolio. The last DAC joins agency and account (9 digits, 32-40) and then portfolio and
    // number (11 digits, 20-30): 20 digits under Modulo10, compared with position 31. A stored
    // NOSSONUMERO whose length is not 9 skips every part that reads it.
    return {
        .nosso_numero_length = 9,  // 8 digits and the DAC
        .portfolio = in_barcode(20, 3),
        .rules =
            {
                {.data =
                     {
                         {"a carteira", in_barcode(20, 3), setting_digits("it_tipo_crt_SR", 3)},
                         {"o nosso número", in_barcode(23, 8), in_nosso_numero(1, 8)},
                     }},
                {.except_portfolios = fifteen_positions,
                 .data =
                     {
                         {"o DAC do nosso número", in_barcode(31, 1), in_nosso_numero(9, 1)},
                         {"a agência", in_barcode(32, 4), setting_digits("it_Ag", 4)},
                         {"a conta", in_barcode(36, 5), setting_digits("it_cc", 5)},
                         {"o DAC de agência e conta", in_barcode(41, 1),
                          setting_digits("it_Ag_dv", 1)},
                     },
                 .check_digits = {{"o DAC de agência e conta",
                                   Modulo10,
                                   {in_barcode(32, 9)},
                                   in_barcode(41, 1)}}},
                // Over agency, account, portfolio and number.
                {.except_portfolios = other_dac,
                 .check_digits = {{"o DAC do nosso número",
                                   Modulo10,
                                   {in_barcode(32, 9), in_barcode(20, 11)},
                                   in_barcode(31, 1)}}},
            },
    };
}

// Built apart from the bank's row: GCC 12 sees the row's cleanup paths, were
// a later member to throw, as reading this member's vector uninitialised.
BoletoNossoNumero nosso_numero_column(BoletoNossoNumero column) {
    return column;
}

// Rows go in one at a time, and find and of scan them in this order, returning the first match.
// The bank numbers are all distinct, so find never has two candidates. Each layout class appears
// in one row only, so of never does either. 2372 is the Cresol row's number, kept apart from
// Bradesco's 237.
std::vector<BoletoBank> make_banks() {
    std::vector<BoletoBank> banks;

    // Banrisul prints the first 10 stored characters as its nosso número. In the free field,
    // positions 20-21 are not mapped. The DoubleDigit over the 23 digits at 20-42 must equal
    // positions 43-44. A second DoubleDigit over stored characters 1-8 must equal characters 9-10,
    // which is why the stored length is 10. End_2 is an empty text, and the sacador columns after
    // it are a single blank each.
    banks.push_back({
        .number = 41,
        .file_prefix = "Banrisul_",
        .layouts = {boleto_layout<TfrmBoletoBanrisul>("041",
                                                      {InformativeTextAndObservationSwitch})},
        .columns =
            {
                {"nomeBeneficiario", 80, {from_setting("ban_nome")}},
                {"End_1_Beneficiario", 80, {from_setting("ban_dados1")}},
                {"End_2_Beneficiario", 80, {fixed("")}},
                {"AgenciaCedente", 25, {from_setting("ban_Ag_cc_Impressao")}},
                {"LocalPagto", 100, {from_setting("ban_localPgto")}},
                {"NroBancoX", 5, {fixed("041-8")}},
                {"CnpjBeneficiario", 20, {from_setting("ban_cnpj")}},
                {"Aceite", 5, {from_setting("ban_AT")}},
                {"Carteira", 3, {from_setting("ban_tipoCart")}},
                {"Agencia", 4, {from_setting("ban_AG")}},
                {"Cedente", 8, {from_setting("ban_CC")}},
            },
        .nosso_numero = nosso_numero_column(
            {.expression = "substring( b.nossonumero from 1 for 10 ) nossoNumeroStr ,",
             .field_width = 48}),
        .observation = BySetting,
        .observation_setting = "ban_printObsCliente",
        .columns_after =
            {
                {"nomeSacador", 80, {fixed(" ")}},
                {"CPFCNPJSacador", 30, {fixed(" ")}},
            },
        // The agency text the layout prints (ban_Ag_cc_Impressao) is free
        // text and is not compared; the printed agency and code are.
        .free_field =
            {
                .nosso_numero_length = 10,  // 8 digits and their two check digits
                .rules = {{
                    .data =
                        {
                            {"a agência", in_barcode(22, 4), setting_digits("ban_AG", 4)},
                            {"o código do beneficiário", in_barcode(26, 7),
                             setting_digits("ban_CC", 7)},
                            {"o nosso número", in_barcode(33, 8), in_nosso_numero(1, 8)},
                        },
                    .check_digits =
                        {
                            {"o duplo dígito do campo livre",
                             DoubleDigit,
                             {in_barcode(20, 23)},
                             in_barcode(43, 2)},
                            {"o duplo dígito do nosso número",
                             DoubleDigit,
                             {in_nosso_numero(1, 8)},
                             in_nosso_numero(9, 2)},
                        },
                }},
            },
    });

    // The booklet layout 748-C is used when sc_Mod_imp, read as a number, is not zero; otherwise
    // 748-B. AgenciaCedente joins agency, post and code with dots: settings 0101, 02 and 12345
    // give "0101.02.12345" in a char(30). The nosso número digit is checked over 19 digits,
    // agency-post-code at 31-41 followed by 22-29, and compared with position 30. The free field's
    // own digit covers the 24 digits at 20-43 and is compared with 44.
    banks.push_back({
        .number = 748,
        .file_prefix = "Sicredi_",
        .layouts = {boleto_layout<TfrmBoletoSicredi>("748-B", {ReceiptBandSwitch, InformativeText}),
                    boleto_layout<TfrmBoletoSicredi_Carne>("748-C", {})},
        .layout_setting = "sc_Mod_imp",
        .receipt_setting = "sc_Comprovante",
        .columns =
            {
                {"nomeBeneficiario", 80, {from_setting("sc_nome")}},
                {"AgenciaCedente",
                 30,
                 {from_setting("sc_Ag"), fixed("."), from_setting("sc_po"), fixed("."),
                  from_setting("sc_cc")}},
                {"LocalPagto", 100, {from_setting("sc_localPgto")}},
                {"NroBancoX", 5, {fixed("748-X")}},
                {"CnpjBeneficiario", 20, {from_setting("sc_cnpj")}},
                {"Aceite", 5, {from_setting("sc_AT")}},
            },
        .nosso_numero = nosso_numero_column(
            {.expression = "substring( b.nossonumero from 1 for 2 ) || '/' || "
                           "substring( b.nossonumero from 3 for 6 ) || '-' || "
                           "substring( b.nossonumero from 9 for 2 )  nossoNumeroStr ,",
             .field_width = 62}),
        // Positions 20 and 21 (kinds of collection and portfolio), 42 (a value
        // or none) and 43 (filler) are not compared: nothing printed says them.
        .free_field =
            {
                .nosso_numero_length = 9,  // year, byte, sequence and check digit
                .rules = {{
                    .data =
                        {
                            {"o nosso número", in_barcode(22, 9), in_nosso_numero(1, 9)},
                            {"a agência", in_barcode(31, 4), setting_digits("sc_Ag", 4)},
                            {"o posto", in_barcode(35, 2), setting_digits("sc_po", 2)},
                            {"o código do beneficiário", in_barcode(37, 5),
                             setting_digits("sc_cc", 5)},
                        },
                    .check_digits =
                        {
                            // Agency, post and code, then year, byte and sequence.
                            {"o dígito do nosso número",
                             Modulo11Base9,
                             {in_barcode(31, 11), in_barcode(22, 8)},
                             in_barcode(30, 1)},
                            {"o dígito verificador do campo livre",
                             Modulo11Base9,
                             {in_barcode(20, 24)},
                             in_barcode(44, 1)},
                        },
                }},
            },
    });

    // The printed nosso número is CHAVEBOLETO, a dash and stored character 10. In the barcode, the
    // key's 7 digits sit at 34-40 and that same character at 41. The code setting is unpadded, so
    // only a value of exactly 7 digits is compared. The check digit reads 4 agency digits, "000",
    // the 7-digit code and the 7-digit key: 21 digits under Modulo11Weights3197, compared with
    // position 41.
    banks.push_back({
        .number = 756,
        .file_prefix = "Sicoob_",
        .layouts = {boleto_layout<TfrmBoletoSicoob>("756", {CompactReceiptOrInformativeText})},
        .receipt_setting = "sicb_Comprovante",
        .columns =
            {
                {"nomeBeneficiario", 80, {from_setting("sicb_nome")}},
                {"End_1_Beneficiario", 80, {from_setting("sicb_endereco_ced")}},
                {"End_2_Beneficiario", 80, {from_setting("sicb_cidade_uf_cep")}},
                {"AgenciaCedente",
                 18,
                 {from_setting("sicb_Ag"), fixed(" / "), from_setting("sicb_cd_beneficiario")}},
                {"LocalPagto", 100, {from_setting("sicb_localPgto")}},
                {"NroBancoX", 5, {fixed("756")}},
                {"CnpjBeneficiario", 20, {from_setting("sicb_cnpj")}},
                {"Aceite", 5, {from_setting("sicb_AT")}},
                {"Carteira", 3, {from_setting("sicb_tipo_crt")}},
            },
        .nosso_numero = nosso_numero_column(
            {.expression = "b.chaveboleto || '-' || "
                           "substring( b.nossonumero from 10 for 1 )  nossoNumeroStr ,",
             .field_width = 32}),
        .observation = BySetting,
        .observation_setting = "sicb_printObsCliente",
        // The modality (25-26) and the instalment (42-44) are not printed.
        .free_field =
            {
                .nosso_numero_length = 10,  // the key zero-padded to 9, then the check digit
                .rules = {{
                    .data =
                        {
                            {"a carteira", in_barcode(20, 1), setting_digits("sicb_tipo_crt", 1)},
                            {"a agência", in_barcode(21, 4), setting_digits("sicb_Ag", 4)},
                            // With its own check digit: a shorter setting may
                            // or may not include it.
                            {"o código do beneficiário", in_barcode(27, 7),
                             setting_digits("sicb_cd_beneficiario", 7, false)},
                            {"o nosso número", in_barcode(34, 7), boleto_key(7)},
                            {"o dígito do nosso número", in_barcode(41, 1), in_nosso_numero(10, 1)},
                        },
                    .check_digits =
                        {
                            // Cooperative, the client's code as ten digits, number.
                            {"o dígito do nosso número",
                             Modulo11Weights3197,
                             {in_barcode(21, 4), fixed_digits("000"), in_barcode(27, 7),
                              in_barcode(34, 7)},
                             in_barcode(41, 1)},
                        },
                }},
            },
    });

    // AgenciaCedente is cast to char(18) while the layout declares 20, through field_width. The
    // nosso número prefix is the portfolio setting and "/", cut to 4 characters: portfolio 109 and
    // stored 123456789 print "109/12345678-9". The observation is always two blanks. Both sacador
    // columns, the CNPJ one included, stay a single blank unless it_SacAval holds a value;
    // it_Sac_cnpj alone does not show them.
    banks.push_back({
        .number = 341,
        .file_prefix = "Itau_",
        .layouts = {boleto_layout<TfrmBoletoItau>("341", {InformativeTextAndObservationSwitch})},
        .columns =
            {
                {"nomeBeneficiario", 80, {from_setting("it_nome")}},
                {"End_1_Beneficiario", 80, {from_setting("it_endereco1")}},
                {"End_2_Beneficiario", 80, {from_setting("it_endereco2")}},
                // The layout has always declared the field two characters
                // wider than the cast; the value is the same either way.
                {.alias = "AgenciaCedente",
                 .width = 18,
                 .value = {from_setting("it_Ag"), fixed("/"), from_setting("it_cc"), fixed("-"),
                           from_setting("it_Ag_dv")},
                 .field_width = 20},
                {"LocalPagto", 100, {from_setting("it_localPgto")}},
                {"NroBancoX", 5, {fixed("341-7")}},
                {"CnpjBeneficiario", 20, {from_setting("it_CNPJ")}},
                {"Aceite", 5, {from_setting("it_AT")}},
                {"Carteira", 3, {from_setting("it_tipo_crt_SR")}},
            },
        .nosso_numero = nosso_numero_column(
            {.prefix = {from_setting("it_tipo_crt_SR"), fixed("/")},
             .prefix_length = 4,
             .expression = " || substring( b.nossonumero from 1 for 8 ) || '-' || "
                           "substring( b.nossonumero from 9 for 1 ) "
                           "\"nossoNumeroStr\" ,",
             .field_width = 48}),
        .observation = Blank,
        .columns_after =
            {
                {.alias = "nomeSacador",
                 .width = 80,
                 .value = {from_setting("it_SacAval")},
                 .only_with = "it_SacAval"},
                {.alias = "CPFCNPJSacador",
                 .width = 30,
                 .value = {fixed("CNPJ / CPF: "), from_setting("it_Sac_cnpj")},
                 .only_with = "it_SacAval"},
            },
        .free_field = itau_free_field(),
    });

    // The prefix is the portfolio setting and " / ", cut to 5 characters, so portfolio 09 and
    // stored 123456789015 print "09 / 12345678901 - 5". The free field holds for both variants,
    // with the portfolio setting zero-padded to 2 digits.
    banks.push_back({
        .number = 237,
        .file_prefix = "Bradesco_",
        .layouts = {boleto_layout<TfrmBoletoBradesco>("237",
                                                      {InformativeTextAndObservationSwitch})},
        .columns =
            {
                {"nomeBeneficiario", 80, {from_setting("brd_nome")}},
                {"End_1_Beneficiario", 80, {from_setting("brd_endereco_ced")}},
                {"End_2_Beneficiario", 80, {from_setting("brd_cidade_uf_cep")}},
                {"AgenciaCedente",
                 20,
                 {from_setting("brd_Ag"), fixed("-"), from_setting("brd_Ag_dv"), fixed(" / "),
                  from_setting("brd_cc"), fixed("-"), from_setting("brd_cc_dv")}},
                {"LocalPagto", 100, {from_setting("brd_localPgto")}},
                {"NroBancoX", 5, {fixed("237-2")}},
                {"CnpjBeneficiario", 20, {from_setting("brd_cnpj")}},
                {"Aceite", 5, {from_setting("brd_AT")}},
                {"Carteira", 3, {from_setting("brd_tipo_crt_SR")}},
            },
        .nosso_numero =
            nosso_numero_column({.prefix = {from_setting("brd_tipo_crt_SR"), fixed(" / ")},
                                 .prefix_length = 5,
                                 .expression = kNossoNumero11,
                                 .field_width = 48}),
        .observation = BySetting,
        .observation_setting = "brd_printObsCliente",
        // No check digit inside; the agency's and account's digits are the
        // bank's own, given with the contract, and are not computed.
        .free_field =
            bradesco_free_field(Both, "brd_Ag", setting_digits("brd_tipo_crt_SR", 2), "brd_cc"),
    });

    // The cooperative prints either under its own bank code ("CRESOL") or
    // through its partner bank ("BRADESCO").
    banks.push_back({
        .number = 2372,
        .file_prefix = "Cresol_",
        .layouts = {boleto_layout<TfrmBoletoCresol>("2372",
                                                    {CompactReceiptOrInformativeText, LogoSwap})},
        .variants = {.setting = "crs_layout", .first = "CRESOL", .second = "BRADESCO"},
        .receipt_setting = "crs_Comprovante",
        .columns =
            {
                {"nomeBeneficiario", 80, {from_setting("crs_nome")}},
                {"End_1_Beneficiario", 80, {from_setting("crs_endereco_ced")}},
                {"nomeCedente2", 150, {from_setting("crs_sac_aval_cnpj")}},
                {"End_2_Beneficiario", 80, {from_setting("crs_cidade_uf_cep")}},
                {"AgenciaCedente",
                 20,
                 {from_setting("crs_Ag"), fixed("-", Second), from_setting("crs_Ag_dv", Second),
                  fixed(" / "), from_setting("crs_cc"), fixed("-"), from_setting("crs_cc_dv")}},
                {"LocalPagto", 100, {from_setting("crs_localPgto")}},
                {"NroBancoX", 5, {fixed("133", First), fixed("237-2", Second)}},
                {"CnpjBeneficiario", 20, {from_setting("crs_cnpj")}},
                {"Aceite", 5, {from_setting("crs_AT")}},
                {"Carteira", 3, {fixed("09")}},
            },
        .nosso_numero = nosso_numero_column(
            {.prefix = {fixed("09 / ")}, .expression = kNossoNumero11, .field_width = 48}),
        .observation = BySetting,
        .observation_setting = "crs_printObsCliente",
        // Through its partner bank a boleto is that bank's, and its rules
        // hold. Under its own code the cooperative has published no layout
        // of the free field: nothing beyond the envelope is checked there.
        .free_field = bradesco_free_field(Second, "crs_Ag", fixed_digits("09"), "crs_cc"),
    });

    // Moved out into the static in boleto_banks; make_banks runs only there.
    return banks;
}

}  // namespace

const std::vector<BoletoBank>& boleto_banks() {
    // A function-local static is initialised once, on the first call, and C++ makes that
    // initialisation thread-safe. Concurrent first callers wait for one make_banks run and then
    // share the same vector, which is never changed afterwards.
    static const std::vector<BoletoBank> banks = make_banks();
    return banks;
}

// A linear search over the rows, returning a pointer into the static table. For a number no row
// has, such as 1, it returns null. The caller has to test for this before reading the row.
const BoletoBank* BoletoBank::find(int number) {
    for (const BoletoBank& bank : boleto_banks()) {
        if (bank.number == number) return &bank;
    }
    return nullptr;
}

// Searches every layout entry of every row, comparing type_info objects, so both Sicredi classes
// (boleto and booklet) lead to the 748 row. Callers pass typeid of the concrete layout; a base
// class type matches nothing.
const BoletoBank& BoletoBank::of(const std::type_info& layout) {
    for (const BoletoBank& bank : boleto_banks()) {
        for (const BoletoLayoutEntry& entry : bank.layouts) {
            if (*entry.type == layout) return bank;
        }
    }
    // type_info::name is implementation-defined and may be a mangled name, so the message
    // identifies the class only as the compiler spells it.
    throw Error(std::string("No bank prints in the boleto layout ") + layout.name());
}

}  // namespace tarvek
