/*
 * Collects the fonts that page texts use and writes their PDF font objects at the end of a
 * document. entry matches by case-insensitive name and exact style, and reserves an object number
 * on first use, so content streams can name /F<n> before that object exists. write then fills each
 * reserved number, and write_resources lists the /F<n> names for the resources dictionary. A name
 * from the standard fourteen becomes a plain Type1 font. Any other name becomes a TrueType font
 * with widths and a font descriptor taken from the text metrics.
 */
#include "report/output/detail/pdf_fonts.h"

#include <string_view>

#include "base/errors.h"
#include "base/string_helpers.h"
#include "report/graphics.h"
#include "report/text/text_metrics.h"

namespace tarvek::report::pdf {

namespace {

// PDF font names carry no spaces, so "Times New Roman" becomes "TimesNewRoman".
std::string remove_blanks(const std::string& name) {
    std::string out;
    for (char c : name) {
        if (c != ' ') out += c;
    }
    return out;
}

// Spaces are dropped and case is ignored before comparing. So "times-roman" and "Times - Roman"
// both match, while "Courier New" does not.
bool is_standard_font(const std::string& name) {
    static const char* const kStandard[] = {
        "Courier",          "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique",
        "Helvetica",        "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
        "Symbol",           "Times-Roman",    "Times-Bold",        "Times-Italic",
        "Times-BoldItalic", "ZapfDingbats"};
    const std::string bare = remove_blanks(name);
    for (const char* standard : kStandard) {
        if (ascii_iequals(bare, standard)) return true;
    }
    return false;
}

// Bold and italic share one suffix, and underline and strike-out follow it. For example, bold
// underlined "Arial" becomes "Arial,Bold,Underline".
std::string truetype_base_name(const std::string& name, unsigned style) {
    std::string base = remove_blanks(name);
    const bool bold = style & fsBold;
    const bool italic = style & fsItalic;
    if (bold && italic) {
        base += ",BoldItalic";
    } else if (bold) {
        base += ",Bold";
    } else if (italic) {
        base += ",Italic";
    }
    if (style & fsUnderline) base += ",Underline";
    if (style & fsStrikeOut) base += ",StrikeOut";
    return base;
}

}  // namespace

int FontList::entry(const std::string& full_name, unsigned style, ObjectWriter& objects) {
    // Names are cut to 127 characters before they are compared and stored, so two names alike in
    // their first 127 characters share one entry.
    const std::string_view name = std::string_view(full_name).substr(0, 127);
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
        if (fonts_[i].style == style && ascii_iequals(fonts_[i].name, name)) {
            // The 1-based position is the n of /F<n> in write_resources.
            return static_cast<int>(i + 1);
        }
    }
    // The object number is reserved at once, and write fills it at document end.
    fonts_.push_back(FontEntry{std::string(name), style, objects.reserve()});
    return static_cast<int>(fonts_.size());
}

void FontList::write(ObjectWriter& objects, TextMetrics& metrics) const {
    for (std::size_t i = 0; i < fonts_.size(); ++i) write_font(objects, metrics, fonts_[i], i + 1);
}

void FontList::write_resources(OutputFile& out) const {
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
        out.line("/F" + std::to_string(i + 1) + " " + ref(fonts_[i].number));
    }
}

void FontList::write_font(ObjectWriter& objects, TextMetrics& text_metrics, const FontEntry& font,
                          std::size_t position) const {
    OutputFile& out = objects.out();
    const std::string f = "/F" + std::to_string(position);
    // Standard fonts are written with no widths and no descriptor.
    if (is_standard_font(font.name)) {
        objects.begin_object(font.number);
        out.line("/Type/Font/Subtype/Type1/Name" + f + "/BaseFont/" + remove_blanks(font.name) +
                 "/Encoding/WinAnsiEncoding");
        objects.end_dictionary();
        return;
    }

    const OutlineMetrics* metrics = nullptr;
    try {
        // Only an Error is rewrapped with the font's name; other exceptions pass through
        // unchanged.
        metrics = &text_metrics.outline(font.name, font.style);
    } catch (const Error& e) {
        throw Error("Invalid font for GetOutlineTextMetrics (\"" + font.name + "\"): " + e.what());
    }
    const std::string base = truetype_base_name(font.name, font.style);
    objects.begin_object(font.number);
    out.line("/Type/Font/Subtype/TrueType/Name" + f + "/BaseFont/" + base);
    out.line("/FirstChar " + std::to_string(metrics->first_char));
    out.line("/LastChar " + std::to_string(metrics->last_char));
    out.line("/Widths [");
    std::string line;
    int on_line = 0;
    // widths is indexed by character code, from first_char to last_char inclusive. At 18 widths a
    // line, 224 codes give 12 full lines and one line of 8.
    for (int code = metrics->first_char; code <= metrics->last_char; ++code) {
        line += std::to_string(metrics->widths[static_cast<std::size_t>(code)]) + " ";
        if (++on_line == 18) {
            out.line(line);
            line.clear();
            on_line = 0;
        }
    }
    if (on_line > 0) out.line(line);
    out.line("]");
    // Reserved while the font dictionary is open so that the dictionary can name it; the
    // descriptor object is written right after.
    const int descriptor = objects.reserve();
    out.line("/FontDescriptor " + ref(descriptor));
    out.line("/Encoding/WinAnsiEncoding");
    objects.end_dictionary();

    objects.begin_object(descriptor);
    out.line("/Type/FontDescriptor");
    out.line("/FontName/" + base);
    // What the font file says: its flags (serif, fixed pitch, italic,
    // symbolic), the width of its missing glyph and the stem estimated from
    // its weight. It stores no horizontal stem, so none is written.
    out.line("/Flags " + std::to_string(metrics->flags));
    out.line("/FontBBox [ " + std::to_string(metrics->bbox_left) + " " +
             std::to_string(metrics->bbox_bottom) + " " + std::to_string(metrics->bbox_right) +
             " " + std::to_string(metrics->bbox_top) + " ]");
    out.line("/MissingWidth " + std::to_string(metrics->missing_width));
    out.line("/StemV " + std::to_string(metrics->stem_v));
    out.line("/ItalicAngle " + std::to_string(metrics->italic_angle));
    out.line("/CapHeight " + std::to_string(metrics->cap_height));
    out.line("/XHeight " + std::to_string(metrics->x_height));
    out.line("/Ascent " + std::to_string(metrics->ascent));
    out.line("/Descent " + std::to_string(metrics->descent));
    out.line("/Leading " + std::to_string(metrics->internal_leading));
    out.line("/MaxWidth " + std::to_string(metrics->max_width));
    out.line("/AvgWidth " + std::to_string(metrics->avg_width));
    objects.end_dictionary();
}

}  // namespace tarvek::report::pdf
