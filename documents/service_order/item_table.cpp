/*
 * Builds the rows of the service-order item table. trata_itens_da_os is the single entry point: it
 * either resets the table or appends one numbered row of up to six text values.
 * grava_dados_necessarios_tbl_item calls it section by section: people, the service request and
 * diagnosis texts, products, services and sundry items. Amounts use the pattern #,##0.00, and
 * fitting refuses any shown amount longer than the 20-character vlr and tot columns, while Total
 * sums a section exactly as long as its sub totals are Decimal. The lookups all go through the
 * data module's qryTar1, so each section's query replaces the previous one and the sections must
 * run one after another.
 */
#include "documents/service_order/item_table.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "base/cp1252.h"
#include "base/errors.h"
#include "base/format.h"
#include "base/string_helpers.h"
#include "base/text_lines.h"
#include "data/firebird/dtm_email.h"
#include "data/memory_table.h"

namespace tarvek {

namespace {

// The pattern every amount uses: thousands grouping and exactly two decimals, with the separators
// of the current FormatSettings.
constexpr const char* kAmount = "#,##0.00";
// linhas_de_texto cuts each text line into pieces of at most this many bytes, so that every piece
// fits in desc.
constexpr std::size_t kChunk = 100;  // the size of desc
// The columns "add" fills, in the order of its values.
constexpr const char* kValueColumns[] = {"cod", "ncm", "desc", "qtd", "vlr", "tot"};

FieldDef text(const char* name, int size) {
    return FieldDef{.name = name, .type = FieldType::Text, .size = size};
}

// fitting returns an amount of 20 characters or fewer unchanged; one formatted to 21 or more
// characters raises instead.
constexpr std::size_t kAmountColumn = 20;  // the size of vlr and tot

// A Decimal value is formatted directly and keeps its exact digits; any other value is formatted
// through as_float.
std::string money(const Field& field) {
    const FormatSettings& fs = FormatSettings::current();
    if (const Decimal* d = std::get_if<Decimal>(&field.value()))
        return format_float(kAmount, *d, fs);
    return format_float(kAmount, field.as_float(), fs);
}

// `amount`, when the vlr and tot columns hold it. Cut to the column it would
// print another amount: a longer one refuses the document of `order`. `what`
// and `advice` (UTF-8) say which amount it is and what to check.
std::string fitting(std::string amount, const std::string& order, const std::string& what,
                    const char* advice) {
    if (amount.size() <= kAmountColumn) return amount;
    throw Error(w("A ordem de serviço ") + order + w(" não pode ser gerada: " + what + ", ") +
                amount +
                w(", não cabe nos " + std::to_string(kAmountColumn) +
                  " caracteres da coluna. Confira os " + advice + " dos itens da ordem."));
}

// A unit price and a line total of a section's item. The dispatch variant
// (`hidden`) prints no amount, so none refuses it.
std::string unit_price(const Field& field, const std::string& order, const char* section,
                       bool hidden) {
    // A hidden amount is formatted but never length-checked, because the job makes these columns
    // invisible in the dispatch variant.
    if (hidden) return money(field);
    return fitting(money(field), order, std::string("o valor unitário de um item de ") + section,
                   "valores unitários");
}
std::string line_total(const Field& field, const std::string& order, const char* section,
                       bool hidden) {
    if (hidden) return money(field);
    return fitting(money(field), order, std::string("o sub total de um item de ") + section,
                   "sub totais");
}

// A section total, exact for the NUMERIC columns the amounts come in. A total
// beyond what 64 bits hold, or longer than its column, refuses the document
// when it is printed, rather than print a wrapped or cut amount; the dispatch
// variant, which prints no total, is not refused for it.
class Total {
  public:
    // `order` and `section` (UTF-8, as its heading prints) name the total in
    // the message.
    Total(std::string order, const char* section) : order_(std::move(order)), section_(section) {}

    // Decimal sub totals go into the exact sum and anything else into the double other_. Once sum_
    // is empty it stays empty, because the check skips every later Decimal addition, and text()
    // then refuses the section.
    void add(const Field& field) {
        if (const Decimal* d = std::get_if<Decimal>(&field.value())) {
            if (sum_) sum_ = checked_sum(*sum_, *d);
        } else {
            other_ += field.as_float();
        }
    }
    std::string text() const {
        // The overflow refusal comes first, covering both an exact sum that left 64 bits and a
        // double part that became infinite or NaN; only after that does fitting check the length.
        if (!sum_ || !std::isfinite(other_)) {
            throw Error(w("A ordem de serviço ") + order_ +
                        w(" não pode ser gerada: a soma dos sub totais de " +
                          std::string(section_) +
                          " passa do maior valor que o programa soma. Confira os sub totais dos "
                          "itens da ordem."));
        }
        const FormatSettings& fs = FormatSettings::current();
        // With no double part, the exact Decimal is printed. For example, Decimal sub totals 10.50
        // and 2.25 print 12.75 straight from the Decimal. Adding one non-Decimal sub total of 1.0
        // gives 13.75, computed in double.
        return fitting(other_ == 0 ? format_float(kAmount, *sum_, fs)
                                   : format_float(kAmount, sum_->to_double() + other_, fs),
                       order_, "a soma dos sub totais de " + std::string(section_), "sub totais");
    }

  private:
    std::string order_;
    // This points at the caller's text; the sections in this file pass string literals, which
    // outlive the Total.
    const char* section_;
    std::optional<Decimal> sum_ = Decimal{};  // none once it left the 64-bit range
    // The sum of the sub totals that did not arrive as Decimal; it stays 0 when all of them do.
    double other_ = 0;
};

// The position of a field of the table; raises the missing field's error.
std::size_t column_of(MemoryTable& tabela, std::string_view name) {
    // Names are compared ignoring ASCII case, so "ID_LIN" and "id_lin" find the same field.
    for (std::size_t i = 0; i < tabela.field_count(); ++i) {
        if (ascii_iequals(tabela.field(i).name(), name)) return i;
    }
    // Reached only when no field matches; field_by_name is called for the error it raises on that
    // name.
    tabela.field_by_name(name);
    return tabela.field_count();
}

// The separator that opens each section, with one run of underscores per value column (cod, ncm,
// desc, qtd, vlr, tot), 30, 10, 90, 20, 20 and 20 long.
std::vector<std::string> rule_row() {
    return {std::string(30, '_'), std::string(10, '_'), std::string(90, '_'),
            std::string(20, '_'), std::string(20, '_'), std::string(20, '_')};
}

}  // namespace

// Declaration order fixes the column positions, but add finds every column by name through
// column_of.
void declare_tbl_itens(MemoryTable& tabela) {
    tabela.declare_field(text("cod", 40));
    tabela.declare_field(text("ncm", 20));
    tabela.declare_field(text("desc", 100));
    tabela.declare_field(text("qtd", 20));
    tabela.declare_field(text("vlr", 20));
    tabela.declare_field(text("tot", 20));
    tabela.declare_field(FieldDef{.name = "id_lin", .type = FieldType::Integer});
    tabela.declare_field(text("c1", 50));
    tabela.declare_field(text("c2", 75));
    tabela.declare_field(text("c3", 100));
}

// Only a reference to the data module is kept, so the module must outlive this object.
ServiceOrderItems::ServiceOrderItems(TdtmEmail& dtm) : dtm_(dtm) {}

void ServiceOrderItems::trata_itens_da_os(MemoryTable& tabela, const std::string& comando,
                                          const std::vector<std::string>& valores) {
    // create must come before any add on a table: it opens the table, indexes it on id_lin and
    // zeroes the counter, so the first added row gets id_lin 1.
    if (comando == "create") {
        contador_linhas_ = 0;
        tabela.clear_rows();
        tabela.open();
        tabela.set_index_field("id_lin");
    } else if (comando == "add") {
        // The counter belongs to this object rather than to the table, and only create resets it;
        // the report reads rows in this id_lin order.
        ++contador_linhas_;
        // The row starts with one default value per field. Columns not given stay unset: always c1
        // to c3, and also qtd, vlr and tot when fewer than six values come.
        std::vector<FieldValue> row(tabela.field_count());
        row[column_of(tabela, "id_lin")] = std::int64_t{contador_linhas_};
        // Values past the sixth are ignored. For example, the three values of a text row fill only
        // cod, ncm and desc.
        const std::size_t given = std::min(valores.size(), std::size(kValueColumns));
        for (std::size_t i = 0; i < given; ++i)
            row[column_of(tabela, kValueColumns[i])] = valores[i];
        tabela.append(std::move(row));
    }
}

std::string ServiceOrderItems::nome_do_mecanico(const std::string& codigo) {
    // After a lookup that found nothing the fields are null: an empty name.
    dtm_.SelectFile("S1", "Mecanico", "Cod_Mec=" + codigo);
    return dtm_.qryTar1.field_by_name("NOM_MEC").as_string();
}

void ServiceOrderItems::linhas_de_texto(MemoryTable& tabela, const std::string& texto,
                                        const std::string& rotulo) {
    // Only the first row of the whole text carries the label, even when the text spans several
    // lines.
    bool primeira = true;
    for (const std::string& linha : split_lines(texto)) {
        std::string_view resto = linha;
        // An empty line adds no row. A 250-byte line adds three rows, with 100, 100 and 50 bytes
        // in desc.
        while (!resto.empty()) {
            const std::string_view pedaco = resto.substr(0, kChunk);
            trata_itens_da_os(tabela, "add", {primeira ? rotulo : "", "", std::string(pedaco)});
            primeira = false;
            resto.remove_prefix(pedaco.size());
        }
    }
}

void ServiceOrderItems::grava_dados_necessarios_tbl_item(Dataset& consulta_os, MemoryTable& tabela,
                                                         bool expedicao) {
    // Three reference switches: hide bar codes, print the people, and print only the complement.
    // The last one needs the value exactly "SIM", unlike the two read through Verifica_Sim.
    const bool sem_codigo_de_barras =
        Verifica_Sim(dtm_.Busca_Valor_Referencia("chkNotCodBar_ItemOS"));
    const bool imprime_pessoas = Verifica_Sim(dtm_.Busca_Valor_Referencia("chkOsPrintRecFezConc"));
    const bool so_complemento = dtm_.Busca_Valor_Referencia("chkImprimircompl_OS") == "SIM";
    const auto add = [&](const std::vector<std::string>& valores) {
        trata_itens_da_os(tabela, "add", valores);
    };

    // Each person code above zero adds a row with the mechanic's name. These lookups run before q
    // is reused for the products, since both go through qryTar1.
    if (imprime_pessoas) {
        const struct {
            const char* campo;
            const char* rotulo;
        } pessoas[] = {{"QUEM_REC", "Quem recebeu:"},
                       {"QUEM_FEZ", "Quem fez:"},
                       {"QUEM_CON", "Quem concluiu:"}};
        for (const auto& p : pessoas) {
            const Field& codigo = consulta_os.field_by_name(p.campo);
            if (codigo.as_integer() > 0)
                add({w(p.rotulo), "", nome_do_mecanico(codigo.as_string())});
        }
        // A name as typed, not a mechanic's code.
        const std::string retirou = consulta_os.field_by_name("QUEM_RETIROU").as_string();
        if (!retirou.empty()) add({w("Quem retirou:"), "", retirou});
    }

    // The requested services and the diagnosis are always added as labelled text rows; an empty
    // text adds none.
    linhas_de_texto(tabela, consulta_os.field_by_name("DES_SER").as_string(),
                    w("Serviços a efetuar"));
    linhas_de_texto(tabela, consulta_os.field_by_name("LAUDO_ORD").as_string(),
                    w("Laudo conclusivo"));

    const std::string cod_ord = consulta_os.field_by_name("COD_ORD").as_string();
    Query& q = dtm_.qryTar1;

    // Products, by name.
    q.clear_sql();
    q.add_sql_line(
        "Select m.cod_ncm, m.cod_bar, m.nom_mer, m.uni_mer,  i.cod_mer, i.compl_merca, i.qtd_ord, "
        "i.vlr_uni, i.sub_total  from Itens_Ordem i, mercadorias m where i.COD_MER = m.cod_red "
        "and i.cod_ord=0" +
        cod_ord + " order by m.nom_mer");
    q.open();
    // A section appears only when its query returns rows: a separator, a header, one row per item
    // and, outside dispatch, a total row.
    if (!q.eof()) {
        add(rule_row());
        add({w("Produtos"), "NCM", w("Descrição"), "Quantidade", w("Unitário"), "Sub total"});
        Total total(cod_ord, "Produtos");
        for (; !q.eof(); q.next()) {
            std::string codigo = q.field_by_name("Cod_mer").as_string();
            // With bar codes shown, the code reads, for example, "123 - 7891234567890".
            if (!sem_codigo_de_barras) codigo += " - " + q.field_by_name("cod_Bar").as_string();
            const std::string complemento = q.field_by_name("Compl_merca").as_string();
            // The description is the complement alone when the switch is on and the complement is
            // non-empty. Otherwise it is the name, a space and the complement, so "Filtro" and "de
            // óleo" give "Filtro de óleo", and an empty complement leaves a trailing space.
            const std::string descricao =
                so_complemento && !complemento.empty()
                    ? complemento
                    : q.field_by_name("Nom_Mer").as_string() + " " + complemento;
            add({codigo, q.field_by_name("COD_NCM").as_string(), descricao,
                 q.field_by_name("qtd_Ord").as_string() + "   " +
                     q.field_by_name("uni_mer").as_string(),
                 unit_price(q.field_by_name("vlr_uni"), cod_ord, "Produtos", expedicao),
                 line_total(q.field_by_name("sub_total"), cod_ord, "Produtos", expedicao)});
            // The sub total is summed even in the dispatch variant, where text() is never called,
            // so no refusal follows from it.
            total.add(q.field_by_name("sub_total"));
        }
        // The total row puts "Total" under qtd, the caption under vlr and the amount under tot.
        if (!expedicao) add({"", "", std::string(90, '-'), "Total", "Produtos:", total.text()});
    }

    // Services (type 1), in the order the database returns them.
    if (dtm_.SelectFile("S1", "SERVICO_ORDEM", "cod_ord=" + cod_ord + " and tip_ser=1")) {
        add(rule_row());
        add({w("Serviços"), "", w("Descrição"), "", "", "Sub total"});
        Total total(cod_ord, "Serviços");
        // Services print only a description and a sub total; the quantity and unit price columns
        // stay empty.
        for (; !q.eof(); q.next()) {
            add({"", "", q.field_by_name("des_ser").as_string(), "", "",
                 line_total(q.field_by_name("sub_tot"), cod_ord, "Serviços", expedicao)});
            total.add(q.field_by_name("sub_tot"));
        }
        if (!expedicao) add({"", "", std::string(90, '-'), "Total", w("Serviços:"), total.text()});
    }

    // Sundry items (type 2).
    if (dtm_.SelectFile("S1", "SERVICO_ORDEM", "cod_ord=" + cod_ord + " and tip_ser=2")) {
        add(rule_row());
        add({w("Itens diversos"), "", w("Descrição"), "Quantidade", w("Unitário"), "Sub total"});
        Total total(cod_ord, "Itens diversos");
        for (; !q.eof(); q.next()) {
            // Sundry items carry their quantity followed by three spaces and the unit, and a unit
            // price, like the products.
            add({"", "", q.field_by_name("des_ser").as_string(),
                 q.field_by_name("qtd_ser").as_string() + "   " +
                     q.field_by_name("Uni_ser").as_string(),
                 unit_price(q.field_by_name("vlr_uni"), cod_ord, "Itens diversos", expedicao),
                 line_total(q.field_by_name("sub_tot"), cod_ord, "Itens diversos", expedicao)});
            total.add(q.field_by_name("sub_tot"));
        }
        if (!expedicao) add({"", "", std::string(90, '-'), "Total", "Diversos:", total.text()});
    }
}

}  // namespace tarvek
