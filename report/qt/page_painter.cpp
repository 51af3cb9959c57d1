/*
 * Implements PagePainter's drawing: each object of a page is mapped from report pixels to the
 * target rectangle through a Mapping and drawn with the matching QPainter call, in the order the
 * page lists them. Clip objects change a clip that stays in force for the objects after them;
 * texts get their own clip inside a nested save and restore. The helpers here translate the page's
 * own colour, brush, pen and font codes into Qt's, and decoded pictures are kept in a per-painter
 * cache keyed by picture id.
 */
#include "report/qt/page_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QRgb>
#include <QString>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <optional>

#include "base/cp1252.h"
#include "report/page/picture.h"
#include "report/page/text_placement.h"
#include "report/services.h"
#include "report/text/text_metrics.h"

namespace tarvek::report {

namespace {

// Beyond this many distinct pictures the cache starts afresh.
constexpr std::size_t kMaxCachedPictures = 64;

QColor qcolor(const MetaColor& c) {
    return QColor(c.red, c.green, c.blue);
}

QBrush qbrush(const MetaBrush& b) {
    static constexpr Qt::BrushStyle styles[] = {
        Qt::SolidPattern, Qt::NoBrush,      Qt::HorPattern,   Qt::VerPattern,
        Qt::FDiagPattern, Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    const int code = static_cast<int>(b.style);
    // Codes 1 to 8 pick from the table in order; any other code fills solid.
    const Qt::BrushStyle style = code >= 1 && code <= 8 ? styles[code - 1] : Qt::SolidPattern;
    return QBrush(qcolor(b.color), style);
}

QImage to_qimage(const Picture& picture) {
    if (picture.empty() || picture.width() <= 0 || picture.height() <= 0) return {};
    QImage image(picture.width(), picture.height(), QImage::Format_RGB888);
    // Copied row by row because a QImage scan line is padded to a multiple of four bytes, while
    // the picture's rows are taken as exactly width * 3 bytes apart.
    const std::size_t row = static_cast<std::size_t>(picture.width()) * 3;
    const std::uint8_t* source = picture.rgb().data();
    for (int y = 0; y < picture.height(); ++y) {
        std::memcpy(image.scanLine(y), source + row * static_cast<std::size_t>(y), row);
    }
    return image;
}

// A mask as a one-bit image: clear cells transparent, set ones in `color`.
QImage mask_image(const BitMask& mask, const MetaColor& color) {
    QImage image(mask.columns, mask.rows, QImage::Format_Mono);
    // Index 0 of the one-bit image is a clear cell, drawn fully transparent; index 1 is a set
    // cell.
    image.setColorTable({qRgba(0, 0, 0, 0), qRgb(color.red, color.green, color.blue)});
    for (int row = 0; row < mask.rows; ++row) {
        std::memcpy(image.scanLine(row), mask.bits.data() + mask.row_bytes() * row,
                    mask.row_bytes());
    }
    return image;
}

// Where a mask goes on a screen: every cell the same whole number of pixels
// (uneven cells do not scan from a screen), centred in its place, when a
// cell takes a pixel at least.
QRectF whole_cells(const QRectF& place, const BitMask& mask) {
    // Example: a 100 by 40 place for a mask of 21 columns and 8 rows gives min(4.76, 5) floored to
    // 4, a mask of 84 by 32 pixels, and a corner rounded to whole pixels.
    const double cell =
        std::floor(std::min(place.width() / mask.columns, place.height() / mask.rows));
    // Below one pixel per cell whole cells cannot be had, so the mask is stretched over the place
    // as on a printer.
    if (cell < 1) return place;
    const QSizeF size(cell * mask.columns, cell * mask.rows);
    const QPointF corner(std::round(place.center().x() - size.width() / 2),
                         std::round(place.center().y() - size.height() / 2));
    return QRectF(corner, size);
}

// Report pixels to device coordinates for one page.
struct Mapping {
    QRectF target;
    double sx;
    double sy;

    double x(double px) const { return target.left() + px * sx; }
    double y(double py) const { return target.top() + py * sy; }
    QPointF point(const Point& p) const { return {x(p.x), y(p.y)}; }
    QRectF rect(const Rect& r) const {
        return QRectF(QPointF(x(r.left), y(r.top)), QPointF(x(r.right), y(r.bottom)));
    }

    // Whole device pixels, at least one each way for a non-empty rectangle:
    // a one-pixel border must not vanish when the page is shown small.
    QRect pixels(const Rect& r) const {
        const int left = static_cast<int>(std::lround(x(r.left)));
        const int top = static_cast<int>(std::lround(y(r.top)));
        int right = static_cast<int>(std::lround(x(r.right)));
        int bottom = static_cast<int>(std::lround(y(r.bottom)));
        // Example: x(left) 10.4 and x(right) 10.6 both round to 10; right becomes 11, so the
        // rectangle keeps one column.
        if (r.right > r.left && right <= left) right = left + 1;
        if (r.bottom > r.top && bottom <= top) bottom = top + 1;
        return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    }

    QPen pen(const MetaPen& p) const {
        static constexpr Qt::PenStyle styles[] = {Qt::SolidLine,   Qt::DashLine,       Qt::DotLine,
                                                  Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen,
                                                  Qt::SolidLine};
        const int code = static_cast<int>(p.style);
        // Codes 1 to 7 index the table; code 6 draws no line, and codes out of range draw solid.
        const Qt::PenStyle style = code >= 1 && code <= 7 ? styles[code - 1] : Qt::SolidLine;
        QPen pen(qcolor(p.color), p.width * sx, style);
        if (p.width <= 0) pen.setWidth(0);  // cosmetic: one device pixel
        return pen;
    }
};

Font font_of(const GraphicSurface& page, const MetaFont& meta) {
    Font font;
    const auto& names = page.fonts();
    // An index outside the page's font list leaves the Font's default name; a height of 0 likewise
    // keeps its default height.
    if (meta.name_index >= 0 && static_cast<std::size_t>(meta.name_index) < names.size()) {
        font.name = names[static_cast<std::size_t>(meta.name_index)];
    }
    if (meta.height != 0) font.height = meta.height;
    font.style = meta.style;
    font.charset = meta.charset;
    return font;
}

// The Qt font whose em is `em_pixels` device pixels tall on `device`.
QFont qfont(const Font& font, double em_pixels, double stretch, const QPaintDevice& device) {
    QFont qf(QString::fromStdString(font.name));
    // Points are 1/72 inch, so pixels * 72 / dpi; the 0.1 floor keeps the size positive for empty
    // or negative ems.
    qf.setPointSizeF(std::max(em_pixels, 0.1) * 72.0 / device.logicalDpiY());
    qf.setBold(font.style & fsBold);
    qf.setItalic(font.style & fsItalic);
    qf.setUnderline(font.style & fsUnderline);
    qf.setStrikeOut(font.style & fsStrikeOut);
    // Widths were measured without kerning; the glyphs should follow them.
    qf.setKerning(false);
    // Stretch is given in percent with 100 as normal, so a ratio of 1.25 sets 125; within one
    // percent of 1 it is left unset.
    if (std::abs(stretch - 1.0) > 0.01) qf.setStretch(static_cast<int>(std::lround(stretch * 100)));
    return qf;
}

// Em height in report pixels: a positive font height is the cell height.
double em_pixels(const Font& font, const QPaintDevice& device) {
    // A negative height already is the em, in its magnitude.
    if (font.height < 0) return -font.height;
    // The cell height is found by measuring at an em of 100 pixels. Example: a cell of 117 pixels
    // there makes a 13-pixel cell an em of 13 * 100 / 117, about 11.1; a font with no cell falls
    // back to the height itself.
    QFont probe = qfont(font, 100, 1.0, device);
    const QFontMetricsF fm(probe, &device);
    const double cell = fm.ascent() + fm.descent();
    return cell > 0 ? font.height * 100.0 / cell : font.height;
}

}  // namespace

const QImage& PagePainter::picture(const Picture& source) {
    // The returned reference stays valid until a later call clears the cache; paint() draws each
    // image before asking for another.
    auto found = pictures_.find(source.id());
    if (found != pictures_.end()) return found->second;
    if (pictures_.size() >= kMaxCachedPictures) pictures_.clear();
    return pictures_[source.id()] = to_qimage(source);
}

void PagePainter::paint(QPainter& painter, const GraphicSurface& page,
                        const Macros* collection_macros, const QRectF& target) {
    if (page.width <= 0 || page.height <= 0 || target.isEmpty()) return;
    TextMetrics& metrics = engine_services().metrics();
    const Mapping map{target, target.width() / page.width, target.height() / page.height};
    QPaintDevice& device = *painter.device();
    const int device_type = device.devType();
    // Widgets, pixmaps and images are taken for screens; any other device, such as a printer, is
    // not.
    const bool screen = device_type == QInternal::Widget || device_type == QInternal::Pixmap ||
                        device_type == QInternal::Image;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Nearest-pixel scaling keeps barcode bars sharp.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);

    std::optional<QRectF> clip;
    // The current clip is always cut down to the target so nothing spills outside the page; with
    // no clip object in force the target alone clips.
    const auto apply_clip = [&] { painter.setClipRect(clip ? clip->intersected(target) : target); };
    apply_clip();

    for (const GraphicObject& o : page.objects()) {
        switch (o.kind) {
            case ObjectKind::SetClipRect:
            case ObjectKind::ResetClipRect:
                // A reset object carries the clip it restores; an empty one
                // means no clip at all.
                if (o.bounds.empty()) {
                    clip.reset();
                } else {
                    clip = map.rect(o.bounds);
                }
                apply_clip();
                break;
            case ObjectKind::FillRect:
                if (o.brush.style != BrushStyle::Clear)
                    painter.fillRect(map.pixels(o.bounds), qbrush(o.brush));
                break;
            case ObjectKind::Rectangle:
                // A rectangle with a brush is filled only, with no outline; one with a clear brush
                // is outlined with its pen instead.
                if (o.brush.style != BrushStyle::Clear) {
                    painter.fillRect(map.pixels(o.bounds), qbrush(o.brush));
                } else if (o.pen.style != PenStyle::Clear) {
                    painter.setPen(map.pen(o.pen));
                    painter.setBrush(Qt::NoBrush);
                    painter.drawRect(map.rect(o.bounds));
                }
                break;
            case ObjectKind::Pixel:
                painter.fillRect(map.pixels(o.bounds), qcolor(o.pixel_color));
                break;
            case ObjectKind::Line:
                painter.setPen(map.pen(o.pen));
                painter.drawLine(map.point(o.from), map.point(o.to));
                break;
            case ObjectKind::Ellipse:
                painter.setPen(map.pen(o.pen));
                painter.setBrush(qbrush(o.brush));
                painter.drawEllipse(map.rect(o.bounds));
                break;
            case ObjectKind::Arc: {
                // Counter-clockwise from the radial through `from` to the one
                // through `to`, on the ellipse inscribed in the bounds.
                const QRectF r = map.rect(o.bounds);
                const QPointF c = r.center();
                const auto angle = [&](const Point& p) {
                    const QPointF d = map.point(p) - c;
                    // y is negated because device y grows downwards while Qt's angles grow
                    // counter-clockwise.
                    return std::atan2(-d.y(), d.x()) * 180.0 / std::numbers::pi;
                };
                const double start = angle(o.from);
                double span = angle(o.to) - start;
                // Example: from on the right (0 degrees) and to at the top (90) give a span of 90,
                // drawn as start 0 and span 1440 in Qt's sixteenths of a degree; equal points give
                // a full 360.
                if (span <= 0) span += 360.0;
                painter.setPen(map.pen(o.pen));
                painter.drawArc(r, static_cast<int>(std::lround(start * 16)),
                                static_cast<int>(std::lround(span * 16)));
                break;
            }
            case ObjectKind::Polygon:
            case ObjectKind::Polyline: {
                QPolygonF polygon;
                for (const Point& p : o.points) polygon << map.point(p);
                painter.setPen(map.pen(o.pen));
                if (o.kind == ObjectKind::Polygon) {
                    // Only a polygon is filled; a polyline uses just its pen.
                    painter.setBrush(qbrush(o.brush));
                    painter.drawPolygon(polygon);
                } else {
                    painter.drawPolyline(polygon);
                }
                break;
            }
            case ObjectKind::Image: {
                const QImage& image = picture(o.picture);
                if (!image.isNull() && !o.bounds.empty())
                    painter.drawImage(map.rect(o.bounds), image);
                break;
            }
            case ObjectKind::Mask: {
                if (o.mask.empty() || o.bounds.empty()) break;
                const QRectF place = map.rect(o.bounds);
                // A mask is painted in its brush colour; on a screen its cells are snapped to
                // whole pixels, elsewhere it fills the mapped rectangle.
                painter.drawImage(screen ? whole_cells(place, o.mask) : place,
                                  mask_image(o.mask, o.brush.color));
                break;
            }
            case ObjectKind::Text: {
                const Font font = font_of(page, o.font);
                const std::string text = page.substitute_macros(o.text, collection_macros);
                // Placed by the canvas rule in report pixels, using the text after macro
                // substitution, the same string that is measured below.
                const TextPlace place = canvas_text_place(o, text, font, metrics);

                // The em is scaled by the vertical factor, and the stretch sx / sy widens or
                // narrows the glyphs when the page is scaled unevenly.
                QFont qf = qfont(font, em_pixels(font, device) * map.sy, map.sx / map.sy, device);
                const QFontMetricsF fm(qf, &device);
                const QString shown = QString::fromStdString(cp1252_to_utf8(text));
                // Spread the glyphs to the measured width: alignment and
                // clipping were decided with it, so the text must end where
                // the measurement says.
                const double natural = fm.horizontalAdvance(shown);
                if (!shown.isEmpty() && natural > 0) {
                    const double wanted = metrics.text_width(font, text) * map.sx;
                    // The difference is shared across all characters. Example: a wanted width of
                    // 120, a natural one of 110 and 10 characters add one pixel of spacing to
                    // each.
                    qf.setLetterSpacing(QFont::AbsoluteSpacing, (wanted - natural) / shown.size());
                }
                painter.save();
                if (!(o.text_flags & tfNoClip)) {
                    painter.setClipRect(map.rect(place.clip), Qt::IntersectClip);
                }
                painter.setFont(qf);
                painter.setPen(qcolor(o.font.color));
                // drawText takes a baseline point, so the line's top is moved down by the font's
                // ascent.
                painter.drawText(QPointF(map.x(place.x), map.y(place.top) + fm.ascent()), shown);
                painter.restore();
                break;
            }
        }
    }
    painter.restore();
}

}  // namespace tarvek::report
