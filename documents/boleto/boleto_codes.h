// The checks a boleto's codes must pass before it goes to a customer: the
// barcode and the digitable line the ERP computed, against each other, the
// boleto's due date and value, and the bank the layout prints.
//
// Codes are read as digits: blanks, dots, hyphens and other punctuation are
// separators and ignored; a letter or any other character is a fault. Fault
// texts are Windows-1252 Portuguese, one phrase each in plain words, told
// from the stored boleto's side: where two values differ, each is named by
// where it is ("o código de barras vence em 10/04/2024, o boleto em
// 11/04/2024").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/format.h"
#include "data/dataset.h"
#include "documents/boleto/boleto_free_field.h"

namespace tarvek {

// The modulo-11 check digit of the barcode's 43 other digits: weights 2 to 9
// from the right, 11 minus the remainder; 0, 10 and 11 are written as 1.
int barcode_check_digit(std::string_view digits43);

// The modulo-10 check digit of a field of the digitable line: weights 2 and
// 1 from the right, the digits of each product summed, 10 minus the
// remainder; 10 is written as 0.
int line_field_check_digit(std::string_view digits);

// The due-date factor of a date: days since 7 October 1997, restarting at
// 1000 on 22 February 2025 (1000 + (days - 1000) mod 9000); none before the
// base date.
std::optional<int> due_date_factor(const Date& due);

// The largest amount of money the checks take, in cents (R$
// 999.999.999.999.999,99): far beyond any boleto, and small enough that no
// arithmetic on amounts overflows.
inline constexpr std::int64_t kMaxMoneyCents = 99'999'999'999'999'999;

// The cents of a money column: exact for NUMERIC columns (rounded half away
// from zero beyond two decimals), rounded otherwise; none when null. Raises
// ConvertError for an amount beyond kMaxMoneyCents either way.
std::optional<std::int64_t> money_cents(const Field& field);

// The CRC-16/CCITT-FALSE of `bytes` (polynomial 0x1021, initial 0xFFFF).
unsigned pix_crc16(std::string_view bytes);

// Every fault of a Pix "copia e cola" payload (the EMV BR Code): at most 512
// characters, all of them printable Windows-1252; tag-length-value fields
// from end to end; the format indicator "000201" first; a merchant account
// field (tags 26 to 51) holding the domain "br.gov.bcb.pix"; the CRC field
// "6304" last, its four upper-case hexadecimal digits the CRC of everything
// before them; an amount (tag 54), when present, equal to `value_cents`.
std::vector<std::string> pix_payload_faults(std::string_view payload,
                                            std::optional<std::int64_t> value_cents);

// What the checks read of a boleto row.
struct BoletoCodes {
    std::optional<std::string> barcode;       // CODBARRAS
    std::optional<std::string> line;          // LINHADIGITAVEL
    std::optional<Date> due;                  // DATAVENCIMENTO
    std::optional<std::int64_t> value_cents;  // VALORBOLETO
    std::string bank_code;                    // the bank box's first three digits
    // The free field's rules of the bank the layout prints, and what the
    // boleto prints that they read; none: the free field is not checked.
    const BoletoFreeField* free_field = nullptr;
    BoletoPrinted printed;
};

// The faults of a boleto's codes, in two kinds.
struct BoletoCodeFaults {
    // The envelope every bank's boleto shares, always checked: 44 and 47
    // digits, currency 9, the general and the three field check digits, the
    // line against the barcode, the due-date factor against the due date,
    // the value against the value, a value above zero, the bank. A barcode
    // that cannot be read (missing, a wrong length, a foreign character) is
    // one fault and the checks that need it are skipped.
    std::vector<std::string> shared;
    // The bank's own rules, which a portfolio whose bank computes them
    // another way waives: the free field, the nosso número's check digit,
    // and what the boleto prints against the free field.
    std::vector<std::string> bank;

    bool empty() const { return shared.empty() && bank.empty(); }
};

// Every fault of a boleto's codes. The Pix payload is apart:
// pix_payload_faults.
BoletoCodeFaults boleto_code_faults(const BoletoCodes& codes);

// How the ERP's user knows a boleto, for the refusal message; empty texts
// and missing values are said so.
struct BoletoIdentity {
    std::string key;           // CHAVEBOLETO
    std::string nosso_numero;  // NOSSONUMEROSTR, as printed
    std::string payer;         // NOMESACADO
    std::string document;      // NRO_TIT
    std::string instalment;    // NRO_PAR
    std::optional<Date> due;
    std::optional<std::int64_t> value_cents;
};
// "João da Silva, documento 001235 parcela 1, vencimento 11/04/2024,
// R$ 1.500,00 (boleto 2, nosso número 09 / 24000000002 - 0)", in Windows-1252.
std::string boleto_identity_text(const BoletoIdentity& boleto);

struct BoletoFailure {
    BoletoIdentity boleto;
    std::vector<std::string> faults;
    // Every fault is of the bank's own rules, which the portfolio's waiver
    // would let through.
    bool waivable = false;
};

// The message refusing a document: a line per failing boleto, at most
// twenty, then how many more, then what to do; the waiver is offered, for
// `portfolio` (cod_carteira), only when it would let every failing boleto
// through.
std::string boleto_code_message(const std::vector<BoletoFailure>& failures,
                                const std::string& portfolio);

}  // namespace tarvek
