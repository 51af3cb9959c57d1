// An RGB raster for drawing a barcode's bars and captions before it becomes
// a picture: fills, round-ended lines and quarter turns, everything clipped
// to the raster.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "report/graphics.h"

namespace tarvek::report {

struct BarcodeRaster {
    int width;
    int height;
    std::vector<std::uint8_t> rgb;

    BarcodeRaster(int w, int h, Color background)
        : width(w), height(h), rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3) {
        fill({0, 0, w, h}, background);
    }

    void fill(Rect r, Color color) {
        r = r.intersection({0, 0, width, height});
        if (r.empty()) return;
        const Color c = resolve_color(color);
        const auto at = [&](int y) {
            return &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                         static_cast<std::size_t>(r.left)) *
                        3];
        };
        // The first row pixel by pixel, the others as copies of it.
        std::uint8_t* first = at(r.top);
        std::uint8_t* p = first;
        for (int x = r.left; x < r.right; ++x) {
            *p++ = red_of(c);
            *p++ = green_of(c);
            *p++ = blue_of(c);
        }
        const auto row_bytes = static_cast<std::size_t>(r.width()) * 3;
        for (int y = r.top + 1; y < r.bottom; ++y) std::memcpy(at(y), first, row_bytes);
    }

    // A line of the given width with round ends.
    void line(Point from, Point to, int pen_width, Color color) {
        const double half = pen_width / 2.0;
        const double dx = to.x - from.x, dy = to.y - from.y;
        const double length2 = dx * dx + dy * dy;
        const int reach = pen_width / 2 + 1;
        const Rect box{std::min(from.x, to.x) - reach, std::min(from.y, to.y) - reach,
                       std::max(from.x, to.x) + reach + 1, std::max(from.y, to.y) + reach + 1};
        const Rect area = box.intersection({0, 0, width, height});
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                // Distance between pixel centres: the pixel's and the segment's.
                const double px = x - from.x, py = y - from.y;
                double t = length2 > 0 ? (px * dx + py * dy) / length2 : 0;
                t = std::clamp(t, 0.0, 1.0);
                const double ex = px - t * dx, ey = py - t * dy;
                if (ex * ex + ey * ey <= half * half) fill({x, y, x + 1, y + 1}, color);
            }
        }
    }

    // Turned a quarter turn: counter-clockwise when `left`, else clockwise.
    BarcodeRaster turned(bool left) const {
        BarcodeRaster out(height, width, clWhite);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const int nx = left ? y : height - 1 - y;
                const int ny = left ? width - 1 - x : x;
                const std::size_t from =
                    (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(x)) *
                    3;
                const std::size_t to =
                    (static_cast<std::size_t>(ny) * static_cast<std::size_t>(out.width) +
                     static_cast<std::size_t>(nx)) *
                    3;
                std::copy_n(&rgb[from], 3, &out.rgb[to]);
            }
        }
        return out;
    }
};

}  // namespace tarvek::report
