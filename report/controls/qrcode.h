// A QR code control: the text of a dataset field as a QR code (encode_qr,
// report/symbols/qr_symbol.h), drawn as one bit mask, not
// as a picture, so that it stays sharp at any scale in the PDF, the preview
// and print.
//
// The symbol and its quiet zone of four light modules on every side fill the
// largest square of the control's client area, at its top-left corner: a
// module is that square's side over the modules across, a fraction of a
// pixel where it falls so (a PDF or a printer places it exactly; the screen
// rounds). The square is painted white beneath it. An empty field does not
// print at all.
#pragma once

#include <string>
#include <string_view>

#include "report/controls/controls.h"
#include "report/symbols/qr_symbol.h"

namespace tarvek::report {

class TRLCustomDBQRCode : public TRLCustomControl {
  public:
    explicit TRLCustomDBQRCode(std::string name);

    TDataSource* DataSource() const { return data_source_; }
    void SetDataSource(TDataSource* source);
    const std::string& DataField() const { return data_field_; }
    void SetDataField(std::string field);

    bool CanPrint() override;
    void InternalPrint(GraphicSurface& surface) override;

  private:
    TDataSource* data_source_ = nullptr;
    std::string data_field_;
    std::string text_;
};

class TRLDBQRCode : public TRLCustomDBQRCode {
  public:
    using TRLCustomDBQRCode::TRLCustomDBQRCode;
    const char* ClassName() const override { return "TRLDBQRCode"; }
};

}  // namespace tarvek::report
