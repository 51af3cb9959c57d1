/*
 * Connects a data module to two Firebird databases, a main one and a receivables one, whose paths
 * are read from the instruction text, and runs lookups on them. Each database has its own
 * read-committed, no-wait transaction, shared by the queries bound to it. A connect closes and
 * detaches the database before naming, attaching and starting the transaction again, so calling it
 * again switches paths. Config lookups and SelectFile set a query's SQL, open it and report
 * whether a row came back.
 */
#include "data/firebird/dtm_email.h"

#include <cstdio>
#include <exception>

#include "base/cp1252.h"
#include "base/string_helpers.h"

namespace tarvek {

namespace {

const std::vector<std::string> kTransactionParams = {"read_committed", "rec_version", "nowait"};

}  // namespace

// Both databases get the same login and the WIN1252 character set.
const std::vector<std::string>& TdtmEmail::connection_params() {
    static const std::vector<std::string> params = {"user_name=Sysdba", "password=pinewharf",
                                                    "lc_ctype=WIN1252"};
    return params;
}

TdtmEmail::TdtmEmail()
    : ibtTarvek("ibtTarvek", dtbTarvek, kTransactionParams, TransactionEndAction::CommitRetaining),
      ibtReceber("ibtReceber", dtbReceber, kTransactionParams,
                 TransactionEndAction::CommitRetaining),
      qryRec1("qryRec1", dtbReceber, ibtReceber),
      qryTar1("qryTar1", dtbTarvek, ibtTarvek),
      qryconfig("qryconfig", dtbTarvek, ibtTarvek),
      qryTarSG("qryTarSG", dtbTarvek, ibtTarvek) {
    dtbTarvek.set_params(connection_params());
    dtbReceber.set_params(connection_params());
}

TdtmEmail::~TdtmEmail() {
    // Same order as the close handler: receivables first, then main. The
    // close handler has normally disconnected both; a failure left for here
    // cannot be raised from a destructor, so it is told on standard error.
    for (const bool receber : {true, false}) {
        try {
            receber ? dtmConectReceber(false) : dtmConectTarvek(false);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "tarvek-docs: %s\n", cp1252_to_utf8(e.what()).c_str());
        }
    }
}

std::string TdtmEmail::load_dados_parametro(std::string_view key) const {
    return instruction_value(instrucao, key);
}

// The key picks the path, such as "Tarvek=" for the main database; the instruction id and
// operation are read again on each connect. Disconnecting first matters because Database::connect
// does nothing when already connected, so an old path would otherwise stay in use.
void TdtmEmail::connect(Database& db, Transaction& tr, std::string_view key) {
    const std::string path = load_dados_parametro(key);
    id_instrucao = load_dados_parametro("idInstrucao=");
    operacao = load_dados_parametro("operacao=");
    db.close_datasets();
    db.disconnect();
    db.set_database_name(path);
    db.connect();
    tr.start();
}

void TdtmEmail::disconnect(Database& db, Transaction& tr) {
    // The rollback comes first because Database::disconnect would otherwise commit an active
    // transaction by its default action.
    if (tr.active()) tr.rollback();
    db.close_datasets();
    db.disconnect();
}

void TdtmEmail::dtmConectReceber(bool conectar) {
    if (conectar) {
        connect(dtbReceber, ibtReceber, "Receber=");
    } else {
        disconnect(dtbReceber, ibtReceber);
    }
}

void TdtmEmail::dtmConectTarvek(bool conectar) {
    if (conectar) {
        connect(dtbTarvek, ibtTarvek, "Tarvek=");
    } else {
        disconnect(dtbTarvek, ibtTarvek);
    }
}

// Only R1, S1 and SG choose a query, and the table and condition go into the SQL as given. Any
// other target returns false; "close" in any letter case closes only the R1 and S1 queries.
bool TdtmEmail::SelectFile(std::string_view alvo, std::string_view tabela,
                           std::string_view condicao) {
    Query* target = nullptr;
    if (alvo == "R1") target = &qryRec1;
    if (alvo == "S1") target = &qryTar1;
    if (alvo == "SG") target = &qryTarSG;
    if (target) {
        target->set_sql_lines(
            {"Select * From " + std::string(tabela) + " Where ( " + std::string(condicao) + " )"});
        target->open();
        return !target->eof();
    }
    if (ascii_upper(alvo) == "CLOSE") {
        qryTar1.close();
        qryRec1.close();
    }
    return false;
}

bool TdtmEmail::lookup_config(std::string_view ref) {
    // The reference is upper-cased and quoted before it is compared with Campo_Ref.
    qryconfig.set_sql_lines(
        {"Select * from Config_Geral where Campo_Ref=" + sql_quoted(ascii_upper(ref))});
    qryconfig.open();
    return !qryconfig.eof();
}

std::string TdtmEmail::Busca_Valor_Referencia(std::string_view ref) {
    // An unmatched reference gives an empty string.
    if (!lookup_config(ref)) return {};
    return qryconfig.field_by_name("Campo_Valor").as_string();
}

std::string TdtmEmail::Busca_Valor_Referencia_Memo(std::string_view ref) {
    if (!lookup_config(ref)) return {};
    return qryconfig.field_by_name("memo_contrato").as_string();
}

}  // namespace tarvek
