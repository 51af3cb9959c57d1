// The service-order parameter string and item table against the sample
// databases: what the builder reads, and every row the table receives, in
// order, with Brazilian amounts.
#include <gtest/gtest.h>

#include <ostream>

#include "app/application.h"
#include "base/cp1252.h"
#include "base/errors.h"
#include "base/format.h"
#include "data/memory_table.h"
#include "documents/service_order/item_table.h"
#include "documents/service_order/os_mec_1.h"
#include "tests/test_support.h"

namespace tarvek {
namespace {

// Fixture for the in-process checks of the service-order builder and item table: each test gets
// fresh copies of the sample databases and an Application whose email data module holds
// instruction "90" of operation "os_email".
class ServiceOrderData : public ::testing::Test {
  protected:
    // The instruction is set before both database connections are opened. The pt_BR format
    // settings make amounts print with a comma for decimals and a dot for thousands, as
    // "1.234,50".
    void SetUp() override {
        pair = test::sample_databases(dir);
        app.dtmEmail->instrucao = pair.instruction("90", "os_email");
        app.dtmEmail->dtmConectReceber(true);
        app.dtmEmail->dtmConectTarvek(true);
        FormatSettings::set_current(
            FormatSettings::for_locale("pt_BR.UTF-8", "pt_BR.UTF-8", "pt_BR.UTF-8"));
    }
    // Restores the settings from the environment so that the Brazilian format set in SetUp does
    // not carry over into tests that run later in the same process.
    void TearDown() override { FormatSettings::set_current(FormatSettings::from_environment()); }

    // One statement on the main database (UTF-8), committed at once.
    void sql(const std::string& statement) { test::execute_sql(pair.main, statement); }
    // Rewrites the value of an existing Config_Geral row. Because this is an update and not an
    // insert, a key with no row changes nothing.
    void config(const std::string& key, const std::string& value) {
        sql("update Config_Geral set Campo_Valor = '" + value + "' where Campo_Ref = '" + key +
            "'");
    }

    // Members are destroyed in reverse order: app first, then the databases, then the temporary
    // folder that holds their files.
    test::TempDir dir;
    test::DatabasePair pair;
    Application app;
};

// ---------------------------------------------------------------------------
// The parameter string.

struct BuilderCase {
    // Also used as the test's name, so it holds only letters, digits and underscores.
    const char* label;
    const char* parametros;  // UTF-8; null: the instruction has no "SQL" row
    // The number the builder gives back, which always starts with an added zero: "1234" becomes
    // "01234", "12" becomes "012", and an empty value becomes "0".
    const char* numero_os;
    const char* segmento_os;
    const char* tipo_os;
};

// Lets gtest print a failing case by its label instead of by its raw bytes.
void PrintTo(const BuilderCase& c, std::ostream* os) {
    *os << c.label;
}

// Runs the fixture once for each BuilderCase listed in ParameterStrings below.
class ServiceOrderBuilder : public ServiceOrderData,
                            public ::testing::WithParamInterface<BuilderCase> {};

// The three values come from the first, second and third caret-separated segments, each taken as
// the text after the segment's first '='. The name before the '=' is never examined.
TEST_P(ServiceOrderBuilder, TakesTheValuesByPosition) {
    const BuilderCase& c = GetParam();
    // Stores the parameter string as the "SQL" row of instruction "teste". Every listed case gives
    // a string, so the row is always written here.
    if (c.parametros) {
        sql("insert into Config_Geral (Campo_Ref, Campo_Valor, memo_contrato) values ('SQL', "
            "'teste', '" +
            std::string(c.parametros) + "')");
    }
    // An INFORMATIVO row with the same instruction id fills the main window's memo. Its CR LF pair
    // splits it into the two expected lines.
    sql("insert into Config_Geral (Campo_Ref, Campo_Valor, memo_contrato) values ('INFORMATIVO', "
        "'teste', 'Linha um' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'Linha dois')");
    TfrmFuncoesEmail& builder = *app.frmFuncoesEmail;

    // One call reads both rows of the id and returns the options together with the order query.
    const ServiceOrderQuery result = builder.tratar_sql_da_os("teste");

    EXPECT_EQ(result.options.numero_os, w(c.numero_os));
    EXPECT_EQ(result.options.segmento_os, w(c.segmento_os));
    EXPECT_EQ(result.options.tipo_os, w(c.tipo_os));
    // The query selects the order by the padded number, so "cod_ord=1234" yields "cod_ord=01234".
    EXPECT_EQ(result.sql, "Select * from ordem_servico where cod_ord=" + w(c.numero_os));
    EXPECT_EQ(app.frmPrincipal->memoInformativo.lines(),
              (std::vector<std::string>{"Linha um", "Linha dois"}));
}

// Worked cases: "value_holding_equals" splits only at the first '=', so "x=1=2" yields "1=2".
// "line_break_after_last_value" keeps the CR LF in the type. "segments_without_equals" gives three
// empty values, so the number is the bare "0". "two_segments" leaves the type empty.
INSTANTIATE_TEST_SUITE_P(
    ParameterStrings, ServiceOrderBuilder,
    ::testing::Values(
        BuilderCase{"example", "cod_ord=1234^segmento=MECANICA^tipo=ORCAMENTO", "01234", "MECANICA",
                    "ORCAMENTO"},
        BuilderCase{"trailing_caret", "a=1^b=MECANICA^c=ORDEM_SERVICO^", "01", "MECANICA",
                    "ORDEM_SERVICO"},
        BuilderCase{"no_trailing_caret", "a=1^b=MECANICA^c=ORDEM_SERVICO", "01", "MECANICA",
                    "ORDEM_SERVICO"},
        BuilderCase{"two_segments", "a=1^b=MECANICA", "01", "MECANICA", ""},
        BuilderCase{"value_holding_equals", "a=7^x=1=2^c=K", "07", "1=2", "K"},
        BuilderCase{"lower_case_kept", "a=7^b=mecanica^c=orcamento", "07", "mecanica", "orcamento"},
        BuilderCase{"line_break_after_last_value", "a=7^b=MECANICA^c=ORCAMENTO\r\n", "07",
                    "MECANICA", "ORCAMENTO\r\n"},
        BuilderCase{"segments_without_equals", "1234^MECANICA^ORCAMENTO", "0", "", ""},
        BuilderCase{"names_not_examined", "cod_ord=12^cod_ord=MECANICA^cod_ord=ORCAMENTO", "012",
                    "MECANICA", "ORCAMENTO"},
        BuilderCase{"empty_values", "cod_ord=^segmento=^tipo=", "0", "", ""},
        BuilderCase{"accents_as_written", "n=5^s=MECÂNICA^t=ORÇAMENTO", "05", "MECÂNICA",
                    "ORÇAMENTO"}),
    [](const ::testing::TestParamInfo<BuilderCase>& param_info) {
        // The label becomes the test name, so labels must be unique and valid gtest names.
        return std::string(param_info.param.label);
    });

// Each bad string is stored under its own id, "ruim1" to "ruim4". For each one the builder must
// throw an Error whose message holds the refusal text. The first string has no cod_ord, so
// "MECANICA" from its first segment is taken as the number.
TEST_F(ServiceOrderData, BuilderRefusesANumberThatIsNotDigits) {
    // Anything but digits would be SQL of its own, or a path in the file name.
    const char* const strings[] = {
        "segmento=MECANICA^tipo=ORCAMENTO",                // no cod_ord: the segment comes first
        "cod_ord= 1234^segmento=MECANICA^tipo=ORCAMENTO",  // a blank
        "cod_ord=1 or 1=1^segmento=MECANICA^tipo=ORCAMENTO",
        "cod_ord=12/1^segmento=MECANICA^tipo=ORCAMENTO",
    };
    // Gives each string a distinct instruction id so that the inserted rows never clash.
    int n = 0;
    for (const char* parametros : strings) {
        const std::string id = "ruim" + std::to_string(++n);
        sql("insert into Config_Geral (Campo_Ref, Campo_Valor, memo_contrato) values ('SQL', '" +
            id + "', '" + parametros + "')");
        try {
            app.frmFuncoesEmail->tratar_sql_da_os(id);
            // Reached only when the builder returns instead of throwing.
            ADD_FAILURE() << parametros << ": no error";
        } catch (const Error& e) {
            // The message is CP1252 text, so it is converted before it is compared with the UTF-8
            // literal.
            EXPECT_NE(cp1252_to_utf8(e.what()).find("não informa um número de ordem de serviço "
                                                    "válido"),
                      std::string::npos)
                << e.what();
        }
    }
}

// In the SQL literal the quote is doubled. The builder is given the raw "d'avila" and must still
// find both the SQL row and the INFORMATIVO row of that id.
TEST_F(ServiceOrderData, InstructionIdWithAQuoteIsQuotedInBothLookups) {
    sql("insert into Config_Geral (Campo_Ref, Campo_Valor, memo_contrato) values ('SQL', "
        "'d''avila', 'cod_ord=1234^segmento=MECANICA^tipo=ORCAMENTO')");
    sql("insert into Config_Geral (Campo_Ref, Campo_Valor, memo_contrato) values ('INFORMATIVO', "
        "'d''avila', 'Informativo')");
    const ServiceOrderQuery query = app.frmFuncoesEmail->tratar_sql_da_os("d'avila");
    // The rest of the path is unchanged by the quote: the number is padded and the type is read as
    // usual.
    EXPECT_EQ(query.sql, "Select * from ordem_servico where cod_ord=01234");
    EXPECT_EQ(query.options.tipo_os, "ORCAMENTO");
    EXPECT_EQ(app.frmPrincipal->memoInformativo.lines(), std::vector<std::string>{"Informativo"});
}

// ---------------------------------------------------------------------------
// The item table.

class ItemTable : public ServiceOrderData {
  protected:
    // The rows the table receives for an order, as "cod|ncm|desc|qtd|vlr|tot"
    // in UTF-8, after checking that id_lin numbers them 1, 2, 3...
    std::vector<std::string> rows(int order, bool expedicao = false) {
        // Builds the table for `order` the way the document does. "create" must come first so the
        // table has its columns. Then the order query is opened, and only then are rows written
        // from it.
        TfrmOS_Mec_1 form(*app.dtmEmail);
        ServiceOrderItems items(*app.dtmEmail);
        items.trata_itens_da_os(form.tblItens, "create", {});
        form.qryOS.set_sql("Select * from ordem_servico where cod_ord=" + std::to_string(order));
        form.qryOS.open();
        // expedicao selects the dispatch variant, which leaves out the section total rows.
        items.grava_dados_necessarios_tbl_item(form.qryOS, form.tblItens, expedicao);

        std::vector<std::string> result;
        MemoryTable& t = form.tblItens;
        // Walks the table from its first row. id_lin must count 1, 2, 3 in table order.
        for (t.first(); !t.eof(); t.next()) {
            EXPECT_EQ(t.field_by_name("id_lin").as_integer(),
                      static_cast<std::int64_t>(result.size() + 1));
            std::string row;
            for (const char* f : {"cod", "ncm", "desc", "qtd", "vlr", "tot"}) {
                // A separator goes before every field except "cod", even when "cod" is empty: an
                // empty cod followed by ncm "x" gives "|x".
                if (!row.empty() || std::string(f) != "cod") row += "|";
                // The fields hold CP1252 text and are converted so that rows compare against UTF-8
                // literals.
                row += cp1252_to_utf8(t.field_by_name(f).as_string());
            }
            result.push_back(row);
        }
        // The items object keeps its own line counter, which must agree with the number of rows
        // actually in the table.
        EXPECT_EQ(items.contador_linhas(), static_cast<int>(result.size()));
        return result;
    }
    // An order of customer 1 with only the columns given (UTF-8 values).
    void order(int number, const std::string& columns = "", const std::string& values = "") {
        // Customer 1 is always given. Extra columns and their SQL values are added only when they
        // are not empty, so order(5003) inserts just the number and the customer.
        sql("insert into ordem_servico (COD_ORD, COD_CLI" +
            (columns.empty() ? "" : ", " + columns) + ") values (" + std::to_string(number) +
            ", 1" + (values.empty() ? "" : ", " + values) + ")");
    }
};

// The rule row placed before each item section: runs of underscores 30, 10, 90, 20, 20 and 20
// wide, one for each of the six columns.
const std::string kRule = std::string(30, '_') + "|" + std::string(10, '_') + "|" +
                          std::string(90, '_') + "|" + std::string(20, '_') + "|" +
                          std::string(20, '_') + "|" + std::string(20, '_');
// Fills the description column of each section's total row.
const std::string kDashes = std::string(90, '-');

TEST_F(ItemTable, Order1234HasEveryRowInOrder) {
    // The first 100 characters of the third line of DES_SER.
    const std::string kFirst100 =
        "Verificar ruído na suspensão dianteira ao passar em lombadas, o cliente relata que o "
        "barulho aumenta";
    // Order of the rows: the people, the services text cut into 100-character chunks and labelled
    // once, the report text, then for each section a rule, a heading, its items and a total row.
    // The products total is 189,90 + 170,00 = 359,90.
    const std::vector<std::string> expected = {
        "Quem recebeu:||José Antônio Gonçalves|||",
        "Quem fez:||Márcio Lúcio Brandão|||",
        "Quem concluiu:||José Antônio Gonçalves|||",
        "Quem retirou:||Cláudio Ribeirão|||",
        "Serviços a efetuar||Revisão dos 60.000 km conforme o manual.|||",
        "||Trocar as pastilhas de freio dianteiras.|||",
        "||" + kFirst100 + "|||",
        "|| com o veículo carregado e em dias frios.|||",
        "Laudo conclusivo||Pastilhas dianteiras no limite de desgaste, substituídas.|||",
        "||Ruído causado por bucha da bandeja ressecada, recomenda-se a troca.|||",
        kRule,
        "Produtos|NCM|Descrição|Quantidade|Unitário|Sub total",
        // By name; the complement alone where there is one.
        "201 - 7891234560018|87083090|PASTILHA DE FREIO DIANTEIRA |1   JG|189,90|189,90",
        "202 - 7891234560025|27101932|Óleo sintético para motor diesel|4   L|42,50|170,00",
        "||" + kDashes + "|Total|Produtos:|359,90",
        kRule,
        "Serviços||Descrição|||Sub total",
        "||Mão de obra - troca das pastilhas de freio|||120,00",
        "||Revisão de 60.000 km|||350,00",
        "||" + kDashes + "|Total|Serviços:|470,00",
        kRule,
        "Itens diversos||Descrição|Quantidade|Unitário|Sub total",
        "||Material de limpeza e descarte de óleo|1   UN|15,00|15,00",
        "||" + kDashes + "|Total|Diversos:|15,00",
    };
    EXPECT_EQ(rows(1234), expected);
}

// The dispatch table must be the full table minus exactly three rows, the products, services and
// sundry totals, with every other row unchanged and in the same order.
TEST_F(ItemTable, DispatchVariantLeavesTheTotalsOut) {
    const std::vector<std::string> all = rows(1234);
    const std::vector<std::string> dispatch = rows(1234, true);
    std::vector<std::string> without_totals;
    for (const std::string& row : all) {
        if (row.find("|Total|") == std::string::npos) without_totals.push_back(row);
    }
    EXPECT_EQ(all.size() - without_totals.size(), 3u);
    EXPECT_EQ(dispatch, without_totals);
}

// With the people rows off, the services text starts the table. Rows 0 to 3 are services, 4 and 5
// the report, 6 the rule, 7 the heading, and 8 and 9 the two products.
TEST_F(ItemTable, OptionsChangeCodesDescriptionsAndPeople) {
    config("CHKNOTCODBAR_ITEMOS", "sim");  // any case turns it on
    config("CHKIMPRIMIRCOMPL_OS", "sim");  // only "SIM" exactly would
    config("CHKOSPRINTRECFEZCONC", "Nao");
    const std::vector<std::string> r = rows(1234);
    ASSERT_GE(r.size(), 10u);
    EXPECT_EQ(r[0], "Serviços a efetuar||Revisão dos 60.000 km conforme o manual.|||");
    // Without barcodes the code column holds the product number alone.
    EXPECT_EQ(r[8], "201|87083090|PASTILHA DE FREIO DIANTEIRA |1   JG|189,90|189,90");
    // With the complement printed, the product's name comes before the complement in the
    // description.
    EXPECT_EQ(r[9],
              "202|27101932|ÓLEO MOTOR 5W30 SINTÉTICO Óleo sintético para motor diesel|4   L|"
              "42,50|170,00");
}

// The 250-character line is cut into chunks of 100, 100 and 50. The "fim" after a lone LF still
// starts its own row.
TEST_F(ItemTable, LongLinesAreCutIn100CharacterChunksLabelledOnce) {
    const std::string a(100, 'a'), b(100, 'b'), c(50, 'c');
    // The first line is empty: the label goes to the first row there is.
    order(5001, "DES_SER",
          "ASCII_CHAR(13) || ASCII_CHAR(10) || '" + a + b + c + "' || ASCII_CHAR(10) || 'fim'");
    // The empty first line gives no row, so the "Serviços a efetuar" label goes on the first
    // chunk.
    EXPECT_EQ(rows(5001),
              (std::vector<std::string>{"Serviços a efetuar||" + a + "|||", "||" + b + "|||",
                                        "||" + c + "|||", "||fim|||"}));
}

// Zero, NULL and an empty string name nobody, so only QUEM_FEZ = 9 gives a row. Its name column
// stays empty because mechanic 9 is not found.
TEST_F(ItemTable, PeopleRowsOnlyForWhatTheOrderNames) {
    // Mechanic 9 has no record: the row stays, without a name.
    order(5002, "QUEM_REC, QUEM_FEZ, QUEM_CON, QUEM_RETIROU", "0, 9, NULL, ''");
    EXPECT_EQ(rows(5002), std::vector<std::string>{"Quem fez:|||||"});
}

// An order without items, texts or people gives no row at all, not even a section rule or heading.
TEST_F(ItemTable, EmptyOrderGivesAnEmptyTable) {
    order(5003);
    EXPECT_TRUE(rows(5003).empty());
}

// 2.5 × 400.00 prints as "2,5   JG" and "1.000,00". The section sum 1,000.00 + 234.50 prints as
// "1.234,50".
TEST_F(ItemTable, SectionTotalsUseBrazilianSeparators) {
    order(5004);
    sql("insert into Itens_Ordem (cod_ord, nro_item, cod_mer, compl_merca, qtd_ord, vlr_uni, "
        "sub_total) values (5004, 1, 201, '', 2.5, 400.00, 1000.00)");
    sql("insert into Itens_Ordem (cod_ord, nro_item, cod_mer, compl_merca, qtd_ord, vlr_uni, "
        "sub_total) values (5004, 2, 202, '', 1, 234.50, 234.50)");
    const std::vector<std::string> r = rows(5004);
    // The rule, the heading, the two items and the total.
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[2],
              "201 - 7891234560018|87083090|PASTILHA DE FREIO DIANTEIRA |2,5   JG|400,00|"
              "1.000,00");
    EXPECT_EQ(r[4], "||" + kDashes + "|Total|Produtos:|1.234,50");
}

// An amount that the table cannot hold whole refuses the document: a section
// total that 64 bits cannot hold, which once printed wrapped ("-0,02"), and a
// unit price, line total or section total longer than its column of 20
// characters, which the column once cut ("10.000.000.000.000,0"). Amounts
// that fill the column are kept whole. The dispatch variant, which prints no
// totals, is refused for the items' amounts only.
TEST_F(ItemTable, AmountsThatCannotPrintWholeAreRefused) {
    // The largest line total the column takes: 9,224 of them pass the top.
    const char* const kLargest = "9999999999999.99";
    const std::string kOverflow =
        " passa do maior valor que o programa soma. Confira os sub totais dos itens da ordem.";
    const std::string kTooLong =
        ", não cabe nos 20 caracteres da coluna. Confira os sub totais dos itens da ordem.";
    // Each case puts count items of `first` and one item of `last` into one section of a new
    // order, then builds the table twice. Counted in cents, 9,223 of the largest totals make
    // 9,222,999,999,999,990,777. Adding 372,036,854,785,031 cents (3720368547850.31) is one cent
    // past 2^63 − 1. Width checks: "9.999.999.999.999,98" is 20 characters, while
    // "10.000.000.000.000,00" is 21.
    const struct {
        const char* label;
        int order;
        int service_type;  // 0: product lines; 1 services, 2 sundry items
        const char* unit_price;
        int count;          // items of the first line total
        const char* first;  // line totals
        const char* last;   // of one item more
        // UTF-8, after "não pode ser gerada: "; empty when it prints. The
        // dispatch variant, which prints no amount, is never refused.
        std::string refusal;
        // Printed: the last two columns of the section's rows after its heading.
        const char* amounts;
    } cases[] = {
        {"products past the top", 5020, 0, "0", 9'224, kLargest, "0",
         "a soma dos sub totais de Produtos" + kOverflow, ""},
        // 9,223 largest totals and this make the largest sum and a cent.
        {"sundry items a cent past the top", 5022, 2, "0", 9'223, kLargest, "3720368547850.31",
         "a soma dos sub totais de Itens diversos" + kOverflow, ""},
        // A line total refuses the order before the sum passes the bottom.
        {"services towards the bottom", 5021, 1, "0", 1, "-50000000000000000.00",
         "-50000000000000000.00",
         "o sub total de um item de Serviços, -50.000.000.000.000.000,00" + kTooLong, ""},
        {"products that fill the column", 5023, 0, "0", 1, "4999999999999.99", "4999999999999.99",
         "",
         "0,00|4.999.999.999.999,99; 0,00|4.999.999.999.999,99; Produtos:|9.999.999.999.999,98"},
        {"services below zero", 5024, 1, "0", 1, "-499999999999.99", "-500000000000.00", "",
         "|-499.999.999.999,99; |-500.000.000.000,00; Serviços:|-999.999.999.999,99"},
        {"products a character past the column", 5025, 0, "0", 1, "5000000000000.00",
         "5000000000000.00", "a soma dos sub totais de Produtos, 10.000.000.000.000,00" + kTooLong,
         ""},
        {"a unit price that fills the column", 5026, 2, "9999999999999.99", 1, "1.00", "2.00", "",
         "9.999.999.999.999,99|1,00; 9.999.999.999.999,99|2,00; Diversos:|3,00"},
        {"a unit price a character past the column", 5027, 0, "10000000000000.00", 1, "1.00",
         "2.00",
         "o valor unitário de um item de Produtos, 10.000.000.000.000,00, não cabe nos 20 "
         "caracteres da coluna. Confira os valores unitários dos itens da ordem.",
         ""},
        {"a line total below zero a character past the column", 5028, 1, "0", 1, "1.00",
         "-1000000000000.00",
         "o sub total de um item de Serviços, -1.000.000.000.000,00" + kTooLong, ""},
    };
    for (const auto& c : cases) {
        order(c.order);
        // Products go to Itens_Ordem. Services and sundry items go to SERVICO_ORDEM, where tip_ser
        // tells them apart. :i and :total are the block's own variables.
        const std::string insert =
            c.service_type == 0
                ? "insert into Itens_Ordem (cod_ord, nro_item, vlr_uni, sub_total, cod_mer, "
                  "compl_merca, qtd_ord) values (" +
                      std::to_string(c.order) + ", :i, " + c.unit_price + ", :total, 201, '', 1)"
                : "insert into SERVICO_ORDEM (cod_ord, nro_item, vlr_uni, sub_tot, tip_ser, "
                  "des_ser) values (" +
                      std::to_string(c.order) + ", :i, " + c.unit_price + ", :total, " +
                      std::to_string(c.service_type) + ", 'linha')";
        // `count` items of the first line total, then one of the last.
        std::string block =
            "execute block as declare i integer = 1; declare total numeric(18,2); "
            "begin while (i <= " +
            std::to_string(c.count + 1) + ") do begin total = iif(i <= " + std::to_string(c.count) +
            ", " + c.first + ", " + c.last + "); ";
        block += insert;
        block += "; i = i + 1; end end";
        // One statement inserts all count + 1 items. iif gives `first` to items 1 to count and
        // `last` to the final item.
        sql(block);
        // The whole message the run must throw, built from the order number and the case's reason.
        const std::string refused =
            "A ordem de serviço " + std::to_string(c.order) + " não pode ser gerada: " + c.refusal;
        for (const bool dispatch : {false, true}) {
            const std::string label = std::string(c.label) + (dispatch ? ", dispatch" : "");
            // In this loop the dispatch run is never expected to be refused.
            const bool refusing = !c.refusal.empty() && !dispatch;
            try {
                const std::vector<std::string> r = rows(c.order, dispatch);
                EXPECT_FALSE(refusing) << label << ": printed";
                // The item rows are count + 1. The section adds a rule and a heading, plus a total
                // row when dispatch is off.
                EXPECT_EQ(r.size(), std::size_t(c.count) + (dispatch ? 3 : 4)) << label;
                // Cases without listed amounts only check the row count.
                if (dispatch || !*c.amounts) continue;
                std::string amounts;
                // Starts at 2 to skip the rule and the heading.
                for (std::size_t i = 2; i < r.size(); ++i) {
                    if (!amounts.empty()) amounts += "; ";
                    // Keeps the last two columns. The second-to-last '|' is found by searching
                    // back from just before the last one, so "||Material|1   UN|15,00|15,00" gives
                    // "15,00|15,00".
                    amounts += r[i].substr(r[i].rfind('|', r[i].rfind('|') - 1) + 1);
                }
                EXPECT_EQ(amounts, c.amounts) << label;
            } catch (const Error& e) {
                EXPECT_TRUE(refusing) << label << ": " << e.what();
                // For 5021, the first line total "-50.000.000.000.000.000,00" has 26 characters,
                // which does not fit in 20.
                EXPECT_EQ(cp1252_to_utf8(e.what()), refused) << label;
            }
        }
    }
}

// Each text is cut to its field's width: cod to 40, ncm to 20, desc to 100 and tot to 20
// characters.
TEST_F(ItemTable, TextsLongerThanTheirColumnAreCut) {
    // Each text is cut to its field's size; a seventh value has no column,
    // and a column given no value stays empty.
    TfrmOS_Mec_1 form(*app.dtmEmail);
    ServiceOrderItems items(*app.dtmEmail);
    items.trata_itens_da_os(form.tblItens, "create", {});
    items.trata_itens_da_os(form.tblItens, "add",
                            {std::string(45, 'c'), std::string(25, 'n'), std::string(120, 'd'), "q",
                             "v", std::string(21, 't'), "ignored"});
    // Commands are compared exactly, so "ADD" adds nothing and the next row gets id_lin 2.
    items.trata_itens_da_os(form.tblItens, "ADD", {"not added: commands are exact"});
    items.trata_itens_da_os(form.tblItens, "add", {"second"});
    MemoryTable& t = form.tblItens;
    t.first();
    EXPECT_EQ(t.field_by_name("cod").as_string(), std::string(40, 'c'));
    EXPECT_EQ(t.field_by_name("ncm").as_string(), std::string(20, 'n'));
    EXPECT_EQ(t.field_by_name("desc").as_string(), std::string(100, 'd'));
    EXPECT_EQ(t.field_by_name("tot").as_string(), std::string(20, 't'));
    // The seventh value has no column and is dropped, so c1 is still null.
    EXPECT_TRUE(t.field_by_name("c1").is_null());
    t.next();
    EXPECT_EQ(t.field_by_name("cod").as_string(), "second");
    EXPECT_EQ(t.field_by_name("id_lin").as_integer(), 2);
    // A row given only one value leaves its other text columns empty.
    EXPECT_EQ(t.field_by_name("desc").as_string(), "");
    t.next();
    EXPECT_TRUE(t.eof());
    // "create" starts again.
    items.trata_itens_da_os(form.tblItens, "create", {});
    EXPECT_EQ(items.contador_linhas(), 0);
    EXPECT_TRUE(t.is_empty());
}

}  // namespace
}  // namespace tarvek
