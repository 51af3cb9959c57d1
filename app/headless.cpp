/*
 * Runs the instruction's job once without a display and turns its outcome into the exit code. The
 * controller is created from the arguments, then the instruction, the operation and the need for a
 * display are checked in that order, each ending the run with 2. Only then are the engine's
 * messages routed to the stream and the job started through FormActivate.
 */
#include "app/headless.h"

#include "app/application.h"
#include "base/cp1252.h"
#include "base/errors.h"
#include "base/string_helpers.h"
#include "report/report.h"

namespace tarvek {

void show_message(std::ostream& messages, const std::string& text_cp1252) {
    messages << "tarvek-docs: " << cp1252_to_utf8(text_cp1252) << std::endl;
}

int run_headless(Application& app, const std::vector<std::string>& arguments,
                 std::ostream& messages) {
    TfrmPrincipal& main = *app.frmPrincipal;
    main.FormCreate(arguments);
    // No arguments, or an empty first one, leaves no instruction.
    if (main.instrucao().empty()) {
        show_message(messages, utf8_to_cp1252(
                                   "Nenhuma instrução informada. Uso: tarvek-docs "
                                   "\"Tarvek=<banco principal>;Receber=<banco de contas a receber>;"
                                   "idInstrucao=<id>;operacao=<operação>\""));
        return 2;
    }

    const std::string kind = main.Coleta_operacao();
    if (kind == "abcd") {
        show_message(messages, TfrmPrincipal::unknown_operation_message(main.operacao_coletada()));
        return 2;
    }
    // Only the operations containing "email" (email, os_email, cond_email) write a document
    // without a preview; the print ones stop here.
    if (!Contem_Texto("email", main.operacao_coletada())) {
        show_message(messages,
                     utf8_to_cp1252("A operação \"") + main.operacao_coletada() +
                         utf8_to_cp1252("\" abre a pré-visualização e precisa de uma tela; "
                                        "nenhuma tela está disponível."));
        return 2;
    }

    // The engine's own messages (a failed page, a document not whole) go
    // where the run's messages go, in the same form.
    struct EngineMessages {
        // The handler holds the stream by reference; the destructor removes it on every return or
        // exception, so no later engine message reaches a stream this run no longer owns.
        explicit EngineMessages(std::ostream& messages) {
            report::engine_services().message_handler = [&messages](const std::string& text,
                                                                    report::MessageKind) {
                show_message(messages, text);
            };
        }
        ~EngineMessages() { report::engine_services().message_handler = nullptr; }
        EngineMessages(const EngineMessages&) = delete;
        EngineMessages& operator=(const EngineMessages&) = delete;
    } engine_messages(messages);
    try {
        main.FormActivate();
    } catch (const std::exception& e) {
        show_message(messages, e.what());
        // A failure that left the code at 0 still ends with 1; a nonzero code, such as the one for
        // an unanswered commit, is kept.
        return main.codigo_saida() == 0 ? 1 : main.codigo_saida();
    }
    // An os_email whose mechanic's authorisation opened a preview is not closed by FormActivate,
    // so it ends with 1.
    return main.closed() && main.codigo_saida() == 0 ? 0 : 1;
}

}  // namespace tarvek
