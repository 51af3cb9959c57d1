/*
 * Fills in the settings every layout form's report shares: its owner, data source, PDF save filter
 * and that filter's display name, a fixed title, the preview caption and an Arial font.
 */
#include "documents/layout_report.h"

namespace tarvek {

void setup_layout_report(report::TRLCustomReport& report, const std::string& form_name,
                         report::TDataSource* source, report::TRLPDFFilter& filter,
                         const std::string& preview_caption) {
    report.OwnerName = form_name;
    report.DataSource = source;
    report.SaveFilter = &filter;
    report.SetTitle("Boleto");
    report.PreviewOptions.Caption = preview_caption;
    report::Font font;
    font.name = "Arial";
    font.height = -13;
    report.SetFont(font);
    filter.DisplayName = "Documento PDF";
}

}  // namespace tarvek
