/*
 * Holds the base control machinery and the simple controls built on it: borders, automatic sizing,
 * docking inside sites, labels, field texts, wrapped texts that can shrink their font, memos and
 * images. A property change calls ContentChanged, then AdjustBounds, then CalcSize, then
 * SetBounds. SetBounds grows the nearest free container and makes the parent re-dock its children.
 * All of this is suppressed while the root's layout is loading. Printing runs in two passes.
 * PrepareChildren asks each child whether it prints, refreshing text captions and sizes.
 * DrawChildren then draws the chosen children into the site's own surface, which InternalPrint
 * moves onto the parent's surface.
 */
#include "report/controls/controls.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "base/errors.h"
#include "base/string_helpers.h"
#include "report/services.h"
#include "report/text/engine_texts.h"
#include "report/text/text_metrics.h"

namespace tarvek::report {

namespace {

// Lists the alignments under which a control chooses its own width, so a change of width may grow
// a container. Fill-width docks such as faTop, faBottom, faClient and faWidth are absent.
bool width_free(TRLControlAlign a) {
    switch (a) {
        case faNone:
        case faLeft:
        case faRight:
        case faLeftMost:
        case faRightMost:
        case faLeftTop:
        case faRightTop:
        case faLeftBottom:
        case faRightBottom:
        case faCenter:
        case faCenterLeft:
        case faCenterTop:
        case faCenterRight:
        case faCenterBottom:
        case faClientLeft:
        case faClientRight:
        case faHeight:
        case faLeftOnly:
        case faRightOnly:
        case faTopOnly:
        case faBottomOnly:
            return true;
        default:
            return false;
    }
}

// Mirrors width_free for height. Here the left, right, client-left, client-right and faHeight
// docks are absent.
bool height_free(TRLControlAlign a) {
    switch (a) {
        case faNone:
        case faTop:
        case faBottom:
        case faLeftTop:
        case faRightTop:
        case faLeftBottom:
        case faRightBottom:
        case faCenter:
        case faCenterLeft:
        case faCenterTop:
        case faCenterRight:
        case faCenterBottom:
        case faClientTop:
        case faClientBottom:
        case faWidth:
        case faLeftOnly:
        case faRightOnly:
        case faTopOnly:
        case faBottomOnly:
            return true;
        default:
            return false;
    }
}

// Any alignment not listed, such as left justification, maps to Left.
TextAlignment alignment_code(TRLTextAlignment a) {
    switch (a) {
        case taRightJustify:
            return TextAlignment::Right;
        case taCenter:
            return TextAlignment::Center;
        case taJustify:
            return TextAlignment::Justify;
        default:
            return TextAlignment::Left;
    }
}

// Layouts other than bottom and centre map to Top.
TextLayout layout_code(TRLTextLayout l) {
    switch (l) {
        case tlBottom:
            return TextLayout::Bottom;
        case tlCenter:
            return TextLayout::Center;
        default:
            return TextLayout::Top;
    }
}

TextMetrics& metrics() {
    return engine_services().metrics();
}

// Ordering key of a docked control: non-bands first, bands by kind.
int band_kind_order(const TRLCustomControl& c) {
    // Band kinds are offset by one, so every non-band, with key 0, sorts before any band.
    if (const auto* band = dynamic_cast<const TRLCustomBand*>(&c))
        return 1 + static_cast<int>(band->BandType);
    return 0;
}

int group_index(const TRLCustomControl& c) {
    // Non-bands share group 0.
    if (const auto* band = dynamic_cast<const TRLCustomBand*>(&c)) return band->GroupIndex;
    return 0;
}

}  // namespace

// --- borders -------------------------------------------------------------

void TRLBorders::SetSides(TRLBorderSides sides) {
    sides_ = sides;
    // sdNone clears both the drawn and the fixed flags of all four sides. sdAll only sets the
    // drawn flags. Other values keep the per-side flags as they are.
    if (sides == sdNone) {
        for (int i = 0; i < 4; ++i) draw_[i] = fixed_[i] = false;
    } else if (sides == sdAll) {
        for (bool& d : draw_) d = true;
    }
    changed();
}

void TRLBorders::set_draw(int side, bool value) {
    // Undrawing a side also unfixes it. The set becomes sdCustom unless all four sides are drawn
    // and it was already sdAll. Drawing the fourth side of a custom set does not turn it back into
    // sdAll.
    draw_[side] = value;
    if (!value) fixed_[side] = false;
    const bool all = draw_[0] && draw_[1] && draw_[2] && draw_[3];
    if (!(all && sides_ == sdAll)) sides_ = sdCustom;
    changed();
}

void TRLBorders::set_fixed(int side, bool value) {
    fixed_[side] = value;
    // Fixing a side that is not drawn draws it first. set_draw already calls changed, so the early
    // return avoids a second re-size.
    if (value && !draw_[side]) {
        set_draw(side, true);
        return;
    }
    changed();
}

void TRLBorders::SetWidth(int width) {
    // Negative widths are ignored. Zero is accepted and makes IsDrawn false on every side.
    if (width < 0) return;
    width_ = width;
    changed();
}

bool TRLBorders::IsDrawn(int side) const {
    // Side indices are 0 left, 1 top, 2 right and 3 bottom. A fixed side is always drawn. Any
    // other drawn side is dropped in draft mode.
    if (width_ <= 0 || !draw_[side]) return false;
    if (fixed_[side]) return true;
    return !owner_.ReportInDraft();
}

void TRLBorders::changed() {
    // Every border edit re-sizes the owner, because border allowances are part of the automatic
    // sizes.
    owner_.AdjustBounds();
}

// --- control -------------------------------------------------------------

TRLCustomControl::TRLCustomControl(std::string name) : name_(std::move(name)) {}

TRLCustomControl::~TRLCustomControl() = default;

bool TRLCustomControl::InLayoutLoading() const {
    // The loading counter lives on the root only, so each call walks up the whole parent chain.
    const TRLCustomControl* root = this;
    while (root->parent_) root = root->parent_;
    return root->layout_loading_ > 0;
}

void TRLCustomControl::SetBounds(int left, int top, int width, int height) {
    const Rect next{left, top, left + width, top + height};
    // Returning on an identical rectangle ends the ping-pong between a child's SetBounds and its
    // parent's AlignControls.
    if (next == bounds_) return;
    // The size changes are measured against the old bounds before they are overwritten. During
    // loading only the rectangle is stored.
    const int dw = width - bounds_.width();
    const int dh = height - bounds_.height();
    bounds_ = next;
    if (InLayoutLoading()) return;
    GrowContainer(dw, dh);
    if (parent_) parent_->AlignControls();
}

void TRLCustomControl::GrowContainer(int width_change, int height_change) {
    // For each dimension that changed, the control must be free in it. The walk then goes up to
    // the first ancestor whose own alignment is also free in it, and that site must grow in that
    // direction. An auto-size site re-measures itself. Otherwise an auto-expanding site grows by
    // the same amount, but only when this control is a site expander. For example, a multi-line
    // text that gets 20 pixels taller inside a top-docked, auto-expanding band makes the band 20
    // pixels taller.
    auto grow = [&](int change, bool (*is_free)(TRLControlAlign), bool width) {
        if (change == 0 || !is_free(align_)) return;
        TRLCustomSite* site = parent_;
        while (site && !is_free(site->Align())) site = site->Parent();
        if (!site || !(width ? site->GrowsWidth() : site->GrowsHeight())) return;
        if (site->AutoSize()) {
            site->AdjustBounds();
        } else if (site->AutoExpand() && (behavior_ & beSiteExpander)) {
            if (width) {
                site->SetWidth(site->Width() + change);
            } else {
                site->SetHeight(site->Height() + change);
            }
        }
    };
    grow(width_change, width_free, true);
    grow(height_change, height_free, false);
}

void TRLCustomControl::SetAlign(TRLControlAlign align) {
    // The parent's count of aligned children changes by +1 from faNone to a dock, by -1 back to
    // faNone, and by 0 otherwise. This keeps AlignControls' early exit correct.
    if (parent_) parent_->aligned_children_ += (align != faNone) - (align_ != faNone);
    align_ = align;
    if (!InLayoutLoading() && parent_) parent_->AlignControls();
}

void TRLCustomControl::SetAlignment(TRLTextAlignment v) {
    alignment_ = v;
    ContentChanged();
}

void TRLCustomControl::SetLayout(TRLTextLayout v) {
    layout_ = v;
    ContentChanged();
}

void TRLCustomControl::SetAutoSize(bool v) {
    // Turning auto-size off keeps the current bounds. Only turning it on re-measures.
    auto_size_ = v;
    if (v) ContentChanged();
}

Color TRLCustomControl::GetColor() const {
    // The colour is inherited while parent_color_ is set. SetColor stops the inheritance and does
    // not re-size, since colour does not affect size.
    if (parent_color_ && parent_) return parent_->GetColor();
    return color_;
}

void TRLCustomControl::SetColor(Color c) {
    color_ = c;
    parent_color_ = false;
}

const report::Font& TRLCustomControl::GetFont() const {
    // The font is inherited the same way. Unlike the colour, a new font re-sizes the control.
    if (parent_font_ && parent_) return parent_->GetFont();
    return font_;
}

void TRLCustomControl::SetFont(const report::Font& font) {
    font_ = font;
    parent_font_ = false;
    ContentChanged();
}

void TRLCustomControl::ContentChanged() {
    if (!InLayoutLoading()) AdjustBounds();
}

void TRLCustomControl::CalcSize(int& width, int& height) {
    // This default keeps the current size. Controls with auto-size override it.
    width = Width();
    height = Height();
}

void TRLCustomControl::AdjustBounds() {
    if (InLayoutLoading()) return;
    int w = 0, h = 0;
    CalcSize(w, h);
    // The edge named by the alignment stays put. Left justification keeps Left, right
    // justification keeps the right edge, and centring keeps the middle. For centring, an odd new
    // size is rounded up to even. With Left 10, Width 100 and a new width of 51, the width becomes
    // 52, so left is 10 + 24 = 34 and right is 86. Layout does the same vertically.
    int left = Left(), right = Left() + w;
    if (alignment_ == taRightJustify) {
        left = Left() + Width() - w;
        right = left + w;
    } else if (alignment_ == taCenter) {
        if (w % 2 != 0) ++w;
        left = Left() + (Width() - w) / 2;
        right = left + w;
    }
    int top = Top(), bottom = Top() + h;
    if (layout_ == tlBottom) {
        top = Top() + Height() - h;
        bottom = top + h;
    } else if (layout_ == tlCenter) {
        if (h % 2 != 0) ++h;
        top = Top() + (Height() - h) / 2;
        bottom = top + h;
    }
    SetBounds(left, top, right - left, bottom - top);
}

Rect TRLCustomControl::PrintClientRect() const {
    // The print client rectangle subtracts plain border widths, while LayoutClientRect below
    // subtracts Borders.Width + 1 per side. The latter matches the allowance used by the automatic
    // sizes.
    return ClientRectOf(PrintBounds());
}

Rect TRLCustomControl::ClientRectOf(Rect r) const {
    const int w = borders_.Width();
    if (borders_.IsDrawn(0)) r.left += w;
    if (borders_.IsDrawn(1)) r.top += w;
    if (borders_.IsDrawn(2)) r.right -= w;
    if (borders_.IsDrawn(3)) r.bottom -= w;
    return r;
}

Rect TRLCustomControl::LayoutClientRect() const {
    Rect r = bounds_;
    const int w = borders_.Width() + 1;
    if (borders_.IsDrawn(0)) r.left += w;
    if (borders_.IsDrawn(1)) r.top += w;
    if (borders_.IsDrawn(2)) r.right -= w;
    if (borders_.IsDrawn(3)) r.bottom -= w;
    return r;
}

bool TRLCustomControl::CanPrint() {
    return visible_;
}

void TRLCustomControl::InternalPrint(GraphicSurface& surface) {
    // The background goes first, so the borders paint over it.
    DrawBackground(surface, PrintBounds());
    DrawBorders(surface, PrintBounds());
}

void TRLCustomControl::DrawBackground(GraphicSurface& surface, const Rect& r) const {
    if (transparent_) return;
    surface.brush = MetaBrush{MetaColor::from(GetColor()), BrushStyle::Solid};
    surface.fill_rect(r);
}

void TRLCustomControl::DrawBorders(GraphicSurface& surface, const Rect& r) const {
    const int w = borders_.Width();
    // Each drawn side is a filled strip w pixels wide inside r. The strips overlap at the corners.
    if (w <= 0 || !borders_.AnyDrawn()) return;
    const MetaColor color = MetaColor::from(borders_.BorderColor());
    surface.pen = MetaPen{color, PenMode::Copy, PenStyle::Solid, 1};
    surface.brush = MetaBrush{color, BrushStyle::Solid};
    if (borders_.IsDrawn(0)) surface.rectangle(r.left, r.top, r.left + w, r.bottom);
    if (borders_.IsDrawn(1)) surface.rectangle(r.left, r.top, r.right, r.top + w);
    if (borders_.IsDrawn(2)) surface.rectangle(r.right - w, r.top, r.right, r.bottom);
    if (borders_.IsDrawn(3)) surface.rectangle(r.left, r.bottom - w, r.right, r.bottom);
}

// --- labels --------------------------------------------------------------

namespace {

// Text controls print the text they obtain now, after their BeforePrint
// handler had its say; the text becomes their caption, which re-sizes them.
template <typename TextControl>
bool capture_text(TextControl& control) {
    // An invisible control returns before MakeText runs. BeforePrint may rewrite the text or veto
    // printing, and a vetoed control keeps its previous caption.
    bool print_it = control.Visible();
    if (!print_it) return false;
    std::string text = control.MakeText();
    if (control.BeforePrint) control.BeforePrint(control, text, print_it);
    if (print_it) control.SetCaption(std::move(text));
    return print_it;
}

}  // namespace

namespace {

// Border allowance of automatic sizes: Borders.Width + 1 per drawn side.
void add_border_allowance(const TRLBorders& b, int& width, int& height, bool horizontal) {
    // Multi-line texts pass horizontal as false, because their width stays fixed and only the
    // height takes the allowance.
    const int w = b.Width() + 1;
    if (horizontal) {
        if (b.IsDrawn(0)) width += w;
        if (b.IsDrawn(2)) width += w;
    }
    if (b.IsDrawn(1)) height += w;
    if (b.IsDrawn(3)) height += w;
}

}  // namespace

TRLCustomLabel::TRLCustomLabel(std::string name) : TRLCustomControl(std::move(name)) {
    auto_size_ = true;
    bounds_ = {0, 0, 65, 17};
}

void TRLCustomLabel::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    ContentChanged();
}

const TRLCustomLabel::Measures& TRLCustomLabel::Measured() {
    const report::Font& font = GetFont();
    Measures& m = measures_;
    // The measures are cached and recomputed only when the caption or the font differs from the
    // one measured. The width includes one trailing blank, which InternalPrint splits as padding.
    if (!measured_ || m.caption != caption_ || !(m.font == font)) {
        m.width = metrics().text_width(font, caption_ + " ");
        m.blank = metrics().text_width(font, " ");
        m.height = metrics().line_height(font);
        m.caption = caption_;
        m.font = font;
        measured_ = true;
    }
    return m;
}

void TRLCustomLabel::CalcSize(int& width, int& height) {
    if (!auto_size_) {
        TRLCustomControl::CalcSize(width, height);
        return;
    }
    const Measures& m = Measured();
    width = m.width;
    height = m.height;
    add_border_allowance(borders_, width, height, true);
}

bool TRLCustomLabel::CanPrint() {
    return capture_text(*this);
}

void TRLCustomLabel::InternalPrint(GraphicSurface& surface) {
    TRLCustomControl::InternalPrint(surface);
    const Rect r = PrintClientRect();
    const report::Font& font = GetFont();
    const Measures& m = Measured();
    // Half a blank pads the text. With a blank of 4 and a measured width of 54, right-aligned text
    // starts at r.right - 52 and so ends 2 pixels short of the edge.
    const int sp = m.blank / 2;
    const int tw = m.width;
    const int th = m.height;
    int x = sp + r.left;
    if (alignment_ == taRightJustify) x = sp + r.right - tw;
    if (alignment_ == taCenter) x = sp + (r.left + r.right - tw) / 2;
    int y = r.top;
    if (layout_ == tlCenter) y = (r.top + r.bottom - th) / 2;
    if (layout_ == tlBottom) y = r.bottom - th;
    surface.font = font;
    surface.brush.style = BrushStyle::Clear;
    // Auto-sized labels are not clipped to their rectangle.
    surface.text_out(r, x, y, caption_, alignment_code(alignment_), layout_code(layout_),
                     auto_size_ ? (tfNoClip | tfNeverBreak) : tfNeverBreak);
}

// --- data texts ----------------------------------------------------------

std::string field_text(const TRLCustomControl& control, const TDataSource* source,
                       const std::string& field, const std::string& display_mask) {
    // Any missing precondition gives an empty text, as does an unknown field. The barcode raises
    // for an unknown field instead.
    if (!control.ReportPreparing()) return {};
    if (!source || !source->DataSet) return {};
    Dataset& dataset = *source->DataSet;
    if (!dataset.active() || dataset.eof()) return {};
    const Field* f = dataset.find_field(field);
    if (!f) return {};
    // Memo and blob fields return their raw string, and the display mask is ignored for them.
    if (f->type() == FieldType::Memo || f->type() == FieldType::Blob) return f->as_string();
    if (!display_mask.empty() &&
        (f->type() == FieldType::Float || f->type() == FieldType::Decimal)) {
        const FormatSettings& fs = engine_services().formats();
        // A value held as Decimal is formatted as a Decimal rather than through a float. Integer
        // fields ignore the mask.
        if (const Decimal* d = std::get_if<Decimal>(&f->value()))
            return format_float(display_mask, *d, fs);
        return format_float(display_mask, f->as_float(), fs);
    }
    return f->display_text();
}

void TRLCustomDBText::SetDataSource(TDataSource* source) {
    data_source_ = source;
    ContentChanged();
}

void TRLCustomDBText::SetDataField(std::string field) {
    data_field_ = std::move(field);
    ContentChanged();
}

std::string TRLCustomDBText::MakeText() {
    std::string value = field_text(*this, data_source_, data_field_, DisplayMask);
    // Text works as a template. Without a "#" it is a prefix. Otherwise the first "#" takes the
    // value, so "Total: # items" with 12 gives "Total: 12 items".
    if (Text.empty()) return value;
    const auto hash = Text.find('#');
    if (hash == std::string::npos) return Text + value;
    return Text.substr(0, hash) + value + Text.substr(hash + 1);
}

// --- multi-line texts ------------------------------------------------------

TRLCustomMultiLine::TRLCustomMultiLine(std::string name) : TRLCustomControl(std::move(name)) {
    auto_size_ = true;
    // As site expanders, multi-line texts make an auto-expanding container grow with their text.
    behavior_ = beSiteExpander;
    bounds_ = {0, 0, 185, 89};
}

void TRLCustomMultiLine::SetWordWrap(bool v) {
    word_wrap_ = v;
    ContentChanged();
}

void TRLCustomMultiLine::SetLinesBreakAt(WrapAt v) {
    wrap_at_ = v;
    ContentChanged();
}

void TRLCustomMultiLine::SetShrinkToFitDownTo(int pixels) {
    shrink_to_fit_down_to_ = pixels;
    ContentChanged();
}

void TRLCustomMultiLine::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    ContentChanged();
}

void TRLCustomMultiLine::CalcSize(int& width, int& height) {
    if (!auto_size_) {
        TRLCustomControl::CalcSize(width, height);
        return;
    }
    const report::Font& font = GetFont();
    // The width stays fixed, and the height is the number of wrapped lines times the line height,
    // with one line for empty text. Three lines at 16 pixels give 48, plus the top and bottom
    // border allowance.
    width = Width();
    const auto lines =
        WrapText(caption_, word_wrap_ ? Width() : kNoWrapWidth, font, alignment_code(alignment_));
    height = lines.empty() ? metrics().line_height(font)
                           : static_cast<int>(lines.size()) * metrics().line_height(font);
    add_border_allowance(borders_, width, height, false);
}

bool TRLCustomMultiLine::CanPrint() {
    return capture_text(*this);
}

std::optional<TRLCustomMultiLine::FittedText> TRLCustomMultiLine::FitText(const std::string& text,
                                                                          const Rect& r) const {
    // When word wrap is off, lines break only at the text's own line ends.
    const int wrap_width = word_wrap_ ? r.right - r.left : kNoWrapWidth;
    FittedText fitted{.font = GetFont(), .lines = {}, .ends_paragraph = {}};
    for (;;) {
        // Paragraph ends decide which justified lines stay left-aligned.
        fitted.ends_paragraph.clear();
        fitted.lines = WrapText(text, wrap_width, fitted.font, alignment_code(alignment_),
                                &fitted.ends_paragraph, wrap_at_);
        const int lh = metrics().line_height(fitted.font);
        // With shrinking off, the first wrap is returned even when it overflows. Otherwise the
        // font loses one pixel per pass. The height is stored as a negative value, and abs reads
        // either sign. With a 12-pixel font and a limit of 9, sizes 12, 11, 10 and 9 are tried,
        // and the function returns nullopt if 9 still does not fit.
        if (shrink_to_fit_down_to_ <= 0 ||
            static_cast<long long>(fitted.lines.size()) * lh <= r.bottom - r.top)
            return fitted;
        const int pixels = std::abs(fitted.font.height);
        if (pixels <= shrink_to_fit_down_to_) return std::nullopt;
        fitted.font.height = -(pixels - 1);
    }
}

TRLCustomMultiLine::FittedText TRLCustomMultiLine::FitCaption() const {
    // When no size fits, the error reports the client size and the smallest font size that was
    // tried.
    std::optional<FittedText> fitted = FitText(caption_, PrintClientRect());
    if (!fitted) {
        const Rect r = PrintClientRect();
        throw Error(Name() + ": its text does not fit in " + std::to_string(r.right - r.left) +
                    " x " + std::to_string(r.bottom - r.top) + " pixels even in a font " +
                    std::to_string(std::min(std::abs(GetFont().height), shrink_to_fit_down_to_)) +
                    " pixels high");
    }
    return std::move(*fitted);
}

report::Font TRLCustomMultiLine::PrintedFont() const {
    // Each call runs the whole fitting again.
    return FitCaption().font;
}

std::optional<report::Font> TRLCustomMultiLine::FontFor(const std::string& text, int width,
                                                        int height) const {
    // Uses the same fitting for any text in a control of the given size, with border widths
    // subtracted as at print time.
    std::optional<FittedText> fitted = FitText(text, ClientRectOf({0, 0, width, height}));
    if (!fitted) return std::nullopt;
    return fitted->font;
}

void TRLCustomMultiLine::InternalPrint(GraphicSurface& surface) {
    TRLCustomControl::InternalPrint(surface);
    const Rect r = PrintClientRect();
    const int wrap_width = word_wrap_ ? r.right - r.left : kNoWrapWidth;
    FittedText fitted = FitCaption();
    const report::Font& font = fitted.font;
    const std::vector<std::string>& lines = fitted.lines;
    const std::vector<bool>& ends_paragraph = fitted.ends_paragraph;
    const int lh = metrics().line_height(font);
    surface.font = font;
    // The brush set here fills behind each line of text, unless the control is transparent.
    if (transparent_) {
        surface.brush.style = BrushStyle::Clear;
    } else {
        surface.brush = MetaBrush{MetaColor::from(GetColor()), BrushStyle::Solid};
    }
    // The sum is computed in long long, so adding kNoWrapWidth cannot overflow, and the result is
    // capped at kNoWrapWidth.
    const int line_right = static_cast<int>(
        std::min<long long>(static_cast<long long>(r.left) + wrap_width, kNoWrapWidth));
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const int offset = static_cast<int>(k) * lh;
        // The first line is always drawn. Later lines stop once their top lies below the client
        // area.
        if (k > 0 && offset > r.bottom - r.top) break;
        Rect line_rect{r.left, r.top + offset, line_right, std::min(r.top + offset + lh, r.bottom)};
        const int lw = metrics().text_width(font, lines[k]);
        int x = r.left;
        if (alignment_ == taRightJustify) x = line_rect.right - lw;
        if (alignment_ == taCenter) x = (r.left + line_rect.right - lw) / 2;
        TextAlignment code = alignment_code(alignment_);
        // The last line of each paragraph stays left-aligned under justification.
        if (alignment_ == taJustify && ends_paragraph[k]) code = TextAlignment::Left;
        surface.text_out(line_rect, x, r.top + offset, lines[k], code, TextLayout::Top,
                         tfNoClip | tfNeverBreak);
    }
}

void TRLCustomMemo::SetLines(std::vector<std::string> lines) {
    lines_ = std::move(lines);
    // The caption is rebuilt at once, so the size follows the lines. Each line, the last one
    // included, ends with CRLF, and an empty list gives an empty text.
    caption_ = MakeText();
    ContentChanged();
}

std::string TRLCustomMemo::MakeText() {
    std::string text;
    for (const std::string& line : lines_) text += line + "\r\n";
    return text;
}

void TRLCustomDBMemo::SetDataSource(TDataSource* source) {
    data_source_ = source;
    ContentChanged();
}

void TRLCustomDBMemo::SetDataField(std::string field) {
    data_field_ = std::move(field);
    ContentChanged();
}

std::string TRLCustomDBMemo::MakeText() {
    return field_text(*this, data_source_, data_field_, {});
}

// --- images --------------------------------------------------------------

TRLCustomImage::TRLCustomImage(std::string name) : TRLCustomControl(std::move(name)) {
    // Images do not turn auto-size on in their constructor.
    bounds_ = {0, 0, 105, 105};
}

void TRLCustomImage::SetPicture(const report::Picture& picture) {
    picture_ = picture;
    ContentChanged();
}

void TRLCustomImage::SetStretch(bool v) {
    stretch_ = v;
    // Stretch and Scaled exclude each other. Neither calls ContentChanged, since neither changes
    // the natural size.
    if (v) scaled_ = false;
}

void TRLCustomImage::SetScaled(bool v) {
    scaled_ = v;
    if (v) stretch_ = false;
}

void TRLCustomImage::CalcSize(int& width, int& height) {
    // An image with no picture keeps its current size.
    if (!auto_size_ || picture_.empty()) {
        TRLCustomControl::CalcSize(width, height);
        return;
    }
    width = picture_.width();
    height = picture_.height();
    add_border_allowance(borders_, width, height, true);
}

bool TRLCustomImage::CanPrint() {
    bool print_it = visible_;
    if (print_it && BeforePrint) BeforePrint(*this, print_it);
    return print_it;
}

void TRLCustomImage::InternalPrint(GraphicSurface& surface) {
    TRLCustomControl::InternalPrint(surface);
    if (picture_.empty()) return;
    const Rect r = PrintClientRect();
    // Scaled wins over stretched. A plain picture is clipped and centred in the client area.
    if (scaled_) {
        surface.scale_picture(r, picture_, Center);
    } else if (stretch_) {
        surface.stretch_picture(r, picture_);
    } else {
        surface.clip_picture(r, picture_, Center);
    }
}

// --- sites ---------------------------------------------------------------

TRLCustomSite::TRLCustomSite(std::string name) : TRLCustomControl(std::move(name)) {
    bounds_ = {0, 0, 64, 32};
}

TRLCustomSite::~TRLCustomSite() = default;

void TRLCustomSite::adopt(std::unique_ptr<TRLCustomControl> child) {
    // The site takes ownership of the child and counts it if it is docked.
    child->parent_ = this;
    if (child->align_ != faNone) ++aligned_children_;
    children_.push_back(std::move(child));
    if (!InLayoutLoading()) AlignControls();
}

TRLCustomControl* TRLCustomSite::Find(const std::string& name) {
    // The search is depth first: each child is checked, then its subtree, before the next child.
    // When names repeat, the first match in that order wins.
    if (name_ == name) return this;
    for (auto& child : children_) {
        if (child->Name() == name) return child.get();
        if (auto* site = dynamic_cast<TRLCustomSite*>(child.get())) {
            if (TRLCustomControl* found = site->Find(name)) return found;
        }
    }
    return nullptr;
}

Rect TRLCustomSite::BorderRect() const {
    // The border rectangle is in the site's own coordinates, with its origin at 0,0, less Margins.
    // The site's borders are drawn along it.
    return Rect{mm_to_pixels(Margins.LeftMargin), mm_to_pixels(Margins.TopMargin),
                Width() - mm_to_pixels(Margins.RightMargin),
                Height() - mm_to_pixels(Margins.BottomMargin)};
}

Rect TRLCustomSite::ClientRect() const {
    // Children dock into this area: the border rectangle less the drawn border widths and
    // InsideMargins.
    Rect r = BorderRect();
    const int w = borders_.Width();
    if (borders_.IsDrawn(0)) r.left += w;
    if (borders_.IsDrawn(1)) r.top += w;
    if (borders_.IsDrawn(2)) r.right -= w;
    if (borders_.IsDrawn(3)) r.bottom -= w;
    r.left += mm_to_pixels(InsideMargins.LeftMargin);
    r.top += mm_to_pixels(InsideMargins.TopMargin);
    r.right -= mm_to_pixels(InsideMargins.RightMargin);
    r.bottom -= mm_to_pixels(InsideMargins.BottomMargin);
    return r;
}

void TRLCustomSite::SetBounds(int left, int top, int width, int height) {
    const Rect before = bounds_;
    TRLCustomControl::SetBounds(left, top, width, height);
    // A real change of the site's own bounds re-docks its children. The base SetBounds has already
    // told the site's parent.
    if (bounds_ != before && !InLayoutLoading()) AlignControls();
}

void TRLCustomSite::AlignControls() {
    // Every change of a child's size lands here: most sites align nothing.
    if (aligned_children_ == 0 || aligning_ || InLayoutLoading()) return;
    aligning_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{aligning_};

    std::vector<TRLCustomControl*> lists[7];
    // Docks claim strips of the remaining client area in this order. Other alignments, such as the
    // centre ones, are not placed here.
    const TRLControlAlign order[7] = {faLeftMost, faRightMost, faTop,   faBottom,
                                      faLeft,     faRight,     faClient};
    for (auto& child : children_) {
        if (!child->Visible() || child->Align() == faNone) continue;
        for (int i = 0; i < 7; ++i) {
            if (child->Align() == order[i]) lists[i].push_back(child.get());
        }
    }
    for (int i = 0; i < 7; ++i) {
        // Non-bands sort before bands, then bands by kind and group, then by position. Bottom
        // docks sort by descending Top, so the lowest one lands nearest the bottom edge.
        // stable_sort keeps the child order for ties, including every tie among the leftmost and
        // rightmost docks.
        std::stable_sort(lists[i].begin(), lists[i].end(),
                         [&](TRLCustomControl* a, TRLCustomControl* b) {
                             if (band_kind_order(*a) != band_kind_order(*b))
                                 return band_kind_order(*a) < band_kind_order(*b);
                             if (group_index(*a) != group_index(*b))
                                 return group_index(*a) < group_index(*b);
                             switch (order[i]) {
                                 case faTop:
                                     return a->Top() < b->Top();
                                 case faBottom:
                                     return a->Top() > b->Top();
                                 case faLeft:
                                     return a->Left() < b->Left();
                                 case faRight:
                                     return a->Left() > b->Left();
                                 default:
                                     return false;
                             }
                         });
    }
    Rect c = ClientRect();
    for (TRLCustomControl* k : lists[0]) {
        k->SetBounds(c.left, c.top, k->Width(), c.height());
        c.left += k->Width();
    }
    for (TRLCustomControl* k : lists[1]) {
        k->SetBounds(c.right - k->Width(), c.top, k->Width(), c.height());
        c.right -= k->Width();
    }
    for (TRLCustomControl* k : lists[2]) {
        k->SetBounds(c.left, c.top, c.width(), k->Height());
        c.top += k->Height();
    }
    for (TRLCustomControl* k : lists[3]) {
        k->SetBounds(c.left, c.bottom - k->Height(), c.width(), k->Height());
        c.bottom -= k->Height();
    }
    for (TRLCustomControl* k : lists[4]) {
        k->SetBounds(c.left, c.top, k->Width(), c.height());
        c.left += k->Width();
    }
    for (TRLCustomControl* k : lists[5]) {
        k->SetBounds(c.right - k->Width(), c.top, k->Width(), c.height());
        c.right -= k->Width();
    }
    if (!lists[6].empty()) {
        // Client docks share the remaining width, and the last one takes the remainder. 100 pixels
        // over three gives 33, 33 and 34.
        const int count = static_cast<int>(lists[6].size());
        const int each = c.width() / count;
        int x = c.left;
        for (int i = 0; i < count; ++i) {
            const int w = i + 1 == count ? c.right - x : each;
            lists[6][static_cast<std::size_t>(i)]->SetBounds(x, c.top, w, c.height());
            x += w;
        }
    }
}

bool TRLCustomSite::CanPrint() {
    bool print_it = visible_;
    if (print_it && BeforePrint) BeforePrint(*this, print_it);
    return print_it;
}

void TRLCustomSite::PrepareChildren() {
    // PrepareChildren must run before DrawChildren, which only draws children marked here. A
    // printable child re-sizes to its refreshed content, and nested sites are prepared
    // recursively.
    for (auto& child : children_) {
        const bool printable = child->CanPrint();
        child->SetPrintedNow(printable);
        if (!printable) continue;
        child->AdjustBounds();
        if (child->IsSite()) static_cast<TRLCustomSite&>(*child).PrepareChildren();
    }
}

void TRLCustomSite::DrawChildren() {
    for (auto& child : children_) {
        if (!child->PrintedNow()) continue;
        // Each child gets a new group id, and the surface records which child produced the
        // drawing. AfterPrint runs right after that child is drawn.
        next_group_id();
        surface_.generator = child.get();
        child->InternalPrint(surface_);
        if (child->AfterPrint) child->AfterPrint(*child);
    }
}

void TRLCustomSite::InternalPrint(GraphicSurface& surface) {
    // Children draw into the site's own surface, sized to the site. Background and borders go onto
    // the parent's surface first, so the children's surface, moved to the site's position, ends up
    // above them.
    surface_.clear();
    surface_.open();
    surface_.width = Width();
    surface_.height = Height();
    DrawChildren();
    surface_.close();
    surface.generator = this;
    DrawBackground(surface, PrintBounds());
    DrawBorders(surface, BorderRect().moved(Left(), Top()));
    surface.move_surface(Left(), Top(), surface_);
}

void TRLCustomSite::CollectBounds(std::vector<std::pair<TRLCustomControl*, Rect>>& out) {
    // Bounds are listed in pre-order, with each site before its children.
    out.emplace_back(this, BoundsRect());
    for (auto& child : children_) {
        if (child->IsSite()) {
            static_cast<TRLCustomSite&>(*child).CollectBounds(out);
        } else {
            out.emplace_back(child.get(), child->BoundsRect());
        }
    }
}

TRLCustomBand::TRLCustomBand(std::string name) : TRLCustomSite(std::move(name)) {
    // A band docks to the top of its parent and auto-expands to hold growing children.
    bounds_ = {0, 0, 185, 16};
    align_ = faTop;
    auto_expand_ = true;
}

}  // namespace tarvek::report
