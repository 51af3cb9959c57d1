/*
 * Builds what every boleto layout form shares. The constructor declares qryBoleto's fields in a
 * fixed sequence: the BOLETOS columns, the optional Pix column, the bank's constant columns,
 * NOSSONUMEROSTR, OBSCLIENTE when the bank shows an observation, then the bank's trailing columns.
 * It then makes the query forward-only and sets up the report. The small helpers build field
 * definitions whose origin is the BOLETOS column of the same name. InstallPix hands the Pix
 * changes to the form's PixSwitch and hooks a band, so that each boleto's Pix block is set just
 * before that band prints.
 */
#include "documents/boleto/boleto_layout.h"

#include "base/errors.h"
#include "base/string_helpers.h"
#include "documents/layout_report.h"

namespace tarvek {

namespace {

FieldDef text(const char* name, int size) {
    return FieldDef{.name = name,
                    .type = FieldType::Text,
                    .size = size,
                    .origin = std::string("BOLETOS.") + name};
}
FieldDef integer(const char* name) {
    return FieldDef{
        .name = name, .type = FieldType::Integer, .origin = std::string("BOLETOS.") + name};
}
FieldDef date(const char* name) {
    return FieldDef{
        .name = name, .type = FieldType::Date, .origin = std::string("BOLETOS.") + name};
}
FieldDef decimal(const char* name, const char* display_format = "") {
    return FieldDef{.name = name,
                    .type = FieldType::Decimal,
                    .size = 2,
                    .display_format = display_format,
                    .origin = std::string("BOLETOS.") + name};
}
// The builder's constant columns: fixed-length and required.
FieldDef constant(std::string name, int size) {
    // Unlike the helpers above, it gives no origin, since these columns are the builder's
    // constants, not BOLETOS columns.
    return FieldDef{.name = std::move(name),
                    .type = FieldType::Text,
                    .size = size,
                    .fixed_char = true,
                    .required = true};
}

}  // namespace

TfrmBoletoLayout::TfrmBoletoLayout(std::string form_name, TdtmEmail& dtm, const BoletoBank& bank,
                                   PaidValueFormat paid_value)
    : qryBoleto("qryBoleto", dtm.dtbReceber, dtm.ibtReceber), name_(std::move(form_name)) {
    const FieldDef boleto_fields[] = {
        integer("CHAVEBOLETO"),
        integer("CHAVECONTACORRENTE"),
        integer("COD_CLI"),
        text("NRO_TIT", 20),
        integer("NRO_PAR"),
        text("TIT_EXPORTADO", 1),
        text("BOLETOIMPRESSO", 1),
        text("NOMESACADO", 50),
        text("CNPJCPFSACADO", 19),
        text("ENDERECOEMAILSACADO", 64),
        text("ENDERECOSACADO", 60),
        text("BAIRROSACADO", 30),
        text("CIDADESACADO", 30),
        text("ESTADOSACADO", 2),
        text("CEPSACADO", 10),
        date("DATAVENCIMENTO"),
        decimal("VALORBOLETO", "#0.00"),
        decimal("VALORPAGO", paid_value == PaidValueFormat::TwoDecimals ? "#0.00" : ""),
        date("DATAPAGAMENTO"),
        text("NOSSONUMERO", 20),
        decimal("PERCENTUALJUROS"),
        decimal("PERCENTUALMULTA"),
        decimal("PERCENTUALDESCONTO"),
        decimal("VALOROUTROSACRESCIMOS"),
        text("DESMONSTRATIVO", 250),
        text("INSTRUCOESCAIXA", 250),
        text("LIN_ADC1", 80),
        text("LIN_ADC2", 80),
        text("LIN_ADC3", 80),
        text("LIN_ADC4", 80),
        text("LIN_ADC5", 80),
        text("LIN_ADC6", 80),
        text("LIN_ADC7", 80),
        date("DATAEMISSAO"),
        integer("NRO_BANCO"),
        text("CODBARRAS", 44),
        text("LINHADIGITAVEL", 55),
    };
    // Declared in the table's order, before any bank-specific field.
    for (const FieldDef& f : boleto_fields) qryBoleto.declare_field(f);
    // The ERP's older databases have no Pix column: their boletos print
    // without the Pix block.
    FieldDef pix = text(kPixField, 512);
    // Optional, so the query still opens without the column; PixSwitch::has_payload then finds no
    // field and leaves the block hidden.
    pix.optional = true;
    qryBoleto.declare_field(pix);

    const auto declare_columns = [&](const std::vector<BoletoColumn>& columns) {
        for (const BoletoColumn& column : columns) {
            // The alias is upper-cased and sized by the row's declared width, so the name matches
            // the constant column the bank's select list produces.
            qryBoleto.declare_field(constant(ascii_upper(column.alias), column.declared_width()));
        }
    };
    declare_columns(bank.columns);
    // Its width comes from the bank's row, and it sits between the two column lists.
    qryBoleto.declare_field(FieldDef{
        .name = "NOSSONUMEROSTR", .type = FieldType::Text, .size = bank.nosso_numero.field_width});
    // Only banks with an observation select it; the job's observation switch and compact receipt
    // use the edtObscliente memo that shows it.
    if (bank.observation != BoletoObservation::None)
        qryBoleto.declare_field(FieldDef{.name = "OBSCLIENTE", .type = FieldType::Blob});
    declare_columns(bank.columns_after);
    // The report walks the boletos once, forward: a batch of any size reads
    // them without keeping them.
    qryBoleto.set_unidirectional(true);

    // A4 portrait, the engine's margins, Arial 13 px.
    setup_layout_report(Boleto, name_, &dtsboleto, RLPDFFilter1, "Boleto");
}

TfrmBoletoLayout::~TfrmBoletoLayout() = default;

void TfrmBoletoLayout::InstallPix(const std::string& band, const std::vector<PixChange>& changes) {
    // SetChanges resolves every named control now. A name the layout lacks raises here, while the
    // form is built, not while a page prints.
    pix_.SetChanges(changes);
    // The payload as the checks and the QR code take it: without the blanks
    // a fixed-length column pads it with.
    Component<report::TRLDBMemo>("memoPix").BeforePrint =
        [](report::TRLCustomControl& /*sender*/, std::string& text, bool& /*print_it*/) {
            // A payload of only blanks becomes empty: find_last_not_of gives npos, and npos + 1
            // wraps to 0, so everything is erased.
            text.erase(text.find_last_not_of(' ') + 1);
        };
    auto& site = Component<report::TRLBand>(band);
    // The band's own handler is moved into the new one, so installing the block does not drop it.
    site.BeforePrint = [this, layout_handler = std::move(site.BeforePrint)](
                           report::TRLCustomControl& sender, bool& print_it) {
        // The block first: the layout's handler sees the boleto's geometry.
        pix_.Update();
        // A band with no handler of its own just gets the Pix update.
        if (layout_handler) layout_handler(sender, print_it);
    };
}

}  // namespace tarvek
