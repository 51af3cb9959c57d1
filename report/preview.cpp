#include "base/cp1252.h"
#include "base/errors.h"
#include "report/report.h"

namespace tarvek::report {

bool TRLCustomReport::Preview() {
    // Checked first: preparing pages that nothing can show would only cost
    // the user a progress window.
    const PreviewOpener& open = engine_services().preview_opener;
    if (!open) throw Error(utf8_to_cp1252("A pré-visualização precisa de uma tela"));
    state_ = State::Idle;
    if (!Prepare()) return false;
    // The window gets its own reference: the report may go while it stays.
    open(pages_);
    return true;
}

}  // namespace tarvek::report
