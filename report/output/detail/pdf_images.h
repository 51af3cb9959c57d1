// The images of a PDF file: each distinct picture written once, as a JPEG
// (DCTDecode) or as hex RGB pixels, and listed as /Image1, /Image2...
// Private to the output folder.
#pragma once

#include <cstdint>
#include <vector>

#include "report/output/detail/pdf_file.h"
#include "report/output/pdf_filter.h"

namespace tarvek::report {
class GraphicStorage;
class Picture;
}  // namespace tarvek::report

namespace tarvek::report::pdf {

class ImageList {
  public:
    explicit ImageList(TRLPDFFilterImageFormat format) : format_(format) {}

    // The 1-based position in the image list of the image object showing
    // `picture`, written now unless an earlier page showed these very pixels
    // (the page collection numbers them); 0 for no picture. Raises an error
    // when a picture cannot be compressed (its object is still complete).
    int name(const Picture& picture, GraphicStorage& pages, ObjectWriter& objects);

    // The resource dictionary's entries, "/Image1 n 0 R" a line.
    void write_resources(OutputFile& out) const;

  private:
    int write_image(const Picture& picture, ObjectWriter& objects);

    TRLPDFFilterImageFormat format_;
    std::vector<int> images_;       // object numbers
    std::vector<int> image_names_;  // by picture number in the page collection; 0 unwritten
};

}  // namespace tarvek::report::pdf
