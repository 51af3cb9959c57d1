/*
 * Turns each page's paper macros into a Qt page layout and drives a QPrinter through a selection
 * of pages. print_pages builds the page sequence, checks that a printer is chosen and titles the
 * job with print_job_title. For each page that exists it then sets the paper from page_paper and
 * draws the page with PagePainter over the whole sheet. The QPainter starts only at the first
 * existing page, so that page's layout is set before the job begins. The progress sink is finished
 * on every way out.
 */
#include "report/qt/printing.h"

#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <charconv>

#include "base/cp1252.h"
#include "base/errors.h"
#include "report/qt/page_painter.h"
#include "report/report.h"
#include "report/text/engine_texts.h"

namespace tarvek::report {

namespace {

// Looks up a macro on the page first and falls back to the collection's only when the page lacks
// it, so a page macro set to an empty value still wins.
std::string page_or_collection(const Macros& page, const Macros& collection,
                               const std::string& name) {
    bool found = false;
    std::string value = macro_value(page, name, &found);
    return found ? value : macro_value(collection, name);
}

// The lookup only tests whether the page has the macro. The number is then parsed from whichever
// macro set holds it, and a missing or unparsable value gives 0, which makes page_paper fall back
// to the page size.
double millimetres(const Macros& page, const Macros& collection, const char* name) {
    bool found = false;
    macro_value(page, name, &found);
    return paper_millimetres(found ? page : collection, name).value_or(0);
}

}  // namespace

QPageLayout page_paper(const GraphicSurface& page, const Macros& collection_macros) {
    const bool landscape =
        page_or_collection(page.macros, collection_macros, kOrientationMacro) == kLandscape;
    double width = millimetres(page.macros, collection_macros, kPaperWidthMacro);
    double height = millimetres(page.macros, collection_macros, kPaperHeightMacro);
    // Either size missing sends both to the fallback, so a page is never given a width from its
    // macros and a height from its size.
    if (width <= 0 || height <= 0) {
        // The page's own size is already oriented.
        width = (landscape ? page.height : page.width) * 25.4 / 96.0;
        // This treats report pixels as 96 per inch. For example, a 794-pixel-wide portrait page
        // gives 794 × 25.4 / 96 ≈ 210.08 mm.
        height = (landscape ? page.width : page.height) * 25.4 / 96.0;
    }
    // FuzzyMatch lets Qt snap a size close to a standard paper, such as 210.08 × 297 mm, to that
    // standard size.
    const QPageSize size(QSizeF(width, height), QPageSize::Millimeter, QString(),
                         QPageSize::FuzzyMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

std::string print_job_title(const Macros& collection_macros) {
    std::string title = macro_value(collection_macros, "JobTitle");
    if (title.empty()) title = macro_value(collection_macros, "Title");
    // An empty JobTitle counts as absent, so a report with only a Title still gets a meaningful
    // job name.
    return title.empty() ? EngineTexts::current().untitled : title;
}

bool print_pages(const std::shared_ptr<GraphicStorage>& pages, const PageSelection& selection,
                 QPrinter& printer, bool show_progress) {
    const EngineTexts& texts = EngineTexts::current();
    const std::vector<int> sequence = print_sequence(selection, pages ? pages->page_count() : 0);
    // This is checked before any printer check, so an empty selection never shows a message.
    if (sequence.empty()) return true;

    // Only native printing needs a named printer. PDF output has none, so it passes this check.
    if (printer.outputFormat() == QPrinter::NativeFormat && printer.printerName().isEmpty()) {
        show_error(QPrinterInfo::availablePrinters().isEmpty() ? texts.no_printer
                                                               : texts.no_printer_selected);
        return false;
    }

    printer.setDocName(QString::fromStdString(cp1252_to_utf8(print_job_title(pages->macros))));
    printer.setFullPage(true);
    printer.setCopyCount(1);

    // The guard finishes the dialog on every return, including the early error returns and the
    // exception path.
    std::unique_ptr<ProgressSink> progress = show_progress ? make_progress() : nullptr;
    struct CloseProgress {
        std::unique_ptr<ProgressSink>& progress;
        ~CloseProgress() {
            if (progress) progress->Finish();
        }
    } close_progress{progress};
    if (progress) progress->Start(texts.saving, static_cast<int>(sequence.size()));

    PagePainter page_painter;
    QPainter painter;
    QPageLayout paper;
    try {
        for (std::size_t i = 0; i < sequence.size(); ++i) {
            const GraphicSurface* page = pages->page(sequence[i] - 1);
            // A number in the sequence with no page behind it is skipped, without a blank sheet or
            // an error.
            if (!page) continue;
            const QPageLayout wanted = page_paper(*page, pages->macros);
            if (!painter.isActive()) {
                printer.setPageLayout(wanted);
                if (!painter.begin(&printer)) {
                    show_error(texts.printer_driver_error);
                    return false;
                }
            } else {
                // A new paper only takes effect on the page that follows.
                if (!wanted.isEquivalentTo(paper)) printer.setPageLayout(wanted);
                if (!printer.newPage()) {
                    painter.end();
                    show_error(texts.printer_driver_error);
                    return false;
                }
            }
            paper = wanted;
            // Full-page mode puts the painter's origin at the sheet's corner,
            // so the printer's physical offsets are already taken off.
            page_painter.paint(painter, *page, &pages->macros,
                               QRectF(paper.fullRectPixels(printer.resolution())));
            if (progress) {
                progress->Step(texts.page + " " + std::to_string(sequence[i]));
                // Cancelling stops after a whole page is drawn. Control then reaches the normal
                // end(), which still sends the pages printed so far, and the function returns
                // true.
                if (progress->Canceled()) break;
            }
        }
    } catch (const std::exception& e) {
        // Ending the painter before the message closes the printer job, so no half-open job stays
        // behind while the box is shown.
        if (painter.isActive()) painter.end();
        show_error(e.what());
        return false;
    }
    if (painter.isActive() && !painter.end()) {
        show_error(texts.printer_driver_error);
        return false;
    }
    return true;
}

}  // namespace tarvek::report
