// Barcodes and digitable lines made from their parts for the tests of the
// code checks, their check digits computed by the functions those tests
// check against the ERP's and the banks' published codes.
#pragma once

#include <string>

#include "documents/boleto/boleto_codes.h"

namespace tarvek::test {

struct CodeParts {
    std::string bank = "237";
    char currency = '9';
    std::string factor = "9656";
    std::string value = "0000035000";
    std::string free = "1234092400000000100123450";
};

inline std::string barcode_of(const CodeParts& p) {
    const std::string rest = p.bank + p.currency + p.factor + p.value + p.free;
    return rest.substr(0, 4) + std::to_string(barcode_check_digit(rest)) + rest.substr(4);
}

inline std::string line_of(const std::string& barcode) {
    const std::string free = barcode.substr(19);
    std::string line;
    for (const std::string& field :
         {barcode.substr(0, 4) + free.substr(0, 5), free.substr(5, 10), free.substr(15, 10)}) {
        line += field + std::to_string(line_field_check_digit(field)) + " ";
    }
    return line + barcode.substr(4, 1) + " " + barcode.substr(5, 14);
}

}  // namespace tarvek::test
