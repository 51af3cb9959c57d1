#include "report/controls/qrcode.h"

#include <algorithm>

#include "base/errors.h"

namespace tarvek::report {

TRLCustomDBQRCode::TRLCustomDBQRCode(std::string name) : TRLCustomControl(std::move(name)) {
    auto_size_ = false;
    bounds_ = {0, 0, 100, 100};
}

void TRLCustomDBQRCode::SetDataSource(TDataSource* source) {
    data_source_ = source;
    ContentChanged();
}

void TRLCustomDBQRCode::SetDataField(std::string field) {
    data_field_ = std::move(field);
    ContentChanged();
}

bool TRLCustomDBQRCode::CanPrint() {
    if (!visible_) return false;
    text_ = field_text(*this, data_source_, data_field_, {});
    // Fixed-length text keeps its blanks; a payload never ends with one.
    text_.erase(text_.find_last_not_of(' ') + 1);
    return !text_.empty();
}

void TRLCustomDBQRCode::InternalPrint(GraphicSurface& surface) {
    TRLCustomControl::InternalPrint(surface);
    const Rect r = PrintClientRect();
    const int side = std::min(r.right - r.left, r.bottom - r.top);
    BitMask symbol = encode_qr(text_);
    // A module must take a pixel at least, or the code drawn is no code.
    if (side < symbol.columns) {
        throw Error(Name() + ": " + std::to_string(side) + " pixels cannot hold the QR code of " +
                    std::to_string(text_.size()) + " characters, " +
                    std::to_string(symbol.columns) + " modules across");
    }
    const Rect square{r.left, r.top, r.left + side, r.top + side};
    // The quiet zone is light whatever lies beneath.
    surface.brush = MetaBrush{MetaColor{255, 255, 255}, BrushStyle::Solid};
    surface.fill_rect(square);
    surface.brush = MetaBrush{MetaColor{0, 0, 0}, BrushStyle::Solid};
    surface.fill_mask(square, std::move(symbol));
}

}  // namespace tarvek::report
