// The page surface: the drawings of one page (or of a control on its way to
// one) recorded as graphic objects, their composition, and the bytes a page
// is stored as.
//
// Ownership: a surface owns its objects.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.h"
#include "report/graphics.h"
#include "report/page/graphic_object.h"
#include "report/page/page_macros.h"
#include "report/page/picture.h"

namespace tarvek::report {

class GraphicSurface {
  public:
    GraphicSurface() = default;
    GraphicSurface(const GraphicSurface&) = delete;
    GraphicSurface& operator=(const GraphicSurface&) = delete;

    int width = 0;
    int height = 0;
    Rect margins;
    int page_index = -1;
    Macros macros;
    const void* generator = nullptr;  // the control currently drawing

    // Drawing state copied into new objects. A new surface has a white
    // brush, a black pen and a black font.
    MetaBrush brush{MetaColor{255, 255, 255}, BrushStyle::Solid};
    MetaPen pen;
    Font font;

    const std::vector<GraphicObject>& objects() const { return objects_; }
    std::vector<GraphicObject>& objects() { return objects_; }
    const std::vector<std::string>& fonts() const { return fonts_; }
    int font_index(const std::string& name);  // adds the name when new

    bool opened() const { return opened_; }
    // Something was drawn or copied onto the surface since the last clear().
    bool modified() const { return modified_; }
    void open() { opened_ = true; }
    void close() { opened_ = false; }
    // Removes every object, font and macro; clip back to none (an empty
    // rectangle) and the surface unmodified.
    void clear();

    const Rect& clip_rect() const { return clip_; }

    // Drawing operations: each appends one object from the arguments and the
    // current state, with the current group id. Justified text is measured
    // with the text measurement service; nothing else here is.
    // scale_picture and clip_picture append nothing for an empty picture.
    void fill_rect(const Rect& r);
    void rectangle(int left, int top, int right, int bottom);
    void text_out(const Rect& r, int x, int y, const std::string& text, TextAlignment alignment,
                  TextLayout layout, unsigned flags);
    void stretch_picture(const Rect& r, const Picture& picture);
    void draw_picture(int x, int y, const Picture& bitmap, bool parity);
    void scale_picture(const Rect& r, const Picture& picture, bool center);
    void clip_picture(const Rect& r, const Picture& picture, bool center);
    // The mask stretched over `r`, its set cells in the brush's colour.
    void fill_mask(const Rect& r, BitMask mask);
    void set_clip_rect(const Rect& r);
    void reset_clip_rect();

    // Composition. Copies keep each object's fields (group id included) and
    // re-point text objects at this surface's font list. copy_surface appends
    // the source's macros as they are, duplicates included.
    void copy_surface(int x, int y, const GraphicSurface& source);
    void copy_rect(const Rect& destination, const GraphicSurface& source, const Rect& source_rect);
    // The same, taking the objects out of `source` instead of duplicating
    // them: for a container's working surface, which is cleared before it is
    // drawn on again. `source` keeps its fonts and state but no objects or
    // macros; it must not be this surface.
    void move_surface(int x, int y, GraphicSurface& source);
    void move_rect(const Rect& destination, GraphicSurface& source, const Rect& source_rect);
    // The highest row at or above `row` that no unbreakable text straddles;
    // nullopt when that is not above 0.
    std::optional<int> find_cut_row(int row) const;

    // The text of an object with {Name} replaced from this page's macros, else
    // the collection's.
    std::string substitute_macros(const std::string& text, const Macros* collection_macros) const;

    // A copy of everything but the generator, which is not carried over.
    std::unique_ptr<GraphicSurface> clone() const;

    // Where serialised pages keep their pictures: the page collection stores
    // each distinct picture once and a page refers to it by number.
    class PictureStore {
      public:
        virtual ~PictureStore() = default;
        virtual std::uint32_t number_of(const Picture& picture) = 0;
        // Raises an error for a number it never gave.
        virtual Picture picture(std::uint32_t number) = 0;
    };
    // Internal serialisation for the swap file; round trips exactly except
    // for the generator (pictures come back with the same pixels). Without a
    // store the pictures are part of the bytes. deserialize raises an error
    // on damaged data: a PageDataError where the bytes break the format.
    std::string serialize(PictureStore* pictures = nullptr) const;
    static std::unique_ptr<GraphicSurface> deserialize(std::string_view bytes,
                                                       PictureStore* pictures = nullptr);

  private:
    friend struct PageFormat;  // names the fields a stored page keeps

    GraphicObject& append(ObjectKind kind, const Rect& bounds);
    // Turns the font index of an object taken from `source` into ours;
    // `ours` remembers the indexes turned so far (empty at first).
    GraphicObject& adopt_font(GraphicObject& object, const GraphicSurface& source,
                              std::vector<int>& ours);
    // Objects is a const vector (copied from) or a vector (moved from).
    template <typename Objects>
    void copy_objects(int x, int y, Objects& objects, const GraphicSurface& source);
    template <typename Objects>
    void copy_objects(const Rect& destination, Objects& objects, const GraphicSurface& source,
                      const Rect& source_rect);
    MetaFont meta_font();
    std::string justified(const std::string& text, int x, int right);

    std::vector<GraphicObject> objects_;
    std::vector<std::string> fonts_;
    Rect clip_;
    std::vector<Rect> clip_stack_;
    bool opened_ = false;
    bool modified_ = false;
};

// Stored page bytes that cannot be read back: "Damaged page data at byte N:
// reason", N being where reading stopped; the byte and the reason are given
// apart as well.
class PageDataError : public Error {
  public:
    PageDataError(std::size_t offset, const std::string& reason);
    std::size_t offset() const noexcept { return offset_; }
    const std::string& reason() const noexcept { return reason_; }

  private:
    std::size_t offset_;
    std::string reason_;
};

}  // namespace tarvek::report
