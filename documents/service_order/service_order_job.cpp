/*
 * Produces one service-order document. run maps the segment and type to a layout and a dispatch
 * flag, creates that layout form, and fills it in a fixed order. The order and customer queries
 * are opened first, because every later step reads the order's current row. Per-layout differences
 * come from the static LayoutRow table rather than from branches: price column names, memos, title
 * band behaviour and forced preview. The item table is reset and filled only for layouts that have
 * one, and in the dispatch variant the price controls are hidden last, after the discount step has
 * set their visibility.
 */
#include "documents/service_order/service_order_job.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/cp1252.h"
#include "base/errors.h"
#include "base/string_helpers.h"
#include "base/text_lines.h"
#include "data/firebird/dtm_email.h"
#include "documents/company_header.h"
#include "documents/service_order/os_mec_1.h"
#include "documents/service_order/os_mec_2.h"
#include "documents/service_order/os_mec_3.h"
#include "report/controls/controls.h"
#include "report/report.h"

namespace tarvek {

using report::TRLImage;
using report::TRLLabel;
using report::TRLMemo;

namespace {

// The documents of the segment "MECANICA", by kind (compared exactly).
struct DocumentChoice {
    const char* tipo;
    OsLayoutKind layout;
    bool expedicao;  // the dispatch variant: no amounts
};

// Each tipo appears once, so at most one entry matches, and entries apply only when the segment is
// exactly "MECANICA".
constexpr DocumentChoice kDocuments[] = {
    {"ORDEM_SERVICO", OsLayoutKind::Order, false},
    {"ORDEM_SERVICO_EXPEDICAO", OsLayoutKind::Order, true},
    {"ORCAMENTO", OsLayoutKind::Quote, false},
    {"ORCAMENTO_EXPEDICAO", OsLayoutKind::Quote, true},
    {"AUTORICAO_MECANICO", OsLayoutKind::Authorisation, false},
};

template <typename Layout>
std::unique_ptr<TfrmOSLayout> create(TdtmEmail& dtm) {
    return std::make_unique<Layout>(dtm);
}

// Status captions by STATUS_ORD; other values have none.
std::string status_caption(std::int64_t status) {
    // Indexed by STATUS_ORD: 3 gives "Status: Pronto", while 0, 7 and any value outside 0 to 7
    // give an empty caption.
    static const char* const kCaptions[] = {
        "",
        "Status: Orçamento",
        "Status: Em Serviço",
        "Status: Pronto",
        "Status: Faturada",
        "Status: Garantia em Andamento",
        "Status: Garantia Pronta",
        "",
    };
    if (status < 0 || status >= static_cast<std::int64_t>(std::size(kCaptions))) return {};
    return w(kCaptions[status]);
}

// True when every byte is a space or a control character, and also for an empty string; bytes
// above 127 count as text.
bool blank(const std::string& text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) > ' ') return false;
    }
    return true;
}

std::string line_or_empty(const std::vector<std::string>& lines, std::size_t index) {
    // A missing line reads as empty, so a two-line accessories text gives an empty year at index
    // 3.
    return index < lines.size() ? lines[index] : std::string();
}

// The order's customer, on the receivables database.
std::vector<std::string> customer_query(const std::string& codigo) {
    // tipocli 'J' gets cnpj and any other type gets cpf; 'J' and 'A' get Ie and others get
    // identidade. The aliases match qryCliente's CPF_CNPJ and RG_IE fields.
    return {"Select c.* ,", "Iif ( tipocli='J' , cnpj , cpf )  cpf_cnpj ,",
            "Iif ( tipocli='J' or tipocli='A'  , Ie,  identidade  )  rg_ie ", "from Clientes c",
            "Where codigo=" + codigo};
}

}  // namespace

// What the job does differently per layout.
struct ServiceOrderJob::LayoutRow {
    OsLayoutKind kind;
    // Builds the concrete layout form, which owns every component the later steps look up.
    std::unique_ptr<TfrmOSLayout> (*create)(TdtmEmail&);
    // The item band's price columns and the order total, which the dispatch
    // variant hides; layouts without items have none.
    const char* unit_price = nullptr;
    const char* line_total = nullptr;
    const char* order_total = nullptr;
    // The memo that prints the instruction's informative text (the
    // instalments), if any.
    const char* informative_memo = nullptr;
    // The memo that prints the quote's standard text, if any.
    const char* quote_memo = nullptr;
    // With the small logo the title band loses the logo's height; the
    // authorisation keeps it, or its signature lines and services text would
    // be cut off.
    bool title_band_shrinks = true;
    // Shown in the preview whatever the operation.
    bool always_preview = false;
};

// A linear search over kLayouts, throwing only for a kind missing from it. Component names are
// spelled as each layout names them, for example edtvlr in the order and edtVlr in the quote.
const ServiceOrderJob::LayoutRow& ServiceOrderJob::layout_row(OsLayoutKind kind) {
    static const LayoutRow kLayouts[] = {
        {.kind = OsLayoutKind::Order,
         .create = create<TfrmOS_Mec_1>,
         .unit_price = "edtvlr",
         .line_total = "edttot",
         .order_total = "edtTotal",
         .informative_memo = "stringParcelas"},
        {.kind = OsLayoutKind::Quote,
         .create = create<TfrmOS_Mec_2>,
         .unit_price = "edtVlr",
         .line_total = "edtTot",
         .order_total = "edttotal",
         .quote_memo = "memoOs_mec_orc"},
        {.kind = OsLayoutKind::Authorisation,
         .create = create<TfrmOS_Mec_3>,
         .title_band_shrinks = false,
         .always_preview = true},
    };
    for (const LayoutRow& row : kLayouts) {
        if (row.kind == kind) return row;
    }
    throw std::logic_error("service order: no layout row for a layout kind");
}

ServiceOrderJob::ServiceOrderJob(TdtmEmail& dtm, DocumentRequest request,
                                 ServiceOrderOptions options)
    : DocumentJob(dtm, std::move(request)), options_(std::move(options)), itens_(dtm) {}

JobResult ServiceOrderJob::run() {
    const DocumentChoice* choice = nullptr;
    if (options_.segmento_os == "MECANICA") {
        for (const DocumentChoice& c : kDocuments) {
            if (options_.tipo_os == c.tipo) choice = &c;
        }
    }
    if (!choice) {
        // Nothing to produce is said, not silently ended.
        report::show_error(w("Nenhum documento de ordem de serviço para o segmento \"") +
                           options_.segmento_os + w("\" e o tipo \"") + options_.tipo_os + "\".");
        // A default JobResult is returned after the message, and no form is created.
        return {};
    }
    const bool expedicao = choice->expedicao;
    const LayoutRow& layout = layout_row(choice->layout);

    std::unique_ptr<TfrmOSLayout> form = layout.create(dtm());
    MemoryTable* tblItens = form->Itens();
    // Opens the fresh item table and restarts the line numbering before any row is added.
    if (tblItens) itens_.trata_itens_da_os(*tblItens, "create", {});

    // This must come first: the status, pictures, items and vehicle steps all read the current row
    // of qryOS.
    open_order_and_customer(*form);
    fill_company_header(dtm(), form->Report(), form->Name());
    fill_status(*form);
    fill_pictures(*form, layout);
    if (tblItens) itens_.grava_dados_necessarios_tbl_item(form->qryOS, *tblItens, expedicao);
    fill_vehicle_and_payment(*form, layout);
    // This runs after fill_vehicle_and_payment, which may have shown lblDesc and edtDesc for a
    // non-zero DESC_ACRE; hiding them afterwards keeps them hidden.
    if (tblItens && expedicao) hide_prices(*form, layout);

    // The authorisation always goes to the preview. The other layouts are delivered under a file
    // name that keeps numero_os whole, while the error messages drop its first character.
    if (layout.always_preview) return preview(form->Report());
    return deliver(form->Report(), "OrdemServico",
                   "Ordem_servico_" + cp1252_to_utf8(options_.numero_os) + ".pdf");
}

void ServiceOrderJob::open_order_and_customer(TfrmOSLayout& form) const {
    Query& qryOS = form.qryOS;
    qryOS.set_sql(request().sql_documento);
    qryOS.open();
    // With one or no characters in numero_os the number is empty, and the missing-number message
    // is chosen.
    const std::string numero = options_.numero_os.size() > 1 ? options_.numero_os.substr(1) : "";
    if (qryOS.eof()) {
        if (numero.empty()) {
            throw Error(w("A instrução não informa o número da ordem de serviço (cod_ord)."));
        }
        throw Error(w("A ordem de serviço ") + numero + w(" não existe."));
    }
    const Field& cod_cli = qryOS.field_by_name("Cod_cli");
    // A null customer code is refused here, since the customer query is built from it.
    if (cod_cli.is_null()) {
        throw Error(w("A ordem de serviço ") + numero + w(" não tem cliente (COD_CLI vazio)."));
    }
    form.qryCliente.set_sql_lines(customer_query(cod_cli.as_string()));
    form.qryCliente.open();
}

void ServiceOrderJob::fill_status(TfrmOSLayout& form) const {
    std::string status = status_caption(form.qryOS.field_by_name("STATUS_ORD").as_integer());
    const std::string ficha = form.qryOS.field_by_name("cod_ficha").as_string();
    // For example, status 2 with ficha "A7" gives "Status: Em Serviço  Ficha: A7", with two spaces
    // before Ficha.
    if (!ficha.empty()) status += "  Ficha: " + ficha;
    form.Component<TRLLabel>("edtStatusEmp").SetCaption(status);
}

void ServiceOrderJob::fill_pictures(TfrmOSLayout& form, const LayoutRow& layout) const {
    TdtmEmail& data = dtm();
    const auto config = [&data](const char* key) { return data.Busca_Valor_Referencia(key); };
    // The logo path is the two reference values joined with no separator.
    const std::string logo = config("edtImagemOS1") + config("edtImagemOS2");
    auto& imgLogo1 = form.Component<TRLImage>("imgLogo1");
    auto& imgLogo2 = form.Component<TRLImage>("imgLogo2");
    Load_foto_da_os("NAO", imgLogo1);
    Load_foto_da_os("NAO", imgLogo2);
    // The signature memo exists only on the item layouts, so it is filled only when Itens() is set
    // and the switch is on.
    if (form.Itens() && Verifica_Sim(config("chkMemoOS_Ass"))) {
        form.Component<TRLMemo>("memoOs_mec")
            .SetLines(split_lines(data.Busca_Valor_Referencia_Memo("MEMOOS_ASS")));
    }
    if (layout.quote_memo) {
        form.Component<TRLMemo>(layout.quote_memo)
            .SetLines(split_lines(data.Busca_Valor_Referencia_Memo("MEMOOS_MEC_ORC")));
    }
    auto& bandLogo1 = form.Component<report::TRLPanel>("bandLogo1");
    // Large logo: it fills an 80-pixel band at the top left, the small one is hidden, and the
    // company labels move to left 50.
    if (Verifica_Sim(config("chkLogoGrande"))) {
        Load_foto_da_os(logo, imgLogo1);
        imgLogo1.SetTop(0);
        imgLogo1.SetLeft(0);
        bandLogo1.SetHeight(80);
        imgLogo2.SetVisible(false);
        for (const char* name :
             {"edtnomeEmp", "edtEndemp", "edtBaiEmp", "edtCnpjEmp", "edtemailemp"}) {
            form.Component<TRLLabel>(name).SetLeft(50);
        }
    } else {
        // The small logo sits in the header: everything below moves up.
        imgLogo1.SetVisible(false);
        bandLogo1.SetHeight(0);
        for (const char* name : {"band2", "band3"}) {
            auto& panel = form.Component<report::TRLPanel>(name);
            // band2 and band3 move up by the 80 pixels that bandLogo1 no longer takes.
            panel.SetTop(panel.Top() - 80);
        }
        if (layout.title_band_shrinks) {
            auto& bandTitle = form.Component<report::TRLBand>("bandTitle");
            bandTitle.SetHeight(bandTitle.Height() - 80);
        }
        Load_foto_da_os(logo, imgLogo2);
    }
    // FOTO is the order's own picture, loaded whichever logo size is chosen.
    Load_foto_da_os(form.qryOS.field_by_name("FOTO").as_string(),
                    form.Component<TRLImage>("foto_da_os"));
}

void ServiceOrderJob::fill_vehicle_and_payment(TfrmOSLayout& form, const LayoutRow& layout) const {
    const auto caption = [&form](const char* name, const std::string& text) {
        form.Component<TRLLabel>(name).SetCaption(text);
    };
    // The authorisation fills its chassis and year too, so that they do not
    // print their captions a second time.
    const std::vector<std::string> acessorios =
        split_lines(form.qryOS.field_by_name("ACESS_ORD").as_string());
    // ACESS_ORD lines by position: 0 is the chassis, 1 the conditions, 2 the warranty and 3 the
    // year.
    caption("lblChassi", line_or_empty(acessorios, 0));
    caption("lblAno", line_or_empty(acessorios, 3));
    // Layouts without an item table have none of the labels below, so they stop after chassis and
    // year.
    if (!form.Itens()) return;

    caption("lblCondOs", line_or_empty(acessorios, 1));
    caption("lblGarantiaOs", line_or_empty(acessorios, 2));
    if (layout.informative_memo) {
        form.Component<TRLMemo>(layout.informative_memo).SetLines(request().informativo);
    }

    std::string acrescimo = dtm().Busca_Valor_Referencia("edtDescicaoAcres");
    // A blank reference value falls back to the default caption.
    if (blank(acrescimo)) acrescimo = w("Acréscimo/Desconto: ");
    auto& lblDesc = form.Component<TRLLabel>("lblDesc");
    auto& edtDesc = form.Component<report::TRLDBText>("edtDesc");
    lblDesc.SetVisible(false);
    edtDesc.SetVisible(false);
    const double desconto = form.qryOS.field_by_name("DESC_ACRE").as_float();
    // Zero leaves both controls hidden. A positive value uses the surcharge caption and a negative
    // one uses "Desconto:".
    if (desconto != 0) {
        lblDesc.SetVisible(true);
        edtDesc.SetVisible(true);
        lblDesc.SetCaption(desconto > 0 ? acrescimo : std::string("Desconto:"));
    }
}

// The dispatch variant shows no amounts; the total's caption stays.
void ServiceOrderJob::hide_prices(TfrmOSLayout& form, const LayoutRow& layout) {
    // Called only for the item layouts, whose rows name all three price controls. The label's
    // caption is emptied as well as hidden.
    auto& lblDesc = form.Component<TRLLabel>("lblDesc");
    lblDesc.SetCaption("");
    lblDesc.SetVisible(false);
    for (const char* name :
         {layout.unit_price, layout.line_total, "edtDesc", layout.order_total, "edtMemoFormas"}) {
        form.Component<report::TRLCustomControl>(name).SetVisible(false);
    }
}

}  // namespace tarvek
