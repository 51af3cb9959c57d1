/*
 * Lays out the Pix block and switches it per boleto. pix_designs derives the four controls'
 * geometry from a PixPlace. show_pix_at turns that geometry into changes that show the controls,
 * then appends the changes that make room for them. PixSwitch holds targets_, the controls those
 * changes name, and saved_, each control's state the first time it is touched. Before a band
 * prints, Update restores every target and, only for a boleto with a non-blank payload, applies
 * the changes. PayloadFits asks the payload memo whether any font fits a payload in the size the
 * changes give it.
 */
#include "documents/boleto/boleto_pix.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "data/dataset.h"
#include "documents/layout_component.h"
#include "report/controls/qrcode.h"
#include "report/report.h"

namespace tarvek {

using namespace report;

namespace {

// The block's controls, in the order pix_designs declares them.
constexpr const char* kPixControls[] = {"qrPix", "lblPagueComPix", "lblPixCopiaECola", "memoPix"};

}  // namespace

std::vector<ControlDesign> pix_designs(const PixPlace& place) {
    // Each text row is its font's pixels plus 3, so a 13 px title is 16 high.
    const int title_height = place.title_font + 3;
    const int caption_height = place.caption_font + 3;
    // caption_beside_title is both the switch and the title's width. When nonzero, the caption
    // starts that many pixels right of text_left, on the title's row.
    const bool beside = place.caption_beside_title != 0;
    const int caption_left = place.text_left + place.caption_beside_title;
    // Beside the title, the caption's bottom lines up with the title's: a 13 px title and 10 px
    // caption put it 3 below text_top. Otherwise it sits 2 px under the title, at text_top + 18.
    const int caption_top = beside ? place.text_top + (title_height - caption_height)
                                   : place.text_top + title_height + 2;
    // With those fonts the payload starts at text_top + 18 beside, or text_top + 33 below. Its
    // height is whatever is left of text_height.
    const int payload_top =
        beside ? place.text_top + title_height + 2 : caption_top + caption_height + 2;
    return {
        qrcode(kPixControls[0], place.qr_left, place.qr_top, place.qr_side, place.qr_side,
               kPixField)
            .invisible(),
        label(kPixControls[1], place.text_left, place.text_top,
              beside ? place.caption_beside_title : place.text_width, title_height, "Pague com Pix")
            .font(place.title_font, "Arial", fsBold)
            .fixed_size()
            .invisible(),
        label(kPixControls[2], caption_left, caption_top,
              place.text_left + place.text_width - caption_left, caption_height, "Pix copia e cola")
            .font(place.caption_font)
            .fixed_size()
            .invisible(),
        dbmemo(kPixControls[3], place.text_left, payload_top, place.text_width,
               place.text_top + place.text_height - payload_top, kPixField)
            .font(place.payload_font)
            .fixed_size()
            .breaks_anywhere()
            .shrinks_to_fit(place.smallest_font)
            .invisible(),
    };
}

std::vector<PixChange> show_pix_at(const PixPlace& place, std::vector<PixChange> room) {
    // The designs say where each control goes; the changes repeat it, so
    // that a layout may move the block for one of its options.
    const std::vector<ControlDesign> designs = pix_designs(place);
    // Built in kPixControls order, so designs[i] and kPixControls[i] name the same control.
    std::vector<PixChange> changes;
    for (std::size_t i = 0; i < designs.size(); ++i) {
        const ControlDesign& d = designs[i];
        changes.push_back({.control = kPixControls[i],
                           .left = d.left,
                           .top = d.top,
                           .width = d.width,
                           .height = d.height,
                           .visible = true});
    }
    // Room changes come after the block's own. Update applies them in order, so a room change
    // naming a block control wins.
    changes.insert(changes.end(), room.begin(), room.end());
    return changes;
}

PixSwitch::PixSwitch(TRLCustomReport& report, Dataset& boletos)
    : report_(report), boletos_(boletos) {}

void PixSwitch::SetChanges(const std::vector<PixChange>& changes) {
    // Replaces the previous targets; saved_ is kept, so states recorded earlier stay as they were
    // first seen.
    targets_.clear();
    for (const PixChange& change : changes) {
        auto& c = layout_component<TRLCustomControl>(report_, report_.OwnerName, change.control);
        TRLCustomMultiLine* memo = nullptr;
        // The multi-line view is looked up only when the change shrinks the font, so plain
        // controls need no shrink setting.
        if (change.shrink_to_fit_down_to) {
            memo =
                &layout_component<TRLCustomMultiLine>(report_, report_.OwnerName, change.control);
        }
        targets_.push_back({change, &c, memo});
    }
}

// Returns the first record for the control. That keeps the state from before any change, however
// many boletos have printed since.
const PixSwitch::Saved& PixSwitch::saved(TRLCustomControl& c) {
    const auto it =
        std::find_if(saved_.begin(), saved_.end(), [&](const Saved& s) { return s.control == &c; });
    if (it != saved_.end()) return *it;
    // Controls that are not multi-line record a shrink limit of 0.
    const auto* memo = dynamic_cast<const TRLCustomMultiLine*>(&c);
    saved_.push_back({&c, c.Left(), c.Top(), c.Width(), c.Height(), c.GetFont(), c.ParentFont(),
                      memo ? memo->ShrinkToFitDownTo() : 0, c.Visible()});
    return saved_.back();
}

bool PixSwitch::has_payload() {
    const Field* pix = boletos_.find_field(kPixField);
    // No column (older databases), a null value, or only blanks all count as no payload.
    if (!pix || pix->is_null()) return false;
    const std::string payload = pix->as_string();
    return payload.find_first_not_of(' ') != std::string::npos;
}

bool PixSwitch::PayloadFits(const std::string& payload) {
    const auto target = std::find_if(targets_.begin(), targets_.end(), [](const Target& t) {
        return std::string_view(t.change.control) == kPixControls[3];
    });
    // Without memoPix among the targets there is nothing to measure against.
    if (target == targets_.end()) return true;  // a layout without the block prints none
    const auto& memo = dynamic_cast<const TRLCustomMultiLine&>(*target->control);
    const PixChange& change = target->change;
    // The change's width and height are used where given, otherwise the memo's current size. The
    // payload fits when FontFor finds a font.
    return memo
        .FontFor(payload, change.width.value_or(memo.Width()),
                 change.height.value_or(memo.Height()))
        .has_value();
}

void PixSwitch::Update() {
    // Every control the changes name goes back to how the job left it...
    for (const Target& t : targets_) {
        TRLCustomControl& c = *t.control;
        const Saved& s = saved(c);
        c.SetBounds(s.left, s.top, s.width, s.height);
        // The font is restored only where a change sets one, since no other font is altered.
        if (t.change.font_pixels) {
            c.SetFont(s.font);
            c.SetParentFont(s.parent_font);
        }
        if (t.memo) t.memo->SetShrinkToFitDownTo(s.shrink_to_fit_down_to);
        c.SetVisible(s.visible);
    }
    // A boleto without a payload prints with the restored layout and the block hidden.
    if (!has_payload()) return;
    // ...and a boleto with a payload makes its changes.
    for (const Target& t : targets_) {
        TRLCustomControl& c = *t.control;
        const PixChange& change = t.change;
        c.SetBounds(change.left.value_or(c.Left()), change.top.value_or(c.Top()),
                    change.width.value_or(c.Width()), change.height.value_or(c.Height()));
        if (change.font_pixels) {
            Font font = c.GetFont();
            // font_pixels 11 gives a font height of -11.
            font.height = -*change.font_pixels;
            c.SetFont(font);
        }
        // t.memo is set only when the change carries shrink_to_fit_down_to, so the value is
        // present here.
        if (t.memo) t.memo->SetShrinkToFitDownTo(*change.shrink_to_fit_down_to);
        // A change without visible keeps the visibility just restored.
        if (change.visible) c.SetVisible(*change.visible);
    }
}

}  // namespace tarvek
