/*
 * Checks a boleto's 44-digit barcode and 47-digit digitable line against each other and against
 * the stored due date, value and bank, and checks a Pix payload's structure, CRC and amount; each
 * fault becomes one Portuguese phrase passed through w(). read_code turns either code into bare
 * digits or a single fault. boleto_code_faults then runs the shared checks in a fixed order. Only
 * once the barcode reads does it run the factor, value and bank checks and hand the barcode to
 * free_field_faults for the bank's own rules. pix_payload_faults parses the payload with
 * parse_tlv, once for the top level and once for each merchant account field, and
 * boleto_identity_text and boleto_code_message turn collected failures into the refusal text.
 */
#include "documents/boleto/boleto_codes.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <variant>

#include "base/cp1252.h"
#include "base/errors.h"
#include "base/string_helpers.h"

namespace tarvek {

namespace {

// Lengths a code must have once separators are dropped; 47 is the 44 barcode digits plus the
// line's three field check digits.
constexpr std::size_t kBarcodeDigits = 44;
constexpr std::size_t kLineDigits = 47;
// At most this many boletos get a line of their own in boleto_code_message; the rest are only
// counted.
constexpr std::size_t kMessageLines = 20;

// Blanks and ASCII punctuation separate groups of digits.
bool is_separator(char c) {
    // The ranges cover the printable ASCII symbols around the digits and letters; digits, letters
    // and every byte above 0x7E fall outside them, so read_code keeps the first and reports the
    // others.
    const auto u = static_cast<unsigned char>(c);
    return u == ' ' || u == '\t' || (u >= 0x21 && u <= 0x2F) || (u >= 0x3A && u <= 0x40) ||
           (u >= 0x5B && u <= 0x60) || (u >= 0x7B && u <= 0x7E);
}

// The Windows-1252 names of the control characters a clerk may have typed.
std::string character_name(unsigned char c) {
    // Callers pass only control bytes and, from pix_payload_faults, the bytes no Windows-1252
    // character uses; printable characters are quoted by read_code itself. Codes are written in
    // decimal.
    if (c == '\n' || c == '\r') return w("uma quebra de linha");
    if (c == '\t') return w("uma tabulação");
    if (c < 0x20 || c == 0x7F)
        return w("um caractere de controle (código " + std::to_string(c) + ")");
    return w("um byte que não é caractere (código " + std::to_string(c) + ")");
}

// The digits of a code, or the fault that keeps it from being read.
struct ReadCode {
    // Empty fault means the code reads; callers test fault rather than digits, since a faulty code
    // still holds the digits gathered before the fault.
    std::string digits;
    std::string fault;
};

// Keeps the digits of `text`, skips separators and stops at the first other character with a fault
// naming it and its 1-based byte position; the digit count is checked only after the whole text is
// read. A missing text, or one of only blanks and tabs, is reported as absent rather than as zero
// digits. For example "0019 9" fails for length with 5 digits, and "00A9" fails at position 3 for
// the character "A".
ReadCode read_code(const std::optional<std::string>& text, const char* article, const char* what,
                   std::size_t length) {
    ReadCode code;
    if (!text || text->find_first_not_of(" \t") == std::string::npos) {
        code.fault = w(std::string("o boleto não tem ") + what);
        return code;
    }
    for (std::size_t at = 0; at < text->size(); ++at) {
        const char c = (*text)[at];
        if (is_ascii_digit(c)) {
            code.digits += c;
        } else if (!is_separator(c)) {
            const auto u = static_cast<unsigned char>(c);
            const std::string character =
                u < 0x20 || u == 0x7F ? character_name(u) : w("o caractere \"") + c + "\"";
            code.fault = w(std::string(article) + " " + what + " tem ") + character +
                         w(" na posição " + std::to_string(at + 1));
            return code;
        }
    }
    if (code.digits.size() != length) {
        code.fault =
            w(std::string(article) + " " + what + " tem " + std::to_string(code.digits.size()) +
              " dígitos, e não " + std::to_string(length));
    }
    return code;
}

// "R$ 1.500,00": every boleto is Brazilian, whatever the locale.
std::string money_text(std::int64_t cents) {
    // Fixed separators rather than the user's settings; Decimal{cents, 2} reads the integer as
    // hundredths, so 150000 prints as "R$ 1.500,00".
    FormatSettings brazilian;
    brazilian.thousand_separator = '.';
    brazilian.decimal_separator = ',';
    return "R$ " + format_float("#,##0.00", Decimal{cents, 2}, brazilian);
}

std::string date_text(const Date& date) {
    return format_date("dd/mm/yyyy", date);
}

// Day arithmetic goes through sys_days, so differences between dates are whole days.
std::chrono::sys_days days_of(const Date& date) {
    using namespace std::chrono;
    return sys_days{year{date.year} / month{static_cast<unsigned>(date.month)} /
                    day{static_cast<unsigned>(date.day)}};
}

// The inverse of days_of.
Date date_of(std::chrono::sys_days days) {
    const std::chrono::year_month_day ymd{days};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

// Day 0 of the due-date factor: due_date_factor counts from it and factor_date adds to it.
const std::chrono::sys_days kFactorBase{std::chrono::year{1997} / std::chrono::October / 7};

// The day a due-date factor stands for: of the days it stands for, one in
// each 9000 from factor 1000 on, the nearest to `near`.
Date factor_date(int factor, const Date& near) {
    using std::chrono::days;
    // A factor below 1000 names a single day. From 1000 on, the candidates are first, first + 9000
    // and so on.
    if (factor < 1000) return date_of(kFactorBase + days{factor});
    const auto first = kFactorBase + days{factor};
    // cycles counts the whole 9000-day periods from first to near, truncated toward zero and kept
    // at 0 or more. The next candidate replaces it when nearer. For factor 1000 with near 10005
    // days after the base, first is day 1000 and cycles is 1, so best is day 10000. The next
    // candidate, day 19000, is 8995 days away against 5, so day 10000 stays.
    const auto cycles = (days_of(near) - first).count() / 9000;
    auto best = first + days{std::max<long long>(0, cycles) * 9000};
    if (const auto next = best + days{9000};
        (next - days_of(near)).count() < (days_of(near) - best).count())
        best = next;
    return date_of(best);
}

// Callers pass only characters already known to be ASCII digits.
int digit(char c) {
    return c - '0';
}

// Upper bounds, in characters, of the whole Pix payload and of its amount field's value.
constexpr std::size_t kPixMaxLength = 512;
constexpr std::size_t kPixAmountLength = 13;

// Both the tag and the length of a TLV header must be exactly two ASCII digits.
bool is_two_digits(std::string_view text) {
    return text.size() == 2 && is_ascii_digit(text[0]) && is_ascii_digit(text[1]);
}

// One tag-length-value field of an EMV payload.
struct TlvField {
    // Both views point into the parsed text, so a field lives no longer than it; start lets the
    // CRC check find where the last field begins.
    std::string_view tag;
    std::string_view value;
    std::size_t start = 0;  // where the field's tag starts
};

// The fields of `text`; where one does not parse or runs past the end, the
// place it starts at.
std::optional<std::size_t> parse_tlv(std::string_view text, std::vector<TlvField>& fields) {
    // Walks header by header: two tag digits, two length digits, then that many value characters.
    // It returns the start of the first field whose header is short or not digits or whose value
    // overruns, keeping the fields parsed before it. nullopt means the text splits exactly into
    // fields, which an empty text does with no fields. For "0002010", the field 000201 parses and
    // the trailing "0" returns 6.
    std::size_t at = 0;
    while (at < text.size()) {
        if (at + 4 > text.size() || !is_two_digits(text.substr(at, 2)) ||
            !is_two_digits(text.substr(at + 2, 2))) {
            return at;
        }
        // stoi cannot fail here: both characters are digits, so length is 0 to 99.
        const std::size_t length =
            static_cast<std::size_t>(std::stoi(std::string(text.substr(at + 2, 2))));
        if (at + 4 + length > text.size()) return at;
        fields.push_back({text.substr(at, 2), text.substr(at + 4, length), at});
        at += 4 + length;
    }
    return std::nullopt;
}

// Cents of an EMV amount ("150.50", "7", "0.5"); none when it is not one.
// The field holds at most 13 characters, so the cents fit easily.
std::optional<std::int64_t> amount_cents(std::string_view text) {
    // The whole part is everything before the first dot and needs at least one digit; the fraction
    // takes up to two digits worth a tenth and then a hundredth. "150.50" gives 15000 + 50, "0.5"
    // gives 50, "7" and "7." give 700. A second dot or a sign makes the fraction too long or not
    // digits.
    if (text.size() > kPixAmountLength) return std::nullopt;
    const std::size_t dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    const std::string_view fraction = dot == std::string_view::npos ? "" : text.substr(dot + 1);
    if (whole.empty() || fraction.size() > 2) return std::nullopt;
    std::int64_t cents = 0;
    for (const char c : whole) {
        if (!is_ascii_digit(c)) return std::nullopt;
        cents = cents * 10 + digit(c);
    }
    cents *= 100;
    std::int64_t scale = 10;
    for (const char c : fraction) {
        if (!is_ascii_digit(c)) return std::nullopt;
        cents += digit(c) * scale;
        scale /= 10;
    }
    return cents;
}

// Four upper-case hexadecimal digits of the low 16 bits, the form the CRC field must have; the
// buffer holds the four and the terminator.
std::string hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFFu);
    return text;
}

}  // namespace

std::optional<std::int64_t> money_cents(const Field& field) {
    if (field.is_null()) return std::nullopt;
    std::optional<std::int64_t> cents;  // none: beyond 64 bits
    // A Decimal is rescaled to two places, and a failed rescale leaves cents empty. Any other
    // value is scaled by 100 and rounded half away from zero by llround only when finite and
    // within the bound, which keeps llround in range.
    if (const auto* decimal = std::get_if<Decimal>(&field.value())) {
        if (const std::optional<Decimal> in_cents = rescaled(*decimal, 2)) cents = in_cents->units;
    } else if (const double value = field.as_float() * 100;
               std::isfinite(value) && std::fabs(value) <= static_cast<double>(kMaxMoneyCents)) {
        cents = std::llround(value);
    }
    // The Decimal path is bounded only here, and an infinite or oversized float arrives empty;
    // both throw with the field's text. A null field returned none above and never throws.
    if (!cents || *cents > kMaxMoneyCents || *cents < -kMaxMoneyCents) {
        throw ConvertError("'" + field.as_string() + "' is beyond the amounts of money taken");
    }
    return cents;
}

unsigned pix_crc16(std::string_view bytes) {
    // Most significant bit first: each byte goes into the high byte, then eight shifts apply the
    // polynomial whenever bit 15 falls out. Masking after every shift keeps crc to 16 bits in an
    // unsigned wider than that.
    unsigned crc = 0xFFFF;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned>(static_cast<unsigned char>(c)) << 8;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x8000) ? ((crc << 1) ^ 0x1021) : (crc << 1);
            crc &= 0xFFFF;
        }
    }
    return crc;
}

std::vector<std::string> pix_payload_faults(std::string_view payload,
                                            std::optional<std::int64_t> value_cents) {
    // The length, character and structure checks each return a single fault at once, since the
    // later checks have nothing sound to read without them; from the format indicator on, faults
    // accumulate.
    const std::string what = w("o Pix copia e cola");
    if (payload.size() > kPixMaxLength) {
        return {what + w(" tem " + std::to_string(payload.size()) + " caracteres, mais que os " +
                         std::to_string(kPixMaxLength) + " permitidos")};
    }
    for (std::size_t at = 0; at < payload.size(); ++at) {
        const auto u = static_cast<unsigned char>(payload[at]);
        // Control bytes and the five byte values no Windows-1252 character uses; the position
        // reported is a 1-based byte offset.
        if (u < 0x20 || u == 0x7F || u == 0x81 || u == 0x8D || u == 0x8F || u == 0x90 ||
            u == 0x9D) {
            return {what + " tem " + character_name(u) +
                    w(" na posição " + std::to_string(at + 1))};
        }
    }
    std::vector<TlvField> fields;
    // An empty payload parses to no fields and no bad place, so value_or(0) reports position 1.
    if (const std::optional<std::size_t> bad = parse_tlv(payload, fields); bad || fields.empty()) {
        return {what +
                w(" tem um campo malformado na posição " + std::to_string(bad.value_or(0) + 1) +
                  " (cada campo é identificador, tamanho e valor)")};
    }
    std::vector<std::string> faults;
    // On a payload shorter than six bytes, substr yields what there is, and the message quotes
    // that.
    if (payload.substr(0, 6) != "000201") {
        faults.push_back(what + w(" começa com \"") + std::string(payload.substr(0, 6)) +
                         w("\", e não com \"000201\""));
    }
    bool pix_domain = false;
    // Merchant account fields are tags 26 to 51, each holding its own TLV list. One whose value
    // does not parse is passed over, and the domain in sub-tag 00 matches in any letter case. A
    // single such field with the domain is enough.
    for (const TlvField& field : fields) {
        const int tag = std::stoi(std::string(field.tag));
        if (tag < 26 || tag > 51) continue;
        std::vector<TlvField> inner;
        if (parse_tlv(field.value, inner)) continue;
        for (const TlvField& sub : inner) {
            if (sub.tag == "00" && ascii_iequals(sub.value, "br.gov.bcb.pix")) pix_domain = true;
        }
    }
    if (!pix_domain) faults.push_back(what + w(" não traz o domínio br.gov.bcb.pix"));

    // fields is not empty here, or the function would have returned above.
    const TlvField& last = fields.back();
    if (last.tag != "63" || last.value.size() != 4) {
        faults.push_back(what + w(" não termina com o campo do CRC (6304)"));
    } else {
        // The CRC covers everything up to and including the "6304" header of the last field, but
        // not its four digits.
        const std::string expected = hex4(pix_crc16(payload.substr(0, last.start + 4)));
        const std::string found(last.value);
        // A mismatch of letter case alone gets its own message: the value is right, but the field
        // must be upper case.
        if (found != expected && ascii_upper(found) == expected) {
            faults.push_back(w("o CRC do Pix copia e cola está em minúsculas (") + found + ")");
        } else if (found != expected) {
            faults.push_back(w("o CRC do Pix copia e cola é ") + found +
                             w(", mas pelo conteúdo seria ") + expected);
        }
    }
    // Every tag 54 field is checked, so a payload with two amounts can report twice. The length
    // test comes before the test on amount_cents' result, because that also returns none for a
    // long value and the more specific message should win.
    for (const TlvField& field : fields) {
        if (field.tag != "54") continue;
        const std::optional<std::int64_t> amount = amount_cents(field.value);
        if (field.value.size() > kPixAmountLength) {
            faults.push_back(
                w("o valor do Pix copia e cola (\"") + std::string(field.value) +
                w("\") tem mais de " + std::to_string(kPixAmountLength) + " caracteres"));
        } else if (!amount) {
            faults.push_back(w("o valor do Pix copia e cola (\"") + std::string(field.value) +
                             w("\") não é um valor"));
        } else if (!value_cents) {
            faults.push_back(what + w(" é de " + money_text(*amount) + ", o boleto não tem valor"));
        } else if (*amount != *value_cents) {
            faults.push_back(what + w(" é de " + money_text(*amount) + ", o boleto de " +
                                      money_text(*value_cents)));
        }
    }
    return faults;
}

// Weights run 2, 3, … 9 and back to 2 from the rightmost digit. Remainders 0 and 1 give 11 and 10,
// written as 1, so the result is always 1 to 9. The caller passes the 44 digits without the check
// digit's own place.
int barcode_check_digit(std::string_view digits43) {
    int sum = 0;
    int weight = 2;
    for (auto it = digits43.rbegin(); it != digits43.rend(); ++it) {
        sum += digit(*it) * weight;
        weight = weight == 9 ? 2 : weight + 1;
    }
    const int result = 11 - sum % 11;
    return result == 0 || result == 10 || result == 11 ? 1 : result;
}

int line_field_check_digit(std::string_view digits) {
    // Uses the modulo-10 rule shared with the free-field checks. That rule returns none only for
    // empty or non-digit input, read here as 0, and the line's fields are always nine or ten
    // digits.
    return std::stoi(boleto_check_digit(BoletoCheckRule::Modulo10, digits).value_or("0"));
}

std::optional<int> due_date_factor(const Date& due) {
    // days counts whole days from kFactorBase. The first 1000 days keep their count, and later
    // days wrap every 9000 back to 1000: day 999 is 999, day 9999 is 9999, and day 10000 is 1000
    // again. factor_date reverses this by choosing among the days a factor stands for.
    const auto days = (days_of(due) - kFactorBase).count();
    if (days < 0) return std::nullopt;
    if (days < 1000) return static_cast<int>(days);
    return static_cast<int>(1000 + (days - 1000) % 9000);
}

BoletoCodeFaults boleto_code_faults(const BoletoCodes& codes) {
    // Every envelope fault goes to result.shared; result.bank is filled only by free_field_faults
    // at the end, and only when the barcode reads.
    BoletoCodeFaults result;
    std::vector<std::string>& faults = result.shared;
    const ReadCode barcode = read_code(codes.barcode, "o", "código de barras", kBarcodeDigits);
    const ReadCode line = read_code(codes.line, "a", "linha digitável", kLineDigits);
    // b and l are indexed only after their fault has been found empty, which guarantees 44 and 47
    // digits.
    const std::string& b = barcode.digits;
    const std::string& l = line.digits;

    if (!barcode.fault.empty()) {
        faults.push_back(barcode.fault);
    } else {
        if (b[3] != '9') {
            faults.push_back(w("o código de barras tem a moeda ") + b[3] + w(", e não 9 (real)"));
        }
        // b[4] is the check digit itself, so it is left out of the 43 digits it is computed from.
        const int expected = barcode_check_digit(b.substr(0, 4) + b.substr(5));
        if (digit(b[4]) != expected) {
            faults.push_back(w("o dígito verificador do código de barras é ") + b[4] +
                             w(", mas pelos outros dígitos seria ") + std::to_string(expected));
        }
    }

    if (!line.fault.empty()) {
        faults.push_back(line.fault);
    } else {
        // Three fields with their own check digit, then the barcode's check
        // digit and the factor and value.
        const struct { std::size_t start, length; } fields[] = {{0, 9}, {10, 10}, {21, 10}};
        // Each of the first three fields is followed by its check digit: digits 0–8 then 9, 10–19
        // then 20, 21–30 then 31. Digit 32 is the barcode's check digit, and 33–46 are the factor
        // and value.
        for (std::size_t k = 0; k < 3; ++k) {
            const std::string data = l.substr(fields[k].start, fields[k].length);
            const char found = l[fields[k].start + fields[k].length];
            const int expected = line_field_check_digit(data);
            if (digit(found) != expected) {
                faults.push_back(
                    w("o dígito do campo " + std::to_string(k + 1) + " da linha digitável é ") +
                    found + w(", mas pelo campo seria ") + std::to_string(expected));
            }
        }
        // Compared only when both codes read; otherwise the line's own checks stand alone.
        if (barcode.fault.empty()) {
            // The barcode's digits in the line's order: bank and currency
            // with the free field's first five, its next ten, its last ten,
            // the check digit, the factor and value.
            const std::string free = b.substr(19);
            // free is the barcode's last 25 digits. Bank and currency (4) plus the first five free
            // digits make the first field's 9, then come 10, 10, the check digit and 14 of factor
            // and value, which adds up to the 44 barcode digits.
            const std::string expected[] = {b.substr(0, 4) + free.substr(0, 5), free.substr(5, 10),
                                            free.substr(15, 10), b.substr(4, 1), b.substr(5, 14)};
            const std::string found[] = {l.substr(0, 9), l.substr(10, 10), l.substr(21, 10),
                                         l.substr(32, 1), l.substr(33, 14)};
            for (std::size_t k = 0; k < 5; ++k) {
                if (found[k] != expected[k]) {
                    faults.push_back(w("o campo " + std::to_string(k + 1) +
                                       " da linha digitável não é o do código de barras (" +
                                       found[k] + " na linha, " + expected[k] +
                                       " no código de barras)"));
                }
            }
        }
    }
    // A boleto charges an amount: one of none or below zero is no boleto,
    // whatever its codes say.
    if (codes.value_cents && *codes.value_cents <= 0) {
        // Checked whatever state the codes are in, so a value of zero or below is reported even
        // with an unreadable barcode.
        faults.push_back(w("o boleto é de " + money_text(*codes.value_cents) +
                           ", e um boleto cobra um valor maior que zero"));
    }
    // Without a readable barcode, the factor, value and bank cannot be compared; only a missing
    // value is still reported, which the value check below would otherwise report.
    if (!barcode.fault.empty()) {
        if (!codes.value_cents) faults.push_back(w("o boleto não tem valor"));
        return result;
    }

    // Digits 6–9 are the factor and 10–19 the value in cents, both read only now that b is known
    // to hold 44 digits. A factor of 0 carries no due date, so it raises no due-date fault.
    const int factor = std::stoi(b.substr(5, 4));
    if (factor != 0) {
        if (!codes.due) {
            faults.push_back(w("o código de barras tem vencimento (fator " + b.substr(5, 4) +
                               "), o boleto não tem"));
        } else if (const std::optional<int> expected = due_date_factor(*codes.due); !expected) {
            faults.push_back(w("o boleto vence em " + date_text(*codes.due) +
                               ", antes de 07/10/1997, o primeiro dia de um código de barras"));
        } else if (*expected != factor) {
            // factor_date picks, of the days the barcode's factor can mean, the one nearest the
            // boleto's due date, so the message names a date in the boleto's own 9000-day cycle.
            faults.push_back(w("o código de barras vence em " +
                               date_text(factor_date(factor, *codes.due)) + ", o boleto em " +
                               date_text(*codes.due)));
        }
    }

    // A barcode value of 0 fixes no amount and agrees with any boleto value; a missing boleto
    // value is reported either way.
    const std::int64_t value = std::stoll(b.substr(9, 10));
    if (!codes.value_cents) {
        faults.push_back(value != 0 ? w("o código de barras é de " + money_text(value) +
                                        ", o boleto não tem valor")
                                    : w("o boleto não tem valor"));
    } else if (value != 0 && value != *codes.value_cents) {
        faults.push_back(w("o código de barras é de " + money_text(value) + ", o boleto de " +
                           money_text(*codes.value_cents)));
    }

    // Compared as text, so bank_code must be exactly the three digits.
    if (b.substr(0, 3) != codes.bank_code) {
        faults.push_back(w("o código de barras é do banco " + b.substr(0, 3) +
                           ", o boleto do banco " + codes.bank_code));
    }
    // The bank's rules run only when a free field is configured and, given the return above, only
    // for a readable barcode.
    if (codes.free_field) result.bank = free_field_faults(*codes.free_field, b, codes.printed);
    return result;
}

std::string boleto_identity_text(const BoletoIdentity& boleto) {
    // Missing payer, due date and value are said so; empty document, instalment and nosso número
    // are left out, and the key is always shown.
    std::string text = boleto.payer.empty() ? w("pagador sem nome") : boleto.payer;
    if (!boleto.document.empty()) text += ", documento " + boleto.document;
    if (!boleto.instalment.empty()) text += ", parcela " + boleto.instalment;
    text += boleto.due ? ", vencimento " + date_text(*boleto.due) : std::string(", sem vencimento");
    text +=
        boleto.value_cents ? ", " + money_text(*boleto.value_cents) : std::string(", sem valor");
    text += " (boleto " + boleto.key;
    if (!boleto.nosso_numero.empty()) text += w(", nosso número ") + boleto.nosso_numero;
    return text + ")";
}

std::string boleto_code_message(const std::vector<BoletoFailure>& failures,
                                const std::string& portfolio) {
    // Each boleto line is its identity, a colon and its faults joined with semicolons, ending in a
    // full stop.
    std::string message = w("Nenhum documento foi gerado: os códigos destes boletos têm erros.");
    for (std::size_t i = 0; i < failures.size() && i < kMessageLines; ++i) {
        std::string line = boleto_identity_text(failures[i].boleto) + ": ";
        for (std::size_t k = 0; k < failures[i].faults.size(); ++k) {
            if (k > 0) line += "; ";
            line += failures[i].faults[k];
        }
        // One line per boleto, whatever its columns hold.
        std::replace_if(
            line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
        message += '\n';
        message += line;
        message += '.';
    }
    // Only the count of boletos past the twentieth is given, in the singular or the plural.
    if (failures.size() > kMessageLines) {
        const std::size_t more = failures.size() - kMessageLines;
        message += '\n';
        message +=
            w("E mais " + std::to_string(more) +
              (more == 1 ? " boleto com erros nos códigos." : " boletos com erros nos códigos."));
    }
    message += '\n';
    message +=
        w("Corrija ou gere de novo no ERP os códigos destes boletos e emita o documento "
          "outra vez.");
    // std::all_of is true for an empty list, hence the emptiness test below; a single boleto with
    // a shared fault withholds the offer from all of them.
    const bool waivable = std::all_of(failures.begin(), failures.end(),
                                      [](const BoletoFailure& f) { return f.waivable; });
    if (waivable && !failures.empty()) {
        message +=
            w(" Se o banco desta carteira sabidamente calcula o campo livre ou o dígito do "
              "nosso número de outro modo, a linha DISPENSA_VERIFICACAO = SIM da carteira " +
              portfolio +
              " em Config_Boletos dispensa essas verificações do banco; as demais (dígitos, "
              "linha digitável, vencimento, valor, banco e Pix copia e cola) continuam.");
    }
    return message;
}

}  // namespace tarvek
