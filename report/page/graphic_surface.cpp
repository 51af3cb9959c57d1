// The drawing side of a surface: its state and the operations that append
// objects.
#include <cmath>

#include "report/page/graphic_surface.h"
#include "report/services.h"
#include "report/text/text_metrics.h"

namespace tarvek::report {

// Linear search that appends unknown names, so an index, once given, stays valid until clear. With
// fonts ["Arial"], "Courier" is pushed and gets 1, and a later "Courier" finds 1 again.
int GraphicSurface::font_index(const std::string& name) {
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
        if (fonts_[i] == name) return static_cast<int>(i);
    }
    fonts_.push_back(name);
    return static_cast<int>(fonts_.size() - 1);
}

// Fonts go with the objects because their name_index points into fonts_; size, margins, page
// index, brush, pen, font and opened_ are kept.
void GraphicSurface::clear() {
    objects_.clear();
    fonts_.clear();
    macros.clear();
    clip_ = {};
    clip_stack_.clear();
    modified_ = false;
}

// The returned reference points into objects_ and the next append may move it, so callers fill the
// object before appending again.
GraphicObject& GraphicSurface::append(ObjectKind kind, const Rect& bounds) {
    open();
    modified_ = true;
    GraphicObject& object = objects_.emplace_back();
    object.kind = kind;
    object.bounds = bounds;
    object.group_id = current_group_id();
    return object;
}

// The resolution is fixed at 96 whatever the font says; the name becomes an index, adding the font
// to the list when it is new.
MetaFont GraphicSurface::meta_font() {
    MetaFont meta;
    meta.pixels_per_inch = 96;
    meta.charset = font.charset;
    meta.color = MetaColor::from(font.color);
    meta.height = font.height;
    meta.name_index = font_index(font.name);
    meta.pitch = font.pitch;
    meta.size = font.size();
    meta.style = font.style;
    return meta;
}

void GraphicSurface::fill_rect(const Rect& r) {
    append(ObjectKind::FillRect, r).brush = brush;
}

void GraphicSurface::rectangle(int left, int top, int right, int bottom) {
    GraphicObject& object = append(ObjectKind::Rectangle, {left, top, right, bottom});
    object.pen = pen;
    object.brush = brush;
}

// Returns the text unchanged when it is all blanks, a single word, or already past the limit on
// the first try.
std::string GraphicSurface::justified(const std::string& text, int x, int right) {
    // Words and the blank runs between them; blanks before the first and after
    // the last word are no gaps and stay as they are.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return text;
    const std::size_t last = text.find_last_not_of(' ');
    std::vector<std::string> words, gaps;
    for (std::size_t pos = first; pos <= last;) {
        // Clamping to last + 1 ends the final word before any trailing blanks, so those never
        // become a gap.
        const std::size_t word_end = std::min(text.find(' ', pos), last + 1);
        words.push_back(text.substr(pos, word_end - pos));
        if (word_end > last) break;
        const std::size_t next = text.find_first_not_of(' ', word_end);
        gaps.push_back(text.substr(word_end, next - word_end));
        pos = next;
    }
    if (gaps.empty()) return text;

    const auto join = [&] {
        std::string out = text.substr(0, first);
        for (std::size_t i = 0; i < words.size(); ++i) {
            out += words[i];
            if (i < gaps.size()) out += gaps[i];
        }
        return out + text.substr(last + 1);
    };
    TextMetrics& metrics = engine_services().metrics();
    const int blank = metrics.text_width(font, " ");
    // With a blank of zero width, added blanks would never reach the limit and the loop below
    // would not end.
    if (blank <= 0) return text;
    // Half a blank of slack: with 4-pixel glyphs, x 0 and right 30 the limit is 28, so "a b" grows
    // to seven characters (28), and an eighth, at 32, stops it.
    const double limit = right - blank / 2.0;
    std::string result = text;
    // Spread the added blanks over the gaps from left to right, round robin.
    for (std::size_t i = 0;; i = (i + 1) % gaps.size()) {
        gaps[i] += ' ';
        std::string candidate = join();
        if (x + metrics.text_width(font, candidate) > limit) break;
        result = std::move(candidate);
    }
    return result;
}

void GraphicSurface::text_out(const Rect& r, int x, int y, const std::string& text,
                              TextAlignment alignment, TextLayout layout, unsigned flags) {
    // Blanks are added once here, against the right edge of r from x, and the stored text already
    // carries them.
    std::string stored = alignment == TextAlignment::Justify ? justified(text, x, r.right) : text;
    const MetaFont meta = meta_font();
    GraphicObject& object = append(ObjectKind::Text, r);
    object.text = std::move(stored);
    object.origin = {x, y};
    object.alignment = alignment;
    object.layout = layout;
    object.text_flags = flags;
    object.brush = brush;
    object.font = meta;
}

void GraphicSurface::stretch_picture(const Rect& r, const Picture& picture) {
    append(ObjectKind::Image, r).picture = picture;
}

void GraphicSurface::fill_mask(const Rect& r, BitMask mask) {
    GraphicObject& object = append(ObjectKind::Mask, r);
    object.brush = brush;
    object.mask = std::move(mask);
}

// The bounds are the bitmap's own size at (x, y), with no scaling.
void GraphicSurface::draw_picture(int x, int y, const Picture& bitmap, bool parity) {
    GraphicObject& object =
        append(ObjectKind::Image, {x, y, x + bitmap.width(), y + bitmap.height()});
    object.picture = bitmap;
    object.parity = parity;
}

// Fits the picture inside r keeping its aspect ratio; the cross products use long long so large
// sizes cannot overflow int. For r 200×100 and a 400×100 picture, 20000 ≤ 40000, so w is 200 and h
// is round(200·100/400) = 50; centred, top moves down (100−50)/2 = 25.
void GraphicSurface::scale_picture(const Rect& r, const Picture& picture, bool center) {
    if (picture.empty() || picture.width() <= 0 || picture.height() <= 0) return;
    const long long rw = r.width(), rh = r.height();
    const long long pw = picture.width(), ph = picture.height();
    int w = 0, h = 0;
    if (rw * ph <= rh * pw) {  // the width is what limits
        w = static_cast<int>(rw);
        h = static_cast<int>(std::llround(static_cast<double>(rw) * ph / pw));
    } else {
        h = static_cast<int>(rh);
        w = static_cast<int>(std::llround(static_cast<double>(rh) * pw / ph));
    }
    int left = r.left, top = r.top;
    if (center) {
        left += (r.width() - w) / 2;
        top += (r.height() - h) / 2;
    }
    stretch_picture({left, top, left + w, top + h}, picture);
}

// Unscaled, and cut to the part inside r. A 140-wide picture centred in a 100-wide r starts 20
// left of r, so the crop begins 20 pixels in and is 100 wide.
void GraphicSurface::clip_picture(const Rect& r, const Picture& picture, bool center) {
    if (picture.empty()) return;
    int left = r.left, top = r.top;
    if (center) {
        left += (r.width() - picture.width()) / 2;
        top += (r.height() - picture.height()) / 2;
    }
    const Rect placed{left, top, left + picture.width(), top + picture.height()};
    const Rect visible = placed.intersection(r);
    if (visible.empty()) return;
    stretch_picture(visible, picture.crop(visible.left - placed.left, visible.top - placed.top,
                                          visible.width(), visible.height()));
}

// The previous clip is pushed so that reset_clip_rect can bring it back; the recorded object lets
// a replay follow the same change.
void GraphicSurface::set_clip_rect(const Rect& r) {
    clip_stack_.push_back(clip_);
    clip_ = r;
    append(ObjectKind::SetClipRect, r);
}

// With nothing pushed the clip becomes an empty Rect; the object records the clip now in force,
// not the one removed.
void GraphicSurface::reset_clip_rect() {
    if (clip_stack_.empty()) {
        clip_ = {};
    } else {
        clip_ = clip_stack_.back();
        clip_stack_.pop_back();
    }
    append(ObjectKind::ResetClipRect, clip_);
}

// Copies member by member: the members page_fields lists plus objects_. A member not named here
// keeps its default in the copy; the copied image objects share their pictures' pixels.
std::unique_ptr<GraphicSurface> GraphicSurface::clone() const {
    auto copy = std::make_unique<GraphicSurface>();
    copy->width = width;
    copy->height = height;
    copy->margins = margins;
    copy->page_index = page_index;
    copy->macros = macros;
    copy->brush = brush;
    copy->pen = pen;
    copy->font = font;
    copy->objects_ = objects_;
    copy->fonts_ = fonts_;
    copy->clip_ = clip_;
    copy->clip_stack_ = clip_stack_;
    copy->opened_ = opened_;
    copy->modified_ = modified_;
    return copy;
}

}  // namespace tarvek::report
