// Readable dumps of pages, for golden tests.
#include <cstdio>
#include <type_traits>

#include "base/hash.h"
#include "report/page/detail/page_format.h"
#include "report/page/page_dump.h"
#include "report/page/page_store.h"

namespace tarvek::report {

namespace {

// Quotes and backslashes get a backslash in front, bytes 0x20 to 0x7E pass through, and every
// other byte becomes \x with two uppercase hex digits, so each text stays ASCII and on one line.
// For example, a tab becomes \x09 and the byte 0xE9 becomes \xE9.
std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        // The unsigned copy keeps bytes above 0x7F from comparing as negative chars in the range
        // test.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte >= 0x20 && byte < 0x7F) {
            out += c;
        } else {
            // "\xHH" takes four characters and the terminator, so eight bytes leave room.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        }
    }
    return out;
}

std::string quoted(const std::string& text) {
    std::string out(1, '"');
    out += escaped(text);
    out += '"';
    return out;
}

std::string point_text(Point p) {
    std::string out(1, '(');
    out += std::to_string(p.x);
    out += ',';
    out += std::to_string(p.y);
    out += ')';
    return out;
}

// A rectangle shows as "(left,top)-(right,bottom)", for example "(0,0)-(100,50)".
std::string rect_text(const Rect& r) {
    return point_text({r.left, r.top}) + "-" + point_text({r.right, r.bottom});
}

// "#RRGGBB" takes seven characters and the terminator. For example, red 255, green 128 and blue 0
// give "#FF8000".
std::string color_text(MetaColor c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c.red, c.green, c.blue);
    return text;
}

// Names are listed for codes from 1 upward, so code n takes the name at n-1. Zero, negatives and
// codes past the list show as "code<n>". For example, brush style 3 gives "horizontal" and style 9
// gives "code9".
template <typename Code>
requires std::is_enum_v<Code> std::string code_name(Code stored,
                                                    std::initializer_list<const char*> names) {
    const int code = static_cast<int>(stored);
    if (code >= 1 && static_cast<std::size_t>(code) <= names.size()) return names.begin()[code - 1];
    return "code" + std::to_string(code);
}

// Enough to see in a diff that image data changed.
std::uint32_t checksum(const std::string& data) {
    return fnv1a_32(data);
}

// Reads four bytes little-endian, starting from the highest one: bytes 10 00 00 00 give 16. The
// caller must have checked that at + 4 does not pass the end.
std::uint32_t le32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
    return v;
}

// The data is a three-letter tag followed by the file bytes. A BMP's width and height lie 18 and
// 22 bytes into its file, so they sit at 3 + 18 and 3 + 22 here. An ICO's first directory entry
// has its width and height at bytes 6 and 7, where 0 means 256. Any other tag, or data too short
// for these fields, shows the tag quoted.
std::string image_text(const std::string& data) {
    if (data == "NIL") return "NIL";
    const std::string tag = data.substr(0, 3);
    std::string out;
    // 3 + 26 bytes reach the end of the four-byte height at 3 + 22.
    if (tag == "BMP" && data.size() >= 3 + 26) {
        const auto w = static_cast<std::int32_t>(le32(data, 3 + 18));
        const auto h = static_cast<std::int32_t>(le32(data, 3 + 22));
        // A negative height marks a bitmap stored top row first, so the magnitude is shown.
        out = "BMP " + std::to_string(w) + "x" + std::to_string(h < 0 ? -h : h);
    } else if (tag == "ICO" && data.size() >= 3 + 8) {
        const int w = static_cast<unsigned char>(data[3 + 6]);
        const int h = static_cast<unsigned char>(data[3 + 7]);
        out = "ICO " + std::to_string(w ? w : 256) + "x" + std::to_string(h ? h : 256);
    } else {
        out = "data " + quoted(tag);
    }
    char sum[16];
    std::snprintf(sum, sizeof sum, "%08X", checksum(data));
    return out + " bytes " + std::to_string(data.size()) + " sum " + sum;
}

// An index outside the surface's font table shows as "#<index>", for example "#-1", instead of a
// quoted name.
std::string font_name(const GraphicSurface& surface, int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < surface.fonts().size()) {
        return quoted(surface.fonts()[static_cast<std::size_t>(index)]);
    }
    std::string out(1, '#');
    out += std::to_string(index);
    return out;
}

// Each value as an object line shows it, after a blank.
void show(std::string& line, int value, const GraphicSurface&) {
    line += ' ' + std::to_string(value);
}
void show(std::string& line, unsigned value, const GraphicSurface&) {
    line += ' ' + std::to_string(value);
}
// Enums without their own overload print their raw integer; brushes and pens name their codes
// through code_name instead.
template <typename Code>
requires std::is_enum_v<Code>
void show(std::string& line, Code code, const GraphicSurface&) {
    line += ' ' + std::to_string(static_cast<int>(code));
}
void show(std::string& line, bool value, const GraphicSurface&) {
    line += value ? " 1" : " 0";
}
void show(std::string& line, const std::string& text, const GraphicSurface&) {
    line += ' ' + quoted(text);
}
void show(std::string& line, Point p, const GraphicSurface&) {
    line += ' ' + point_text(p);
}
// Each point is added after its own blank; an empty vector adds nothing.
void show(std::string& line, const std::vector<Point>& points, const GraphicSurface& surface) {
    for (const Point p : points) show(line, p, surface);
}
void show(std::string& line, MetaColor color, const GraphicSurface&) {
    line += ' ' + color_text(color);
}
void show(std::string& line, const MetaBrush& b, const GraphicSurface&) {
    line += ' ' +
            code_name(b.style, {"solid", "clear", "horizontal", "vertical", "fdiagonal",
                                "bdiagonal", "cross", "diagcross"}) +
            ' ' + color_text(b.color);
}
void show(std::string& line, const MetaPen& p, const GraphicSurface&) {
    line += ' ' +
            code_name(p.style,
                      {"solid", "dash", "dot", "dashdot", "dashdotdot", "clear", "insideframe"}) +
            ' ' +
            code_name(p.mode, {"black", "white", "nop", "not", "copy", "notcopy", "mergepennot",
                               "maskpennot", "mergenotpen", "masknotpen", "merge", "notmerge",
                               "mask", "notmask", "xor", "notxor"}) +
            " w" + std::to_string(p.width) + ' ' + color_text(p.color);
}
void show(std::string& line, const MetaFont& f, const GraphicSurface& surface) {
    line += ' ' + font_name(surface, f.name_index) + ' ' + std::to_string(f.size) + "pt h" +
            std::to_string(f.height) + ' ' + color_text(f.color) + " style " +
            std::to_string(f.style);
}
void show(std::string& line, const Picture& picture, const GraphicSurface&) {
    line += ' ' + image_text(picture.tagged_data());
}

// A mask shows its size and an FNV-1a sum of its bits, never the bits themselves.
void show(std::string& line, const BitMask& mask, const GraphicSurface&) {
    char sum[16];
    std::snprintf(sum, sizeof sum, "%08X",
                  fnv1a_32(std::string_view(reinterpret_cast<const char*>(mask.bits.data()),
                                            mask.bits.size())));
    line += ' ' + std::to_string(mask.columns) + "x" + std::to_string(mask.rows) + " sum " + sum;
}

// The class and bounds, then the fields the object's kind uses, labelled.
std::string object_line(const GraphicSurface& surface, const GraphicObject& o) {
    std::string line = std::string(object_class_name(o.kind)) + " " + rect_text(o.bounds);
    const KindSet mine = kind_bit(o.kind);
    for_each_field(PageFormat::object_fields, [&](const auto& field, auto) {
        if (!(field.kinds & mine)) return;
        if (field.label) {
            line += ' ';
            line += field.label;
        }
        show(line, field.of(o), surface);
    });
    return line;
}

// Pairs appear in stored order, each as an escaped name, '=' and a quoted value. For example,
// Title=Q1 shows as `macros Title="Q1"`; no macros gives just "macros".
std::string macros_text(const Macros& macros) {
    std::string out = "macros";
    for (const auto& [name, value] : macros) {
        out += ' ';
        out += escaped(name);
        out += '=';
        out += quoted(value);
    }
    return out;
}

void dump_objects(std::string& out, const GraphicSurface& surface, const char* indent) {
    for (const GraphicObject& object : surface.objects()) {
        out += indent + object_line(surface, object) + "\n";
    }
}

}  // namespace

// Gives only the object lines, without a header or an indent.
std::string dump_surface(const GraphicSurface& surface) {
    std::string out;
    dump_objects(out, surface, "");
    return out;
}

// page(i) may read a page back from the swap file and push another out of memory. Its pointer
// holds only until the next page() call, so each page is finished before the loop asks for the
// next one.
std::string dump_storage(GraphicStorage& storage) {
    std::string out = "collection " + macros_text(storage.macros) + "\n";
    for (int i = 0; i < storage.page_count(); ++i) {
        const GraphicSurface& page = *storage.page(i);
        out += "page " + std::to_string(i) + " " + std::to_string(page.width) + "x" +
               std::to_string(page.height) + " " + macros_text(page.macros) + "\n";
        dump_objects(out, page, "  ");
    }
    return out;
}

}  // namespace tarvek::report
