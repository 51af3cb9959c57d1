/*
 * Builds the SQL that feeds the boleto layouts from a template that selects from Boletos. build
 * probes the template's first row for its bank number and account, reads that account's portfolio
 * from exportacao, and, when BoletoBank::find knows the bank, has columns turn the bank's
 * description and the portfolio's settings into a column list placed before b.*. columns also
 * fills the BoletoOptions the layouts read. Every setting goes through
 * Busca_Valor_Referencia_Carteira, and value joins one column's pieces.
 */
#include "documents/boleto/boleto_query.h"

#include "base/format.h"
#include "base/string_helpers.h"
#include "data/firebird/dtm_email.h"

namespace tarvek {

namespace {

const char* const kCrLf = "\r\n";
const char* const kTemplateSelect = "Select * from Boletos";

bool in_variant(BoletoVariant piece, BoletoVariant chosen) {
    return piece == BoletoVariant::Both || piece == chosen;
}

}  // namespace

// Renders one select-list item on its own line: the quoted value, cast to char(tamanho) when
// tamanho is positive, then the alias in double quotes when nome is given, then the separator and
// CRLF. With tamanho 0 and no name only the quoted value and separator remain.
std::string BoletoQueryBuilder::Format_Columm(const std::string& valor, const std::string& nome,
                                              int tamanho, const std::string& separador) {
    const std::string v = sql_quoted(valor);
    const std::string w = std::to_string(tamanho);
    std::string column;
    if (!nome.empty() && tamanho > 0) {
        column = "cast( " + v + " as char(" + w + ")) \"" + nome + "\" " + separador;
    } else if (!nome.empty()) {
        column = v + " \"" + nome + "\" " + separador;
    } else if (tamanho > 0) {
        column = "cast( " + v + " as char(" + w + ")) " + separador;
    } else {
        column = v + separador;
    }
    return column + kCrLf;
}

// Returns the Campo_Valor of the Config_Boletos row for this portfolio whose Campo_Ref equals ref
// upper-cased. When SelectFile reports failure the result is empty, which the callers read as an
// unset setting.
std::string BoletoQueryBuilder::Busca_Valor_Referencia_Carteira(const std::string& cod_carteira,
                                                                const std::string& ref) {
    if (!dtm_.SelectFile(
            "R1", "Config_Boletos",
            "cod_carteira=" + cod_carteira + " and Campo_Ref=" + sql_quoted(ascii_upper(ref)))) {
        return {};
    }
    return dtm_.qryRec1.field_by_name("Campo_Valor").as_string();
}

BoletoQuery BoletoQueryBuilder::build(const std::string& templ) {
    // Probe the first boleto for its bank and account.
    dtm_.qryRec1.set_sql(templ);
    // Only the first boleto is read; its bank and account decide the columns applied to every row
    // the template returns.
    dtm_.qryRec1.set_sql(
        Troca_Texto(dtm_.qryRec1.sql_text(), kTemplateSelect, "Select first 1 * from boletos "));
    dtm_.qryRec1.open();
    const Field& bank_field = dtm_.qryRec1.field_by_name("Nro_Banco");
    const int number = static_cast<int>(bank_field.as_integer());
    const std::string account = dtm_.qryRec1.field_by_name("chaveContaCorrente").as_string();
    BoletoQuery query;
    query.options.boleto_found = !dtm_.qryRec1.is_empty();
    // bank_number is set only for a non-null Nro_Banco; otherwise the option keeps its default.
    if (!bank_field.is_null()) query.options.bank_number = number;

    dtm_.qryRec1.clear_sql();
    // The account key follows a literal 0, so account 12 compares as 012.
    dtm_.qryRec1.add_sql_line("select * from exportacao where chaveContaCorrente=0" + account);
    dtm_.qryRec1.open();
    const std::string portfolio = dtm_.qryRec1.field_by_name("cod_carteira").as_string();

    std::string list;
    std::string nosso_numero;
    // With an unknown bank, list stays empty, check_sql is not assigned and query.sql selects only
    // b.*.
    if (const BoletoBank* bank = BoletoBank::find(number)) {
        list = columns(*bank, portfolio, query.options, nosso_numero);
        // The Pix payload is checked where the ERP's database has its column.
        const bool pix = dtm_.SelectFile("R1", "rdb$relation_fields",
                                         "rdb$relation_name = 'BOLETOS' and "
                                         "rdb$field_name = 'PIXCOPIAECOLA'");
        // PIXCOPIAECOLA joins the check columns only when the rdb$relation_fields lookup found it
        // on BOLETOS, so the query never names a column the database lacks.
        query.options.check_sql =
            Troca_Texto(templ, kTemplateSelect,
                        "Select " + nosso_numero +
                            " b.CHAVEBOLETO, b.NOSSONUMERO, b.NOMESACADO, b.NRO_TIT, b.NRO_PAR, "
                            "b.CODBARRAS, b.LINHADIGITAVEL, b.DATAVENCIMENTO, b.VALORBOLETO" +
                            (pix ? ", b.PIXCOPIAECOLA" : "") + " from boletos b");
    }
    query.sql = Troca_Texto(templ, kTemplateSelect, "Select " + list + " b.* from boletos b");
    return query;
}

// Pieces of the other variant are skipped; Both always counts. A Setting piece contributes the
// portfolio setting named by its text, any other piece its text as written.
std::string BoletoQueryBuilder::value(const std::vector<BoletoValuePiece>& pieces,
                                      const std::string& portfolio, BoletoVariant variant) {
    std::string joined;
    for (const BoletoValuePiece& piece : pieces) {
        if (!in_variant(piece.variant, variant)) continue;
        joined += piece.source == BoletoValuePiece::Source::Setting
                      ? Busca_Valor_Referencia_Carteira(portfolio, piece.text)
                      : std::string(piece.text);
    }
    return joined;
}

std::string BoletoQueryBuilder::columns(const BoletoBank& bank, const std::string& portfolio,
                                        BoletoOptions& options, std::string& nosso_numero) {
    const auto cfg = [&](const char* key) {
        return Busca_Valor_Referencia_Carteira(portfolio, key);
    };

    // The layout, the variant and the receipt option come first.
    options.bank = &bank;
    std::size_t layout = 0;
    // The leading 0 makes an empty setting read as 0 (layout 0); a setting of 2 reads as 02,
    // nonzero, giving layout 1.
    if (bank.layout_setting && str_to_int(std::string("0").append(cfg(bank.layout_setting))) != 0)
        layout = 1;
    options.layout = &bank.layouts.at(layout);
    if (bank.variants.setting) {
        // Any value other than variants.first, empty included, selects the second variant.
        options.variant = cfg(bank.variants.setting) == bank.variants.first ? BoletoVariant::First
                                                                            : BoletoVariant::Second;
    }
    if (bank.receipt_setting) options.comprovante = cfg(bank.receipt_setting) == "SIM";
    options.portfolio = portfolio;
    options.verifica_codigos = !Verifica_Sim(cfg("DISPENSA_VERIFICACAO"));
    const BoletoFreeField& free_field = bank.free_field;
    // Free-field checking needs code verification on, at least one rule set and a free field of
    // the chosen variant.
    if (options.verifica_codigos && !free_field.rules.empty() &&
        in_variant(free_field.variant, options.variant)) {
        options.free_field = &free_field;
        // The contains test reads each setting named by the digits once, however many rules share
        // it.
        const auto read_setting = [&](const BoletoDigits& digits) {
            if (digits.source == BoletoDigits::Source::Setting &&
                !options.free_field_settings.contains(digits.text))
                options.free_field_settings[digits.text] = cfg(digits.text);
        };
        for (const BoletoFreeFieldRules& rules : free_field.rules) {
            for (const BoletoFreeFieldDatum& datum : rules.data) read_setting(datum.printed);
            for (const BoletoCheckDigit& check : rules.check_digits) {
                for (const BoletoDigits& part : check.input) read_setting(part);
            }
        }
    }

    std::string list;
    const auto add_columns = [&](const std::vector<BoletoColumn>& columns) {
        for (const BoletoColumn& column : columns) {
            // A column whose only_with setting is empty prints a single space but keeps its alias.
            const bool blank = column.only_with && cfg(column.only_with).empty();
            const std::string v = blank ? " " : value(column.value, portfolio, options.variant);
            list += Format_Columm(v, column.alias, column.width, ",");
            if (std::string_view(column.alias) == "NroBancoX")
                options.bank_code = Somente_Digitos(v).substr(0, 3);
        }
    };
    add_columns(bank.columns);

    const BoletoNossoNumero& nosso = bank.nosso_numero;
    // The prefix is cut to prefix_length when that is nonzero and quoted; the same text goes into
    // this list and into check_sql.
    if (!nosso.prefix.empty()) {
        std::string prefix = value(nosso.prefix, portfolio, options.variant);
        if (nosso.prefix_length) prefix = prefix.substr(0, nosso.prefix_length);
        nosso_numero = sql_quoted(prefix);
    }
    nosso_numero += nosso.expression;
    list += nosso_numero;

    // BySetting with the setting on reads the client's Obs_cli; off, it falls through to Blank, so
    // ObsCliente exists either way. None adds no column.
    switch (bank.observation) {
        case BoletoObservation::None:
            break;
        case BoletoObservation::BySetting:
            if (Verifica_Sim(cfg(bank.observation_setting))) {
                options.imprime_obs_cliente = true;
                list +=
                    "cast( ( Select Obs_cli from clientes where codigo=b.cod_cli ) as blob ) "
                    "ObsCliente , ";
                break;
            }
            [[fallthrough]];
        case BoletoObservation::Blank:
            list += "cast( " + sql_quoted("  ") + " as blob ) ObsCliente , ";
            break;
    }
    add_columns(bank.columns_after);
    return list + kCrLf;
}

}  // namespace tarvek
