// What the boleto query builder chose for the boleto job: the bank and its
// layout, and the portfolio's options.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "documents/boleto/boleto_banks.h"

namespace tarvek {

struct BoletoOptions {
    // What the template's first boleto says: whether there is one, and its
    // bank number (none when NRO_BANCO is null).
    bool boleto_found = false;
    std::optional<int> bank_number;
    // Null when the template selects no boleto or its bank has no layout.
    const BoletoBank* bank = nullptr;
    const BoletoLayoutEntry* layout = nullptr;
    // Of a bank with variants, the one chosen; Both otherwise.
    BoletoVariant variant = BoletoVariant::Both;
    // The select list carries the customer's observation, which the layout
    // then shows in place of the informative text.
    bool imprime_obs_cliente = false;
    // The bank's receipt option.
    bool comprovante = false;
    // The bank code the layout prints in its bank box (the first three
    // digits of NroBancoX), which the boletos' codes must carry.
    std::string bank_code;
    // The portfolio (cod_carteira) of the template's first boleto.
    std::string portfolio;
    // The boletos' codes are checked before the document is made: the bank's
    // own rules (free field, nosso número's check digit) unless the
    // portfolio waives them (DISPENSA_VERIFICACAO "SIM"); the envelope every
    // bank shares and the Pix payloads always. The free field by the bank's rules for the chosen
    // variant (none where they are not known), reading these portfolio settings.
    bool verifica_codigos = true;
    const BoletoFreeField* free_field = nullptr;
    std::map<std::string, std::string> free_field_settings;
    // The query of the checks: the document's boletos with what their codes
    // are checked against and what names them in a refusal (CHAVEBOLETO,
    // NOSSONUMEROSTR, NOSSONUMERO, NOMESACADO, NRO_TIT, NRO_PAR, CODBARRAS,
    // LINHADIGITAVEL, DATAVENCIMENTO, VALORBOLETO, and PIXCOPIAECOLA where
    // the database has the column). Empty without a layout.
    std::string check_sql;

    // The layout code, or "000" when there is no layout.
    std::string banco_layout() const { return layout ? layout->code : "000"; }
    // The name of the chosen variant; empty when the bank has none.
    std::string variant_name() const {
        if (variant == BoletoVariant::First) return bank->variants.first;
        if (variant == BoletoVariant::Second) return bank->variants.second;
        return {};
    }
};

}  // namespace tarvek
