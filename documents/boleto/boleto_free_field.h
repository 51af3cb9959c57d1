// The checks of a barcode's free field, by its bank's rules (the bank table
// states them, boleto_banks.h): the free field's own check digits, the
// nosso número's, and the data the boleto prints where the free field
// carries them too.
//
// A part whose digits cannot be read with certainty (a stored nosso número
// of another length, a setting that is not a plain number of the field's
// size) is left unchecked rather than refuse a good boleto. Fault texts are
// Windows-1252 Portuguese, told from the stored boleto's side.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "documents/boleto/boleto_banks.h"

namespace tarvek {

// The check digit(s) of `digits` by `rule`; none when `digits` is empty or
// holds anything but digits.
std::optional<std::string> boleto_check_digit(BoletoCheckRule rule, std::string_view digits);

// What a boleto prints that its free field may carry too.
struct BoletoPrinted {
    std::optional<std::string> nosso_numero;  // NOSSONUMERO as stored
    std::string key;                          // CHAVEBOLETO
    // The portfolio's settings the bank's rules name, by the row's key;
    // a missing one is empty.
    std::map<std::string, std::string> settings;
};

// Every fault of `barcode`'s free field (44 digits) by `free_field`'s rules.
std::vector<std::string> free_field_faults(const BoletoFreeField& free_field,
                                           std::string_view barcode, const BoletoPrinted& printed);

}  // namespace tarvek
