// What every layout form's report starts with, set in one place.
#pragma once

#include <string>

#include "report/output/pdf_filter.h"
#include "report/report.h"

namespace tarvek {

// Owned by the form `form_name`, walking `source`, saving through `filter`
// ("Documento PDF"), titled "Boleto" whatever its document (as every
// layout's report has always been), its preview captioned
// `preview_caption`, in Arial 13 px.
void setup_layout_report(report::TRLCustomReport& report, const std::string& form_name,
                         report::TDataSource* source, report::TRLPDFFilter& filter,
                         const std::string& preview_caption);

}  // namespace tarvek
