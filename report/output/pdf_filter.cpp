/*
 * Writes a PDF document in one sequential pass. begin writes the header, the information
 * dictionary and the catalog, and reserves object numbers for the page tree and the shared
 * resources. Each draw_page writes the page's new images, its page dictionary and its compressed
 * content stream. end writes the fonts collected along the way, then fills the reserved resources
 * and page tree objects, then finishes with the catalog and information numbers. The filter
 * creates a Writer in InternalBeginDoc and drops it in InternalEndDoc, so a page drawn with no
 * writer is ignored.
 */
#include "report/output/pdf_filter.h"

#include <ctime>
#include <utility>
#include <vector>

#include "base/errors.h"
#include "base/termination.h"
#include "report/output/detail/pdf_file.h"
#include "report/output/detail/pdf_fonts.h"
#include "report/output/detail/pdf_images.h"
#include "report/output/detail/pdf_page_operators.h"
#include "report/page/page_store.h"
#include "report/services.h"
#include "report/text/engine_texts.h"
#include "report/text/text_metrics.h"

namespace tarvek::report {

// Uses localtime_r, the POSIX reentrant form, and formats fourteen digits, which fit the 32-byte
// buffer with the terminator.
std::string local_timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d%H%M%S", &local);
    return buffer;
}

// --- writer ------------------------------------------------------------------

// One document: its objects, fonts and images, and the pages written so far.
class TRLPDFFilter::Writer {
  public:
    Writer(const std::string& path, int descriptor, TextMetrics& metrics,
           TRLPDFFilterImageFormat image_format)
        : objects_(path, descriptor),
          metrics_(metrics),
          images_(image_format),
          operators_(fonts_, objects_, metrics) {}

    // Order matters. The information object comes first, then the catalog. The page tree number is
    // reserved before the catalog's /Pages line names it, so the catalog can point to an object
    // that is only written in end.
    void begin(const TRLPDFFilterDocumentInfo& info, const std::string& timestamp) {
        pdf::OutputFile& out = objects_.out();
        out.line("%PDF-1.2");
        info_ = objects_.start_object();
        out.line("/CreationDate(D:" + timestamp + ")");
        const std::pair<const char*, const std::string*> entries[] = {
            {"/Title(", &info.Title},     {"/Subject(", &info.Subject},
            {"/Author(", &info.Author},   {"/Keywords(", &info.KeyWords},
            {"/Creator(", &info.Creator}, {"/Producer(", &info.Producer}};
        // Empty fields are skipped, so a default DocumentInfo writes only /CreationDate and
        // /Creator.
        for (const auto& [key, value] : entries) {
            if (!value->empty()) out.line(key + *value + ")");
        }
        objects_.end_dictionary();

        catalog_ = objects_.start_object();
        page_tree_ = objects_.reserve();
        out.line("/Type/Catalog");
        out.line("/Pages " + pdf::ref(page_tree_));
        objects_.end_dictionary();
        // Reserved now and filled in end, once every font and image is known. Every page
        // dictionary refers to it.
        resources_ = objects_.reserve();
        out.check();
    }

    void draw_page(const GraphicSurface& page, GraphicStorage& pages) {
        pdf::OutputFile& out = objects_.out();
        const Macros* collection_macros = &pages.macros;
        operators_.start_page(page.height);
        // Images go first: the page's content refers to them by name.
        std::vector<int> image_names;
        for (const GraphicObject& object : page.objects()) {
            if (object.kind != ObjectKind::Image) continue;
            // A name of 0 stands for an empty picture, and the second loop then draws nothing for
            // it. Entries follow the order of the Image objects, which the second loop walks again
            // with next_image.
            image_names.push_back(images_.name(object.picture, pages, objects_));
        }

        const int page_number = objects_.start_object();
        out.line("/Type/Page");
        out.line("/Parent " + pdf::ref(page_tree_));
        out.line("/Resources " + pdf::ref(resources_));
        out.line("/MediaBox [ 0 0 " + pdf::points(page.width) + " " + pdf::points(page.height) +
                 " ]");
        // The contents number is reserved while the page dictionary is still open, so the
        // dictionary can name a stream that does not exist yet. The stream's length is reserved
        // the same way.
        const int contents = objects_.reserve();
        out.line("/Contents " + pdf::ref(contents));
        objects_.end_dictionary();
        const int length = objects_.reserve();

        // The page's operators are compressed whole: a page takes tens of
        // kilobytes.
        std::string& ops = page_operators_;
        ops.clear();
        std::size_t complete = 0;  // bytes of ops that whole objects produced
        try {
            std::size_t next_image = 0;
            for (const GraphicObject& object : page.objects()) {
                if (object.kind == ObjectKind::Image) {
                    const int name = image_names[next_image++];
                    if (name > 0) operators_.image_operators(object, name, ops);
                } else {
                    operators_.object_operators(page, object, collection_macros, ops);
                }
                // Updated only after an object has finished, so a throw inside an object leaves
                // complete at the end of the last whole one.
                complete = ops.size();
            }
        } catch (...) {
            // What the objects before the failing one produced is written,
            // so that the objects written so far stay sound; the unfinished
            // page is left out of the page tree.
            ops.resize(complete);
            objects_.compressed_stream(contents, length, ops);
            throw;
        }
        objects_.compressed_stream(contents, length, ops);

        // Only a page whose stream was fully written joins the page list. Its size becomes the
        // page tree's MediaBox.
        pages_.push_back(page_number);
        last_width_ = page.width;
        last_height_ = page.height;
        out.check();
    }

    // `pages` gives the paper size when no page was written.
    void end(GraphicStorage* pages) {
        pdf::OutputFile& out = objects_.out();
        // Fonts are written first. text_operators reserved their numbers while the pages were
        // drawn, and the resources dictionary below names them as /F<n>.
        fonts_.write(objects_, metrics_);

        objects_.begin_object(resources_);
        out.line("/ProcSet [ /PDF/Text/ImageB ]");
        out.line("/Font <<");
        fonts_.write_resources(out);
        out.line(">>");
        out.line("/XObject <<");
        images_.write_resources(out);
        out.line(">>");
        objects_.end_dictionary();

        objects_.begin_object(page_tree_);
        out.line("/Type/Pages");
        out.line("/Count " + std::to_string(pages_.size()));
        int width = last_width_;
        int height = last_height_;
        // With no page written, the paper size comes from the page collection, or is 0 by 0 when
        // there is none.
        if (pages_.empty()) {
            width = pages ? pages->page_width() : 0;
            height = pages ? pages->page_height() : 0;
        }
        out.line("/MediaBox [ 0 0 " + pdf::points(width) + " " + pdf::points(height) + " ]");
        // A long document has a long list: it is written as it goes.
        constexpr std::size_t kKidsWrittenEvery = std::size_t{64} * 1024;
        std::string kids = "/Kids [ ";
        for (int page : pages_) {
            kids += pdf::ref(page);
            kids += ' ';
            // The list is flushed in 64 KiB chunks, so memory stays bounded however many pages
            // there are.
            if (kids.size() >= kKidsWrittenEvery) {
                out.write(kids);
                kids.clear();
            }
        }
        kids += ']';
        out.line(kids);
        objects_.end_dictionary();

        objects_.finish(catalog_, info_);
    }

  private:
    pdf::ObjectWriter objects_;
    TextMetrics& metrics_;
    pdf::FontList fonts_;
    pdf::ImageList images_;
    pdf::PageOperators operators_;

    std::vector<int> pages_;  // object numbers
    int info_ = 0, catalog_ = 0, page_tree_ = 0, resources_ = 0;
    std::string page_operators_;  // reused from page to page
    int last_width_ = 0, last_height_ = 0;
};

// --- filter ------------------------------------------------------------------

TRLPDFFilter::TRLPDFFilter() : TRLCustomSaveFilter(".pdf") {
    DisplayName = EngineTexts::current().pdf_document;
}

TRLPDFFilter::~TRLPDFFilter() = default;

void TRLPDFFilter::InternalBeginDoc() {
    // A writer left from an earlier document is dropped before the new file is opened.
    writer_.reset();
    test_stop_point("document-started");
    auto writer = std::make_unique<Writer>(FileName, FileDescriptor, engine_services().metrics(),
                                           ImageFormat);
    // begin runs on a local writer, and only a writer that began without throwing is kept. After a
    // failed begin, writer_ stays empty and later pages are ignored.
    writer->begin(DocumentInfo, clock_ ? clock_() : local_timestamp());
    writer_ = std::move(writer);
}

void TRLPDFFilter::InternalDrawPage(const GraphicSurface& page) {
    // The page collection supplies picture numbers and macros, so a page without it throws instead
    // of being skipped.
    if (!Pages()) throw Error("A page reached the PDF filter without its page collection");
    if (writer_) writer_->draw_page(page, *Pages());
}

void TRLPDFFilter::InternalEndDoc() {
    // The writer goes whatever happens: a failed end leaves the file as it is.
    std::unique_ptr<Writer> writer = std::move(writer_);
    if (writer) writer->end(Pages());
}

}  // namespace tarvek::report
