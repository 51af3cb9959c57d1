/*
 * Turns trees of ControlDesign into live report controls, and edits those trees by name. The
 * builder functions fill a design through make and the fluent setters of the header. build_layout
 * creates the controls depth first inside the report's LayoutLoading scope (build_into, create_in,
 * apply_common), then docks every site once that scope has closed. The editing functions all find
 * designs by one depth-first name search. change_design checks its declared aspects against the
 * real differences, and a static_assert ties the aspect table to the member count of
 * ControlDesign. A fault of the layout raises std::logic_error naming the control.
 */
#include "report/layout.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>

#include "base/cp1252.h"
#include "report/controls/barcode.h"
#include "report/controls/qrcode.h"
#include "report/report.h"

namespace tarvek::report {

namespace {

// Sets only the kind, name and bounds; every other member keeps the default of ControlDesign until
// a fluent setter changes it.
ControlDesign make(ControlDesign::Kind kind, std::string name, int left, int top, int width,
                   int height) {
    ControlDesign s;
    s.kind = kind;
    s.name = std::move(name);
    s.left = left;
    s.top = top;
    s.width = width;
    s.height = height;
    return s;
}

// Runs after create_in, so it follows the kind-specific setters. Bits that are clear leave things
// as the control had them: a side is only ever turned on and never cleared here.
void apply_common(TRLCustomControl& c, const ControlDesign& s) {
    c.SetBounds(s.left, s.top, s.width, s.height);
    // A font_height of 0 keeps the inherited font. Otherwise the height is stored negative, so
    // font(13) gives a Font height of -13.
    if (s.font_height != 0) {
        Font f;
        f.name = s.font_name;
        f.height = -s.font_height;
        f.style = s.font_style;
        c.SetFont(f);
    }
    TRLBorders& b = c.Borders();
    // kAll (15) becomes the single sdAll call. Any other mask sets sides one by one: kLeft |
    // kBottom = 9 sets the left and bottom sides only.
    if (s.border_sides == kAll) {
        b.SetSides(sdAll);
    } else {
        if (s.border_sides & kLeft) b.SetDrawLeft(true);
        if (s.border_sides & kTop) b.SetDrawTop(true);
        if (s.border_sides & kRight) b.SetDrawRight(true);
        if (s.border_sides & kBottom) b.SetDrawBottom(true);
    }
    if (s.border_fixed_bottom) b.SetFixedBottom(true);
    b.SetStyle(s.border_style);
    c.SetAlignment(s.alignment);
    c.SetLayout(s.text_layout);
    if (s.align != faNone) c.SetAlign(s.align);
    if (s.auto_size_off) c.SetAutoSize(false);
    if (s.site_expander) c.SetBehavior(c.Behavior() | beSiteExpander);
    // When both flags are set, the clear runs second and wins.
    if (s.no_site_expander) c.SetBehavior(c.Behavior() & ~unsigned{beSiteExpander});
    if (s.hidden) c.SetVisible(false);
    if (s.has_color) c.SetColor(s.color);
    if (s.transparent_off) c.SetTransparent(false);
}

void apply_multi_line(TRLCustomMultiLine& c, const ControlDesign& s) {
    if (s.wrap_anywhere) c.SetLinesBreakAt(WrapAt::AnyCharacter);
    // A zero shrink_down_to leaves the control's shrinking untouched.
    if (s.shrink_down_to) c.SetShrinkToFitDownTo(s.shrink_down_to);
}

// With no source name, it takes the first source, or nullptr when the list is empty. With a name,
// the first non-null source whose Name matches wins. No match throws.
TDataSource* source_of(const ControlDesign& s, const std::vector<TDataSource*>& sources) {
    if (s.source.empty()) return sources.empty() ? nullptr : sources.front();
    for (TDataSource* candidate : sources) {
        if (candidate && candidate->Name == s.source) return candidate;
    }
    throw std::logic_error("layout: control " + s.name + " reads the unknown data source " +
                           s.source);
}

// A control of class T, adopted by `parent` before anything is set on it, so
// that it sees its report's layout loading.
template <typename T>
T& add(TRLCustomSite& parent, const std::string& name) {
    return parent.Add(std::make_unique<T>(name));
}

TRLCustomControl& create_in(TRLCustomSite& parent, const ControlDesign& s,
                            const std::vector<TDataSource*>& sources) {
    // The source is resolved only for the four data kinds, so a label or panel that names an
    // unknown source does not throw.
    TDataSource* source = nullptr;
    if (s.kind == ControlDesign::Kind::DBText || s.kind == ControlDesign::Kind::DBMemo ||
        s.kind == ControlDesign::Kind::DBBarcode || s.kind == ControlDesign::Kind::DBQRCode) {
        source = source_of(s, sources);
    }
    switch (s.kind) {
        case ControlDesign::Kind::Label: {
            auto& c = add<TRLLabel>(parent, s.name);
            c.SetCaption(utf8_to_cp1252(s.text));
            return c;
        }
        case ControlDesign::Kind::DBText: {
            auto& c = add<TRLDBText>(parent, s.name);
            c.SetDataSource(source);
            // For data controls, s.text is the field name and passes unconverted, unlike the
            // captions and memo lines.
            c.SetDataField(s.text);
            return c;
        }
        case ControlDesign::Kind::Memo: {
            auto& c = add<TRLMemo>(parent, s.name);
            std::vector<std::string> lines;
            // Each line is converted separately; the memo gets them in declaration order.
            for (const std::string& line : s.lines) lines.push_back(utf8_to_cp1252(line));
            c.SetLines(std::move(lines));
            apply_multi_line(c, s);
            return c;
        }
        case ControlDesign::Kind::DBMemo: {
            auto& c = add<TRLDBMemo>(parent, s.name);
            c.SetDataSource(source);
            c.SetDataField(s.text);
            apply_multi_line(c, s);
            return c;
        }
        case ControlDesign::Kind::Image: {
            auto& c = add<TRLImage>(parent, s.name);
            if (s.stretch) c.SetStretch(true);
            return c;
        }
        case ControlDesign::Kind::Panel:
            return add<TRLPanel>(parent, s.name);
        case ControlDesign::Kind::DBBarcode: {
            auto& c = add<TRLDBBarcode>(parent, s.name);
            c.SetDataSource(source);
            c.SetDataField(s.text);
            // The ratio is applied only when positive; the default 0 keeps the control's own
            // ratio.
            if (s.barcode_ratio > 0) c.SetRatio(s.barcode_ratio);
            return c;
        }
        case ControlDesign::Kind::DBQRCode: {
            auto& c = add<TRLDBQRCode>(parent, s.name);
            c.SetDataSource(source);
            c.SetDataField(s.text);
            return c;
        }
        case ControlDesign::Kind::Band: {
            auto& c = add<TRLBand>(parent, s.name);
            c.BandType = s.band_type;
            return c;
        }
    }
    // Reached only when kind holds a value outside the enumerators handled above.
    throw std::logic_error("layout: control " + s.name + " of an unknown kind");
}

// Creates controls in pre-order: a control before its children, and siblings in vector order. The
// children of a design whose control is not a TRLCustomSite are never built.
void build_into(TRLCustomSite& parent, const std::vector<ControlDesign>& designs,
                const std::vector<TDataSource*>& sources) {
    for (const ControlDesign& s : designs) {
        TRLCustomControl& c = create_in(parent, s, sources);
        apply_common(c, s);
        if (auto* site = dynamic_cast<TRLCustomSite*>(&c)) build_into(*site, s.children, sources);
    }
}

// The list holding the design of that name, and its place there.
std::pair<std::vector<ControlDesign>*, std::size_t> locate(std::vector<ControlDesign>& designs,
                                                           const std::string& name) {
    // Checks a design before its subtree, and an earlier sibling's whole subtree before a later
    // sibling, returning the first match. The pointer it returns stays valid only until that
    // vector changes.
    for (std::size_t i = 0; i < designs.size(); ++i) {
        if (designs[i].name == name) return {&designs, i};
        auto found = locate(designs[i].children, name);
        if (found.first) return found;
    }
    return {nullptr, 0};
}

// A site aligns its own controls before its child sites do theirs, so a parent's docking is
// settled before its children dock inside it.
void dock_all(TRLCustomSite& site) {
    site.AlignControls();
    for (auto& child : site.Children()) {
        if (auto* s = dynamic_cast<TRLCustomSite*>(child.get())) dock_all(*s);
    }
}

}  // namespace

ControlDesign label(std::string name, int left, int top, int width, int height,
                    std::string caption) {
    ControlDesign s = make(ControlDesign::Kind::Label, std::move(name), left, top, width, height);
    s.text = std::move(caption);
    return s;
}

ControlDesign dbtext(std::string name, int left, int top, int width, int height,
                     std::string field) {
    ControlDesign s = make(ControlDesign::Kind::DBText, std::move(name), left, top, width, height);
    s.text = std::move(field);
    return s;
}

ControlDesign memo(std::string name, int left, int top, int width, int height,
                   std::vector<std::string> lines) {
    ControlDesign s = make(ControlDesign::Kind::Memo, std::move(name), left, top, width, height);
    s.lines = std::move(lines);
    return s;
}

ControlDesign dbmemo(std::string name, int left, int top, int width, int height,
                     std::string field) {
    ControlDesign s = make(ControlDesign::Kind::DBMemo, std::move(name), left, top, width, height);
    s.text = std::move(field);
    return s;
}

ControlDesign image(std::string name, int left, int top, int width, int height) {
    return make(ControlDesign::Kind::Image, std::move(name), left, top, width, height);
}

ControlDesign panel(std::string name, int left, int top, int width, int height,
                    std::vector<ControlDesign> children) {
    ControlDesign s = make(ControlDesign::Kind::Panel, std::move(name), left, top, width, height);
    s.children = std::move(children);
    return s;
}

ControlDesign barcode(std::string name, int left, int top, int width, int height,
                      std::string field) {
    ControlDesign s =
        make(ControlDesign::Kind::DBBarcode, std::move(name), left, top, width, height);
    s.text = std::move(field);
    return s;
}

ControlDesign qrcode(std::string name, int left, int top, int width, int height,
                     std::string field) {
    ControlDesign s =
        make(ControlDesign::Kind::DBQRCode, std::move(name), left, top, width, height);
    s.text = std::move(field);
    return s;
}

ControlDesign band(std::string name, int left, int top, int width, int height,
                   std::vector<ControlDesign> children) {
    ControlDesign s = make(ControlDesign::Kind::Band, std::move(name), left, top, width, height);
    s.children = std::move(children);
    return s;
}

namespace {

// Returns nullptr for an absent name instead of throwing; the duplicate checks use it.
ControlDesign* find_in(std::vector<ControlDesign>& designs, const std::string& name) {
    auto [list, index] = locate(designs, name);
    return list ? &(*list)[index] : nullptr;
}

std::pair<std::vector<ControlDesign>*, std::size_t> locate_or_fail(
    std::vector<ControlDesign>& designs, const std::string& name) {
    auto found = locate(designs, name);
    if (!found.first) throw std::logic_error("layout: no control named " + name);
    return found;
}

}  // namespace

// The reference points into a vector of the tree, so adding or removing designs may invalidate it.
ControlDesign& find_design(std::vector<ControlDesign>& designs, const std::string& name) {
    auto [list, index] = locate_or_fail(designs, name);
    return (*list)[index];
}

namespace {

// The members of a design a change may declare together under one name.
template <auto... Members>
struct DesignAspect {
    static constexpr std::size_t kMembers = sizeof...(Members);
    const char* name;
    bool differs(const ControlDesign& a, const ControlDesign& b) const {
        // Folds || over the listed members, so the result is true as soon as one member compares
        // unequal.
        return ((a.*Members != b.*Members) || ...);
    }
};

using D = ControlDesign;
// Every member of a design but its kind, name and children (checked apart)
// belongs to one aspect.
constexpr std::tuple kDesignAspects{
    DesignAspect<&D::left>{"left"},
    DesignAspect<&D::top>{"top"},
    DesignAspect<&D::width>{"width"},
    DesignAspect<&D::height>{"height"},
    DesignAspect<&D::text, &D::source, &D::lines>{"content"},
    DesignAspect<&D::font_height, &D::font_name, &D::font_style>{"font"},
    DesignAspect<&D::border_sides, &D::border_fixed_bottom, &D::border_style>{"borders"},
    DesignAspect<&D::alignment, &D::text_layout, &D::align, &D::auto_size_off, &D::site_expander,
                 &D::no_site_expander, &D::hidden, &D::stretch, &D::transparent_off, &D::color,
                 &D::has_color, &D::band_type, &D::barcode_ratio, &D::wrap_anywhere,
                 &D::shrink_down_to>{"other"},
};

// Converts to any member's type, to count an aggregate's members.
struct AnyMember {
    template <typename T>
    operator T() const;  // NOLINT(google-explicit-constructor): only ever unevaluated
};

// Counts the members of an aggregate by brace-initialising it with one more AnyMember each step.
// For a three-member struct, {A,A,A} compiles and {A,A,A,A} does not, so the count is 3.
template <typename T, typename... Taken>
constexpr std::size_t member_count() {
    if constexpr (requires { T{Taken{}..., AnyMember{}}; }) {
        return member_count<T, Taken..., AnyMember>();
    } else {
        return sizeof...(Taken);
    }
}

constexpr std::size_t kCheckedApart = 3;  // kind, name, children
// The aspects hold 4×1 + 3 + 3 + 3 + 15 = 28 members; adding the 3 checked apart gives the 31
// members of ControlDesign. A new member that no aspect lists makes the counts unequal, and the
// build fails.
static_assert(std::apply([](const auto&... aspect) { return (aspect.kMembers + ...); },
                         kDesignAspects) +
                      kCheckedApart ==
                  member_count<ControlDesign>(),
              "a member of ControlDesign belongs to no aspect of change_design");

}  // namespace

void change_design(std::vector<ControlDesign>& designs, const std::string& differs_in,
                   ControlDesign changed) {
    // Throws when the name is absent. original is a reference into the tree and is replaced in
    // place, so the creation order holds.
    ControlDesign& original = find_design(designs, changed.name);
    const auto fail = [&](const std::string& why) {
        throw std::logic_error("layout: control " + changed.name + " " + why);
    };
    // The kind is checked before any aspect.
    if (original.kind != changed.kind) fail("changes its kind");
    // Calls visit once for each aspect, in table order, with its name and whether original and
    // changed differ in it.
    const auto for_each_aspect = [&](const auto& visit) {
        std::apply(
            [&](const auto&... aspect) {
                (visit(aspect.name, aspect.differs(original, changed)), ...);
            },
            kDesignAspects);
    };

    std::vector<std::string> declared;
    std::string word;
    // Splits on commas, drops blanks anywhere in a word, and skips empty words. Because i runs to
    // size, the last word is flushed too. "left, top,,width" gives left, top, width.
    for (std::size_t i = 0; i <= differs_in.size(); ++i) {
        if (i == differs_in.size() || differs_in[i] == ',') {
            if (!word.empty()) declared.push_back(word);
            word.clear();
        } else if (differs_in[i] != ' ') {
            word += differs_in[i];
        }
    }
    // Unknown names are reported before any difference, so a misspelt aspect reads as unknown
    // rather than as an undeclared difference.
    for (const std::string& w : declared) {
        bool known = false;
        for_each_aspect([&](const char* aspect, bool) { known = known || w == aspect; });
        if (!known) fail("names an unknown aspect \"" + w + "\"");
    }
    // Declaring an aspect twice is accepted, since membership is all that is tested.
    for_each_aspect([&](const char* aspect, bool differs) {
        const bool named = std::find(declared.begin(), declared.end(), aspect) != declared.end();
        if (differs && !named)
            fail(std::string("differs in ") + aspect + ", which is not declared");
        if (!differs && named) fail(std::string("does not differ in ") + aspect);
    });

    // A change cannot empty a design's children: with none declared, the old ones move over before
    // the whole design is replaced.
    if (changed.children.empty()) changed.children = std::move(original.children);
    original = std::move(changed);
}

// Each name is looked up afresh after earlier erasures. So naming a control and then one of its
// descendants throws, because the descendant left with its parent.
void remove_designs(std::vector<ControlDesign>& designs, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        auto [list, index] = locate_or_fail(designs, name);
        list->erase(list->begin() + static_cast<std::ptrdiff_t>(index));
    }
}

void add_designs(std::vector<ControlDesign>& designs, const std::string& parent,
                 std::vector<ControlDesign> added) {
    ControlDesign& site = find_design(designs, parent);
    // Only panel and band designs take children here.
    if (site.kind != ControlDesign::Kind::Panel && site.kind != ControlDesign::Kind::Band) {
        throw std::logic_error("layout: " + parent + " holds no controls");
    }
    // Names are checked against the whole tree, including designs appended earlier in this call,
    // so a name repeated within added also throws. A throw keeps the designs appended before it.
    for (ControlDesign& d : added) {
        if (find_in(designs, d.name)) {
            throw std::logic_error("layout: a control named " + d.name + " exists already");
        }
        site.children.push_back(std::move(d));
    }
}

void build_layout(TRLCustomSite& parent, const std::vector<ControlDesign>& designs,
                  TDataSource* source) {
    // A single source, even null, becomes a one-element list: unnamed data controls bind to it,
    // and a named one throws.
    build_layout(parent, designs, std::vector<TDataSource*>{source});
}

void build_layout(TRLCustomSite& parent, const std::vector<ControlDesign>& designs,
                  const std::vector<TDataSource*>& sources) {
    TRLCustomReport* report = parent.Report();
    // The report is checked before any control is created.
    if (!report) throw std::logic_error("layout: " + parent.Name() + " is not part of a report");
    {
        // The guard's scope closes before dock_all, so docking runs after the loading has ended,
        // and it closes on a throw as well.
        const TRLCustomReport::LayoutLoading loading(*report);
        build_into(parent, designs, sources);
    }
    dock_all(parent);
}

void insert_after(std::vector<ControlDesign>& designs, const std::string& name,
                  std::vector<ControlDesign> added) {
    // Every name is checked before anything is inserted, so a failing call leaves the tree as it
    // was.
    for (const ControlDesign& d : added) {
        if (find_in(designs, d.name)) {
            throw std::logic_error("layout: a control named " + d.name + " exists already");
        }
    }
    auto [list, index] = locate_or_fail(designs, name);
    // The designs go at index + 1 of the list found, ahead of the named control's next sibling.
    list->insert(list->begin() + static_cast<std::ptrdiff_t>(index) + 1,
                 std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
}

}  // namespace tarvek::report
