/*
 * Writes the company's configured details into a report layout's header labels. Each table entry
 * pairs a configuration key with a label name, and the label's caption becomes the entry's prefix
 * followed by the value stored under that key.
 */
#include "documents/company_header.h"

#include "data/firebird/dtm_email.h"
#include "documents/layout_component.h"
#include "report/controls/controls.h"

namespace tarvek {

namespace {

struct HeaderLine {
    const char* key;
    const char* label;
    const char* prefix;
    // When set, the entry is skipped if root.Find returns no control of that name, so layouts
    // without that label still work.
    bool only_where_present = false;
};

constexpr HeaderLine kCompanyHeader[] = {
    {"sql_emp", "edtnomeEmp", ""},        {"sql_end", "edtEndemp", ""},
    {"sql_bai", "edtBaiEmp", ""},         {"sql_ciduf", "edtcidUfemp", ""},
    {"sql_cnpj", "edtCnpjEmp", "CNPJ: "}, {"sql_ie", "edtIeemp", "IE: "},
    {"sql_cep", "edtcepemp", "CEP: "},    {"sql_emaiol", "edtemailemp", ""},
    {"sql_fon1", "edtf1Emp", ""},         {"sql_fon2", "edtF2emp", ""},
    {"sql_fax", "edtfaxemp", ""},         {"sql_ciduf", "lblCidadeUf", "", true},
};

}  // namespace

void fill_company_header(TdtmEmail& dtm, report::TRLCustomSite& root, const std::string& form) {
    for (const HeaderLine& line : kCompanyHeader) {
        if (line.only_where_present && !root.Find(line.label)) continue;
        layout_component<report::TRLLabel>(root, form, line.label)
            .SetCaption(line.prefix + dtm.Busca_Valor_Referencia(line.key));
    }
}

}  // namespace tarvek
