// The conditional "email" operation end to end, as the ERP starts it: the
// program as a separate process, the sample databases (instructions 95-99,
// changed per case), the PDF checked by independent tools.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>

#include "report/text/text_metrics.h"
#include "tests/test_support.h"

namespace tarvek {
namespace {

namespace fs = std::filesystem;

using test::PdfWord;
using test::run_command;

// Layout geometry in report pixels: bands start at the left margin plus the
// report's border; the title band at the top margin plus the border; the
// page footer (124 high) ends at the bottom margin plus the border.
constexpr int kBandLeft = 39;
// Title band top in report pixels.
constexpr int kTitleTop = 35;
constexpr int kPanelLeft = kBandLeft + 2;  // band2, the package and customer panel
// The package and customer panel sits 76 px under the title top. The first item row is 147 px
// under it, at 182 px.
constexpr int kPanelTop = kTitleTop + 76;
constexpr int kFirstItemTop = kTitleTop + 147;
constexpr int kItemHeight = 15;
// The half sheet is 559 px high: 559 − 35 − 124 = 400. The full sheet is 1123 px: 1123 − 35 − 124
// = 964.
constexpr int kHalfSheetFooterTop = 559 - 35 - 124;
constexpr int kFullSheetFooterTop = 1123 - 35 - 124;

// Report pixels to PDF points, a factor of 72/96. For example, 559 px is 419.25 pt, the half-sheet
// height that page_size reports.
double pt(double px) {
    return px * 0.75;
}

// The height is stored negated, as the report fonts take it.
report::Font font_of(int height_px, bool bold = false, const char* name = "Arial") {
    report::Font font;
    font.name = name;
    font.height = -height_px;
    font.style = bold ? unsigned{report::fsBold} : 0u;
    return font;
}

// Half a blank of the font: where a label's text starts inside the label.
int half_blank(int height_px, bool bold = false, const char* name = "Arial") {
    // Integer division, so an odd blank width rounds down.
    return report::TextMetrics::instance().text_width(font_of(height_px, bold, name), " ") / 2;
}

// Where the text of a right-aligned control whose right edge is `right`
// ends: one "1" before that edge.
int right_aligned_end(int right, int height_px, bool bold = false) {
    return right - report::TextMetrics::instance().text_width(font_of(height_px, bold), "1");
}

// The reader puts a word's top about 2.5 pt below the top of the control
// that printed it (the font's internal leading); within a point of that.
void expect_top(const PdfWord& word, int control_top_px) {
    // Within 1 pt, to absorb the reader's rounding.
    EXPECT_NEAR(word.y_min, pt(control_top_px) + 2.5, 1.0) << word.text;
}

// Returns the first word whose text matches. A negative near_y skips the row test; otherwise the
// word's top must lie within 6 pt of it. The pointer is valid only while `words` lives.
const PdfWord* find_word(const std::vector<PdfWord>& words, const std::string& text,
                         double near_y = -1) {
    for (const PdfWord& w : words) {
        if (w.text == text && (near_y < 0 || std::abs(w.y_min - near_y) < 6)) return &w;
    }
    return nullptr;
}

bool has_word(const std::vector<PdfWord>& words, const std::string& text) {
    return find_word(words, text) != nullptr;
}

// The words on one row of a page, left to right, joined by blanks.
std::string row_text(const std::vector<PdfWord>& words, double top_pt, double left_pt = 0,
                     double right_pt = 1000) {
    std::vector<const PdfWord*> row;
    for (const PdfWord& w : words) {
        if (std::abs(w.y_min - top_pt) < 4 && w.x_min >= left_pt && w.x_max <= right_pt)
            row.push_back(&w);
    }
    std::sort(row.begin(), row.end(),
              [](const PdfWord* a, const PdfWord* b) { return a->x_min < b->x_min; });
    std::string text;
    for (const PdfWord* w : row) text += (text.empty() ? "" : " ") + w->text;
    return text;
}

int page_count(const std::string& pdf) {
    const std::string info = run_command("pdfinfo '" + pdf + "'").output;
    std::smatch m;
    // Returns −1 when pdfinfo prints no Pages line, for example when the file is missing.
    return std::regex_search(info, m, std::regex("Pages: +(\\d+)")) ? std::stoi(m[1].str()) : -1;
}

std::string page_size(const std::string& pdf) {
    const std::string info = run_command("pdfinfo '" + pdf + "'").output;
    std::smatch m;
    // Returns an empty string when there is no match, so a size check then fails with a readable
    // value.
    return std::regex_search(info, m, std::regex("Page size: +([\\d.]+ x [\\d.]+) pts"))
               ? m[1].str()
               : "";
}

// Each test has its own databases and its own HOME. The process writes its PDFs under that HOME,
// so no test sees another's files.
class ConditionalJob : public ::testing::Test {
  protected:
    void SetUp() override {
        pair = test::sample_databases(dir);
        home = dir.path() + "/home";
        fs::create_directories(home);
    }
    test::ProcessResult run(const std::string& id, const std::string& operation = "cond_email") {
        // DISPLAY is left empty so the program runs without a display. The pt_BR locale makes the
        // decimals print with commas.
        return test::run_process(
            TARVEK_DOCS_BINARY, {pair.instruction(id, operation)},
            {"HOME=" + home, "DISPLAY=", "LANG=pt_BR.UTF-8", "LC_ALL=pt_BR.UTF-8"});
    }
    std::string pdf_path(const std::string& kind = "CONDICIONAL",
                         const std::string& number = "057") const {
        // The caller passes the number already padded, such as "057".
        return home + "/driveKVL/tmpEmail/" + kind + "/" + kind + "_" + number + ".pdf";
    }
    // Runs one statement on the main database (UTF-8, committed at once).
    void sql(const std::string& statement) { test::execute_sql(pair.main, statement); }
    void config(const std::string& key, const std::string& value) {
        sql("update Config_Geral set Campo_Valor = '" + value + "' where Campo_Ref = '" + key +
            "'");
    }
    // Adds a new 'SQL' row with the id as its value and the parameters in memo_contrato. The
    // bad-input cases use it to make their own instruction.
    void instruction(const std::string& id, const std::string& parametros) {
        sql("insert into Config_Geral (Campo_Ref, Campo_Valor, memo_contrato) values ('SQL', '" +
            id + "', '" + parametros + "')");
    }
    // Lines 4 to `last` of package 57: product 104, no grade, price 10,00.
    void more_lines_in_57(int last) {
        sql("execute block as declare i integer = 4; begin while (i <= " + std::to_string(last) +
            ") do begin insert into ITENSPACOTE (NRO_PACOTE, NRO_ITEM, COD_MER, APE_MER, "
            "COPLEMENTO, GRADE, Id_grade, QTD_VEN, VLR_UNI, SUB_TOT) values (57, :i, 104, "
            "'JAQUETA C-VENTO', '', '', 0, 1, 10, 10); i = i + 1; end end");
    }
    std::vector<std::string> result_rows(const std::string& id) {
        return test::result_rows(pair.main, id);
    }
    // The item rows of a page: the product codes of the code column.
    static std::vector<std::string> item_codes(const std::vector<PdfWord>& words) {
        // The code column's text starts at band left + 5 + half a Times New Roman blank. Only
        // all-digit words within 1 pt of that x count as item codes, which keeps out amounts and
        // captions.
        const double x = pt(kBandLeft + 5 + half_blank(11, false, "Times New Roman"));
        std::vector<std::string> codes;
        for (const PdfWord& w : words) {
            const bool digits = w.text.find_first_not_of("0123456789") == std::string::npos;
            if (digits && std::abs(w.x_min - x) < 1.0) codes.push_back(w.text);
        }
        return codes;
    }
    // Runs the instruction and returns the words of page 1 of its document.
    std::vector<PdfWord> document_words(const std::string& id,
                                        const std::string& kind = "CONDICIONAL",
                                        const std::string& number = "057") {
        // Uses EXPECT rather than ASSERT, so on a failed run it still reads the file and the word
        // checks fail too.
        const auto r = run(id);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_TRUE(fs::exists(pdf_path(kind, number))) << r.err;
        return test::pdf_words(pdf_path(kind, number), 1);
    }
    std::string document_text(const std::string& id, const std::string& number = "057") {
        const auto r = run(id);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        // The whole document as plain text, written to standard output by pdftotext.
        return run_command("pdftotext '" + pdf_path("CONDICIONAL", number) + "' -").output;
    }

    test::TempDir dir;
    test::DatabasePair pair;
    std::string home;
};

TEST_F(ConditionalJob, EmailWritesTheHalfSheetAndTheResultRow) {
    const auto r = run("95");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    ASSERT_TRUE(fs::exists(pdf_path())) << r.err;
    // The result row of instruction 95 holds exactly the PDF's path.
    EXPECT_EQ(result_rows("95"), std::vector<std::string>{pdf_path()});

    const auto check = run_command("qpdf --check '" + pdf_path() + "' 2>&1");
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_EQ(page_count(pdf_path()), 1);
    // 794 × 559 px times 0.75 gives 595.5 × 419.25 pt, the half sheet.
    EXPECT_EQ(page_size(pdf_path()), "595.5 x 419.25");

    const auto words = test::pdf_words(pdf_path(), 1);
    const int footer = kHalfSheetFooterTop;
    // Each caption's control box and font. The text should start half a blank inside the left edge
    // and sit about 2.5 pt below the top.
    const struct {
        const char* word;
        int left_px;  // of the control
        int top_px;
        int font_px;
        bool bold;
        const char* font_name;
    } captions[] = {
        {"Auto", kBandLeft + 188, kTitleTop + 17, 13, true, "Arial"},
        {"CEP:", kBandLeft + 412, kTitleTop + 47, 9, false, "Arial"},
        {"Número:", kPanelLeft + 595, kPanelTop + 3, 11, true, "Arial"},
        {"Cliente:", kPanelLeft + 38, kPanelTop + 4, 12, false, "Arial"},
        {"Endereco:", kPanelLeft + 24, kPanelTop + 19, 12, false, "Arial"},
        {"Código", kPanelLeft + 4, kPanelTop + 54, 12, false, "Arial"},
        {"Descrição", kPanelLeft + 145, kPanelTop + 53, 12, false, "Arial"},
        {"Quantidade", kPanelLeft + 532, kPanelTop + 53, 12, false, "Arial"},
        {"Unitário", kPanelLeft + 605, kPanelTop + 53, 12, false, "Arial"},
        {"CAMISA", kBandLeft + 144, kFirstItemTop + 1, 11, false, "Times New Roman"},
        {"TÊNIS", kBandLeft + 144, kFirstItemTop + 2 * kItemHeight + 1, 11, false,
         "Times New Roman"},
        {"Transportador:", kBandLeft + 9, footer + 5, 11, false, "Arial"},
        {"Total:", kBandLeft + 555, footer + 36, 13, true, "Arial"},
        {"Declaro", kBandLeft + 9, footer + 54, 11, false, "Arial"},
        {"RECONHECO", kBandLeft + 9, footer + 70, 11, false, "Arial"},
        {"Mercadorias", kBandLeft + 3, footer + 107, 11, false, "Arial"},
    };
    for (const auto& c : captions) {
        // Looking near the expected row tells the footer's "Total:" apart from any other copy of
        // the word.
        const PdfWord* w = find_word(words, c.word, pt(c.top_px));
        ASSERT_NE(w, nullptr) << c.word;
        EXPECT_NEAR(w->x_min, pt(c.left_px + half_blank(c.font_px, c.bold, c.font_name)), 1.0)
            << c.word;
        expect_top(*w, c.top_px);
    }
    // Right-aligned: the item count (its label ends at 508 + 44) and the
    // package total (fixed box ending at 600 + 106).
    const PdfWord* count = find_word(words, "4,5", pt(footer + 6));
    ASSERT_NE(count, nullptr);
    EXPECT_NEAR(count->x_max, pt(right_aligned_end(kBandLeft + 552, 11)), 1.0);
    EXPECT_EQ(row_text(words, count->y_min, pt(kBandLeft + 400), pt(kBandLeft + 560)),
              "Itens: 4,5");
    const PdfWord* total = find_word(words, "374,70", pt(footer + 37));
    ASSERT_NE(total, nullptr);
    EXPECT_NEAR(total->x_max, pt(right_aligned_end(kBandLeft + 706, 11, true)), 1.0);

    // The title is printed with spaced letters, so it is checked as one joined row inside a window
    // of the title band.
    EXPECT_EQ(row_text(words, pt(kTitleTop + 1) + 1, pt(kBandLeft + 300), pt(kBandLeft + 500)),
              "C O N D I C I O N A L");
    // The codes must appear in line order, 101 to 103.
    EXPECT_EQ(item_codes(words), (std::vector<std::string>{"101", "102", "103"}));
}

// The operation name is matched without regard to case.
TEST_F(ConditionalJob, OperationInCapitalsIsTheSame) {
    const auto r = run("95", "COND_EMAIL");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(result_rows("95"), std::vector<std::string>{pdf_path()});
}

struct KindCase {
    const char* label;
    const char* id;
    std::vector<std::string> statements;  // run on the main database first
    const char* kind;
    const char* number;
    const char* title;
};

void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.label;
}

class ConditionalKinds : public ConditionalJob, public ::testing::WithParamInterface<KindCase> {};

// Each case's statements run before the process starts, so it reads the changed data.
TEST_P(ConditionalKinds, TitleAndFile) {
    const KindCase& c = GetParam();
    for (const std::string& s : c.statements) sql(s);
    const auto words = document_words(c.id, c.kind, c.number);
    EXPECT_EQ(row_text(words, pt(kTitleTop + 1) + 1, pt(kBandLeft + 300), pt(kBandLeft + 560)),
              c.title);
    EXPECT_EQ(result_rows(c.id), std::vector<std::string>{pdf_path(c.kind, c.number)});
}

// Instruction 96 writes a PACOTE file, and deleting EDTTITULOPEDIDO gives the default title. 97
// writes DEVOLUCAO with its own default. 99 prints package 58 as a quote unless its payment form
// is "Devolução". CHKPRINT_TITULO_COND prints EDTTITULO_COND even when it is empty.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ConditionalKinds,
    ::testing::Values(
        KindCase{"Conditional", "95", {}, "CONDICIONAL", "057", "C O N D I C I O N A L"},
        KindCase{"SalesOrder", "96", {}, "PACOTE", "057", "P E D I D O D E V E N D A"},
        KindCase{"SalesOrderDefaultTitle",
                 "96",
                 {"delete from Config_Geral where Campo_Ref = 'EDTTITULOPEDIDO'"},
                 "PACOTE",
                 "057",
                 "Pedido de Venda"},
        KindCase{"ReturnDefaultTitle", "97", {}, "DEVOLUCAO", "057", "Devolução de produtos"},
        KindCase{"ReturnOwnTitle",
                 "97",
                 {"update Config_Geral set Campo_Valor = 'Troca' where Campo_Ref = "
                  "'EDTTITULO_DEVOL'"},
                 "DEVOLUCAO",
                 "057",
                 "Troca"},
        KindCase{"Quote", "99", {}, "CONDICIONAL", "058", "O R C A M E N T O"},
        KindCase{"PaymentFormReturnWinsOverQuote",
                 "99",
                 {"update PACOTEVENDA set FORMA_PAG = 'Devolução' where NRO_PACOTE = 58"},
                 "CONDICIONAL",
                 "058",
                 "D E V O L U C A O"},
        KindCase{"OwnConditionalTitle",
                 "99",
                 {"update Config_Geral set Campo_Valor = 'sim' where Campo_Ref = "
                  "'CHKPRINT_TITULO_COND'"},
                 "CONDICIONAL",
                 "058",
                 "Condicional de mercadorias"},
        KindCase{"OwnConditionalTitleEvenEmpty",
                 "95",
                 {"update Config_Geral set Campo_Valor = 'SIM' where Campo_Ref = "
                  "'CHKPRINT_TITULO_COND'",
                  "update Config_Geral set Campo_Valor = '' where Campo_Ref = 'EDTTITULO_COND'"},
                 "CONDICIONAL",
                 "057",
                 ""}),
    [](const ::testing::TestParamInfo<KindCase>& param_info) { return param_info.param.label; });

struct TotalCase {
    const char* label;
    const char* discount;
    const char* freight;
    int total_top;  // of "Total:" in the footer
    bool discount_shown;
    bool freight_shown;
};

void PrintTo(const TotalCase& c, std::ostream* os) {
    *os << c.label;
}

class TotalPlacement : public ConditionalJob, public ::testing::WithParamInterface<TotalCase> {};

// The amounts are pasted into SQL as given, so "null" and "-3" reach the columns as they stand.
TEST_P(TotalPlacement, TotalTakesThePlaceOfWhatIsMissing) {
    const TotalCase& c = GetParam();
    sql(std::string("update PACOTEVENDA set VLR_DES = ") + c.discount +
        ", VLR_FRETE = " + c.freight + " where NRO_PACOTE = 57");
    const auto words = document_words("95");
    const int footer = kHalfSheetFooterTop;
    const PdfWord* label = find_word(words, "Total:");
    ASSERT_NE(label, nullptr);
    expect_top(*label, footer + c.total_top);
    // The amount moves with its caption; in its design place it lies 1 lower.
    const PdfWord* amount = find_word(words, "374,70");
    ASSERT_NE(amount, nullptr);
    // With freight shown, the amount stays in its design place at 37, one below its caption at 36.
    // Otherwise it moves to the caption's row.
    const int amount_top = c.freight_shown ? 37 : c.total_top;
    expect_top(*amount, footer + amount_top);
    EXPECT_EQ(has_word(words, "Desconto:"), c.discount_shown);
    EXPECT_EQ(has_word(words, "Frete:"), c.freight_shown);
}

// Total sits at 5 (the discount row) when nothing shows, at 21 (the freight row) when only the
// discount shows, and at 36 when freight shows. A negative or null amount counts as missing.
INSTANTIATE_TEST_SUITE_P(
    Amounts, TotalPlacement,
    ::testing::Values(TotalCase{"DiscountOnlyOnTheFreightRow", "10", "0", 21, true, false},
                      TotalCase{"NeitherOnTheDiscountRow", "0", "0", 5, false, false},
                      TotalCase{"BothInItsPlace", "10", "15", 36, true, true},
                      TotalCase{"FreightOnlyInItsPlace", "0", "5", 36, false, true},
                      TotalCase{"NegativeDiscountIsHidden", "-3", "0", 5, false, false},
                      TotalCase{"NullAmountsAreHidden", "null", "null", 5, false, false}),
    [](const ::testing::TestParamInfo<TotalCase>& param_info) { return param_info.param.label; });

TEST_F(ConditionalJob, NaoShowsQuantitiesButNoPrices) {
    // Instruction 98 of the sample databases, the run that prints no prices.
    const auto words = document_words("98");
    for (const char* price : {"89,90", "32,00", "80,00", "374,70", "10,00", "15,00"}) {
        EXPECT_FALSE(has_word(words, price)) << price;
    }
    for (const char* hidden : {"Total:", "Desconto:", "Frete:", "Declaro", "RECONHECO"}) {
        EXPECT_FALSE(has_word(words, hidden)) << hidden;
    }
    // Quantities, the item count, the price column headings and the commission still print.
    for (const char* shown : {"2,50", "Itens:", "4,5", "Unitário", "Sub", "Comissão:"}) {
        EXPECT_TRUE(has_word(words, shown)) << shown;
    }
}

TEST_F(ConditionalJob, LongPackageContinuesOnHalfSheetsWithTheFooterOnEveryPage) {
    // The sheet is not allowed to grow, so the extra lines go onto more half sheets.
    config("CHKTAM_VAR_CONDICION", "NAO");
    more_lines_in_57(30);
    const auto r = run("95");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    ASSERT_EQ(page_count(pdf_path()), 2);
    EXPECT_EQ(page_size(pdf_path()), "595.5 x 419.25");
    const auto page1 = test::pdf_words(pdf_path(), 1);
    const auto page2 = test::pdf_words(pdf_path(), 2);
    // (400 - 182) / 15 rows under the title, (400 - 35) / 15 on a page without it.
    EXPECT_EQ(item_codes(page1).size(), 14u);
    EXPECT_EQ(item_codes(page2).size(), 16u);
    EXPECT_TRUE(has_word(page1, "Descrição"));
    EXPECT_FALSE(has_word(page2, "Descrição"));
    EXPECT_FALSE(has_word(page2, "Auto"));
    // The second page starts with item rows right under the top margin.
    const PdfWord* first = find_word(page2, "104");
    ASSERT_NE(first, nullptr);
    // The first row on page 2 sits where the title band would start.
    expect_top(*first, kTitleTop + 1);
    for (const auto* page : {&page1, &page2}) {
        const PdfWord* count = find_word(*page, "Itens:");
        ASSERT_NE(count, nullptr);
        expect_top(*count, kHalfSheetFooterTop + 6);
        EXPECT_TRUE(has_word(*page, "Total:"));
        EXPECT_TRUE(has_word(*page, "Mercadorias"));
    }
    // The count on the last page is the sum of all lines: 31,5.
    EXPECT_EQ(row_text(page2, find_word(page2, "Itens:")->y_min, pt(kBandLeft + 400),
                       pt(kBandLeft + 560)),
              "Itens: 31,5");
}

TEST_F(ConditionalJob, MoreLinesThanAHalfSheetHoldsSwitchToA4) {
    // Eleven lines, ten allowed on a half sheet: a whole A4 sheet.
    more_lines_in_57(11);
    const auto r = run("95");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(page_count(pdf_path()), 1);
    // 1123 px × 0.75 = 842.25 pt.
    EXPECT_EQ(page_size(pdf_path()), "595.5 x 842.25");
    const auto words = test::pdf_words(pdf_path(), 1);
    EXPECT_EQ(item_codes(words).size(), 11u);
    const PdfWord* count = find_word(words, "Itens:");
    ASSERT_NE(count, nullptr);
    expect_top(*count, kFullSheetFooterTop + 6);
}

TEST_F(ConditionalJob, ThreeHundredLinesOnSixA4Pages) {
    more_lines_in_57(300);
    const auto r = run("95");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(result_rows("95").size(), 1u);
    const auto check = run_command("qpdf --check '" + pdf_path() + "' 2>&1");
    EXPECT_EQ(check.status, 0) << check.output;
    // 52 rows under the title, then 61 a page: 52 + 4 × 61 + 4.
    ASSERT_EQ(page_count(pdf_path()), 6);
    std::size_t rows = 0;
    for (int page = 1; page <= 6; ++page) {
        const auto words = test::pdf_words(pdf_path(), page);
        rows += item_codes(words).size();
        const PdfWord* count = find_word(words, "Itens:");
        ASSERT_NE(count, nullptr) << page;
        expect_top(*count, kFullSheetFooterTop + 6);
        // Each page shows the full package sum: 4,5 + 297 = 301,5.
        EXPECT_TRUE(has_word(words, "301,5")) << page;
    }
    EXPECT_EQ(rows, 300u);
}

TEST_F(ConditionalJob, CustomerWithoutARecordPrintsThePackagesData) {
    // Package 58's customer has no record, so the name, city, phone and CPF come from the package
    // row.
    const std::string text = document_text("99", "058");
    EXPECT_NE(text.find("Cliente: Roberto Sá Pereira"), std::string::npos) << text;
    EXPECT_NE(text.find("Cidade: Soledade/RS"), std::string::npos) << text;
    EXPECT_NE(text.find("Fone: (54) 99876-5432"), std::string::npos) << text;
    EXPECT_NE(text.find("CPF/CNPJ: 861.245.730-08"), std::string::npos) << text;
    // Carrier 0 has no row.
    EXPECT_EQ(text.find("Transportador"), std::string::npos) << text;
}

TEST_F(ConditionalJob, CustomerWithARecordPrintsTheCustomersData) {
    const std::string text = document_text("95");
    EXPECT_NE(text.find("Cliente: 3 - Maria da Conceição Löwen"), std::string::npos) << text;
    EXPECT_NE(text.find("Transportador: Expresso Planalto Transportes Ltda"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Comissão: 2,5%"), std::string::npos) << text;
    EXPECT_NE(text.find("Fernanda Gonçalves"), std::string::npos) << text;
}

TEST_F(ConditionalJob, CustomerCodeWithoutACustomerRowPrintsThePackagesData) {
    // Customer 77 has no row, so the name comes from the package. The city comes from LINHA_OBS3.
    sql("update PACOTEVENDA set COD_CLI = 77, LINHA_OBS3 = 'Tapera/RS', TRANSP = '(54) 1234-5678' "
        "where NRO_PACOTE = 57");
    const std::string text = document_text("95");
    EXPECT_NE(text.find("Cliente: Maria da Conceição Löwen"), std::string::npos) << text;
    EXPECT_NE(text.find("Cidade: Tapera/RS"), std::string::npos) << text;
}

TEST_F(ConditionalJob, EmptyCustomerAndCarrierCodesStillPrint) {
    // Null customer, carrier and commission codes, plus null prices, must not stop the run or the
    // result row.
    sql("update PACOTEVENDA set COD_CLI = null, COD_TRA = null, COM_VEN = null where NRO_PACOTE = "
        "57");
    sql("update ITENSPACOTE set VLR_UNI = null, SUB_TOT = null where NRO_PACOTE = 57");
    const std::string text = document_text("95");
    EXPECT_NE(text.find("Cliente: Maria da Conceição Löwen"), std::string::npos) << text;
    EXPECT_EQ(text.find("Transportador"), std::string::npos) << text;
    EXPECT_EQ(result_rows("95").size(), 1u);
}

TEST_F(ConditionalJob, FooterOptionsOffLeaveTheirLinesEmpty) {
    config("CHKPRINTCOMCONDIC", "NAO");
    config("CHKTRANSPORTADORCOND", "NAO");
    config("CHKDECLARA", "NAO");
    const auto words = document_words("95");
    for (const char* word : {"Comissão:", "Transportador:", "Declaro", "RECONHECO"}) {
        EXPECT_FALSE(has_word(words, word)) << word;
    }
    // Turning these three options off leaves the total in place.
    EXPECT_TRUE(has_word(words, "Total:"));
}

TEST_F(ConditionalJob, UnitPriceDecimalsFollowTheSetting) {
    const struct {
        const char* setting;
        const char* price;
    } cases[] = {{"2", "89,90"}, {"3", "89,900"}, {"", "89,900"}};
    for (const auto& c : cases) {
        config("EDTMERDECVENDA", c.setting);
        const auto words = document_words("95");
        EXPECT_TRUE(has_word(words, c.price)) << c.setting;
        // The line total 89,90 keeps two decimals in every case.
        EXPECT_TRUE(has_word(words, "89,90")) << "line totals keep two decimals";
    }
}

TEST_F(ConditionalJob, LogoIsLoadedFromTheConfiguredFile) {
    // Any picture will do: a rendering of a page of the fixtures.
    run_command("pdftoppm -r 20 -png -singlefile '" + std::string(TARVEK_FIXTURES_DIR) +
                "/pdf_small.pdf' '" + dir.path() + "/logo'");
    ASSERT_TRUE(fs::exists(dir.path() + "/logo.png"));
    // The logo path is the directory setting, slash included, followed by the file name.
    config("EDTIMAGEMOS1", dir.path() + "/");
    config("EDTIMAGEMOS2", "logo.png");
    document_words("95");
    const std::string images = run_command("pdfimages -list '" + pdf_path() + "'").output;
    // Matches a pdfimages row for page 1, image 0, of type image.
    EXPECT_TRUE(std::regex_search(images, std::regex("\n +1 +0 +image "))) << images;
}

struct BadCase {
    const char* label;
    const char* parametros;
    std::vector<std::pair<const char*, const char*>> settings;
    int exit_code;
    const char* message;
};

void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.label;
}

class BadConditionalInput : public ConditionalJob, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadConditionalInput, ClearMessageNoFileNoRow) {
    const BadCase& c = GetParam();
    // Every case gets its own instruction "bad" with the given parameters.
    instruction("bad", c.parametros);
    config("EDTIMAGEMOS1", dir.path() + "/");
    for (const auto& [key, value] : c.settings) config(key, value);
    // A logo.png that is not a picture is always present. Only the case that sets EDTIMAGEMOS2
    // makes the program read it.
    std::ofstream(dir.path() + "/logo.png") << "not a picture";
    const auto r = run("bad");
    EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // A failed run must leave neither the PDF nor a result row.
    EXPECT_FALSE(fs::exists(home + "/driveKVL/tmpEmail/CONDICIONAL/CONDICIONAL_057.pdf"));
    EXPECT_TRUE(result_rows("bad").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, BadConditionalInput,
    ::testing::Values(BadCase{"PackageThatDoesNotExist",
                              "nro=12345^tipo=CONDICIONAL^valores=SIM",
                              {},
                              1,
                              "Nenhum pacote de venda com o número 012345"},
                      BadCase{"PackageNumberNotDigits",
                              "nro=57 or 1=1^tipo=CONDICIONAL^valores=SIM",
                              {},
                              1,
                              "Número de pacote inválido na instrução bad: \"57 or 1=1\""},
                      BadCase{"UnknownKind",
                              "nro=57^tipo=ORCAMENTO^valores=SIM",
                              {},
                              1,
                              "Tipo de documento condicional não reconhecido: \"ORCAMENTO\""},
                      BadCase{"KindInLowerCase",
                              "nro=57^tipo=condicional^valores=SIM",
                              {},
                              1,
                              "Tipo de documento condicional não reconhecido: \"condicional\""},
                      BadCase{"DecimalsSettingNotANumber",
                              "nro=57^tipo=CONDICIONAL^valores=SIM",
                              {{"EDTMERDECVENDA", "dois"}},
                              1,
                              "edtMerDecVenda: '0dois' is not a valid integer value"},
                      BadCase{"LogoThatIsNoPicture",
                              "nro=57^tipo=CONDICIONAL^valores=SIM",
                              {{"EDTIMAGEMOS2", "logo.png"}},
                              1,
                              "Cannot read picture"}),
    [](const ::testing::TestParamInfo<BadCase>& param_info) { return param_info.param.label; });

}  // namespace
}  // namespace tarvek
