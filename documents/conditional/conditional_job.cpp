/*
 * Builds one conditional-sale document. run first checks the requested kind and then creates a
 * fresh layout form. It opens the package query with the request's SQL, then the customer query
 * keyed by the package's customer code, and fills captions, item rows and visibility from those
 * rows and from configuration lookups. The kind picks the title and, with the package number, the
 * output file name. An unknown kind ends with a message and an empty result, while a missing
 * package throws an Error.
 */
#include "documents/conditional/conditional_job.h"

#include <memory>
#include <vector>

#include "base/cp1252.h"
#include "base/errors.h"
#include "base/string_helpers.h"
#include "data/firebird/dtm_email.h"
#include "documents/company_header.h"
#include "documents/conditional/conditional_items.h"
#include "documents/conditional/conditional_layout.h"
#include "report/report.h"

namespace tarvek {

using report::TRLDBText;
using report::TRLLabel;

namespace {

// These are the only kinds run accepts, and known_kind compares exactly, so case and spacing must
// match.
const char* const kKinds[] = {"CONDICIONAL", "PACOTE", "DEVOLUCAO"};

bool known_kind(const std::string& tipo) {
    for (const char* kind : kKinds) {
        if (tipo == kind) return true;
    }
    return false;
}

// The package's customer, on the receivables database; the "0" keeps the
// condition valid for a package without a customer code.
std::vector<std::string> customer_query(const std::string& codigo) {
    // Iif picks cnpj and Ie for tipocli 'J', and cpf and identidade otherwise. A codigo of "15"
    // gives "codigo=015", and an empty one gives "codigo=0".
    return {"Select c.* ,", "Iif ( tipocli='J' , cnpj , cpf )  cpf_cnpj ,",
            "Iif ( tipocli='J' , Ie , identidade )  rg_ie ", "from Clientes c",
            "Where codigo=0" + codigo};
}

}  // namespace

ConditionalJob::ConditionalJob(TdtmEmail& dtm, DocumentRequest request, ConditionalOptions options)
    : DocumentJob(dtm, std::move(request)), options_(std::move(options)) {}

JobResult ConditionalJob::run() {
    const std::string& tipo = options_.tipo_condicional;
    // The kind is rejected before any form or query exists: the user sees a message and the caller
    // gets an empty JobResult, not an exception.
    if (!known_kind(tipo)) {
        report::show_error(utf8_to_cp1252("Tipo de documento condicional não reconhecido: \"") +
                           tipo +
                           utf8_to_cp1252("\" (os tipos são CONDICIONAL, PACOTE e DEVOLUCAO). "
                                          "Nenhum documento foi gerado."));
        return {};
    }
    TdtmEmail& data = dtm();
    const auto cfg = [&](const char* key) { return data.Busca_Valor_Referencia(key); };
    const auto option_on = [&](const char* key) { return Verifica_Sim(cfg(key)); };

    auto form = std::make_unique<TfrmCondicinal_Mod_1>(data);
    const auto label = [&](const char* name) -> TRLLabel& {
        return form->Component<TRLLabel>(name);
    };

    // Unit prices with two decimals or three.
    Field& vlr_uni = form->tblItens.field_by_name("vlr_uni");
    // A value of 2 from numero_de_configuracao selects two decimals, and any other count selects
    // three. The display format copies the edit format so both show the same number of places.
    vlr_uni.set_edit_format(
        numero_de_configuracao("edtMerDecVenda", cfg("edtMerDecVenda")) == 2 ? "#0.00" : "#0.000");
    vlr_uni.set_display_format(vlr_uni.edit_format());

    Query& pacote = form->qryCondicional;
    // The package SQL comes ready from the request. An empty result throws, unlike the
    // unknown-kind case, so nothing is delivered.
    pacote.set_sql(request().sql_documento);
    pacote.open();
    if (pacote.is_empty()) {
        throw Error(utf8_to_cp1252("Nenhum pacote de venda com o número ") +
                    options_.numero_pacote + utf8_to_cp1252(": nenhum documento foi gerado."));
    }
    const auto campo = [&](const char* name) { return pacote.field_by_name(name).as_string(); };

    Query& cliente = form->qryCliente;
    cliente.set_sql_lines(customer_query(campo("COD_CLI")));
    cliente.open();

    fill_company_header(data, form->Modelo1, TfrmCondicinal_Mod_1::kName);

    auto& logo = form->Component<report::TRLImage>("imgLogo");
    // Load_foto_da_os clears the image before loading, and leaves it blank when the joined
    // configured path is not a regular file.
    Load_foto_da_os("NAO", logo);
    Load_foto_da_os(cfg("edtImagemOS1") + cfg("edtImagemOS2"), logo);

    std::string titulo;
    // For CONDICIONAL, the configured title wins when its option is on. Otherwise the checks run
    // in order: a payment form of Devolução, then an 'O' as FLAG_PCTE's second character ("XO"
    // gives the quote title). A flag shorter than two characters falls through to the conditional
    // title.
    if (tipo == "CONDICIONAL") {
        if (option_on("chkPrint_Titulo_cond")) {
            titulo = cfg("edtTitulo_Cond");
        } else if (campo("FORMA_PAG") == utf8_to_cp1252("Devolução")) {
            titulo = "D E V O L U C A O";
        } else if (const std::string flag = campo("FLAG_PCTE");
                   flag.size() >= 2 && flag[1] == 'O') {
            titulo = "O R C A M E N T O";
        } else {
            titulo = "C O N D I C I O N A L";
        }
    } else if (tipo == "PACOTE") {
        titulo = cfg("edtTituloPedido");
        if (titulo.empty()) titulo = "Pedido de Venda";
    } else {
        titulo = cfg("edtTitulo_Devol");
        if (titulo.empty()) titulo = utf8_to_cp1252("Devolução de produtos");
    }
    label("edtTitulloCondicional").SetCaption(titulo);

    grava_dados_necessarios_tbl_item_Condicional(data, pacote, *form, options_.imprime_valores);

    // A customer code without a customer row prints like a customer without
    // a record: from what the package holds.
    const bool com_cadastro =
        pacote.field_by_name("COD_CLI").as_integer() > 0 && !cliente.is_empty();
    if (com_cadastro) {
        const auto do_cliente = [&](const char* name) {
            return cliente.field_by_name(name).as_string();
        };
        label("lblCliente").SetCaption("Cliente: " + campo("COD_CLI") + " - " + do_cliente("nome"));
        label("lblFantasia").SetCaption(do_cliente("fantasia"));
        label("lblCidade").SetCaption("Cidade: " + do_cliente("Cidade") + " / " + do_cliente("uf"));
        label("lblBairro").SetCaption(do_cliente("bairro"));
        label("lblFone").SetCaption("Fone: " + do_cliente("fone1"));
    } else {
        label("lblCliente").SetCaption("Cliente: " + campo("NOM_CLI"));
        label("lblFantasia").SetCaption("");
        label("lblCidade").SetCaption("Cidade: " + campo("LINHA_OBS3"));
        label("lblBairro").SetCaption("");
        label("lblFone").SetCaption("Fone: " + campo("TRANSP"));
    }
    label("lblCpfCnpj").SetCaption("CPF/CNPJ: " + campo("CPF_CLI"));
    label("lblEndereco").SetCaption("Endereco: " + campo("END_CLI"));
    label("lblVendedor").SetCaption(campo("OPERADOR"));

    // The caption is cleared first because the layout's placeholder would print otherwise. The
    // same holds for lblTransp and lblLd1 to lblLd3 below.
    label("lblcomissao").SetCaption("");
    if (option_on("chkPrintComCondic")) {
        label("lblcomissao").SetCaption(utf8_to_cp1252("Comissão: ") + campo("COM_VEN") + "%");
    }
    label("lblLc5").SetCaption(data.Busca_Valor_Referencia_Memo("Mens_condicional"));

    label("lblTransp").SetCaption("");
    // The carrier name is read from data.qryTar1 only when SelectFile reports a match. COD_TRA
    // gets the same leading "0" as the customer code.
    if (option_on("chkTransportadorCond") &&
        data.SelectFile("S1", "Transportadores", "cod_tra=0" + campo("COD_TRA"))) {
        label("lblTransp")
            .SetCaption("Transportador: " + data.qryTar1.field_by_name("nome_tra").as_string());
    }

    for (const char* name : {"lblLd1", "lblLd2", "lblLd3"}) label(name).SetCaption("");
    if (option_on("chkDeclara")) {
        label("lblLd1").SetCaption(utf8_to_cp1252(
            "Declaro que recebi e pagarei as mercadorias referentes a este orçamento."));
        label("lblLd2").SetCaption(
            "RECONHECO A VENDA ACIMA CITADA. Ass.________________________________________");
        label("lblLd3").SetCaption(campo("NOM_CLI"));
    }

    // Discount and freight only when there is one; the total takes the place
    // of what is missing.
    const bool desconto = pacote.field_by_name("VLR_DES").as_float() > 0;
    const bool frete = pacote.field_by_name("VLR_FRETE").as_float() > 0;
    label("lblDesc").SetVisible(desconto);
    form->Component<TRLDBText>("edtDesc").SetVisible(desconto);
    label("lblFrete").SetVisible(frete);
    form->Component<TRLDBText>("edtFrete").SetVisible(frete);
    if (!frete) {
        // Without freight, the total moves up into a freed slot. Using the footer's tops, a
        // discount puts it at lblFrete's 21 and no discount at lblDesc's 5; edtTotal then follows
        // lbltotal.
        label("lbltotal").SetTop(desconto ? label("lblFrete").Top() : label("lblDesc").Top());
        form->Component<TRLDBText>("edtTotal").SetTop(label("lbltotal").Top());
    }

    // Only the exact text NAO hides the amounts and the declaration lines, and any other value
    // prints them.
    if (options_.imprime_valores == "NAO") {
        for (const char* name : {"lblDesc", "lblFrete", "lbltotal", "lblLd1", "lblLd2", "lblLd3"}) {
            label(name).SetVisible(false);
        }
        for (const char* name : {"edtDesc", "edtFrete", "edtTotal"}) {
            form->Component<TRLDBText>(name).SetVisible(false);
        }
    }

    // The kind names both the folder and the file, so package 123 of kind PACOTE becomes
    // PACOTE_123.pdf. deliver saves it when the request's operacao contains "email" and otherwise
    // shows a preview.
    return deliver(form->Modelo1, tipo, tipo + "_" + options_.numero_pacote + ".pdf");
}

}  // namespace tarvek
