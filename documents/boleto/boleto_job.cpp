#include "documents/boleto/boleto_job.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/cp1252.h"
#include "base/errors.h"
#include "base/termination.h"
#include "data/firebird/dtm_email.h"
#include "data/firebird/firebird.h"
#include "data/firebird/query.h"
#include "documents/boleto/boleto_codes.h"
#include "documents/boleto/boleto_layout.h"
#include "report/report.h"

namespace tarvek {

namespace {

std::string nothing_to_print() {
    return utf8_to_cp1252("Nenhum boleto na condição estabelecida");
}

// Why the template's boletos have no layout.
std::string no_layout(const BoletoOptions& options) {
    if (!options.boleto_found) return nothing_to_print();
    if (!options.bank_number) {
        return utf8_to_cp1252(
            "Nenhum leiaute de boleto: o boleto não informa o número do banco (NRO_BANCO vazio)");
    }
    return utf8_to_cp1252("Nenhum leiaute de boleto para o banco " +
                          std::to_string(*options.bank_number));
}

void informative_text(TfrmBoletoLayout& form, const std::vector<std::string>& text) {
    form.Component<report::TRLMemo>("memoInformativo").SetLines(text);
}

void observation_switch(TfrmBoletoLayout& form, bool imprime_obs_cliente) {
    if (!imprime_obs_cliente) return;
    form.Component<report::TRLMemo>("memoInformativo").SetHeight(0);
    auto& observation = form.Component<report::TRLDBMemo>("edtObscliente");
    observation.SetTop(5);
    observation.SetHeight(140);
}

// Captions, the boleto's data and the signature block side by side in the
// informative box, in place of the informative text and the observation.
void compact_receipt(TfrmBoletoLayout& form) {
    auto& informativo = form.Component<report::TRLMemo>("memoInformativo");
    auto& captions = form.Component<report::TRLMemo>("memoComp1");
    auto& data = form.Component<report::TRLMemo>("memoComp2");
    auto& signature = form.Component<report::TRLMemo>("memoComp3");
    informativo.SetVisible(false);
    form.Component<report::TRLDBMemo>("edtObscliente").SetVisible(false);
    captions.SetBounds(informativo.Left(), captions.Top(), 100, informativo.Height());
    data.SetBounds(captions.Left() + 101, data.Top(), 400, informativo.Height());
    signature.SetBounds(data.Left() + 401, signature.Top(), 190, informativo.Height());
    for (report::TRLMemo* memo : {&captions, &data, &signature}) memo->SetVisible(true);

    // With a payload, the captions and the data take a smaller font (room
    // for one wrapped data line, as the last one often is; more wrapped
    // lines make the data's font smaller rather than go unseen), the Pix
    // texts stand beside the QR code in the signature block's place, and the
    // signature block, in its two-line form, moves under the data.
    const int left = captions.Left();
    form.SetPixChanges(show_pix_at({.qr_left = left + 574,
                                    .qr_top = 5,
                                    .qr_side = 130,
                                    .text_left = left + 384,
                                    .text_top = 5,
                                    .text_width = 184,
                                    .text_height = 147},
                                   {
                                       {.control = "memoComp1", .height = 98, .font_pixels = 11},
                                       {.control = "memoComp2",
                                        .width = 275,
                                        .height = 98,
                                        .font_pixels = 11,
                                        .shrink_to_fit_down_to = 7},
                                       {.control = "memoComp3",
                                        .left = left,
                                        .top = 110,
                                        .width = 376,
                                        .height = 42,
                                        .font_pixels = 11},
                                   }));
}

void logo_swap(TfrmBoletoLayout& form) {
    auto& second = form.Component<report::TRLImage>("img2");
    form.Component<report::TRLImage>("img1").SetPicture(second.Picture());
    form.Component<report::TRLImage>("img3").SetPicture(second.Picture());
    second.SetVisible(false);
}

void adjust(TfrmBoletoLayout& form, BoletoAdjustment adjustment, const BoletoOptions& options,
            const std::vector<std::string>& informativo) {
    switch (adjustment) {
        case BoletoAdjustment::ReceiptBandSwitch:
            form.Component<report::TRLBand>("bandComprovante").SetVisible(options.comprovante);
            return;
        case BoletoAdjustment::InformativeText:
            informative_text(form, informativo);
            return;
        case BoletoAdjustment::InformativeTextAndObservationSwitch:
            informative_text(form, informativo);
            observation_switch(form, options.imprime_obs_cliente);
            return;
        case BoletoAdjustment::CompactReceiptOrInformativeText:
            if (options.comprovante) {
                compact_receipt(form);
            } else {
                informative_text(form, informativo);
                observation_switch(form, options.imprime_obs_cliente);
            }
            return;
        case BoletoAdjustment::LogoSwap:
            if (options.variant == BoletoVariant::First) logo_swap(form);
            return;
    }
}

std::optional<std::string> text_of(const Field& field) {
    if (field.is_null()) return std::nullopt;
    return field.as_string();
}

std::string trimmed_text(const Field& field) {
    std::string text = field.is_null() ? std::string() : field.as_string();
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::optional<Date> date_of(const Field& field) {
    if (const auto* date = std::get_if<Date>(&field.value())) return *date;
    if (const auto* date_time = std::get_if<DateTime>(&field.value())) return date_time->date;
    return std::nullopt;
}

// Every boleto of the document whose codes fail, in the document's order:
// the bank's codes unless the portfolio waives them, the Pix payload always.
// Whether `payload` fits the layout's Pix block. A layout that cannot
// measure it (no font) is taken to fit: its preparation then says what is
// wrong, as it does for every other text.
bool payload_fits(TfrmBoletoLayout& form, const std::string& payload) {
    try {
        return form.PixPayloadFits(payload);
    } catch (const Error&) {
        return true;
    }
}

// `form` tells whether a payload fits its layout's Pix block.
std::vector<BoletoFailure> failing_boletos(TdtmEmail& dtm, Transaction& transaction,
                                           const BoletoOptions& options, TfrmBoletoLayout& form) {
    Query query("qryVerificaBoleto", dtm.dtbReceber, transaction);
    query.set_unidirectional(true);
    query.set_sql(options.check_sql);
    BoletoCodes codes;
    codes.bank_code = options.bank_code;
    codes.free_field = options.free_field;
    codes.printed.settings = options.free_field_settings;
    std::vector<BoletoFailure> failures;
    for (query.open(); !query.eof(); query.next()) {
        codes.barcode = text_of(query.field_by_name("CODBARRAS"));
        codes.line = text_of(query.field_by_name("LINHADIGITAVEL"));
        codes.due = date_of(query.field_by_name("DATAVENCIMENTO"));
        codes.printed.nosso_numero = text_of(query.field_by_name("NOSSONUMERO"));
        codes.printed.key = query.field_by_name("CHAVEBOLETO").as_string();
        const Field& value = query.field_by_name("VALORBOLETO");
        std::vector<std::string> faults;
        bool value_read = true;
        try {
            codes.value_cents = money_cents(value);
        } catch (const ConvertError&) {
            // Nothing that compares amounts can be checked against it.
            value_read = false;
            codes.value_cents.reset();
            faults.push_back(utf8_to_cp1252("o valor do boleto, ") + value.as_string() +
                             utf8_to_cp1252(", passa do maior valor que um boleto pode ter"));
        }

        // The envelope every bank shares is always checked; the bank's own
        // rules, unless the portfolio waives them.
        bool waivable = false;
        if (value_read) {
            BoletoCodeFaults code_faults = boleto_code_faults(codes);
            faults = std::move(code_faults.shared);
            if (options.verifica_codigos && !code_faults.bank.empty()) {
                waivable = faults.empty();
                for (std::string& fault : code_faults.bank) faults.push_back(std::move(fault));
            }
        }
        if (const Field* pix = query.find_field("PIXCOPIAECOLA");
            pix && !pix->is_null() && value_read) {
            std::string payload = pix->as_string();
            payload.erase(payload.find_last_not_of(' ') + 1);
            if (!payload.empty()) {
                std::vector<std::string> pix_faults =
                    pix_payload_faults(payload, codes.value_cents);
                // A payload the checks take but the layout's block cannot hold
                // is refused here, with its boleto, not by the layout midway.
                if (pix_faults.empty() && !payload_fits(form, payload)) {
                    pix_faults.push_back(utf8_to_cp1252(
                        "o Pix copia e cola, de " + std::to_string(payload.size()) +
                        " caracteres, não cabe no quadro do Pix deste leiaute de boleto"));
                }
                if (!pix_faults.empty()) waivable = false;  // the waiver never covers a payload
                for (std::string& fault : pix_faults) faults.push_back(std::move(fault));
            }
        }
        if (faults.empty()) continue;
        failures.push_back(
            {.boleto = {.key = codes.printed.key,
                        .nosso_numero = trimmed_text(query.field_by_name("NOSSONUMEROSTR")),
                        .payer = trimmed_text(query.field_by_name("NOMESACADO")),
                        .document = trimmed_text(query.field_by_name("NRO_TIT")),
                        .instalment = trimmed_text(query.field_by_name("NRO_PAR")),
                        .due = codes.due,
                        .value_cents = codes.value_cents},
             .faults = std::move(faults),
             .waivable = waivable});
    }
    query.close();
    return failures;
}

}  // namespace

BoletoJob::BoletoJob(TdtmEmail& dtm, DocumentRequest request, BoletoOptions options)
    : DocumentJob(dtm, std::move(request)), options_(std::move(options)) {}

bool BoletoJob::abrir_consulta_boleto(Query& query, const std::string& sql) {
    query.set_sql(sql);
    query.open();
    if (query.is_empty()) {
        report::show_message(nothing_to_print());
        return false;
    }
    return true;
}

JobResult BoletoJob::run() {
    const BoletoLayoutEntry* layout = options_.layout;
    if (!layout) {
        report::show_error(no_layout(options_));
        return {};
    }
    const std::string file_name = std::string(options_.bank->file_prefix) + layout->code + ".pdf";
    // The checks and the pages read the boletos in one snapshot: the boletos
    // checked are the boletos printed, whatever another connection changes
    // meanwhile.
    Transaction snapshot("ibtBoletoSnapshot", dtm().dtbReceber, {"concurrency", "nowait", "read"},
                         TransactionEndAction::Rollback);
    // A boleto no bank would take must not reach a customer: the document
    // is refused as a whole, before anything is prepared, and like any
    // other failed run leaves no document under its name.
    // The layout first: whether a payload fits depends on where it puts the
    // Pix block.
    std::unique_ptr<TfrmBoletoLayout> form = layout->create(dtm());
    form->qryBoleto.set_transaction(snapshot);
    for (BoletoAdjustment adjustment : layout->adjustments)
        adjust(*form, adjustment, options_, request().informativo);
    if (const std::vector<BoletoFailure> failures =
            failing_boletos(dtm(), snapshot, options_, *form);
        !failures.empty()) {
        report::show_error(boleto_code_message(failures, options_.portfolio));
        if (request().email()) discard_document("Boletos", file_name);
        return {};
    }
    test_stop_point("boletos-checked");
    if (!abrir_consulta_boleto(form->qryBoleto, request().sql_documento)) return {};
    return deliver(form->Boleto, "Boletos", file_name);
}

}  // namespace tarvek
