// The fonts of a PDF file: the list the pages' texts refer to (/F1, /F2...),
// each font object written at the end of the document with its widths and
// descriptor from the font file. Fonts are named, never embedded. Private to
// the output folder.
#pragma once

#include <string>
#include <vector>

#include "report/output/detail/pdf_file.h"

namespace tarvek::report {
class TextMetrics;
}

namespace tarvek::report::pdf {

class FontList {
  public:
    // The 1-based position of the font in the list, appended (its object
    // number reserved) when new. Names are cut to 127 bytes and compared
    // without regard to ASCII case.
    int entry(const std::string& full_name, unsigned style, ObjectWriter& objects);

    // Every font object. Raises "Invalid font for GetOutlineTextMetrics" for
    // a font without outline metrics.
    void write(ObjectWriter& objects, TextMetrics& metrics) const;
    // The resource dictionary's entries, "/F1 n 0 R" a line.
    void write_resources(OutputFile& out) const;

  private:
    struct FontEntry {
        std::string name;  // at most 127 bytes
        unsigned style = 0;
        int number = 0;
    };

    void write_font(ObjectWriter& objects, TextMetrics& metrics, const FontEntry& font,
                    std::size_t position) const;

    std::vector<FontEntry> fonts_;
};

}  // namespace tarvek::report::pdf
