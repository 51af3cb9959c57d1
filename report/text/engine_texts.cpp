/*
 * Holds the engine's interface texts as two fixed tables, Portuguese and English, each built once
 * on first use in a function-local static. current() picks one of them on every call. The
 * initialisers are positional, so each list must follow the member order of EngineTexts exactly:
 * adding or moving a member shifts every text after it.
 */
#include "report/text/engine_texts.h"

#include "base/cp1252.h"
#include "base/format.h"
#include "report/services.h"

namespace tarvek::report {

const EngineTexts& EngineTexts::portuguese() {
    // Texts with accents pass through utf8_to_cp1252 once, when the table is built; plain ASCII
    // texts are stored as written, since Windows-1252 agrees with ASCII there.
    static const EngineTexts texts{
        utf8_to_cp1252("Pré-visualização"),
        utf8_to_cp1252("Preparando o relatório..."),
        utf8_to_cp1252("Salvando o relatório..."),
        utf8_to_cp1252("Imprimindo o relatório..."),
        utf8_to_cp1252("Página"),
        utf8_to_cp1252("Erro durante a preparação do relatório"),
        utf8_to_cp1252("Não encontrado"),
        utf8_to_cp1252("Relatório"),
        "&Cancelar",
        utf8_to_cp1252("Sem título"),
        "Nenhuma impressora encontrada",
        "Nenhuma impressora selecionada.",
        "Erro no driver da impressora",
        "Documento PDF",
        "de",
        utf8_to_cp1252("Primeira página"),
        utf8_to_cp1252("Página anterior"),
        utf8_to_cp1252("Próxima página"),
        utf8_to_cp1252("Última página"),
        "Diminuir zoom",
        "Aumentar zoom",
        utf8_to_cp1252("Largura da página"),
        utf8_to_cp1252("Página inteira"),
        utf8_to_cp1252("Várias páginas"),
        "Imprimir",
        "Salvar",
        "Enviar",
        "Fechar",
        utf8_to_cp1252("Seleção"),
        utf8_to_cp1252("Páginas (ex.: 1;3;5-12;4):"),
        "Imprimir somente:",
        utf8_to_cp1252("Todas as páginas"),
        utf8_to_cp1252("Páginas ímpares"),
        utf8_to_cp1252("Páginas pares"),
    };
    return texts;
}

const EngineTexts& EngineTexts::english() {
    // Only the untitled entry needs conversion here, since it is the one English-table text with
    // an accent.
    static const EngineTexts texts{
        "Preview",
        "Preparing report...",
        "Saving report...",
        "Printing in progress...",
        "Page",
        "Error while preparing report",
        "Not found",
        "Report",
        "&Cancel",
        utf8_to_cp1252("Sem título"),  // the same in every language
        "Printer not found",
        "No printer selected.",
        "Printer driver error",
        "PDF Document",
        "of",
        "First page",
        "Prior page",
        "Next page",
        "Last page",
        "Zoom out",
        "Zoom in",
        "Page width",
        "Whole page",
        "Multiple pages",
        "Print",
        "Save",
        "Send",
        "Close",
        "Selection",
        "Pages (e.g. 1;3;5-12;4):",
        "Print only:",
        "All pages",
        "Odd pages",
        "Even pages",
    };
    return texts;
}

const EngineTexts& EngineTexts::current() {
    // The language is read again at each lookup, so a change to the format settings shows at the
    // next call; both tables, once built, stay for the program's life.
    return engine_services().formats().portuguese ? portuguese() : english();
}

}  // namespace tarvek::report
