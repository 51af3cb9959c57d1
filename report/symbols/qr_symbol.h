// The QR code symbology: a text's symbol at error correction level M, in
// byte mode and the smallest version that holds it, with the mask the
// symbology's penalty rules choose. Pure code: how a symbol is drawn is the
// QR control's affair.
#pragma once

#include <string_view>

#include "report/graphics.h"

namespace tarvek::report {

// The light modules around the symbol on every side.
inline constexpr int kQrQuietModules = 4;

// The QR code of a text with its quiet zone: (17 + 4 × version + 8) cells
// across and down, set for a dark module. Raises an error for a text too
// long for any QR code.
BitMask encode_qr(std::string_view text);

}  // namespace tarvek::report
