// The operators of a page's content stream.
#include "report/output/detail/pdf_page_operators.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

#include "base/errors.h"
#include "report/output/pdf_filter.h"
#include "report/page/text_placement.h"
#include "report/text/text_metrics.h"

namespace tarvek::report::pdf {

namespace {

// A colour as three components: red, green, blue.
void append_color(std::string& out, const MetaColor& c) {
    // 256 possible components, each formatted once.
    static const std::array<std::string, 256> kComponents = [] {
        std::array<std::string, 256> table;
        // For example, component 128 gives 128/255, which prints as "0.502" once trailing zeros
        // are removed.
        for (int value = 0; value < 256; ++value) table[value] = pdf_number(value / 255.0);
        return table;
    }();
    out += kComponents[c.red];
    out += ' ';
    out += kComponents[c.green];
    out += ' ';
    out += kComponents[c.blue];
}

void add(std::string& ops, std::string_view text) {
    ops += text;
    ops += kEol;
}

void color_line(std::string& ops, const MetaColor& c, std::string_view op) {
    append_color(ops, c);
    add(ops, op);
}

}  // namespace

// A point (x, y) of the page, y turned upwards.
void PageOperators::point(std::string& ops, double x, double y) const {
    // Page coordinates grow downwards and PDF's grow upwards, so y is mirrored against the page
    // height. On an 842-high page, y 100 becomes 742.
    append_points(ops, x);
    ops += ' ';
    append_points(ops, height_ - y);
}

// PDF's re takes a lower-left corner and a size, so the corner's y comes from bottom. Left 10, top
// 20 and bottom 50 on an 842 page give "10 792 <width> 30".
void PageOperators::rectangle(std::string& ops, const Rect& r) const {
    append_points(ops, r.left);
    ops += ' ';
    append_points(ops, height_ - r.bottom);
    ops += ' ';
    append_points(ops, r.right - r.left);
    ops += ' ';
    append_points(ops, r.bottom - r.top);
}

void PageOperators::rectangle_line(std::string& ops, const Rect& r, std::string_view op) const {
    rectangle(ops, r);
    add(ops, op);
}

// Pen width, cap and dash, and the pen colour: what strokes need.
void PageOperators::pen_operators(const MetaPen& pen, std::string& ops) const {
    // A clear pen writes width 0, and its colour is still set below.
    if (pen.style == PenStyle::Clear) {
        ops += '0';
    } else {
        append_points(ops, pen.width);
    }
    add(ops, " w");
    add(ops, "0 J");
    // Any style without a case here writes no dash operator, so whatever dash pattern was set
    // earlier stays in effect.
    switch (pen.style) {
        case PenStyle::Solid:
        case PenStyle::InsideFrame:
            add(ops, "[] 0 d");
            break;
        case PenStyle::Dash:
            add(ops, "[3] 0 d");
            break;
        case PenStyle::Dot:
            add(ops, "[1] 0 d");
            break;
        case PenStyle::DashDot:
            add(ops, "[2 1] 0 d");
            break;
        case PenStyle::DashDotDot:
            add(ops, "[3 5] 6 d");
            break;
        default:
            break;
    }
    color_line(ops, pen.color, " RG");
}

void PageOperators::path_line(const std::vector<std::pair<double, double>>& path,
                              std::string& ops) const {
    // The first point starts the path with m, and each later point adds a segment with l, all on
    // one line.
    for (std::size_t i = 0; i < path.size(); ++i) {
        point(ops, path[i].first, path[i].second);
        ops += i == 0 ? " m " : " l ";
    }
    ops += kEol;
}

void PageOperators::object_operators(const GraphicSurface& page, const GraphicObject& object,
                                     const Macros* collection_macros, std::string& ops) {
    switch (object.kind) {
        case ObjectKind::SetClipRect:
            // q saves the graphics state so that the matching ResetClipRect's Q restores the
            // earlier clip. Clipping can only narrow the area, so that save and restore is the
            // only way back.
            add(ops, "q");
            rectangle_line(ops, object.bounds, " re");
            add(ops, "W n");
            break;
        case ObjectKind::ResetClipRect:
            add(ops, "Q");
            break;
        case ObjectKind::FillRect:
            add(ops, "0 w");
            color_line(ops, object.brush.color, " rg");
            rectangle_line(ops, object.bounds, " re");
            add(ops, "f");
            break;
        case ObjectKind::Rectangle:
            pen_operators(object.pen, ops);
            color_line(ops, object.brush.color, " rg");
            rectangle_line(ops, object.bounds, " re");
            add(ops, "f");
            break;
        case ObjectKind::Line:
            pen_operators(object.pen, ops);
            point(ops, object.from.x, object.from.y);
            add(ops, " m");
            point(ops, object.to.x, object.to.y);
            add(ops, " l");
            add(ops, "S");
            break;
        case ObjectKind::Pixel:
            add(ops, "0 w");
            add(ops, "0 J");
            color_line(ops, object.pixel_color, " rg");
            rectangle_line(ops, object.bounds, " re");
            add(ops, "f");
            break;
        case ObjectKind::Ellipse: {
            const Rect& r = object.bounds;
            const double cx = (r.left + r.right) / 2.0;
            const double cy = (r.top + r.bottom) / 2.0;
            const double rx = (r.right - r.left) / 2.0;
            const double ry = (r.bottom - r.top) / 2.0;
            std::vector<std::pair<double, double>> path;
            // Thirty-six points, one every 10 degrees, approximate the ellipse as a polygon. sin
            // is subtracted because page y grows downwards, so 90 degrees gives the top point (cx,
            // cy - ry).
            for (int degrees = 0; degrees < 360; degrees += 10) {
                const double a = degrees * std::numbers::pi / 180.0;
                path.emplace_back(cx + rx * std::cos(a), cy - ry * std::sin(a));
            }
            pen_operators(object.pen, ops);
            color_line(ops, object.brush.color, " rg");
            path_line(path, ops);
            // b closes the path, fills it with the brush colour and strokes it with the pen.
            add(ops, "b");
            break;
        }
        case ObjectKind::Polygon:
        case ObjectKind::Polyline: {
            // An object with no points writes nothing, not even pen operators.
            if (object.points.empty()) break;
            std::vector<std::pair<double, double>> path;
            for (const Point& p : object.points) path.emplace_back(p.x, p.y);
            const bool polygon = object.kind == ObjectKind::Polygon;
            pen_operators(object.pen, ops);
            if (polygon) color_line(ops, object.brush.color, " rg");
            path_line(path, ops);
            add(ops, polygon ? "b" : "S");
            break;
        }
        case ObjectKind::Text:
            text_operators(page, object, collection_macros, ops);
            break;
        case ObjectKind::Mask:
            mask_operators(object, ops);
            break;
        // Images are drawn through image_operators, called from draw_page; arcs write nothing.
        case ObjectKind::Image:
        case ObjectKind::Arc:
            break;
    }
}

// Two cm steps: the first moves the origin to the lower-left corner of the bounds, and the second
// stretches the image's unit square to their width and height.
void PageOperators::image_operators(const GraphicObject& object, int name, std::string& ops) const {
    const Rect& r = object.bounds;
    add(ops, "q");
    ops += "1 0 0 1 ";
    append_points(ops, r.left);
    ops += ' ';
    append_points(ops, height_ - r.bottom);
    add(ops, " cm");
    append_points(ops, r.right - r.left);
    ops += " 0 0 ";
    append_points(ops, r.bottom - r.top);
    add(ops, " 0 0 cm");
    ops += "/Image";
    append_int(ops, name);
    add(ops, " Do");
    add(ops, "Q");
}

// An inline image mask painted in the brush's colour, its unit square
// stretched over the bounds, so that a cell keeps its fraction of a point.
// The bits go as hexadecimal: binary data could hold the bytes that end an
// inline image, and the page's compression takes the doubling back.
void PageOperators::mask_operators(const GraphicObject& object, std::string& ops) const {
    const BitMask& mask = object.mask;
    if (mask.empty() || object.bounds.empty()) return;
    const Rect& r = object.bounds;
    add(ops, "q");
    color_line(ops, object.brush.color, " rg");
    append_points(ops, r.right - r.left);
    ops += " 0 0 ";
    append_points(ops, r.bottom - r.top);
    ops += ' ';
    append_points(ops, r.left);
    ops += ' ';
    append_points(ops, height_ - r.bottom);
    add(ops, " cm");
    ops += "BI /IM true /W ";
    append_int(ops, mask.columns);
    ops += " /H ";
    append_int(ops, mask.rows);
    // A set bit paints.
    add(ops, " /BPC 1 /D [1 0] /F /AHx");
    ops += "ID ";
    // Two digits a byte and a line a row, written in place.
    static constexpr char kHex[] = "0123456789ABCDEF";
    const std::size_t row_bytes = mask.row_bytes();
    std::size_t at = ops.size();
    // Sized in one step for two digits a byte and one newline a row. Three rows of 4 bytes need 24
    // + 3 characters.
    ops.resize(at + mask.bits.size() * 2 + static_cast<std::size_t>(mask.rows));
    for (std::size_t i = 0; i < mask.bits.size(); ++i) {
        ops[at++] = kHex[mask.bits[i] >> 4];
        ops[at++] = kHex[mask.bits[i] & 0xF];
        if ((i + 1) % row_bytes == 0) ops[at++] = '\n';
    }
    // The ">" ends the AHx data before EI closes the inline image.
    add(ops, ">");
    add(ops, "EI");
    add(ops, "Q");
}

void PageOperators::text_operators(const GraphicSurface& page, const GraphicObject& object,
                                   const Macros* collection_macros, std::string& ops) {
    const auto name_index = static_cast<std::size_t>(object.font.name_index);
    // name_index indexes the page's own font list. A negative or too-large index throws instead of
    // reading outside that list.
    if (object.font.name_index < 0 || name_index >= page.fonts().size()) {
        throw Error("A text of page " + std::to_string(page.page_index + 1) + " refers to font " +
                    std::to_string(object.font.name_index) + ", which the page does not list");
    }
    // text_font_ is reused from text to text, with its name, style and size set anew each time.
    Font& font = text_font_;
    font.name = page.fonts()[name_index];
    font.style = object.font.style;
    font.set_size(object.font.size);
    // Most texts have no macro: they are measured and written as they are.
    std::string substituted;
    // Only texts that may_name_macros flags are passed to substitute_macros; the others are used
    // in place, with no copy.
    const bool has_macro = may_name_macros(object.text);
    if (has_macro) substituted = page.substitute_macros(object.text, collection_macros);
    const std::string& text = has_macro ? substituted : object.text;
    const TextPlace place = pdf_text_place(object, text, font, metrics_);

    add(ops, "q");
    color_line(ops, object.font.color, " rg");
    // Unless tfNoClip is set, the text is clipped to place.clip. q and Q confine both that clip
    // and the colour to this text.
    if (!(object.text_flags & tfNoClip)) {
        rectangle_line(ops, place.clip, " re");
        add(ops, "W n");
    }
    // Upwards from the page bottom: glyphs stand a quarter of the line
    // height above the foot of their line.
    const int baseline = height_ - (place.top + place.line_height) + place.line_height / 4;

    // On a font's first use this reserves its object number; the font object itself is only
    // written at document end.
    const int font_number = fonts_.entry(font.name, font.style, objects_);
    add(ops, "BT");
    ops += "/F";
    append_int(ops, font_number);
    ops += ' ';
    append_int(ops, object.font.size);
    add(ops, " Tf");
    append_points(ops, place.x);
    ops += ' ';
    append_points(ops, baseline);
    add(ops, " Td");
    ops += '(';
    // The text goes escaped inside the parentheses, so parentheses and backslashes in it do not
    // end the string.
    append_pdf_escaped(ops, text);
    add(ops, ") Tj");
    add(ops, "ET");
    add(ops, "Q");
}

}  // namespace tarvek::report::pdf
