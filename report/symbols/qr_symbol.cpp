/*
 * Turns a text into a QR symbol with libqrencode and copies its modules into a bit mask framed by
 * the quiet zone. The library's code is held by a unique_ptr, so it is freed on every path out.
 */
#include "report/symbols/qr_symbol.h"

#include <qrencode.h>

#include <memory>
#include <string>

#include "base/errors.h"

namespace tarvek::report {

namespace {

struct QrDeleter {
    void operator()(QRcode* code) const { QRcode_free(code); }
};

}  // namespace

BitMask encode_qr(std::string_view text) {
    // Version 0: the smallest that holds the text.
    std::unique_ptr<QRcode, QrDeleter> code(
        QRcode_encodeData(static_cast<int>(text.size()),
                          reinterpret_cast<const unsigned char*>(text.data()), 0, QR_ECLEVEL_M));
    // A null code means the library made no symbol for the text; the error reports only the text's
    // length.
    if (!code) {
        throw Error("Cannot make a QR code of a text of " + std::to_string(text.size()) +
                    " characters");
    }
    const int size = code->width;
    // Each side grows by twice the quiet zone: a version 1 symbol of 21 modules gives a 29 by 29
    // mask, with every module shifted 4 cells right and down.
    BitMask mask(size + 2 * kQrQuietModules, size + 2 * kQrQuietModules);
    const unsigned char* module = code->data;
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column, ++module) {
            // The low bit of each module is its colour.
            if (*module & 1) mask.set(row + kQrQuietModules, column + kQrQuietModules);
        }
    }
    return mask;
}

}  // namespace tarvek::report
