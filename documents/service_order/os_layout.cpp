/*
 * Sets up the part shared by the service-order layout forms. The order query gets fields tied to
 * ORDEM_SERVICO columns plus a default SQL, and the customer query gets the columns the layouts
 * print. setup_report applies the common report settings. The item-layout base also declares the
 * item table's fields, which must be in place before the job's "create" command opens the table.
 */
#include "documents/service_order/os_layout.h"

#include "base/errors.h"
#include "documents/layout_report.h"
#include "documents/service_order/item_table.h"

namespace tarvek {

namespace {

// Each field's origin names its column as ORDEM_SERVICO followed by the field name, for example
// "ORDEM_SERVICO.COD_ORD".
std::string origin(const char* name) {
    return std::string("ORDEM_SERVICO.") + name;
}
FieldDef text(const char* name, int size) {
    return FieldDef{.name = name, .type = FieldType::Text, .size = size, .origin = origin(name)};
}
FieldDef integer(const char* name) {
    return FieldDef{.name = name, .type = FieldType::Integer, .origin = origin(name)};
}
FieldDef date(const char* name) {
    return FieldDef{.name = name, .type = FieldType::Date, .origin = origin(name)};
}
// The display format is empty by default; only TOT_ORD and DESC_ACRE pass the amount pattern.
FieldDef decimal(const char* name, const char* display_format = "") {
    return FieldDef{.name = name,
                    .type = FieldType::Decimal,
                    .size = 2,
                    .display_format = display_format,
                    .origin = origin(name)};
}
FieldDef memo(const char* name) {
    return FieldDef{.name = name, .type = FieldType::Memo, .origin = origin(name)};
}

}  // namespace

TfrmOSLayout::TfrmOSLayout(std::string form_name, TdtmEmail& dtm)
    : qryOS("qryOS", dtm.dtbTarvek, dtm.ibtTarvek),
      qryCliente("qryCliente", dtm.dtbReceber, dtm.ibtReceber),
      name_(std::move(form_name)) {
    // The columns of ordem_servico the layouts and the job read.
    const FieldDef order_fields[] = {
        integer("COD_ORD"),
        integer("COD_CLI"),
        date("DATA_ORD"),
        date("DATA_FEC"),
        date("DATA_VENC"),
        text("HORA_ABE", 8),
        text("PLA_VEI", 10),
        text("NOM_VEI", 30),
        text("NRO_SERIE", 30),
        text("MARCA", 30),
        text("QUEM_LEVOU", 30),
        text("MODELO", 50),
        decimal("KM_VEI"),
        decimal("KM_FEITA"),
        text("FROTA_VEI", 5),
        text("OBS", 80),
        memo("DES_SER"),
        memo("ACESS_ORD"),
        memo("LAUDO_ORD"),
        memo("MEMO_FORMA_PAG"),
        memo("FOTO"),
        integer("STATUS_ORD"),
        text("COD_FICHA", 10),
        integer("QUEM_REC"),
        integer("QUEM_FEZ"),
        integer("QUEM_CON"),
        text("QUEM_RETIROU", 30),
        decimal("TOT_ORD", "#,##0.00"),
        decimal("DESC_ACRE", "#,##0.00"),
    };
    // All fields are declared before any SQL is set. The job later replaces this SQL with the
    // request's own before opening the query.
    for (const FieldDef& f : order_fields) qryOS.declare_field(f);
    qryOS.set_sql_lines({"Select * from ordem_servico", "", ""});

    // The customer columns the layouts print.
    qryCliente.declare_field(FieldDef{.name = "CODIGO", .type = FieldType::Integer});
    // The customer fields get no size or origin. CPF_CNPJ and RG_IE match the computed columns of
    // the job's customer query.
    for (const char* name :
         {"NOME", "ENDERECO", "BAIRRO", "CIDADE", "UF", "CEP", "CPF_CNPJ", "RG_IE", "FONE1",
          "FONE2", "FAX1", "FAX2", "CELULAR", "CONTATO", "EMAIL"}) {
        qryCliente.declare_field(FieldDef{.name = name, .type = FieldType::Text});
    }
}

TfrmOSLayout::~TfrmOSLayout() = default;

void TfrmOSLayout::setup_report(report::TRLReport& report, report::TDataSource* source) {
    setup_layout_report(report, name_, source, RLPDFFilter1, "Boleto");
    report.Borders().SetSides(report::sdAll);
}

TfrmOSItensLayout::TfrmOSItensLayout(std::string form_name, TdtmEmail& dtm)
    : TfrmOSLayout(std::move(form_name), dtm) {
    // The fields are declared once per form, so the table has its columns before the job's create
    // command opens it.
    declare_tbl_itens(tblItens);
}

}  // namespace tarvek
