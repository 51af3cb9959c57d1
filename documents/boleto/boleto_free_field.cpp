/*
 * Checks the bank-specific part of a boleto: the free field's data against what the boleto prints,
 * and the check digits each bank's rules prescribe, computed by boleto_check_digit.
 * free_field_faults first reads the portfolio. Then, for each rule set that applies to that
 * portfolio, it compares every datum's barcode digits with its printed digits and recomputes every
 * check digit from its input parts. read resolves each BoletoDigits from the barcode, the printed
 * nosso número, a printed setting, fixed text or the printed key. A source that cannot be read
 * quietly skips the comparison or check that needs it.
 */
#include "documents/boleto/boleto_free_field.h"

#include <algorithm>

#include "base/cp1252.h"
#include "base/string_helpers.h"

namespace tarvek {

namespace {

bool all_digits(std::string_view text) {
    // False for an empty text, so empty input never gets a check digit.
    return !text.empty() && std::all_of(text.begin(), text.end(), is_ascii_digit);
}

std::string_view trimmed(std::string_view text) {
    // Trims spaces only; an all-space text becomes empty.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The sum of the digits times weights 2, 3, ... `top`, 2, ... from the right.
int weighted_sum(std::string_view digits, int top) {
    // For "123" with top 9, the sum is 3×2 + 2×3 + 1×4 = 16.
    int sum = 0;
    int weight = 2;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        sum += (*it - '0') * weight;
        weight = weight == top ? 2 : weight + 1;
    }
    return sum;
}

int modulo10(std::string_view digits) {
    // Weights alternate 2 and 1 from the right, and a two-digit product adds both of its digits.
    // The final % 10 writes 10 as 0. For "123": 3×2 = 6, 2×1 = 2, 1×2 = 2, sum 10, result 0.
    int sum = 0;
    int weight = 2;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        const int product = (*it - '0') * weight;
        sum += product / 10 + product % 10;
        weight = 3 - weight;
    }
    return (10 - sum % 10) % 10;
}

// 11 minus the remainder; the remainders below `lowest` give 0.
int eleven_less(int remainder, int lowest) {
    // With lowest 2, remainders 0 and 1 both give 0. With lowest 1, a remainder of 1 would give
    // 10, which both callers passing 1 handle before calling.
    return remainder < lowest ? 0 : 11 - remainder;
}

std::string double_digit(std::string_view digits) {
    // The first digit is modulo 10. The second is modulo 11 with weights 2 to 7 over the digits
    // with the first appended. A remainder of 1 has no single digit, so the first digit is raised
    // by one (9 wraps to 0). The appended digit has weight 2, so the sum moves by 2 or −18 and the
    // remainder by 2 or 4, which ends the loop on its second pass at most.
    int first = modulo10(digits);
    for (;;) {
        const int remainder = weighted_sum(std::string(digits) + char('0' + first), 7) % 11;
        if (remainder != 1) {
            return std::to_string(first) + std::to_string(eleven_less(remainder, 1));
        }
        first = (first + 1) % 10;
    }
}

// The digits `source` names, as they are stored or printed; none where they
// cannot be read with certainty.
struct Read {
    // digits feeds comparisons and check-digit inputs, and shown feeds messages, so a padded
    // setting compares as "00123" but is quoted as "123".
    std::string digits;  // zero-padded to the source's length where it is a number
    std::string shown;   // as the boleto has it
};

std::optional<Read> read(const BoletoDigits& source, std::string_view barcode,
                         const BoletoPrinted& printed, std::size_t nosso_numero_length) {
    using Source = BoletoDigits::Source;
    // source.first is 1-based.
    const auto start = static_cast<std::size_t>(source.first - 1);
    const auto length = static_cast<std::size_t>(source.length);
    switch (source.source) {
        case Source::Barcode: {
            const std::string digits(barcode.substr(start, length));
            return Read{digits, digits};
        }
        case Source::NossoNumero: {
            if (!printed.nosso_numero) return std::nullopt;
            const std::string_view stored = trimmed(*printed.nosso_numero);
            // A nosso número of any other trimmed length cannot be cut by position with certainty,
            // so it is not read.
            if (stored.size() != nosso_numero_length) return std::nullopt;
            const std::string part(stored.substr(start, length));
            return Read{part, part};
        }
        case Source::Setting: {
            // More digits than the place may hold its own check digit too.
            const auto found = printed.settings.find(source.text);
            if (found == printed.settings.end()) return std::nullopt;
            const std::string_view value = trimmed(found->second);
            // A setting of non-digits, or longer than its place, is not read; a shorter one is
            // left-padded with zeros only when the source allows padding.
            if (!all_digits(value) || value.size() > length) return std::nullopt;
            if (!source.padded && value.size() != length) return std::nullopt;
            return Read{std::string(length - value.size(), '0') + std::string(value),
                        std::string(value)};
        }
        case Source::Fixed:
            return Read{source.text, source.text};
        case Source::Key: {
            // The number the layout prints: one too long for its place is a
            // number the free field cannot carry, and so another.
            const std::string_view key = trimmed(printed.key);
            if (!all_digits(key)) return std::nullopt;
            // A shorter key is left-padded. A longer one is kept whole, so it is longer than its
            // barcode place and can never equal those digits, and it is reported as a different
            // number.
            const std::string padded =
                key.size() < length ? std::string(length - key.size(), '0') + std::string(key)
                                    : std::string(key);
            return Read{padded, std::string(key)};
        }
    }
    return std::nullopt;
}

bool applies(const BoletoFreeFieldRules& rules, std::optional<int> portfolio) {
    // A rule set with no exceptions applies to every boleto; one with exceptions needs a known
    // portfolio and applies only when that portfolio is not listed.
    if (rules.except_portfolios.empty()) return true;
    if (!portfolio) return false;
    return std::find(rules.except_portfolios.begin(), rules.except_portfolios.end(), *portfolio) ==
           rules.except_portfolios.end();
}

}  // namespace

std::optional<std::string> boleto_check_digit(BoletoCheckRule rule, std::string_view digits) {
    // Modulo11Base7 writes remainder 1 as "P" and 0 as 0. Base9 writes remainders 0 and 1 as 0.
    // Weights3197 cycles 3, 1, 9, 7 from the leftmost digit, while the other sums run from the
    // right.
    if (!all_digits(digits)) return std::nullopt;
    switch (rule) {
        case BoletoCheckRule::Modulo10:
            return std::to_string(modulo10(digits));
        case BoletoCheckRule::Modulo11Base7: {
            const int remainder = weighted_sum(digits, 7) % 11;
            return remainder == 1 ? "P" : std::to_string(eleven_less(remainder, 1));
        }
        case BoletoCheckRule::Modulo11Base9:
            return std::to_string(eleven_less(weighted_sum(digits, 9) % 11, 2));
        case BoletoCheckRule::Modulo11Weights3197: {
            static constexpr int kWeights[] = {3, 1, 9, 7};
            int sum = 0;
            for (std::size_t i = 0; i < digits.size(); ++i)
                sum += (digits[i] - '0') * kWeights[i % 4];
            return std::to_string(eleven_less(sum % 11, 2));
        }
        case BoletoCheckRule::DoubleDigit:
            return double_digit(digits);
    }
    return std::nullopt;
}

std::vector<std::string> free_field_faults(const BoletoFreeField& free_field,
                                           std::string_view barcode, const BoletoPrinted& printed) {
    const auto digits_of = [&](const BoletoDigits& source) {
        return read(source, barcode, printed, free_field.nosso_numero_length);
    };
    std::optional<int> portfolio;
    // The portfolio is read as an integer from wherever free_field.portfolio points, and only when
    // that source has a length.
    if (free_field.portfolio.length > 0)
        portfolio = std::stoi(digits_of(free_field.portfolio)->digits);

    std::vector<std::string> faults;
    for (const BoletoFreeFieldRules& rules : free_field.rules) {
        if (!applies(rules, portfolio)) continue;
        for (const BoletoFreeFieldDatum& datum : rules.data) {
            const std::optional<Read> in_barcode = digits_of(datum.barcode);
            const std::optional<Read> on_boleto = digits_of(datum.printed);
            // A datum that cannot be read on either side is not compared and raises no fault.
            if (!in_barcode || !on_boleto || in_barcode->digits == on_boleto->digits) continue;
            faults.push_back(w("o código de barras traz " + std::string(datum.name) + " ") +
                             in_barcode->shown + w(", o boleto ") + on_boleto->shown);
        }
        for (const BoletoCheckDigit& check : rules.check_digits) {
            // input starts as an empty string and becomes none as soon as one part cannot be read,
            // which skips the check.
            std::optional<std::string> input = std::string();
            for (const BoletoDigits& part : check.input) {
                const std::optional<Read> r = digits_of(part);
                if (!r) {
                    input.reset();
                    break;
                }
                *input += r->digits;
            }
            const std::optional<Read> found = digits_of(check.digit);
            const std::optional<std::string> expected =
                input ? boleto_check_digit(check.rule, *input) : std::nullopt;
            // The found digit is upper-cased, so a printed "p" matches the "P" of Modulo11Base7.
            if (!found || !expected || *expected == ascii_upper(found->digits)) continue;
            const bool in_barcode = check.digit.source == BoletoDigits::Source::Barcode;
            faults.push_back(w(std::string(in_barcode ? "no código de barras, " : "no boleto, ") +
                               check.name + " é ") +
                             found->shown + w(", mas pela regra do banco seria " + *expected));
        }
    }
    return faults;
}

}  // namespace tarvek
