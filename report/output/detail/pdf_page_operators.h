// A page's content stream: the path, text and image operators of its
// graphic objects, y turned upwards from the page's foot, in points.
// Private to the output folder.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "report/graphics.h"
#include "report/output/detail/pdf_file.h"
#include "report/output/detail/pdf_fonts.h"
#include "report/page/graphic_surface.h"

namespace tarvek::report {
class TextMetrics;
}

namespace tarvek::report::pdf {

class PageOperators {
  public:
    // The fonts the texts name are added to `fonts`, their numbers reserved
    // in `objects`; texts are placed with `metrics`. All are borrowed.
    PageOperators(FontList& fonts, ObjectWriter& objects, TextMetrics& metrics)
        : fonts_(fonts), objects_(objects), metrics_(metrics) {}

    // The height of the page whose operators follow.
    void start_page(int height) { height_ = height; }

    // Appends the operators of an object other than an image. Raises an
    // error for a text whose font the page does not list.
    void object_operators(const GraphicSurface& page, const GraphicObject& object,
                          const Macros* collection_macros, std::string& ops);
    // Appends the operators that show image /Image<name> in the object's
    // bounds.
    void image_operators(const GraphicObject& object, int name, std::string& ops) const;

  private:
    void point(std::string& ops, double x, double y) const;
    void rectangle(std::string& ops, const Rect& r) const;
    void rectangle_line(std::string& ops, const Rect& r, std::string_view op) const;
    void pen_operators(const MetaPen& pen, std::string& ops) const;
    void path_line(const std::vector<std::pair<double, double>>& path, std::string& ops) const;
    void mask_operators(const GraphicObject& object, std::string& ops) const;
    void text_operators(const GraphicSurface& page, const GraphicObject& object,
                        const Macros* collection_macros, std::string& ops);

    FontList& fonts_;
    ObjectWriter& objects_;
    TextMetrics& metrics_;
    int height_ = 0;
    Font text_font_;  // reused from text to text
};

}  // namespace tarvek::report::pdf
