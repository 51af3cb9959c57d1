// The report: root of a layout's control tree, its paper, and page
// generation (Prepare), which walks the report's dataset and places bands on
// pages of the page collection.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "report/controls/controls.h"
#include "report/page/page_store.h"
#include "report/services.h"

namespace tarvek::report {

enum TRLPaperSize { fpA4, fpA5, fpLetter, fpLegal, fpCustom };
enum TRLPageOrientation { poPortrait, poLandscape };
enum TRLPrintQuality { pqFullFeature, pqFixedOnly };

class TRLCustomReport;
class TRLCustomSaveFilter;

// The report's paper. Every change recomputes the report's size.
class TRLPageSetup {
  public:
    explicit TRLPageSetup(TRLCustomReport& report) : report_(report) {}

    TRLPaperSize PaperSize() const { return paper_size_; }
    void SetPaperSize(TRLPaperSize size);
    TRLPageOrientation Orientation() const { return orientation_; }
    void SetOrientation(TRLPageOrientation orientation);
    // Millimetres; writable only while PaperSize is fpCustom; values <= 0 or
    // equal to the current one are ignored.
    double PaperWidth() const { return width_mm_; }
    double PaperHeight() const { return height_mm_; }
    void SetPaperWidth(double mm);
    void SetPaperHeight(double mm);
    bool ForceEmulation = false;

    // Width and height after orientation, in millimetres.
    double OrientedWidth() const { return orientation_ == poPortrait ? width_mm_ : height_mm_; }
    double OrientedHeight() const { return orientation_ == poPortrait ? height_mm_ : width_mm_; }

  private:
    TRLCustomReport& report_;
    TRLPaperSize paper_size_ = fpA4;
    TRLPageOrientation orientation_ = poPortrait;
    double width_mm_ = 210.0;
    double height_mm_ = 297.0;
};

enum TRLWindowState { wsNormal, wsMinimized, wsMaximized };

struct TRLPreviewOptions {
    std::string Caption;  // defaults to the engine's preview text
    bool ShowModal = false;
    TRLWindowState WindowState = wsMaximized;
};

// What the user is told of an error that stopped a report's preparation:
// "<report>: <preparation error>\r\n<kind>(<message>)", Windows-1252.
std::string preparation_message(const std::string& report_name, const std::exception& error);

// Ends a preparation without a message (the user canceled).
class AbortError : public std::exception {
  public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

class TRLCustomReport : public TRLCustomSite {
  public:
    enum class State { Idle, Writing, Closing, Ready };

    explicit TRLCustomReport(std::string name);
    ~TRLCustomReport() override;

    TDataSource* DataSource = nullptr;
    TRLPageSetup& PageSetup() { return page_setup_; }
    const std::string& Title() const { return title_; }
    void SetTitle(std::string title);
    std::string JobTitle;
    TRLPreviewOptions PreviewOptions;
    bool PrintEmpty = true;
    int FirstPageNumber = 1;
    bool ShowProgress = true;
    bool PrintDialog = true;
    bool ForcePrepare = true;
    TRLPrintQuality PrintQuality = pqFullFeature;
    // The layout form's component name, part of the default job title.
    std::string OwnerName;
    // The filter SaveToFile writes through (borrowed; a layout form points
    // it at its own filter). Without one, saving fails before preparing.
    TRLCustomSaveFilter* SaveFilter = nullptr;
    // SaveToFile may write the file on a second thread while it prepares the
    // pages (output/filters.h); the file is the same either way. Off: the pages
    // first, then the file, on the calling thread.
    bool WriteWhilePreparing = true;

    // Generates the pages. False when the report's BeforePrint declined, the
    // user canceled, or an error stopped generation (the error was shown as a
    // message; the pages finished before it remain).
    bool Prepare();
    // Prepares the pages unless they are ready and writes them through the
    // save filter (output/filters.h), through `descriptor` when it is open. An error that stops the
    // preparation leaves as it was raised, its kind kept and nothing shown, once the pages finished
    // before it are written; the caller tells the user (preparation_message). A declined or
    // canceled preparation raises nothing: ReportState() is then not Ready.
    void SaveToFile(const std::string& file_name, int descriptor = -1);
    // Prepares the pages afresh and hands them to the preview opener; false,
    // with no window, when preparation failed (its message was shown).
    // Raises tarvek::Error when no opener is installed.
    bool Preview();
    State ReportState() const { return state_; }
    // Whether an error stopped the last preparation.
    bool StoppedByError() const { return stopped_by_error_; }
    bool Preparing() const { return state_ == State::Writing || state_ == State::Closing; }

    // The page collection, shared with whoever still shows or writes it.
    const std::shared_ptr<GraphicStorage>& Pages() const { return pages_; }
    int PageNumber() const { return page_number_; }
    int DetailCount() const { return detail_count_; }

    // While a layout is declared into this report, property writes of its
    // controls only store values: no automatic sizing, growth or docking
    // (they run once it is complete). Scopes nest.
    class LayoutLoading {
      public:
        explicit LayoutLoading(TRLCustomReport& report) : report_(report) {
            ++report_.layout_loading_;
        }
        ~LayoutLoading() { --report_.layout_loading_; }
        LayoutLoading(const LayoutLoading&) = delete;
        LayoutLoading& operator=(const LayoutLoading&) = delete;

      private:
        TRLCustomReport& report_;
    };

    // The report's size always follows its paper.
    void SetBounds(int left, int top, int width, int height) override;
    void CalcSize(int& width, int& height) override;
    void PaperChanged();

    bool GrowsWidth() const override { return false; }

  private:
    struct BandList {
        std::vector<TRLCustomBand*> bands;
        bool printed = false;
    };

    // Prepare into the given (empty) collection.
    // Prepare into the given collection; errors leave it (see SaveToFile).
    bool PrepareInto(std::shared_ptr<GraphicStorage> pages);
    // After a preparation stopped: the page in progress joins the finished
    // ones, and the report is idle.
    void KeepFinishedPages() noexcept;
    void SaveWhilePreparing(TRLCustomSaveFilter& filter);
    int TopInset();
    int BottomInset();
    int FooterHeight(TRLBandType type);
    int Limit(TRLBandType type);
    bool Fits(TRLCustomBand& band, int height);
    bool PrintBandList(TRLBandType type);
    void PrintBand(TRLCustomBand& band);
    void OpenPage();
    void ClosePage();
    // Turns the working surface into a page of the collection.
    void FinishPage();
    void NewPage(TRLCustomBand* caller);
    void CheckCanceled();

    TRLPageSetup page_setup_{*this};
    std::string title_;
    std::shared_ptr<GraphicStorage> pages_;
    std::unique_ptr<ProgressSink> progress_;
    State state_ = State::Idle;
    bool stopped_by_error_ = false;
    bool canceled_ = false;
    int page_index_ = -1;
    int page_number_ = 0;
    int detail_count_ = 0;
    int current_row_ = 0;
    bool page_open_ = false;
    TRLCustomBand* new_page_caller_ = nullptr;
    TRLCustomBand* printing_band_ = nullptr;
    BandList lists_[7];
};

class TRLReport : public TRLCustomReport {
  public:
    using TRLCustomReport::TRLCustomReport;
    const char* ClassName() const override { return "TRLReport"; }
};

}  // namespace tarvek::report
