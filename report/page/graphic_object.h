// Graphic objects: one recorded drawing each, in report pixels, with the
// brush, pen and font it was drawn with. Pages are lists of them.
//
// Ownership: an image object shares its picture's pixels (Picture is a
// shared value).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "report/graphics.h"
#include "report/page/picture.h"

namespace tarvek::report {

struct MetaColor {
    std::uint8_t red = 0, green = 0, blue = 0;
    static MetaColor from(Color c);  // resolves system colours
    friend bool operator==(const MetaColor&, const MetaColor&) = default;
};

// Brush styles, by the codes pages store.
enum class BrushStyle : int {
    Solid = 1,
    Clear = 2,
    Horizontal = 3,
    Vertical = 4,
    ForwardDiagonal = 5,
    BackwardDiagonal = 6,
    Cross = 7,
    DiagonalCross = 8,
};

// Pen styles and modes, by the codes pages store; pages draw in Copy.
enum class PenStyle : int {
    Solid = 1,
    Dash = 2,
    Dot = 3,
    DashDot = 4,
    DashDotDot = 5,
    Clear = 6,
    InsideFrame = 7,
};
enum class PenMode : int {
    Black = 1,
    White = 2,
    Nop = 3,
    Not = 4,
    Copy = 5,
    NotCopy = 6,
    MergePenNot = 7,
    MaskPenNot = 8,
    MergeNotPen = 9,
    MaskNotPen = 10,
    Merge = 11,
    NotMerge = 12,
    Mask = 13,
    NotMask = 14,
    Xor = 15,
    NotXor = 16,
};

struct MetaBrush {
    MetaColor color;
    BrushStyle style = BrushStyle::Solid;
    friend bool operator==(const MetaBrush&, const MetaBrush&) = default;
};

struct MetaPen {
    MetaColor color;
    PenMode mode = PenMode::Copy;
    PenStyle style = PenStyle::Solid;
    int width = 0;
    friend bool operator==(const MetaPen&, const MetaPen&) = default;
};

struct MetaFont {
    int pixels_per_inch = 72;
    std::uint8_t charset = 1;
    MetaColor color;
    int height = 0;
    int name_index = 0;  // into the surface's font list
    FontPitch pitch = FontPitch::Default;
    int size = 0;
    unsigned style = 0;  // 1 bold, 2 italic, 4 underline, 8 strike-out
    friend bool operator==(const MetaFont&, const MetaFont&) = default;
};

// Where a text lies across its bounds, and down them. The codes are the ones
// pages store.
enum class TextAlignment : std::uint8_t { Left = 1, Right = 2, Center = 3, Justify = 4 };
enum class TextLayout : std::uint8_t { Top = 1, Bottom = 2, Center = 3 };

enum TextFlag : unsigned {
    tfNoClip = 1,      // draw without clipping to the bounds
    tfNeverBreak = 4,  // a split band must not cut this text
};

enum class ObjectKind {
    Text,
    Rectangle,
    FillRect,
    Image,
    SetClipRect,
    ResetClipRect,
    Line,
    Pixel,
    Ellipse,
    Arc,
    Polygon,
    Polyline,
    Mask,
};

const char* object_class_name(ObjectKind kind);  // "TRLTextObject", ...

// One recorded drawing. Fields that a kind does not use keep their defaults:
// `origin` belongs to texts, `from`/`to` to lines and arcs, `points` to
// polygons and polylines, and offset/scale leave the others alone. A new
// field is listed in PageFormat::object_fields (report/page/detail/page_format.h), which
// stored pages, offset/scale and the dump follow.
struct GraphicObject {
    ObjectKind kind = ObjectKind::FillRect;
    Rect bounds;
    int group_id = 0;
    int generator_id = 0;

    // Text
    std::string text;
    Point origin;
    TextAlignment alignment = TextAlignment::Left;
    TextLayout layout = TextLayout::Top;
    unsigned text_flags = tfNoClip | tfNeverBreak;
    MetaFont font;

    // Text, rectangle, fill, line, shapes
    MetaBrush brush;
    MetaPen pen;

    // Image: the picture itself, shared with whoever else shows it; its
    // tagged bytes ("BMP"/"ICO" + file bytes, or "NIL") are
    // picture.tagged_data().
    Picture picture;
    bool parity = false;

    // Line, pixel, shapes
    Point from, to;
    MetaColor pixel_color;
    std::vector<Point> points;

    // Mask, painted in the brush's colour
    BitMask mask;

    // Moves every coordinate of the object.
    void offset(int dx, int dy);
    // Multiplies coordinates (and font size) by the factors, rounding to
    // nearest with halves away from zero. The font height is left as it is.
    void scale(double sx, double sy);
};

// The process-wide drawing counter: incremented each time a control starts
// drawing; new objects take its value as their group id.
int next_group_id();
int current_group_id();

}  // namespace tarvek::report
