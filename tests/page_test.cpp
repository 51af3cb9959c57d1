/*
 * Tests the report page layer: GraphicSurface records drawing calls as GraphicObjects, copies,
 * clips and scales them, substitutes macros and serializes them to a versioned byte format.
 * Picture loads BMP, ICO, JPEG and PNG data within size budgets, and GraphicStorage keeps a few
 * pages in memory and swaps the rest to a nameless private file. The helpers build pictures and
 * image files byte by byte, so each test knows what every pixel and header field should decode to.
 * Loads that could exhaust memory run in a forked child under an address-space limit, and most
 * results are compared through the text of dump_surface and dump_storage.
 */
#include "report/page/page_dump.h"
#include "report/page/page_macros.h"
#include "report/page/page_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stb/stb_image_write.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "base/cp1252.h"
#include "base/errors.h"
#include "report/page/detail/page_format.h"
#include "report/page/picture.h"
#include "tests/sample_pages.h"
#include "tests/test_tools.h"

namespace tarvek::report {
namespace {

namespace fs = std::filesystem;

using ScratchDir = test::TempDir;

// Points TMPDIR elsewhere for the life of the object.
class TmpdirOverride {
  public:
    // The swap-file tests create a scratch folder and point TMPDIR at it, so they can watch what
    // GraphicStorage leaves in that folder.
    explicit TmpdirOverride(const fs::path& dir) : variable_("TMPDIR", dir.string()) {}

  private:
    test::ScopedVariable variable_;
};

// The temporary stream is destroyed at the end of the statement, so the bytes are flushed and the
// file is closed before the caller reads, resizes or appends to it.
void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Pixel (x, y) is (10x, 10y, 7): every pixel tells where it came from.
Picture gradient(int width, int height) {
    // Samples are cast to one byte, so they wrap modulo 256 once x or y passes 25: x = 26 gives
    // 260, stored as 4, as in the 40-pixel-wide logo further down.
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            rgb.push_back(static_cast<std::uint8_t>(10 * x));
            rgb.push_back(static_cast<std::uint8_t>(10 * y));
            rgb.push_back(7);
        }
    }
    // The buffer runs row by row from the top, three bytes per pixel; from_rgb refuses a buffer of
    // the wrong length, as the 2 × 2 picture given 11 bytes shows further down.
    return Picture::from_rgb(width, height, rgb);
}

// Returns the bytes gradient() holds in the window starting at (x0, y0), so a crop of a gradient
// can be compared byte for byte: gradient_pixels(1, 0, 2, 1) is (10,0,7), (20,0,7).
std::vector<std::uint8_t> gradient_pixels(int x0, int y0, int width, int height) {
    std::vector<std::uint8_t> rgb;
    for (int y = y0; y < y0 + height; ++y) {
        for (int x = x0; x < x0 + width; ++x) {
            rgb.insert(rgb.end(),
                       {static_cast<std::uint8_t>(10 * x), static_cast<std::uint8_t>(10 * y), 7});
        }
    }
    return rgb;
}

// Appends the low `bytes` bytes of value, least significant first; higher bytes are dropped, so
// put_le(out, 22, 4) adds 22, 0, 0, 0.
void put_le(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// An icon file with one entry of the given declared size holding `payload`.
std::string icon_file(int width, int height, const std::string& payload) {
    std::string out;
    // The six-byte icon header: a reserved zero, type 1 and a count of one entry.
    put_le(out, 0, 2);
    put_le(out, 1, 2);
    put_le(out, 1, 2);
    // Width and height take a single byte each, so the declared size is kept as given only below
    // 256.
    out += static_cast<char>(width);
    out += static_cast<char>(height);
    put_le(out, 0, 2);  // palette size, reserved
    put_le(out, 1, 2);  // planes
    // 32 bits per pixel, then the payload's length and its offset: the 6 header bytes plus this
    // 16-byte entry, so the payload begins at byte 22.
    put_le(out, 32, 2);
    put_le(out, static_cast<std::uint32_t>(payload.size()), 4);
    put_le(out, 6 + 16, 4);
    return out + payload;
}

std::string png_bytes(int width, int height, const std::vector<std::uint8_t>& rgba) {
    std::string out;
    // stb hands the encoded PNG to the callback in pieces. The lambda captures nothing, so it
    // converts to the plain function pointer stb needs, and it appends each piece to the string
    // passed as context. The stride is width × 4 because the pixels are RGBA.
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(size));
    };
    stbi_write_png_to_func(append, &out, width, height, 4, rgba.data(), width * 4);
    return out;
}

// A 2×2 24-bit icon bitmap: red, green on top; blue and a pixel the mask
// makes transparent below.
std::string icon_bitmap_2x2() {
    std::string dib;
    // A 40-byte info header; the height of 4 counts the two colour rows and the two mask rows
    // together.
    put_le(dib, 40, 4);
    put_le(dib, 2, 4);
    put_le(dib, 4, 4);  // colour rows and mask rows
    put_le(dib, 1, 2);
    put_le(dib, 24, 2);
    // Compression, image size, both resolutions and both palette counts are left zero.
    for (int i = 0; i < 6; ++i) put_le(dib, 0, 4);
    // Colour rows, bottom first, BGR, padded to 4 bytes.
    dib += std::string(
        "\xFF\x00\x00"
        "\x00\x00\x00"
        "\x00\x00",
        8);
    dib += std::string(
        "\x00\x00\xFF"
        "\x00\xFF\x00"
        "\x00\x00",
        8);
    // Mask rows, bottom first, padded to 4 bytes.
    dib += std::string("\x40\x00\x00\x00", 4);
    // A mask row needs only one bit per pixel, yet each still takes four bytes.
    dib += std::string("\x00\x00\x00\x00", 4);
    return dib;
}

// Rects are (left, top, right, bottom): moved by (100, 200) this one becomes (100,202)-(150,215),
// as the copy test expects.
Rect text_rect() {
    return {0, 2, 50, 15};
}

// ---------------------------------------------------------------------------

TEST(MetafileDrawing, TextTakesTheCurrentFontAndBrush) {
    // Each pitch is drawn on a fresh surface, so each run records exactly one text object.
    for (const FontPitch pitch : {FontPitch::Default, FontPitch::Fixed, FontPitch::Variable}) {
        GraphicSurface surface;
        surface.font.name = "Times New Roman";
        surface.font.height = -16;
        surface.font.style = fsBold | fsItalic;
        surface.font.color = clWindowText;
        surface.font.pitch = pitch;
        surface.brush.style = BrushStyle::Clear;
        // text_out stamps the object with current_group_id(), and the group_id check below
        // compares against it after this call.
        next_group_id();
        surface.text_out(text_rect(), 3, 4, "x", TextAlignment::Right, TextLayout::Center, 4);

        ASSERT_EQ(surface.objects().size(), 1u);
        const GraphicObject& text = surface.objects()[0];
        EXPECT_EQ(text.kind, ObjectKind::Text);
        EXPECT_EQ(text.bounds, text_rect());
        EXPECT_EQ(text.origin, (Point{3, 4}));
        EXPECT_EQ(text.alignment, TextAlignment::Right);
        EXPECT_EQ(text.layout, TextLayout::Center);
        EXPECT_EQ(text.text_flags, 4u);
        EXPECT_EQ(text.group_id, current_group_id());
        EXPECT_EQ(text.brush.style, BrushStyle::Clear);
        // At 96 pixels per inch, a height of -16 pixels is 16 × 72 / 96 = 12 points, while the
        // height itself keeps its sign.
        EXPECT_EQ(text.font.pixels_per_inch, 96);
        EXPECT_EQ(text.font.pitch, pitch);
        EXPECT_EQ(text.font.size, 12);
        EXPECT_EQ(text.font.height, -16);
        EXPECT_EQ(text.font.style, fsBold | fsItalic);
        // The system colour clWindowText is stored already resolved, as black, in the recorded
        // font.
        EXPECT_EQ(text.font.color, (MetaColor{0, 0, 0}));
        // The object keeps only an index into the surface's font list; the name itself is entered
        // there once.
        EXPECT_EQ(surface.fonts(), std::vector<std::string>{"Times New Roman"});
        EXPECT_TRUE(surface.opened());
        EXPECT_TRUE(surface.modified());
    }
}

TEST(MetafileCopy, SurfaceMovesObjectsAndKeepsTheirFields) {
    GraphicSurface source;
    source.font.name = "Times New Roman";
    source.text_out(text_rect(), 5, 7, "Total", TextAlignment::Left, TextLayout::Top, 5);
    source.macros.emplace_back("PageNo", "3");

    GraphicSurface page;
    page.text_out(text_rect(), 0, 0, "first", TextAlignment::Left, TextLayout::Top,
                  5);  // puts Arial first in its font list
    // Every point of the source is offset by (100, 200): origin (5, 7) becomes (105, 207).
    page.copy_surface(100, 200, source);

    ASSERT_EQ(page.objects().size(), 2u);
    const GraphicObject& original = source.objects()[0];
    const GraphicObject& copy = page.objects()[1];
    EXPECT_EQ(copy.origin, (Point{105, 207}));
    EXPECT_EQ(copy.bounds, (Rect{100, 202, 150, 215}));
    EXPECT_EQ(copy.text, "Total");
    EXPECT_EQ(copy.text_flags, original.text_flags);
    EXPECT_EQ(copy.group_id, original.group_id);
    // The two surfaces list their fonts in different orders, so the copy's name_index must point
    // at the name in the page's list, not the source's.
    EXPECT_EQ(page.fonts()[static_cast<std::size_t>(copy.font.name_index)], "Times New Roman");
    // Apart from the remapped index, the copy's font must equal the original field for field.
    MetaFont font_without_name = copy.font;
    font_without_name.name_index = original.font.name_index;
    EXPECT_EQ(font_without_name, original.font);
    // The source's macros travel with its objects.
    EXPECT_EQ(page.macros, source.macros);
}

TEST(MetafileCopy, EachTextKeepsItsFontAcrossFontLists) {
    GraphicSurface source;
    // Five texts over three names; a name enters a font list only the first time it is used.
    const std::vector<std::string> fonts = {"Arial", "Times New Roman", "Arial", "Courier New",
                                            "Times New Roman"};
    for (const std::string& name : fonts) {
        source.font.name = name;
        source.text_out(text_rect(), 0, 0, name, TextAlignment::Left, TextLayout::Top, 5);
    }
    const auto font_of = [](const GraphicSurface& surface, const GraphicObject& text) {
        return surface.fonts()[static_cast<std::size_t>(text.font.name_index)];
    };

    GraphicSurface page;
    page.font.name = "Courier New";
    page.text_out(text_rect(), 0, 0, "first", TextAlignment::Left, TextLayout::Top, 5);
    // The page already lists Courier New, so the copy appends Arial and then Times New Roman, in
    // the order the source first uses them.
    page.copy_surface(0, 0, source);
    ASSERT_EQ(page.objects().size(), 1 + fonts.size());
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        EXPECT_EQ(font_of(page, page.objects()[i + 1]), fonts[i]) << i;
    }
    EXPECT_EQ(page.fonts(), (std::vector<std::string>{"Courier New", "Arial", "Times New Roman"}));

    // A surface copied onto itself: the copies name the fonts of their originals.
    page.copy_surface(0, 100, page);
    ASSERT_EQ(page.objects().size(), 2 * (1 + fonts.size()));
    for (std::size_t i = 0; i < 1 + fonts.size(); ++i) {
        EXPECT_EQ(font_of(page, page.objects()[i + 1 + fonts.size()]),
                  font_of(page, page.objects()[i]))
            << i;
    }
    EXPECT_EQ(page.fonts().size(), 3u);
}

TEST(MetafileCopy, RectScalesAndMovesBetweenClipObjects) {
    struct Case {
        const char* name;
        Rect destination;
        Rect source_rect;
        Rect bounds;
        Point origin;
        int font_size;
        Point line_from, line_to;
    };
    // The source holds a 10pt text at (10,10)-(30,20) with origin (12,11), a
    // line from (10,10) to (40,10) and a fill far away at (500,500).
    const Case cases[] = {
        {"double",
         {200, 100, 400, 200},
         {0, 0, 100, 50},
         {220, 120, 260, 140},
         {224, 122},
         20,
         {220, 120},
         {280, 120}},
        {"equal sizes move",
         {300, 400, 400, 450},
         {10, 10, 110, 60},
         {300, 400, 320, 410},
         {302, 401},
         10,
         {300, 400},
         {330, 400}},
        // 11 × 1.5 = 16.5 and 3 × 1.5 = 4.5 both round away from zero.
        {"one and a half",
         {0, 0, 150, 150},
         {3, 0, 103, 100},
         {10, 15, 40, 30},
         {13, 17},
         15,
         {10, 15},
         {55, 15}},
    };
    // Each case maps the source rectangle onto the destination, scaling x and y by the ratio of
    // their sizes and moving the source corner onto the destination corner. The fill at (500,500)
    // lies outside every source rectangle, so it is dropped.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphicSurface source;
        source.text_out({10, 10, 30, 20}, 12, 11, "t", TextAlignment::Left, TextLayout::Top, 5);
        // The line is pushed straight into objects(), with its bounds and end points set by hand.
        GraphicObject line;
        line.kind = ObjectKind::Line;
        line.bounds = {10, 10, 40, 11};
        line.from = {10, 10};
        line.to = {40, 10};
        source.objects().push_back(line);
        source.fill_rect({500, 500, 510, 510});

        GraphicSurface page;
        // This clip is object 0 of the page, and the clip the copy must go back to when it ends.
        page.set_clip_rect({0, 0, 1000, 1000});
        page.copy_rect(c.destination, source, c.source_rect);

        // Object 0 is the page's own clip; the copy adds a clip to the destination, the text, the
        // line and a reset.
        ASSERT_EQ(page.objects().size(), 5u);
        EXPECT_EQ(page.objects()[1].kind, ObjectKind::SetClipRect);
        EXPECT_EQ(page.objects()[1].bounds, c.destination);
        const GraphicObject& text = page.objects()[2];
        EXPECT_EQ(text.kind, ObjectKind::Text);
        // Each coordinate and the source corner are scaled and rounded separately. In the last
        // case left is 10 × 1.5 = 15, less 3 × 1.5 = 4.5 rounded to 5, giving 10, where scaling 10
        // − 3 = 7 would give 10.5 and round to 11.
        EXPECT_EQ(text.bounds, c.bounds);
        EXPECT_EQ(text.origin, c.origin);
        // The font size follows the scale: 10 pt becomes 20 pt at double size and 15 pt at one and
        // a half.
        EXPECT_EQ(text.font.size, c.font_size);
        const GraphicObject& copied_line = page.objects()[3];
        EXPECT_EQ(copied_line.kind, ObjectKind::Line);
        EXPECT_EQ(copied_line.from, c.line_from);
        EXPECT_EQ(copied_line.to, c.line_to);
        // The reset records the clip it returns to, the page's (0,0)-(1000,1000).
        EXPECT_EQ(page.objects()[4].kind, ObjectKind::ResetClipRect);
        EXPECT_EQ(page.objects()[4].bounds, (Rect{0, 0, 1000, 1000}));
        EXPECT_EQ(page.clip_rect(), (Rect{0, 0, 1000, 1000}));
    }
}

TEST(MetafileClip, ResetRestoresThePreviousClip) {
    GraphicSurface surface;
    const Rect outer{0, 0, 100, 100}, inner{10, 10, 20, 20};
    // Clips nest: each set pushes the clip in force, and each reset pops back to it.
    surface.set_clip_rect(outer);
    surface.set_clip_rect(inner);
    EXPECT_EQ(surface.clip_rect(), inner);
    surface.reset_clip_rect();
    EXPECT_EQ(surface.clip_rect(), outer);
    surface.reset_clip_rect();
    EXPECT_EQ(surface.clip_rect(), Rect{});
    surface.reset_clip_rect();  // more resets than sets: still no clip
    EXPECT_EQ(surface.clip_rect(), Rect{});

    // Each call records an object, resets with nothing left to pop included, and each object
    // carries the clip in force after that call.
    const std::vector<std::pair<ObjectKind, Rect>> expected = {{ObjectKind::SetClipRect, outer},
                                                               {ObjectKind::SetClipRect, inner},
                                                               {ObjectKind::ResetClipRect, outer},
                                                               {ObjectKind::ResetClipRect, Rect{}},
                                                               {ObjectKind::ResetClipRect, Rect{}}};
    ASSERT_EQ(surface.objects().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(surface.objects()[i].kind, expected[i].first) << i;
        EXPECT_EQ(surface.objects()[i].bounds, expected[i].second) << i;
    }
}

TEST(MetafileMacros, SubstitutesPageThenCollectionValues) {
    GraphicSurface page;
    // Page macros are looked up before the collection's, so {Title} gives "Page title", not
    // "Document".
    page.macros = {{"PageNo", "2"}, {"Title", "Page title"}};
    const Macros collection = {{"Title", "Document"}, {"LastPageNumber", "9"}};
    struct Case {
        const char* text;
        const Macros* collection;
        const char* expected;
    };
    // Names match case-sensitively. Unknown names, unclosed braces and empty braces stay as
    // written, a null collection leaves collection-only names such as {LastPageNumber} untouched,
    // and bytes outside ASCII pass through unchanged.
    const Case cases[] = {
        {"P\xE1gina {PageNo}", &collection, "P\xE1gina 2"},
        {"{Title}", &collection, "Page title"},
        {"{PageNo} de {LastPageNumber}", &collection, "2 de 9"},
        {"{LastPageNumber}", nullptr, "{LastPageNumber}"},
        {"{Unknown} {PageNo}", &collection, "{Unknown} 2"},
        {"{pageno}", &collection, "{pageno}"},
        {"{PageNo}{PageNo}", &collection, "22"},
        {"{PageNo} {unclosed", &collection, "2 {unclosed"},
        {"a}b{}c", &collection, "a}b{}c"},
        {"", &collection, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(page.substitute_macros(c.text, c.collection), c.expected) << c.text;
    }
}

TEST(MetafileCutRow, LowersToTheTopOfUnbreakableTexts) {
    GraphicSurface surface;
    // The texts drawn with flags 4 and 5 hold a cut; the one with flags 1 and the fill do not. "b"
    // overlaps "a" between rows 25 and 30.
    surface.text_out({0, 10, 50, 30}, 0, 10, "a", TextAlignment::Left, TextLayout::Top, 4);
    surface.text_out({0, 25, 50, 50}, 0, 25, "b", TextAlignment::Left, TextLayout::Top, 5);
    surface.text_out({0, 55, 50, 70}, 0, 55, "breakable", TextAlignment::Left, TextLayout::Top, 1);
    surface.fill_rect({0, 0, 50, 100});
    struct Case {
        int row;
        std::optional<int> expected;
    };
    // Row 40 lies inside b (25 to 50), whose top 25 lies inside a (10 to 30), so the cut climbs to
    // 10. Row 50 is b's bottom edge and counts as outside it. Row 60 falls only in the breakable
    // text and the fill, so it stays. Row 0 gives no cut.
    const Case cases[] = {{40, 10}, {30, 10}, {26, 10},         {60, 60},
                          {50, 50}, {5, 5},   {0, std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(surface.find_cut_row(c.row), c.expected) << c.row;

    GraphicSurface from_top;
    from_top.text_out({0, 0, 50, 20}, 0, 0, "a", TextAlignment::Left, TextLayout::Top, 5);
    // The cut would climb to the text's top at row 0, leaving nothing above it, so there is none.
    EXPECT_EQ(from_top.find_cut_row(10), std::nullopt);
}

TEST(MetafilePictures, ClipPictureAppendsNothingWhenNothingIsVisible) {
    const Picture picture = gradient(4, 3);
    // Rectangles of zero or negative width or height: nothing in them is visible, whether the
    // picture is centred or not.
    for (const Rect r : {Rect{10, 10, 10, 30}, Rect{10, 10, 5, 30}, Rect{10, 10, 30, 10}}) {
        for (const bool center : {false, true}) {
            GraphicSurface surface;
            surface.clip_picture(r, picture, center);
            EXPECT_TRUE(surface.objects().empty());
        }
    }
}

TEST(MetafilePictures, ClipPictureKeepsTheVisiblePart) {
    struct Case {
        const char* name;
        Rect r;
        bool center;
        Rect bounds;
        int crop_x, crop_y, crop_w, crop_h;
    };
    // Centring truncates toward zero. In 10 × 10 the 4 × 3 picture sits (10 − 4) / 2 = 3 and (10 −
    // 3) / 2 = 3.5 → 3 from the corner; in 2 × 2 the offsets −1 and −0.5 → 0 give the placement
    // noted below.
    const Case cases[] = {
        {"top-left, cut right and below",
         {100, 50, 102, 52},
         false,
         {100, 50, 102, 52},
         0,
         0,
         2,
         2},
        // Placed at (99,50)-(103,53): one column hangs out on each side.
        {"centred, cut on both sides", {100, 50, 102, 52}, true, {100, 50, 102, 52}, 1, 0, 2, 2},
        {"room to spare", {0, 0, 10, 10}, false, {0, 0, 4, 3}, 0, 0, 4, 3},
        {"centred with room", {0, 0, 10, 10}, true, {3, 3, 7, 6}, 0, 0, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphicSurface surface;
        // The object's bounds cover only the visible part, and its picture is cropped to match,
        // starting at crop_x, crop_y within the original.
        surface.clip_picture(c.r, gradient(4, 3), c.center);
        ASSERT_EQ(surface.objects().size(), 1u);
        const GraphicObject& image = surface.objects()[0];
        EXPECT_EQ(image.kind, ObjectKind::Image);
        EXPECT_EQ(image.bounds, c.bounds);
        // The stored picture is read back through its tagged bytes, so the crop is checked as it
        // would be saved.
        const Picture shown = Picture::from_tagged_data(image.picture.tagged_data());
        EXPECT_EQ(shown.width(), c.crop_w);
        EXPECT_EQ(shown.height(), c.crop_h);
        EXPECT_EQ(shown.rgb(), gradient_pixels(c.crop_x, c.crop_y, c.crop_w, c.crop_h));
    }
}

TEST(MetafilePictures, ScalePictureKeepsTheAspectRatio) {
    struct Case {
        int picture_w, picture_h;
        Rect r;
        bool center;
        Rect expected;
    };
    // The picture takes the largest scale that fits both sides. 40 × 20 in 100 × 100 scales by 2.5
    // to 100 × 50, centred 25 rows down; 20 × 40 in 100 × 50 scales by 1.25 to 25 × 50, centred
    // (100 − 25) / 2 = 37.5 → 37 columns in.
    const Case cases[] = {
        {40, 20, {0, 0, 100, 100}, false, {0, 0, 100, 50}},
        {40, 20, {0, 0, 100, 100}, true, {0, 25, 100, 75}},
        {20, 40, {10, 10, 110, 60}, true, {47, 10, 72, 60}},
        {20, 40, {10, 10, 110, 60}, false, {10, 10, 35, 60}},
        {3, 2, {0, 0, 10, 10}, false, {0, 0, 10, 7}},  // 6.67 rounds to 7
    };
    for (const Case& c : cases) {
        GraphicSurface surface;
        const Picture picture = gradient(c.picture_w, c.picture_h);
        surface.scale_picture(c.r, picture, c.center);
        ASSERT_EQ(surface.objects().size(), 1u);
        EXPECT_EQ(surface.objects()[0].bounds, c.expected);
        // Unlike clip_picture, scaling keeps the picture itself rather than a cropped copy.
        EXPECT_TRUE(surface.objects()[0].picture.same_as(picture));  // the very pixels
    }
}

// ---------------------------------------------------------------------------

TEST(PictureLoad, JpegBecomesABitmapImageObjectOfItsPixelSize) {
    ScratchDir dir;
    const fs::path path = dir.file("logo.jpg");
    std::vector<std::uint8_t> rgb;
    // 12 × 8 pixels of a single colour, which stb writes at quality 90.
    for (int i = 0; i < 12 * 8; ++i) rgb.insert(rgb.end(), {200, 40, 40});
    ASSERT_NE(stbi_write_jpg(path.c_str(), 12, 8, 3, rgb.data(), 90), 0);

    const Picture jpeg = Picture::from_file(path.string());
    // A JPEG is decoded on load and kept as a bitmap.
    EXPECT_EQ(jpeg.kind(), Picture::Kind::Bitmap);

    GraphicSurface surface;
    surface.draw_picture(30, 40, jpeg, false);
    const GraphicObject& image = surface.objects().at(0);
    // Drawn unscaled, the image's bounds are its position plus its pixel size: (30, 40) + (12, 8).
    EXPECT_EQ(image.bounds, (Rect{30, 40, 42, 48}));
    // The tagged bytes begin with the "BMP" tag, followed by the bitmap file's own "BM" signature.
    EXPECT_EQ(image.picture.tagged_data().substr(0, 5), "BMPBM");
    const Picture stored = Picture::from_tagged_data(image.picture.tagged_data());
    ASSERT_EQ(stored.width(), 12);
    ASSERT_EQ(stored.height(), 8);
    for (std::size_t i = 0; i < stored.rgb().size(); ++i) {
        // JPEG is lossy, so each sample need only come within 8 of what was written.
        EXPECT_NEAR(stored.rgb()[i], rgb[i], 8) << i;
    }
}

TEST(PictureLoad, TaggedDataRoundTrips) {
    // Rows of 3 × 3 = 9 bytes are padded to 12 in the bitmap file, and the padding must not leak
    // into the pixels read back.
    const Picture bitmap = gradient(3, 2);  // odd width: rows are padded in the file
    const Picture restored = Picture::from_tagged_data(bitmap.tagged_data());
    EXPECT_EQ(restored.kind(), Picture::Kind::Bitmap);
    EXPECT_EQ(restored.width(), 3);
    EXPECT_EQ(restored.height(), 2);
    EXPECT_EQ(restored.rgb(), bitmap.rgb());

    const std::string icon_bytes = icon_file(3, 5, "not an image");
    // The payload cannot be decoded, yet the icon keeps its file bytes verbatim behind the "ICO"
    // tag.
    const Picture icon = Picture::from_file_data(icon_bytes, "icon.ico");
    EXPECT_EQ(icon.tagged_data(), "ICO" + icon_bytes);
    const Picture icon_again = Picture::from_tagged_data(icon.tagged_data());
    EXPECT_EQ(icon_again.kind(), Picture::Kind::Icon);
    EXPECT_EQ(icon_again.tagged_data(), icon.tagged_data());

    // An empty picture is tagged "NIL". An unknown tag, or no data at all, loads as an empty
    // picture, while a known tag followed by damaged data raises Error.
    EXPECT_EQ(Picture().tagged_data(), "NIL");
    EXPECT_TRUE(Picture::from_tagged_data("NIL").empty());
    EXPECT_TRUE(Picture::from_tagged_data("WMF\x01\x02").empty());
    EXPECT_TRUE(Picture::from_tagged_data("").empty());
    EXPECT_THROW(Picture::from_tagged_data(std::string("BMPBM\x10\x00", 7)), Error);
    EXPECT_THROW(Picture::from_tagged_data("ICOjunk"), Error);
}

TEST(PictureLoad, IconsKeepTheirBytesAndDrawWhatStbCanRead) {
    // A 2 × 1 RGBA PNG: an opaque red pixel and a fully transparent one.
    const std::string png = png_bytes(2, 1, {255, 0, 0, 255, /* transparent: */ 0, 0, 0, 0});
    struct Case {
        const char* name;
        std::string file;
        int width, height;
        std::vector<std::uint8_t> rgb;
    };
    // Transparent and masked pixels come out white. An entry that cannot be read, or a PNG whose
    // size differs from the declared one, becomes a white picture of the declared size: 3 × 2 × 3
    // = 18 bytes of 255.
    const std::vector<Case> cases = {
        {"PNG entry", icon_file(2, 1, png), 2, 1, {255, 0, 0, 255, 255, 255}},
        {"bitmap entry with mask",
         icon_file(2, 2, icon_bitmap_2x2()),
         2,
         2,
         {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}},
        {"undecodable entry", icon_file(3, 2, "garbage"), 3, 2, std::vector<std::uint8_t>(18, 255)},
        {"declared size differs from the PNG", icon_file(4, 4, png), 4, 4,
         std::vector<std::uint8_t>(48, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture icon = Picture::from_file_data(c.file, "logo.ico");
        EXPECT_EQ(icon.kind(), Picture::Kind::Icon);
        EXPECT_EQ(icon.width(), c.width);
        EXPECT_EQ(icon.height(), c.height);
        EXPECT_EQ(icon.rgb(), c.rgb);
        // Whatever could be drawn, the icon keeps the whole file as given.
        EXPECT_EQ(icon.tagged_data(), "ICO" + c.file);
    }
}

TEST(PictureLoad, UnreadableInputNamesItsSource) {
    ScratchDir dir;
    const fs::path text = dir.file("notes.txt");
    write_file(text, "this is not a picture");
    const fs::path broken_png = dir.file("broken.png");
    write_file(broken_png, std::string("\x89PNG\r\n\x1A\n", 8) + "truncated");
    const fs::path missing = dir.file("missing.bmp");
    // A UTF-8 file name is told in Windows-1252, as every message is.
    const fs::path accented = dir.file(
        "pe\xC3\xA7"
        "a.bmp");
    write_file(accented, "BM not really");

    // Each source fails in its own way: no known signature, a PNG cut short, no file at all, and a
    // bitmap signature with nothing valid behind it. Every message must still begin with the
    // prefix naming the path.
    for (const fs::path& path : {text, broken_png, missing, accented}) {
        try {
            Picture::from_file(path.string());
            ADD_FAILURE() << "no error for " << path;
        } catch (const Error& e) {
            const std::string message = e.what();
            // rfind from position 0 checks only the prefix; the reason after it differs from case
            // to case.
            EXPECT_EQ(
                message.rfind("Cannot read picture " + utf8_to_cp1252(path.string()) + ": ", 0), 0u)
                << message;
        }
    }
    // A six-byte .ico file is refused, and so is an RGB buffer of 11 bytes where a 2 × 2 picture
    // needs 12.
    EXPECT_THROW(Picture::from_file_data(std::string("\x00\x00\x01\x00\x00\x00", 6), "empty.ico"),
                 Error);
    EXPECT_THROW(Picture::from_rgb(2, 2, std::vector<std::uint8_t>(11)), Error);
}

// A file of no known type is refused from its first bytes: the rest of it is
// never read. Fed through a pipe, a reader that read on would take all
// 32 MiB the writer offers.
TEST(PictureLoad, AFileOfNoKnownTypeIsRefusedBeforeTheRestIsRead) {
    ScratchDir dir;
    const fs::path pipe = dir.file("video.mp4");
    // A named pipe lets the test count how much of what it offers the reader takes.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // 32 MiB in all, offered in blocks of 64 KiB.
    constexpr std::size_t kOffered = std::size_t{32} << 20;
    std::size_t written = 0;
    // The writer runs in its own thread, because opening a pipe's write end waits until a reader
    // opens the other end.
    std::thread writer([&] {
        // A reader that stops early makes the write fail, not the process end.
        sigset_t pipe_signal;
        sigemptyset(&pipe_signal);
        sigaddset(&pipe_signal, SIGPIPE);
        // The mask covers only this thread, which is the one that writes.
        pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
        const int fd = ::open(pipe.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return;
        std::string block(std::size_t{1} << 16, 'x');
        // Only the first block starts with a header of a known type that is not a picture; the
        // later blocks are filler.
        block.replace(0, 12,
                      "\x00\x00\x00\x18"
                      "ftypmp42");
        while (written < kOffered) {
            const ssize_t n = ::write(fd, block.data(), block.size());
            // Once the reader has closed its end, write fails instead of waiting, and the loop
            // ends.
            if (n <= 0) break;
            written += static_cast<std::size_t>(n);
            block.assign(block.size(), 'x');
        }
        ::close(fd);
    });
    try {
        Picture::from_file(pipe.string());
        ADD_FAILURE() << "no error for a file of no picture type";
    } catch (const Error& e) {
        // The path is ASCII, so its Windows-1252 form is pipe.string() itself.
        EXPECT_EQ(std::string(e.what()),
                  "Cannot read picture " + pipe.string() + ": not a BMP, ICO, JPEG or PNG picture");
    }
    // join waits until the writer has seen the reader close the pipe.
    writer.join();
    // 8 MiB is far more than the pipe itself buffers, so reaching it would mean the loader kept
    // reading.
    EXPECT_LT(written, kOffered / 4);
}

// Small files that declare huge pictures: refused from their header, before
// any pixel is decoded.
TEST(PictureLoad, PictureBeyondThePixelBudgetIsRefused) {
    // Little-endian for the bitmap headers, big-endian for the PNG.
    const auto le32 = [](std::uint32_t v) {
        std::string b;
        for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
        return b;
    };
    const auto be32 = [](std::uint32_t v) {
        std::string b;
        for (int i = 3; i >= 0; --i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
        return b;
    };
    // A bitmap of 3,000,000 x 16 pixels in 246 bytes.
    std::string bmp = "BM" + le32(246) + le32(0) + le32(54) + le32(40) + le32(3'000'000) +
                      le32(16) + std::string("\x01\x00\x18\x00", 4) + le32(0) + le32(0) +
                      le32(2835) + le32(2835) + le32(0) + le32(0);
    // Zero-filled up to the 246 bytes its header declares.
    bmp.resize(246, '\0');
    // A PNG whose header says 10,000 x 10,000.
    const std::string png = std::string("\x89PNG\r\n\x1A\n", 8) + be32(13) + "IHDR" + be32(10'000) +
                            be32(10'000) + std::string("\x08\x02\x00\x00\x00", 5) + be32(0) +
                            std::string(64, '\0');
    // Within the budget, but taller than a PDF picture may be: 78 bytes.
    std::string tall = "BM" + le32(78) + le32(0) + le32(54) + le32(40) + le32(3) +
                       le32(10'158'141) + std::string("\x01\x00\x18\x00", 4) + le32(0) + le32(0) +
                       le32(2835) + le32(2835) + le32(0) + le32(0);
    // Zero-filled up to its declared 78 bytes.
    tall.resize(78, '\0');
    // 3,000,000 × 16 = 48,000,000 pixels and 10,000 × 10,000 = 100,000,000 pixels exceed the
    // budget of 40,000,000. 3 × 10,158,141 = 30,474,423 stays within it, but its height exceeds
    // 65,500.
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"bomba.bmp", bmp, "3000000 x 16 pixels, more than the 40000000"},
        {"bomba.png", png, "10000 x 10000 pixels, more than the 40000000"},
        {"alta.bmp", tall, "3 x 10158141 pixels; a side of a picture may have at most 65500"},
    };
    for (const auto& c : cases) {
        try {
            Picture::from_file_data(c.bytes, c.name);
            ADD_FAILURE() << c.name << " was decoded";
        } catch (const Error& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind(std::string("Cannot read picture ") + c.name, 0), 0u)
                << message;
            // Only the reason's text is required; the message may say more around it.
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
    }
}

// --- PNG files made here: what their compressed pixels expand to is chosen.

std::string be32(std::uint32_t v) {
    std::string b;
    for (int i = 3; i >= 0; --i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
    return b;
}

// A PNG chunk: the data's length (the type is not counted), the type and the data, then zlib's
// CRC-32 over type and data, which decoders check.
std::string png_chunk(const std::string& type, const std::string& data) {
    const std::string typed = type + data;
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size())));
    return be32(static_cast<std::uint32_t>(data.size())) + typed + be32(crc);
}

std::string png_header(std::uint32_t width, std::uint32_t height, int depth, int colour,
                       bool interlaced) {
    // IHDR's 13 bytes: width, height, bit depth, colour type, zero compression and filter methods,
    // and the interlace flag.
    const std::string ihdr = be32(width) + be32(height) + static_cast<char>(depth) +
                             static_cast<char>(colour) + std::string(2, '\0') +
                             static_cast<char>(interlaced ? 1 : 0);
    std::string png = std::string("\x89PNG\r\n\x1A\n", 8) + png_chunk("IHDR", ihdr);
    // Sixteen grey levels for the palette pictures.
    if (colour == 3) {
        // Colour type 3 is palette-indexed and needs a PLTE chunk; its 16 entries of i × 17 run
        // from 0 to 255.
        std::string palette;
        for (int i = 0; i < 16; ++i) palette += std::string(3, static_cast<char>(i * 17));
        png += png_chunk("PLTE", palette);
    }
    return png;
}

// Compresses `size` bytes at `data` through `z` onto `out`, ending the stream
// when `last`.
void deflate_piece(z_stream& z, const void* data, std::size_t size, bool last, std::string& out) {
    // z_stream takes a non-const input pointer, though deflate only reads through it.
    z.next_in = static_cast<Bytef*>(const_cast<void*>(data));
    z.avail_in = static_cast<uInt>(size);
    // Only the last piece finishes the stream; before it, zlib may keep data buffered for the next
    // call.
    const int flush = last ? Z_FINISH : Z_NO_FLUSH;
    // 64 KiB on the stack, reused for each deflate call.
    char buffer[1 << 16];
    int status = Z_OK;
    // A full output buffer means deflate may have more to emit, and a finishing call must repeat
    // until Z_STREAM_END. Otherwise all the input has been taken and the loop stops.
    do {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        status = deflate(&z, flush);
        out.append(buffer, sizeof buffer - z.avail_out);
    } while (z.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
}

// The zlib stream of `size` bytes of `byte`, compressed piecewise: a stream
// that expands to gigabytes is made without holding them.
std::string zlib_of(std::uint64_t size, char byte) {
    // Value-initialising zeroes the allocator fields, so zlib uses its own.
    z_stream z{};
    EXPECT_EQ(deflateInit(&z, Z_BEST_COMPRESSION), Z_OK);
    // One 1 MiB block of `byte` is fed again and again: 256 MiB of zeros takes 256 calls.
    std::string in(std::size_t{1} << 20, byte);
    std::string out;
    // With size 0 the loop still runs once and finishes an empty stream.
    for (std::uint64_t left = size;;) {
        const std::size_t piece =
            static_cast<std::size_t>(std::min<std::uint64_t>(left, in.size()));
        left -= piece;
        deflate_piece(z, in.data(), piece, left == 0, out);
        if (left == 0) break;
    }
    deflateEnd(&z);
    return out;
}

// A PNG whose compressed pixels expand to `expanded` bytes of zeros: rows of
// filter 0 and black (or palette 0) pixels, and past the rows' bytes, zeros
// an encoder left.
std::string png_file(std::uint32_t width, std::uint32_t height, int depth, int colour,
                     bool interlaced, std::uint64_t expanded) {
    // All the compressed data goes into a single IDAT chunk.
    return png_header(width, height, depth, colour, interlaced) +
           png_chunk("IDAT", zlib_of(expanded, '\0')) + png_chunk("IEND", "");
}

// What a picture load did in a child process: its error ("" when it raised
// none) and how far the child's peak resident memory rose, in KiB.
struct ChildLoad {
    // Empty when the load raised nothing; peak_rise_kb stays 0 when the child reported nothing.
    std::string error;
    long peak_rise_kb = 0;
};

#if defined(__SANITIZE_ADDRESS__)
// Compilers define __SANITIZE_ADDRESS__ when they build with AddressSanitizer.
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

// Runs `load` in a child process whose address space may grow by at most
// `headroom` bytes: an allocation beyond that fails there. (Not under
// AddressSanitizer, whose shadow memory takes terabytes of address space.)
ChildLoad load_in_child(const std::function<void()>& load, std::uint64_t headroom) {
    // The child reports through this pipe: a first line with the peak rise, then the error text.
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) throw std::runtime_error("no pipe");
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("no child process");
    if (pid == 0) {
        ::close(pipe_ends[0]);
        // On Linux ru_maxrss is the peak resident size in KiB, so the rise is the difference
        // between the peaks before and after the load.
        rusage before{};
        ::getrusage(RUSAGE_SELF, &before);
        if (!kAddressSanitizer) {
            std::uint64_t pages = 0;
            // The first field of /proc/self/statm is the process's total size in pages; the limit
            // is that size plus the headroom.
            std::ifstream("/proc/self/statm") >> pages;
            const std::uint64_t limit =
                pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)) + headroom;
            const rlimit address_space{limit, limit};
            ::setrlimit(RLIMIT_AS, &address_space);
        }
        std::string error;
        try {
            // An allocation the limit refuses surfaces as std::bad_alloc, which is caught like any
            // other exception and reported as text.
            load();
        } catch (const std::exception& e) {
            error = e.what();
        }
        rusage after{};
        ::getrusage(RUSAGE_SELF, &after);
        // After writing the report, the child ends with _exit, which skips the destructors and
        // exit handlers it inherited from the test process.
        const std::string report =
            std::to_string(after.ru_maxrss - before.ru_maxrss) + "\n" + error;
        const ssize_t ignored = ::write(pipe_ends[1], report.data(), report.size());
        static_cast<void>(ignored);
        ::_exit(0);
    }
    ::close(pipe_ends[1]);
    std::string report;
    char buffer[4096];
    // The parent has already closed its own write end, so read returns 0 once the child has exited
    // and its end is gone.
    for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, n);
    ::close(pipe_ends[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The child exits with 0 even when the load threw; any other status means it crashed or was
    // killed.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended with " << status;
    ChildLoad result;
    const std::size_t line_end = report.find('\n');
    // No newline means the child wrote nothing, so the defaults are returned.
    if (line_end == std::string::npos) return result;
    result.peak_rise_kb = std::stol(report.substr(0, line_end));
    result.error = report.substr(line_end + 1);
    return result;
}

// The compressed pixels of a PNG may expand to twice the rows its header
// declares and no more, whatever the kind of pixel and the interlacing:
// the bytes of rows and passes are counted exactly.
TEST(PictureLoad, PngPixelsExpandToAtMostTwiceTheirRows) {
    // The limit is twice the exact bytes of all rows: a filter byte plus packed samples per row,
    // summed over the seven interlace passes when interlaced. For 13 × 7 at 1 bit, the seventh
    // pass has 3 rows of 13 samples, 2 bytes each plus the filter byte, giving 3 × 3.
    const struct {
        const char* label;
        std::uint32_t width;
        std::uint32_t height;
        int depth;
        int colour;
        bool interlaced;
        int rows;  // filter bytes and packed samples of every row of every pass
    } cases[] = {
        {"RGB", 7, 5, 8, 2, false, 5 * (1 + 21)},
        {"grey, 1 bit, interlaced", 13, 7, 1, 0, true, 2 + 2 + 2 + 2 * 2 + 2 * 2 + 4 * 2 + 3 * 3},
        {"RGBA, 16 bits, interlaced", 5, 3, 16, 6, true, 9 + 9 + 9 + 25 + 2 * 17 + 41},
        {"palette, 4 bits", 9, 9, 4, 3, false, 9 * (1 + 5)},
        {"grey and alpha, interlaced, one row", 3, 1, 8, 4, true, 3 + 3 + 3},
    };
    for (const auto& c : cases) {
        // For RGB, each of the 5 rows takes 1 + 7 × 3 = 22 bytes. In the RGBA case the third pass
        // begins at row 4, below a picture 3 rows high, so only six passes count.
        const auto rows = static_cast<std::uint64_t>(c.rows);
        // Exactly the rows and exactly twice them both decode, and one byte more is refused: for
        // RGB, 220 bytes load and 221 do not.
        for (const std::uint64_t expanded : {rows, 2 * rows}) {
            const Picture picture = Picture::from_file_data(
                png_file(c.width, c.height, c.depth, c.colour, c.interlaced, expanded), "a.png");
            EXPECT_EQ(picture.width(), static_cast<int>(c.width)) << c.label << " " << expanded;
            EXPECT_EQ(picture.height(), static_cast<int>(c.height)) << c.label << " " << expanded;
        }
        try {
            Picture::from_file_data(
                png_file(c.width, c.height, c.depth, c.colour, c.interlaced, 2 * rows + 1),
                "a.png");
            ADD_FAILURE() << c.label << ": decoded";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Cannot read picture a.png: its compressed pixels expand to more than the " +
                          std::to_string(2 * rows) + " bytes a picture of " +
                          std::to_string(c.width) + " x " + std::to_string(c.height) +
                          " pixels may take")
                << c.label;
        }
    }
}

// The expansion of the compressed pixels is counted across IDAT chunks
// however they cut it, the zlib header included, and in a CgBI file, whose
// deflate data has no zlib header; and when a few compressed bytes expand to
// hundreds of KiB.
TEST(PictureLoad, PngExpansionIsCountedAcrossChunks) {
    const struct {
        const char* label;
        std::uint32_t width;  // grey, 8 bits
        std::uint32_t height;
        bool cgbi;
        std::vector<std::size_t> pieces;  // the first IDAT chunks' sizes; one more takes the rest
    } cases[] = {
        {"the zlib header cut after its first byte", 7, 5, false, {1}},
        {"an empty chunk, then chunks of 3 bytes", 7, 5, false, {0, 3, 3}},
        {"CgBI in one chunk", 7, 5, true, {}},
        {"CgBI in chunks of 2 bytes", 7, 5, true, {2, 2}},
        {"rows of 4 KiB, 256 KiB in all", 4095, 64, false, {}},
        {"rows of 4 KiB, in chunks of 5 bytes", 4095, 64, false, {5, 5, 5, 5, 5, 5}},
    };
    for (const auto& c : cases) {
        // most is twice the rows of a grey 8-bit picture: 7 × 5 gives 2 × 5 × 8 = 80 bytes, and
        // 4095 × 64 gives 2 × 64 × 4096 = 524,288.
        const std::uint64_t most = 2 * std::uint64_t{c.height} * (1 + c.width);
        for (const std::uint64_t expanded : {most, most + 1}) {
            std::string data = zlib_of(expanded, '\0');
            // A CgBI file carries raw deflate data, so the two zlib header bytes are removed.
            if (c.cgbi) data.erase(0, 2);  // no zlib header
            std::string png = png_header(c.width, c.height, 8, 0, false);
            // The CgBI chunk goes right after the 8-byte signature, before IHDR.
            if (c.cgbi) png.insert(8, png_chunk("CgBI", std::string(4, '\0')));
            std::size_t at = 0;
            // The compressed data is sliced into the listed sizes, an empty chunk included, and
            // the final IDAT takes whatever is left.
            for (const std::size_t piece : c.pieces) {
                png += png_chunk("IDAT", data.substr(at, piece));
                at += piece;
            }
            png += png_chunk("IDAT", data.substr(at)) + png_chunk("IEND", "");
            const std::string label = std::string(c.label) + ", " + std::to_string(expanded);
            // Whichever branch runs checks that it was the right one: most must decode, and most +
            // 1 must be refused with the exact message.
            try {
                const Picture picture = Picture::from_file_data(png, "a.png");
                EXPECT_EQ(expanded, most) << label << ": decoded";
                EXPECT_EQ(picture.width(), static_cast<int>(c.width)) << label;
            } catch (const Error& e) {
                EXPECT_EQ(std::string(e.what()),
                          "Cannot read picture a.png: its compressed pixels expand to more than "
                          "the " +
                              std::to_string(most) + " bytes a picture of " +
                              std::to_string(c.width) + " x " + std::to_string(c.height) +
                              " pixels may take")
                    << label;
                EXPECT_EQ(expanded, most + 1) << label << ": refused";
            }
        }
    }
}

// A sample of a picture of noise, as little compressible as a photo's.
std::uint8_t noise_sample(std::uint32_t x, std::uint32_t y, int channel) {
    // A fixed integer hash of position and channel, so the child can recompute any expected pixel
    // without keeping the picture.
    std::uint32_t h = x * 2654435761u ^ (y * 40503u + static_cast<std::uint32_t>(channel) * 977u);
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<std::uint8_t>(h);
}

// A PNG of `side` x `side` opaque RGBA pixels of noise, compressed row by row.
std::string noise_png(std::uint32_t side) {
    z_stream z{};
    // Stored blocks keep the data at its raw size: 5,000 rows of 1 + 20,000 bytes, about 100 MB in
    // a single IDAT.
    EXPECT_EQ(deflateInit(&z, Z_NO_COMPRESSION), Z_OK);  // noise does not compress
    // A single row buffer is reused: the filter byte, then four bytes per pixel.
    std::vector<std::uint8_t> row(1 + std::size_t{side} * 4);
    std::string out;
    for (std::uint32_t y = 0; y < side; ++y) {
        row[0] = 0;  // no filter
        for (std::uint32_t x = 0; x < side; ++x) {
            for (int c = 0; c < 4; ++c)
                row[1 + std::size_t{x} * 4 + c] = c == 3 ? 255 : noise_sample(x, y, c);
        }
        // Each row is a separate piece, and only the last one finishes the stream.
        deflate_piece(z, row.data(), row.size(), y + 1 == side, out);
    }
    deflateEnd(&z);
    return png_header(side, side, 8, 6, false) + png_chunk("IDAT", out) + png_chunk("IEND", "");
}

// Loading a PNG takes little more than what its pixels need. Small PNGs
// that made the decoder ask for far more are refused before any of it is
// allocated: a chunk that declares 2 GiB in a file of 177 bytes (a saved
// fuzz input), and 64 x 64 pixels whose compressed data expands to 256 MiB.
// A photo of 5,000 x 5,000 pixels decodes within two and a half times its
// RGBA pixels, where checking what its compressed data expands to once took
// more than that alone: a copy of that data and room for twice its rows.
TEST(PictureLoad, PngLoadTakesLittleMoreThanItsPixels) {
    // A stored input whose IDAT chunk declares far more bytes than the file holds.
    const std::string declares_2gib = test::read_file(
        std::string(TARVEK_FUZZ_DIR) + "/picture/found-idat-declares-2gib-in-177-bytes");
    ASSERT_EQ(declares_2gib.size(), 177u);
    constexpr std::uint32_t kSide = 5'000;
    // 5,000 × 5,000 RGBA pixels take 100,000,000 bytes. Two and a half times that, 250,000,000, is
    // both the child's headroom and the most its peak may rise.
    constexpr std::uint64_t kPhotoLimit = std::uint64_t{kSide} * kSide * 4 * 5 / 2;
    // For 64 × 64 RGB the rows take 64 × (1 + 192) = 12,352 bytes, so the limit named is twice
    // that, 24,704. The refused cases run under 128 MiB of headroom and must raise the peak by
    // less than 16 MiB.
    const struct {
        const char* label;
        std::string bytes;
        const char* reason;  // empty when the picture decodes
        std::uint64_t headroom;
        std::uint64_t most_peak_rise;
    } cases[] = {
        {"IDAT of 2 GiB", declares_2gib,
         "a chunk at byte 33 declares 2147483632 bytes, more than the 136 after it",
         std::uint64_t{128} << 20, std::uint64_t{16} << 20},
        {"256 MiB of pixels", png_file(64, 64, 8, 2, false, std::uint64_t{256} << 20),
         "its compressed pixels expand to more than the 24704 bytes a picture of 64 x 64 pixels "
         "may take",
         std::uint64_t{128} << 20, std::uint64_t{16} << 20},
        {"photo of 5,000 x 5,000 pixels", noise_png(kSide), "", kPhotoLimit, kPhotoLimit},
    };
    for (const auto& c : cases) {
        const ChildLoad load = load_in_child(
            [&] {
                // For the refused cases this call throws, and the checks below never run.
                const Picture picture = Picture::from_file_data(c.bytes, "a.png");
                if (picture.width() != static_cast<int>(kSide) ||
                    picture.height() != static_cast<int>(kSide)) {
                    throw std::runtime_error("decoded to the wrong size");
                }
                // Three pixels are checked: the first, one in the middle and the last; pixel
                // 12,345,678 lies at x = 678, y = 2,469. The decoded picture holds three bytes per
                // pixel, without alpha.
                for (const std::uint32_t at : {0u, 12'345'678u, kSide * kSide - 1}) {
                    for (int channel = 0; channel < 3; ++channel) {
                        if (picture.rgb()[std::size_t{at} * 3 + channel] !=
                            noise_sample(at % kSide, at / kSide, channel)) {
                            throw std::runtime_error("pixel " + std::to_string(at) + " differs");
                        }
                    }
                }
            },
            c.headroom);
        // The error must be the decoder's message in full, or empty for the photo.
        EXPECT_EQ(load.error,
                  *c.reason ? std::string("Cannot read picture a.png: ") + c.reason : std::string())
            << c.label;
        // The sanitizer keeps freed memory a while: a decoded picture's
        // peak means nothing there.
        if (!kAddressSanitizer || *c.reason) {
            EXPECT_LT(load.peak_rise_kb, static_cast<long>(c.most_peak_rise / 1024)) << c.label;
        }
    }
}

// A PNG file of 300 MB, a hole but for its first and last bytes, whose
// header declares 64 x 64 pixels: refused from its first block rather than
// read whole, which took more than the file's size.
TEST(PictureLoad, FileFarLargerThanItsPictureIsRefusedBeforeItIsRead) {
    ScratchDir dir;
    const fs::path path = dir.file("esparso.png");
    constexpr std::uint64_t kSize = 300'000'000;
    // The header is 33 bytes: the 8-byte signature and the 25-byte IHDR chunk.
    const std::string header = png_header(64, 64, 8, 2, false);
    const std::string end = png_chunk("IEND", "");
    // The declared IDAT length covers every byte between the chunk's own 12 bytes of length, type
    // and CRC and the closing IEND chunk: 300,000,000 − 33 − 12 − 12 = 299,999,943.
    write_file(path, header +
                         be32(static_cast<std::uint32_t>(kSize - header.size() - 12 - end.size())) +
                         "IDAT");
    // Growing the file leaves a hole of zeros the file system need not store, and IEND is then
    // appended at the very end.
    fs::resize_file(path, kSize - end.size());
    std::ofstream(path, std::ios::binary | std::ios::app) << end;
    ASSERT_EQ(fs::file_size(path), kSize);

    const ChildLoad load =
        load_in_child([&] { Picture::from_file(path.string()); }, std::uint64_t{128} << 20);
    EXPECT_EQ(load.error, "Cannot read picture " + path.string() +
                              ": the file has 300000000 bytes, more than the 16809984 a picture "
                              "of 64 x 64 pixels may take");
    // A peak rise under 16 MiB, against a file of 300 MB, shows the file was not read whole.
    EXPECT_LT(load.peak_rise_kb, 16 * 1024);
}

// A bitmap whose header gives a negative height stores its top row first.
TEST(PictureLoad, TopDownBitmapComesOutTheRightWayUp) {
    // Casting to unsigned first keeps the two's-complement bytes of a negative height.
    const auto le32 = [](std::int32_t v) {
        std::string b;
        for (int i = 0; i < 4; ++i)
            b += static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
        return b;
    };
    // 1 x 2 pixels: red, then blue; rows padded to 4 bytes.
    std::string bmp = "BM" + le32(62) + le32(0) + le32(54) + le32(40) + le32(1) + le32(-2) +
                      std::string("\x01\x00\x18\x00", 4) + le32(0) + le32(8) + le32(2835) +
                      le32(2835) + le32(0) + le32(0);
    bmp += std::string("\x00\x00\xFF\x00", 4);  // red, as blue-green-red
    bmp += std::string("\xFF\x00\x00\x00", 4);  // blue
    const Picture picture = Picture::from_file_data(bmp, "topo.bmp");
    EXPECT_EQ(picture.width(), 1);
    EXPECT_EQ(picture.height(), 2);
    // With a negative height the first stored row is the top one: red above blue.
    EXPECT_EQ(picture.rgb(), (std::vector<std::uint8_t>{255, 0, 0, 0, 0, 255}));
}

TEST(PictureLoad, CropFillsWhatLiesOutsideWithWhite) {
    // Columns 1 to 2 and rows −1 to 0 of a 2 × 2 gradient: only pixel (1, 0) lies inside and gives
    // (10, 0, 7); the other three are white.
    const Picture cropped = gradient(2, 2).crop(1, -1, 2, 2);
    EXPECT_EQ(cropped.rgb(), (std::vector<std::uint8_t>{255, 255, 255, 255, 255, 255,  //
                                                        10, 0, 7, 255, 255, 255}));
    // A crop of zero width is an empty picture.
    EXPECT_TRUE(gradient(2, 2).crop(0, 0, 0, 2).empty());
}

// ---------------------------------------------------------------------------

std::unique_ptr<GraphicSurface> every_kind() {
    // The icon's payload "x" cannot be decoded, so the page carries an icon held only as bytes.
    return test::page_of_every_kind(gradient(3, 2),
                                    Picture::from_file_data(icon_file(2, 2, "x"), "i.ico"));
}

TEST(MetafileSerialize, RoundTripsEveryObjectKind) {
    const auto original = every_kind();
    const std::string bytes = original->serialize();
    const auto restored = GraphicSurface::deserialize(bytes);

    // Serializing what was read back must reproduce the bytes exactly, so no field is lost or
    // reordered.
    EXPECT_EQ(restored->serialize(), bytes);
    EXPECT_EQ(dump_surface(*restored), dump_surface(*original));
    ASSERT_EQ(restored->objects().size(), original->objects().size());
    for (std::size_t i = 0; i < original->objects().size(); ++i) {
        const GraphicObject& a = original->objects()[i];
        const GraphicObject& b = restored->objects()[i];
        EXPECT_EQ(b.kind, a.kind);
        EXPECT_EQ(b.bounds, a.bounds);
        EXPECT_EQ(b.group_id, a.group_id);
        EXPECT_EQ(b.text, a.text);
        EXPECT_EQ(b.font, a.font);
        EXPECT_EQ(b.pen, a.pen);
        EXPECT_EQ(b.brush, a.brush);
        EXPECT_EQ(b.picture.tagged_data(), a.picture.tagged_data());
        EXPECT_EQ(b.parity, a.parity);
        EXPECT_EQ(b.points, a.points);
        EXPECT_EQ(b.from, a.from);
        EXPECT_EQ(b.pixel_color, a.pixel_color);
        EXPECT_EQ(b.mask, a.mask);
    }
    EXPECT_EQ(restored->width, 794);
    EXPECT_EQ(restored->margins, original->margins);
    EXPECT_EQ(restored->page_index, 4);
    EXPECT_EQ(restored->macros, original->macros);
    EXPECT_EQ(restored->fonts(), original->fonts());
    EXPECT_EQ(restored->font, original->font);
    EXPECT_EQ(restored->pen, original->pen);
    // The clip stack travels with the page: once the restored clip (2,2)-(8,8) is reset, no clip
    // is left.
    EXPECT_EQ(restored->clip_rect(), (Rect{2, 2, 8, 8}));
    restored->reset_clip_rect();
    EXPECT_EQ(restored->clip_rect(), Rect{});
    // A page read back counts as modified.
    EXPECT_TRUE(restored->modified());

    // clone() must copy everything serialize writes.
    EXPECT_EQ(original->clone()->serialize(), bytes);
}

TEST(MetafileSerialize, DamagedDataRaisesAnError) {
    const std::string bytes = every_kind()->serialize();
    // Cut short by one byte, cut to 20 bytes, a wrong 8-byte signature, one byte too many, and
    // nothing at all.
    for (const std::string& damaged :
         {bytes.substr(0, bytes.size() - 1), bytes.substr(0, 20),
          std::string("XXXXXXXX") + bytes.substr(8), bytes + "x", std::string()}) {
        EXPECT_THROW(GraphicSurface::deserialize(damaged), Error) << damaged.size();
    }
}

// Numbers pictures in the order they are shown, and knows no others.
class CountingStore : public GraphicSurface::PictureStore {
  public:
    // Each call gets a new number, even for a picture already stored, counting from 0 in call
    // order.
    std::uint32_t number_of(const Picture& picture) override {
        pictures_.push_back(picture);
        return static_cast<std::uint32_t>(pictures_.size() - 1);
    }
    // Asking for a number never handed out raises Error.
    Picture picture(std::uint32_t number) override {
        if (number >= pictures_.size()) throw Error("no picture " + std::to_string(number));
        return pictures_[number];
    }

  private:
    std::vector<Picture> pictures_;
};

TEST(MetafileSerialize, DamagedDataErrorNamesTheByteAndTheReason) {
    const std::string bytes = every_kind()->serialize();
    std::string other_version = bytes;
    // Byte 10 lies within the hex version that follows the 7-byte "TVKPAGE" tag; swapping it
    // between '0' and '1' gives a version that cannot match.
    other_version[10] = other_version[10] == '0' ? '1' : '0';
    // Two fills, the second told 2^63 - 1 right of the first's 100: past
    // every number, however the difference were added.
    std::string past_the_numbers = GraphicSurface().serialize();
    past_the_numbers.back() = '\x02';
    past_the_numbers += std::string("\x02\x00\xC8\x01\x00\x00\x00\x00", 8);
    // Taken before the second record is appended, so the offset is measured from that record's
    // start.
    const std::size_t second_left = past_the_numbers.size() + 2;
    past_the_numbers +=
        std::string("\x02\x00\xFE\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x01\x00\x00\x00\x00", 16);
    // Offering a store for a page that holds its own pictures must be refused.
    CountingStore store;
    struct Case {
        const char* label;
        std::string bytes;
        GraphicSurface::PictureStore* pictures;
        std::size_t offset;
        const char* reason;
    };
    // Each reason comes with the byte offset where reading stopped: another file type fails at 0,
    // and a trailing byte fails at the page's own length.
    const Case cases[] = {
        {"nothing", "", nullptr, 0, "not a stored page"},
        {"another file", "%PDF-1.4\n" + bytes, nullptr, 0, "not a stored page"},
        {"another version", other_version, nullptr, 0, "a page of another version of the format"},
        {"pictures kept elsewhere", bytes, &store, 16, "the page holds its pictures itself"},
        {"a byte too many", bytes + "x", nullptr, bytes.size(), "unexpected bytes after the page"},
        {"a difference past the numbers", past_the_numbers, nullptr, second_left + 10,
         "a number is out of range"},
        {"a flag of 2", bytes.substr(0, 15) + '\x02', nullptr, 16, "a flag is neither 0 nor 1"},
    };
    for (const Case& c : cases) {
        try {
            GraphicSurface::deserialize(c.bytes, c.pictures);
            ADD_FAILURE() << c.label << ": no error";
        } catch (const PageDataError& e) {
            EXPECT_EQ(e.offset(), c.offset) << c.label;
            EXPECT_EQ(e.reason(), c.reason) << c.label;
            EXPECT_EQ(std::string(e.what()),
                      "Damaged page data at byte " + std::to_string(c.offset) + ": " + c.reason)
                << c.label;
        }
    }
}

// Any change to a field's name, type, coding or place among the fields gives
// pages another version; what only the dump reads does not.
TEST(MetafileSerialize, FormatVersionFollowsTheFieldTables) {
    using Text = Field<&GraphicObject::text>;
    using Origin = Field<&GraphicObject::origin>;
    // page_format_version mixes the page and object field tables; each variant below changes one
    // thing and must give a version not seen so far.
    constexpr auto pages = PageFormat::page_fields;
    const std::uint32_t base = page_format_version(pages, std::tuple{Text{"text"}, Origin{"o"}});
    const std::pair<const char*, std::uint32_t> changes[] = {
        {"a field renamed", page_format_version(pages, std::tuple{Text{"words"}, Origin{"o"}})},
        {"a field of another type",
         page_format_version(pages,
                             std::tuple{Field<&GraphicObject::generator_id>{"text"}, Origin{"o"}})},
        {"a remembered field",
         page_format_version(
             pages,
             std::tuple{Field<&GraphicObject::text, Coding::Remembered>{"text"}, Origin{"o"}})},
        {"two fields swapped", page_format_version(pages, std::tuple{Origin{"o"}, Text{"text"}})},
        {"a field added",
         page_format_version(pages, std::tuple{Text{"text"}, Origin{"o"},
                                               Field<&GraphicObject::points>{"points"}})},
        {"a page field added",
         page_format_version(std::tuple_cat(pages, std::tuple{Field<&GraphicSurface::width>{"w"}}),
                             std::tuple{Text{"text"}, Origin{"o"}})},
    };
    // A repeated version makes insert return false, and the message names the change that
    // collided.
    std::set<std::uint32_t> seen{base};
    for (const auto& [label, version] : changes) {
        EXPECT_TRUE(seen.insert(version).second) << label;
    }
    // The extra arguments to the text field are read only by the dump, so the version stays as it
    // was.
    EXPECT_EQ(page_format_version(
                  pages, std::tuple{Text{"text", "words", PageFormat::kImages}, Origin{"o"}}),
              base);

    // Eight lower-case hex digits plus the terminating zero.
    char version[9];
    std::snprintf(version, sizeof version, "%08x",
                  page_format_version(PageFormat::page_fields, PageFormat::object_fields));
    // A serialized page begins with the 7-byte tag and that version: 15 bytes in all.
    EXPECT_EQ(GraphicSurface().serialize().substr(0, 15), std::string("TVKPAGE") + version);
}

TEST(MetafileDump, IsOneReadableLinePerObject) {
    GraphicSurface surface;
    // The brush and pen in force when a call is made are copied into its object, so later changes
    // leave earlier objects as they were.
    surface.brush = {{192, 192, 192}, BrushStyle::Solid};
    surface.fill_rect({38, 190, 700, 215});
    surface.pen.width = 1;
    surface.brush = {{0, 0, 0}, BrushStyle::Solid};
    surface.rectangle(38, 190, 39, 215);
    // A height of −9 at 96 pixels per inch is 9 × 72 / 96 = 6.75 points, dumped as 7pt.
    surface.font.height = -9;
    surface.brush.style = BrushStyle::Clear;
    // The dump escapes bytes outside ASCII, so this byte appears as a backslash escape in the
    // expected line.
    surface.text_out({38, 200, 123, 213}, 40, 200, "Local de pagamento \xE0 vista",
                     TextAlignment::Left, TextLayout::Top, 5);
    surface.set_clip_rect({0, 0, 50, 50});
    // A 2 × 1 picture drawn at (5, 6) covers (5,6)-(7,7); its tagged data is the 3-byte tag plus
    // 54 + 8 bytes of file, the 65 bytes the dump shows.
    surface.draw_picture(5, 6, Picture::from_rgb(2, 1, {255, 0, 0, 0, 0, 255}), false);
    surface.reset_clip_rect();
    // An empty picture is stored and dumped as NIL.
    surface.stretch_picture({1, 2, 3, 4}, Picture());

    // 2×1 pixels in 24 bits: 54 bytes of headers and one row padded to 8.
    EXPECT_EQ(dump_surface(surface),
              "TRLFillRectObject (38,190)-(700,215) brush solid #C0C0C0\n"
              "TRLRectangleObject (38,190)-(39,215) pen solid copy w1 #000000 brush solid "
              "#000000\n"
              "TRLTextObject (38,200)-(123,213) origin (40,200) align 1 layout 1 flags 5 brush "
              "clear #000000 font \"Arial\" 7pt h-9 #000000 style 0 text \"Local de pagamento "
              "\\xE0 vista\"\n"
              "TRLSetClipRectObject (0,0)-(50,50)\n"
              "TRLImageObject (5,6)-(7,7) BMP 2x1 bytes 65 sum A7B787C9 parity 0\n"
              "TRLResetClipRectObject (0,0)-(0,0)\n"
              "TRLImageObject (1,2)-(3,4) NIL parity 0\n");
}

// ---------------------------------------------------------------------------

std::unique_ptr<GraphicSurface> numbered_page(int n) {
    auto page = std::make_unique<GraphicSurface>();
    // 794 × 1123 is what the paper macros give for 210 × 297 mm upright, as the paper-size test
    // shows.
    page->width = 794;
    page->height = 1123;
    page->macros = {{"PageNo", std::to_string(n + 1)}};
    // The text's position, its label and the picture's width all follow n, so each page dumps
    // differently.
    page->text_out({10, 10 + n, 100, 30 + n}, 12, 10 + n, "P\xE1gina " + std::to_string(n + 1),
                   TextAlignment::Left, TextLayout::Top, 5);
    page->draw_picture(0, 0, gradient(n + 1, 2), false);
    return page;
}

TEST(PageStorage, OutOfRangeIndexesGiveNoPage) {
    GraphicStorage storage;
    // An empty storage has no page 0.
    EXPECT_EQ(storage.page(0), nullptr);
    storage.add(numbered_page(0));
    EXPECT_EQ(storage.page(-1), nullptr);
    // Indexes run from 0 to page_count() − 1; anything else gives nullptr.
    EXPECT_EQ(storage.page(storage.page_count()), nullptr);
    ASSERT_NE(storage.page(0), nullptr);
    // add numbers the pages in the order they arrive.
    EXPECT_EQ(storage.page(0)->page_index, 0);
}

TEST(PageStorage, PagesLeaveMemoryAndComeBackIntact) {
    GraphicStorage storage;
    std::vector<std::string> dumps;
    for (int i = 0; i < 7; ++i) {
        // Each page's dump is taken before the storage owns it, as the reference for when it comes
        // back.
        auto page = numbered_page(i);
        dumps.push_back(dump_surface(*page));
        storage.add(std::move(page));
        EXPECT_LE(storage.pages_in_memory(), GraphicStorage::kPagesInMemory);
    }
    EXPECT_EQ(storage.page_count(), 7);
    // With seven pages added, five stay in memory and two live only in the swap file.
    EXPECT_EQ(storage.pages_in_memory(), 5);

    // The order jumps back and forth, so pages keep leaving memory and coming back.
    for (const int index : {6, 0, 3, 1, 5, 2, 4, 0}) {
        const GraphicSurface* page = storage.page(index);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->page_index, index);
        EXPECT_EQ(page->macros, (Macros{{"PageNo", std::to_string(index + 1)}}));
        EXPECT_EQ(dump_surface(*page), dumps[static_cast<std::size_t>(index)]) << index;
        EXPECT_LE(storage.pages_in_memory(), GraphicStorage::kPagesInMemory);
    }
}

// A document of 2,000 pages, each with its own picture and one logo shared
// by all: every page comes back from the swap file as it was drawn, pixels
// included, and the logo is stored once. Each page is written once; reading
// them all back reads each once.
TEST(PageStorage, TwoThousandPagesReadBackAsDrawn) {
    constexpr int kPages = 2000;
    const Picture logo = gradient(40, 12);
    const auto draw = [&logo](int n, bool with_logo) {
        // n % 500 keeps the first picture's width between 1 and 500; the macro and the "folha"
        // text keep each of the 2,000 pages distinct.
        auto page = numbered_page(n % 500);
        page->macros = {{"PageNo", std::to_string(n + 1)}};
        page->text_out({300, 40, 500, 60}, 300, 40, "folha " + std::to_string(n),
                       TextAlignment::Left, TextLayout::Top, 5);
        if (with_logo) page->draw_picture(400, 400, logo, false);
        return page;
    };
    struct Drawn {
        std::string dump;
        std::vector<std::vector<std::uint8_t>> pixels;  // of each image, in order
    };
    // Besides the dump, the pixels of each image are kept for comparison.
    const auto drawn_of = [](const GraphicSurface& page) {
        Drawn d{dump_surface(page), {}};
        for (const GraphicObject& o : page.objects()) {
            if (o.kind == ObjectKind::Image) d.pixels.push_back(o.picture.rgb());
        }
        return d;
    };

    GraphicStorage storage;
    std::vector<Drawn> drawn;
    // A second storage holding the same pages without the logo measures what the logo adds.
    GraphicStorage without_logo;
    for (int n = 0; n < kPages; ++n) {
        auto page = draw(n, true);
        drawn.push_back(drawn_of(*page));
        storage.add(std::move(page));
        without_logo.add(draw(n, false));
    }
    ASSERT_EQ(storage.page_count(), kPages);
    // The logo's pixels take 40 × 12 × 3 = 1,440 bytes. Stored on every page they would add
    // 2,880,000 bytes; the bound allows a tenth of that, 288,000.
    const std::uint64_t written = storage.swap_size();
    // The logo's 40 x 12 pixels are stored once; each page only refers to them.
    EXPECT_LT(written - without_logo.swap_size(),
              static_cast<std::uint64_t>(kPages) * 40 * 12 * 3 / 10);

    const std::uint64_t read_before = storage.swap_read();
    for (int n = 0; n < kPages; ++n) {
        const GraphicSurface* page = storage.page(n);
        ASSERT_NE(page, nullptr);
        const Drawn back = drawn_of(*page);
        ASSERT_EQ(back.dump, drawn[static_cast<std::size_t>(n)].dump) << "page " << n;
        ASSERT_EQ(back.pixels, drawn[static_cast<std::size_t>(n)].pixels) << "page " << n;
    }
    EXPECT_EQ(storage.swap_size(), written);  // nothing written again
    // Reading all 2,000 pages back must read no more than the bytes written.
    EXPECT_LE(storage.swap_read() - read_before, written);
}

TEST(PageStorage, ChangedPageIsWrittenBackBeforeItLeavesMemory) {
    GraphicStorage storage;
    for (int i = 0; i < 7; ++i) storage.add(numbered_page(i));
    const std::string original = dump_surface(*storage.page(0));  // pages 0, 3-6 in memory now

    // Reading pages without changing them adds nothing to the swap file.
    const std::uint64_t size = storage.swap_size();
    // Fetching every page evicts and reloads pages, yet pages that have not changed are not
    // written again.
    for (int i = 0; i < 7; ++i) storage.page(i);
    EXPECT_EQ(storage.swap_size(), size);

    // page_for_change marks page 0 as changed, which page() does not.
    storage.page_for_change(0)->fill_rect({1, 2, 3, 4});
    const std::string changed = dump_surface(*storage.page(0));
    ASSERT_NE(changed, original);
    // Reading six other pages pushes page 0 out of memory, and its change must reach the swap file
    // first.
    for (int i = 1; i < 7; ++i) storage.page(i);  // page 0 leaves memory
    EXPECT_EQ(dump_surface(*storage.page(0)), changed);
}

// The open files of this process that lie in `folder` (a file without a
// name shows its folder and "(deleted)" or a "#" name).
std::vector<std::string> open_files_in(const fs::path& folder) {
    std::vector<std::string> found;
    // Each entry of /proc/self/fd is a link to what that descriptor has open.
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        // The error_code overload skips a descriptor that closes or cannot be read, instead of
        // throwing.
        const fs::path target = fs::read_symlink(entry.path(), error);
        // The trailing slash keeps a sibling folder whose name merely begins the same way from
        // matching.
        if (!error && target.string().rfind(folder.string() + "/", 0) == 0) {
            found.push_back(entry.path().string());
        }
    }
    return found;
}

TEST(PageStorage, SwapFileIsPrivateAndHasNoName) {
    ScratchDir dir;
    TmpdirOverride tmpdir(dir.path());
    {
        GraphicStorage storage;
        // An empty storage has not opened a swap file yet.
        EXPECT_EQ(storage.swap_size(), 0u);
        EXPECT_TRUE(open_files_in(dir.path()).empty());
        for (int i = 0; i < 8; ++i) storage.add(numbered_page(i));
        EXPECT_GT(storage.swap_size(), 0u);
        // Nothing to see in the folder, however the process would end now.
        EXPECT_TRUE(fs::is_empty(dir.path()));
        const auto open = open_files_in(dir.path());
        ASSERT_EQ(open.size(), 1u);
        struct stat info {};
        // stat through the /proc link reaches the open file even though it has no name.
        ASSERT_EQ(stat(open[0].c_str(), &info), 0);
        // Only the owner may read or write it.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        EXPECT_EQ(dump_surface(*storage.page(0)), dump_surface(*numbered_page(0)));

        storage.macros = {{"Title", "x"}};
        // clear drops the pages, the collection macros and the swap file.
        storage.clear();
        EXPECT_TRUE(open_files_in(dir.path()).empty());
        EXPECT_EQ(storage.swap_size(), 0u);
        EXPECT_EQ(storage.page_count(), 0);
        EXPECT_TRUE(storage.macros.empty());
        // Adding a page again opens a new swap file.
        storage.add(numbered_page(0));
        EXPECT_EQ(open_files_in(dir.path()).size(), 1u);
    }
    // Destroying the storage closed its file.
    EXPECT_TRUE(open_files_in(dir.path()).empty());
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(PageStorage, SwapFileGoesWhenAnErrorUnwindsTheCollection) {
    ScratchDir dir;
    TmpdirOverride tmpdir(dir.path());
    // add(nullptr) throws; unwinding destroys the storage, which must close its swap file on the
    // way out.
    EXPECT_THROW(
        {
            GraphicStorage storage;
            storage.add(numbered_page(0));
            ASSERT_EQ(open_files_in(dir.path()).size(), 1u);
            storage.add(nullptr);
        },
        Error);
    EXPECT_TRUE(open_files_in(dir.path()).empty());
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(PageStorage, PageSizeFollowsPaperMacros) {
    struct Case {
        const char* orientation;  // nullptr: no such macro
        const char* width;
        const char* height;
        int expected_width, expected_height;
    };
    // Orientation 2 swaps the sides, and no Orientation reads as upright. 210 mm is 210 × 96 /
    // 25.4 = 793.7 → 794 pixels; a comma works as the decimal point, 148 mm giving 559.4 → 559; a
    // missing width gives 0.
    const Case cases[] = {
        {"1", "210.0000", "297.0000", 794, 1123},     {"2", "210.0000", "297.0000", 1123, 794},
        {nullptr, "210.0000", "297.0000", 794, 1123}, {"1", "148,0000", "210.0000", 559, 794},
        {"1", nullptr, "297.0000", 0, 1123},
    };
    for (const Case& c : cases) {
        GraphicStorage storage;
        if (c.orientation) set_macro(storage.macros, "Orientation", c.orientation);
        if (c.width) set_macro(storage.macros, "PaperWidth", c.width);
        set_macro(storage.macros, "PaperHeight", c.height);
        EXPECT_EQ(storage.page_width(), c.expected_width) << c.width;
        EXPECT_EQ(storage.page_height(), c.expected_height) << c.height;
    }
    GraphicStorage broken;
    // A value that is not a number makes page_width raise an Error naming the macro.
    set_macro(broken.macros, "PaperWidth", "wide");
    try {
        broken.page_width();
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("PaperWidth"), std::string::npos) << e.what();
    }
}

// The one rule every reader of a paper size follows.
TEST(PageMacros, PaperSizesAreReadByOneRule) {
    struct Case {
        const char* value;  // nullptr: no such macro
        std::optional<double> mm;
        bool error;
    };
    // A missing or empty value means no size, and a comma counts as the decimal point. Units,
    // zero, negatives and a second point are errors carrying the exact message checked below.
    const Case cases[] = {
        {"210.0000", 210.0, false},
        {"148,5", 148.5, false},
        {nullptr, std::nullopt, false},
        {"", std::nullopt, false},
        {"wide", {}, true},
        {"12mm", {}, true},
        {"0", {}, true},
        {"-3", {}, true},
        {"1.2.3", {}, true},
    };
    for (const Case& c : cases) {
        const std::string shown = c.value ? c.value : "(missing)";
        Macros macros;
        if (c.value) set_macro(macros, kPaperWidthMacro, c.value);
        try {
            EXPECT_EQ(paper_millimetres(macros, kPaperWidthMacro), c.mm) << shown;
            EXPECT_FALSE(c.error) << shown;
        } catch (const Error& e) {
            EXPECT_TRUE(c.error) << shown << ": " << e.what();
            EXPECT_EQ(std::string(e.what()),
                      "Page macro PaperWidth is not a number: '" + shown + "'");
        }
    }
}

TEST(PageStorage, DumpListsMacrosPagesAndObjects) {
    GraphicStorage storage;
    storage.macros = {{"Title", "Boleto"}};
    auto page = std::make_unique<GraphicSurface>();
    page->width = 794;
    page->height = 1123;
    page->macros = {{"PageNo", "1"}};
    page->fill_rect({0, 0, 1, 1});
    storage.add(std::move(page));
    // One line for the collection's macros, then one per page with its index, size and macros,
    // each object indented two spaces beneath; the fill's brush is the default white.
    EXPECT_EQ(dump_storage(storage),
              "collection macros Title=\"Boleto\"\n"
              "page 0 794x1123 macros PageNo=\"1\"\n"
              "  TRLFillRectObject (0,0)-(1,1) brush solid #FFFFFF\n");
}

}  // namespace
}  // namespace tarvek::report
