/*
 * Lays out a report's bands onto pages and stores the finished pages, with their paper macros, in
 * a shared page collection. PrepareInto groups the bands by type and runs the details once per
 * dataset record, then closes with footers and the summary. PrintBand places one band at
 * current_row_ and may call NewPage. NewPage calls ClosePage, which prints the footers and moves
 * the working surface into the collection through FinishPage, then OpenPage, which prints
 * page-level controls and headers. current_row_, page_open_, printing_band_ and new_page_caller_
 * are shared by these calls and only make sense during one preparation.
 */
#include "report/report.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>

#include "base/cp1252.h"
#include "base/errors.h"
#include "report/text/engine_texts.h"

namespace tarvek::report {

namespace {

// For example, 210.0 becomes "210.0000" and 215.9 becomes "215.9000".
std::string four_decimals(double mm) {
    // Independent of the C locale, which a user interface may have changed.
    char buffer[64];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, mm, std::chars_format::fixed, 4).ptr;
    return std::string(buffer, end);
}

void set_paper_macros(Macros& macros, const TRLPageSetup& setup) {
    set_macro(macros, kOrientationMacro,
              setup.Orientation() == poPortrait ? kPortrait : kLandscape);
    // Width and height are stored unoriented, and only the Orientation macro says whether a sheet
    // is turned.
    set_macro(macros, kPaperWidthMacro, four_decimals(setup.PaperWidth()));
    set_macro(macros, kPaperHeightMacro, four_decimals(setup.PaperHeight()));
}

std::string program_path() {
    char buffer[4096];
    // readlink does not terminate the string, so the length it returns builds the result. A
    // failure or an empty result gives the fixed program name.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string("tarvek-docs");
}

}  // namespace

// --- page setup ------------------------------------------------------------

void TRLPageSetup::SetPaperSize(TRLPaperSize size) {
    paper_size_ = size;
    switch (size) {
        case fpA4:
            width_mm_ = 210.0;
            height_mm_ = 297.0;
            break;
        case fpA5:
            width_mm_ = 148.0;
            height_mm_ = 210.0;
            break;
        case fpLetter:
            width_mm_ = 215.9;
            height_mm_ = 279.4;
            break;
        case fpLegal:
            width_mm_ = 215.9;
            height_mm_ = 355.6;
            break;
        case fpCustom:
            // A custom paper keeps the width and height it had, and SetPaperWidth and
            // SetPaperHeight change them from then on.
            break;
    }
    // The report is resized even when the same paper is chosen again.
    report_.PaperChanged();
}

void TRLPageSetup::SetOrientation(TRLPageOrientation orientation) {
    orientation_ = orientation;
    report_.PaperChanged();
}

void TRLPageSetup::SetPaperWidth(double mm) {
    // Ignored unless the paper is custom, and also for a non-positive or unchanged value, so no
    // resize is triggered needlessly.
    if (paper_size_ != fpCustom || mm <= 0 || mm == width_mm_) return;
    width_mm_ = mm;
    report_.PaperChanged();
}

void TRLPageSetup::SetPaperHeight(double mm) {
    if (paper_size_ != fpCustom || mm <= 0 || mm == height_mm_) return;
    height_mm_ = mm;
    report_.PaperChanged();
}

// --- report ------------------------------------------------------------------

TRLCustomReport::TRLCustomReport(std::string name) : TRLCustomSite(std::move(name)) {
    align_ = faNone;
    Margins = TRLMargins{10.0, 10.0, 10.0, 10.0};
    font_ = report::Font{};
    parent_font_ = false;
    color_ = clWhite;
    parent_color_ = false;
    pages_ = std::make_shared<GraphicStorage>();
    // The default bounds are an A4 portrait sheet, before any page setup is applied.
    bounds_ = {0, 0, mm_to_pixels(210.0), mm_to_pixels(297.0)};
}

TRLCustomReport::~TRLCustomReport() = default;

// The controls' questions to the report at their root, answered here so that
// the controls need not know the report.
TRLCustomReport* TRLCustomControl::Report() const {
    const TRLCustomControl* c = this;
    while (c->Parent()) c = c->Parent();
    return dynamic_cast<TRLCustomReport*>(const_cast<TRLCustomControl*>(c));
}

bool TRLCustomControl::ReportPreparing() const {
    const TRLCustomReport* report = Report();
    return report && report->Preparing();
}

bool TRLCustomControl::ReportInDraft() const {
    const TRLCustomReport* report = Report();
    return report && report->PrintQuality != pqFullFeature;
}

void TRLCustomReport::SetTitle(std::string title) {
    // JobTitle follows the title while the two are equal, including when both are empty. Once it
    // is set to something else, it stays.
    if (JobTitle == title_) JobTitle = title;
    title_ = std::move(title);
}

void TRLCustomReport::CalcSize(int& width, int& height) {
    width = mm_to_pixels(page_setup_.OrientedWidth());
    height = mm_to_pixels(page_setup_.OrientedHeight());
}

// The requested width and height are ignored: a report is always as big as its oriented paper.
void TRLCustomReport::SetBounds(int left, int top, int, int) {
    int w = 0, h = 0;
    CalcSize(w, h);
    TRLCustomSite::SetBounds(left, top, w, h);
}

void TRLCustomReport::PaperChanged() {
    int w = 0, h = 0;
    CalcSize(w, h);
    const Rect next{Left(), Top(), Left() + w, Top() + h};
    // While a layout loads, the bounds are written directly instead of through
    // TRLCustomSite::SetBounds.
    if (InLayoutLoading()) {
        bounds_ = next;
    } else {
        TRLCustomSite::SetBounds(Left(), Top(), w, h);
    }
}

int TRLCustomReport::TopInset() {
    return ClientRect().top;
}

int TRLCustomReport::BottomInset() {
    return Height() - ClientRect().bottom;
}

int TRLCustomReport::FooterHeight(TRLBandType type) {
    int height = 0;
    for (TRLCustomBand* band : lists_[type].bands) {
        if (band->Visible()) height += band->Height();
    }
    return height;
}

// The lowest row a band may reach. For example, with Height 1123, BottomInset 38, visible footers
// of 50 and column footers of 20, a detail band's limit is 1015 and the summary's is 1035, since
// the summary may use the column-footer space.
int TRLCustomReport::Limit(TRLBandType type) {
    int limit = Height() - BottomInset() - FooterHeight(btFooter);
    if (type != btSummary) limit -= FooterHeight(btColumnFooter);
    return limit;
}

bool TRLCustomReport::Fits(TRLCustomBand& band, int height) {
    return Limit(band.BandType) - current_row_ >= height;
}

void TRLCustomReport::CheckCanceled() {
    if (progress_ && progress_->Canceled()) canceled_ = true;
}

bool TRLCustomReport::PrintBandList(TRLBandType type) {
    BandList& list = lists_[type];
    for (TRLCustomBand* band : list.bands) {
        // Reaching the band that forced the current page change stops the list without marking it
        // printed. This keeps a too-tall header from calling NewPage over and over.
        if (band == new_page_caller_) return false;
        for (int copy = 0; copy < band->CarbonCopies(); ++copy) PrintBand(*band);
    }
    list.printed = true;
    return true;
}

void TRLCustomReport::PrintBand(TRLCustomBand& band) {
    std::vector<std::pair<TRLCustomControl*, Rect>> saved;
    band.CollectBounds(saved);
    struct Restore {
        std::vector<std::pair<TRLCustomControl*, Rect>>& saved;
        TRLCustomBand*& printing;
        TRLCustomBand* previous;
        ~Restore() {
            for (auto& [control, rect] : saved) control->RestoreBounds(rect);
            printing = previous;
        }
    } restore{saved, printing_band_, printing_band_};

    // A band already being printed, reached again through NewPage, is not printed a second time.
    if (&band == printing_band_ || !band.CanPrint()) return;
    printing_band_ = &band;
    const bool footer_kind = band.BandType == btFooter || band.BandType == btColumnFooter;

    // A page change is pointless on a page where nothing was placed yet: a
    // band taller than the page goes there whole and overflows.
    const auto change_page_if_needed = [&] {
        if (!Fits(band, band.Height()) && current_row_ > TopInset()) NewPage(&band);
    };
    // An IntegralHeight band is checked with its design height before AdjustBounds, and every
    // non-footer band is checked again with its adjusted height before it is placed.
    if (!footer_kind && band.IntegralHeight) change_page_if_needed();
    band.AdjustBounds();
    if (!page_open_) OpenPage();

    GraphicSurface& content = band.Surface();
    // The band draws into its own surface at its own origin. That surface is then copied onto the
    // page at place.
    content.clear();
    content.open();
    band.PrepareChildren();
    content.width = band.Width();
    content.height = band.Height();
    band.DrawChildren();
    content.close();

    if (band.BandType == btFooter) {
        // A footer is pushed down to the bottom of the page instead of following the last band.
        current_row_ = std::max(current_row_, Height() - BottomInset() - FooterHeight(btFooter));
    }
    if (!footer_kind) change_page_if_needed();
    const int x = band.Left();
    const int y = current_row_;
    const Rect place{x, y, x + band.Width(), y + band.Height()};
    GraphicSurface& page = Surface();
    next_group_id();
    page.generator = &band;
    page.set_clip_rect(place);
    band.DrawBackground(page, place);
    band.DrawBorders(page, band.BorderRect().moved(x, y));
    page.reset_clip_rect();
    page.move_rect(place, content, Rect{0, 0, band.Width(), band.Height()});
    current_row_ += band.Height();
    // Only computable detail bands count, and PrintEmpty tests this count.
    if (band.BandType == btDetail && band.Computable) ++detail_count_;
    if (band.AfterPrint) band.AfterPrint(band);
}

void TRLCustomReport::OpenPage() {
    ++page_index_;
    ++page_number_;
    page_open_ = true;
    GraphicSurface& working = Surface();
    working.clear();
    working.open();
    working.width = Width();
    working.height = Height();
    current_row_ = TopInset();
    for (int type = 0; type < 7; ++type) {
        // The title list keeps its printed flag, so a title appears once, on the first page that
        // reaches it.
        if (type != btTitle) lists_[type].printed = false;
    }
    // Controls outside the bands belong to every page, beneath the bands.
    for (auto& child : children_) {
        if (dynamic_cast<TRLCustomBand*>(child.get())) continue;
        const bool printable = child->CanPrint();
        child->SetPrintedNow(printable);
        if (!printable) continue;
        child->AdjustBounds();
        if (child->IsSite()) static_cast<TRLCustomSite&>(*child).PrepareChildren();
        next_group_id();
        working.generator = child.get();
        child->InternalPrint(working);
        if (child->AfterPrint) child->AfterPrint(*child);
    }
    if (PrintBandList(btHeader)) {
        // A header list that stops because of the band that forced the page change also skips the
        // title and column headers.
        if (lists_[btTitle].printed || PrintBandList(btTitle)) PrintBandList(btColumnHeader);
    }
}

void TRLCustomReport::ClosePage() {
    // Footers already printed, for example by PrepareInto's closing steps, are not printed again.
    if (!lists_[btColumnFooter].printed) PrintBandList(btColumnFooter);
    if (!lists_[btFooter].printed) PrintBandList(btFooter);
    FinishPage();
}

void TRLCustomReport::FinishPage() {
    auto page = std::make_unique<GraphicSurface>();
    page->width = Width();
    page->height = Height();
    set_paper_macros(page->macros, page_setup_);
    next_group_id();
    page->generator = this;
    // The background and borders go down first, so the bands moved on afterwards lie on top of
    // them.
    DrawBackground(*page, Rect{0, 0, Width(), Height()});
    DrawBorders(*page, BorderRect());
    page->move_surface(0, 0, Surface());
    set_macro(page->macros, "PageNo", std::to_string(page_number_));
    set_macro(page->macros, "CompositeIndex", "0");
    // page_open_ is cleared before the page is handed over, so an exception from add leaves no
    // page counted as open.
    page_open_ = false;
    pages_->add(std::move(page));
}

void TRLCustomReport::NewPage(TRLCustomBand* caller) {
    TRLCustomBand* previous = new_page_caller_;
    // The previous caller is restored afterwards, so nested page changes each stop their own
    // header list.
    new_page_caller_ = caller;
    if (page_open_) ClosePage();
    OpenPage();
    new_page_caller_ = previous;
}

std::string preparation_message(const std::string& report_name, const std::exception& error) {
    const auto* ours = dynamic_cast<const Error*>(&error);
    // For example, this gives "Sales: <preparation_error>\r\nException(<what>)". An engine Error
    // uses its class name instead of "Exception".
    return report_name + ": " + EngineTexts::current().preparation_error + "\r\n" +
           (ours ? ours->class_name() : "Exception") + "(" + error.what() + ")";
}

bool TRLCustomReport::Prepare() {
    try {
        // A fresh collection: a preview window may still show the last one.
        return PrepareInto(std::make_shared<GraphicStorage>());
    } catch (const std::exception& e) {
        // This also catches the errors PrepareInto rethrows after keeping its finished pages.
        show_error(preparation_message(Name(), e));
        return false;
    }
}

bool TRLCustomReport::PrepareInto(std::shared_ptr<GraphicStorage> pages) {
    pages_ = std::move(pages);
    state_ = State::Idle;
    stopped_by_error_ = false;
    canceled_ = false;
    page_index_ = -1;
    // OpenPage increments the number before each page, so the first page gets FirstPageNumber.
    page_number_ = FirstPageNumber - 1;
    page_open_ = false;
    new_page_caller_ = nullptr;
    printing_band_ = nullptr;
    state_ = State::Writing;
    const EngineTexts& texts = EngineTexts::current();
    if (ShowProgress) progress_ = make_progress();
    struct CloseProgress {
        std::unique_ptr<ProgressSink>& progress;
        ~CloseProgress() {
            if (progress) progress->Finish();
            progress.reset();
        }
    } close_progress{progress_};

    try {
        bool print_it = true;
        // BeforePrint can clear print_it to refuse the run; the new collection then stays empty
        // and the result is false.
        if (BeforePrint) BeforePrint(*this, print_it);
        if (!print_it) {
            state_ = State::Idle;
            return false;
        }

        for (BandList& list : lists_) list = BandList{};
        for (auto& child : children_) {
            if (auto* band = dynamic_cast<TRLCustomBand*>(child.get()))
                lists_[band->BandType].bands.push_back(band);
        }
        for (BandList& list : lists_) {
            // Bands of one type print from top to bottom. The stable sort keeps bands with equal
            // Top in child order.
            std::stable_sort(
                list.bands.begin(), list.bands.end(),
                [](TRLCustomBand* a, TRLCustomBand* b) { return a->Top() < b->Top(); });
        }
        detail_count_ = 0;
        current_row_ = TopInset();

        Dataset* dataset = DataSource && DataSource->DataSet && DataSource->DataSet->active()
                               ? DataSource->DataSet
                               : nullptr;
        bool end_of_data = true;
        if (dataset) {
            dataset->first();
            // Without an active dataset the detail loop is skipped, so only the page bands and the
            // summary print.
            end_of_data = dataset->is_empty() || dataset->eof();
        }
        if (progress_) {
            const std::size_t records = dataset ? dataset->record_count() : 0;
            // The record count is clamped to fit the dialog's int range. A count of 0 shows a busy
            // indicator.
            progress_->Start(texts.preparing, static_cast<int>(std::min<std::size_t>(
                                                  records, std::numeric_limits<int>::max())));
        }

        while (!end_of_data && !canceled_) {
            PrintBandList(btDetail);
            dataset->next();
            end_of_data = dataset->eof();
            if (progress_) progress_->Step(texts.page + " " + std::to_string(page_number_));
            CheckCanceled();
        }

        state_ = State::Closing;
        // With PrintEmpty, a run without details still produces one page with its headers and
        // footers.
        if (PrintEmpty && detail_count_ == 0 && !page_open_) OpenPage();
        if (!lists_[btColumnFooter].printed) PrintBandList(btColumnFooter);
        PrintBandList(btSummary);
        if (!lists_[btFooter].printed) PrintBandList(btFooter);
        if (page_open_) ClosePage();
        CheckCanceled();
        // Cancelling leaves through AbortError, so the pages finished before it stay in the
        // collection, and the result is false without a message.
        if (canceled_) throw AbortError();

        Macros& m = pages_->macros;
        set_macro(m, "FirstPageNumber", std::to_string(FirstPageNumber));
        set_macro(m, "Title", title_);
        set_macro(m, "JobTitle",
                  !JobTitle.empty() ? JobTitle
                                    : texts.job_title_word + " \"" + program_path() + ": " +
                                          OwnerName + "." + Name() + "\"");
        set_paper_macros(m, page_setup_);
        set_macro(m, "LastPageNumber", std::to_string(page_number_));
        state_ = State::Ready;
        return true;
    } catch (const AbortError&) {
        KeepFinishedPages();
        return false;
    } catch (const std::exception&) {
        stopped_by_error_ = true;
        KeepFinishedPages();
        // The error goes on to Prepare or the caller, with the pages finished so far still in the
        // collection.
        throw;
    }
}

void TRLCustomReport::KeepFinishedPages() noexcept {
    // The page in progress holds finished bands: keep it with the others.
    if (page_open_ && current_row_ > TopInset()) {
        try {
            FinishPage();
        } catch (const std::exception& e) {
            // The error that stopped the preparation is the one the user
            // must read; this page stays out, and the standard error says why.
            std::fprintf(stderr, "%s: %s\n", Name().c_str(), e.what());
        }
    }
    state_ = State::Idle;
    page_open_ = false;
}

}  // namespace tarvek::report
