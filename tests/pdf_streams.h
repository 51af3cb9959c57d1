// A PDF's compressed streams, opened for tests that look at its operators:
// the file with every Flate stream written out plain, and the image masks
// its pages draw, with where they stand.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <regex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tarvek::test {

// A Flate-compressed stream of a PDF: where its /Filter line starts, where
// its data starts and ends, and the data inflated.
struct FlateStream {
    std::size_t filter_at = 0, data_at = 0, data_end = 0;
    std::string plain;
};

inline constexpr std::string_view kFlateFilterLine = "/Filter /FlateDecode\r\n";

// The Flate streams of a PDF, in file order. Throws on one that does not
// inflate.
inline std::vector<FlateStream> flate_streams(const std::string& pdf) {
    constexpr std::string_view kData = "stream\r\n";
    std::vector<FlateStream> streams;
    for (std::size_t at = pdf.find(kFlateFilterLine); at != std::string::npos;
         at = pdf.find(kFlateFilterLine, streams.back().data_end)) {
        const std::size_t data = pdf.find(kData, at);
        if (data == std::string::npos) throw std::runtime_error("a filter without its stream");
        FlateStream stream{at, data + kData.size(), 0, {}};
        z_stream z{};
        if (inflateInit(&z) != Z_OK) throw std::runtime_error("inflateInit");
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(pdf.data() + stream.data_at));
        z.avail_in = static_cast<uInt>(pdf.size() - stream.data_at);
        int result = Z_OK;
        while (result == Z_OK) {
            unsigned char buffer[1 << 14];
            z.next_out = buffer;
            z.avail_out = sizeof buffer;
            result = inflate(&z, Z_NO_FLUSH);
            stream.plain.append(reinterpret_cast<const char*>(buffer), sizeof buffer - z.avail_out);
        }
        stream.data_end = stream.data_at + z.total_in;
        inflateEnd(&z);
        if (result != Z_STREAM_END) throw std::runtime_error("a stream does not inflate");
        streams.push_back(std::move(stream));
    }
    return streams;
}

// The bytes of a PDF with each Flate-compressed stream replaced by its data
// and its /Filter line dropped; everything else as it is (the offsets of the
// cross-reference table no longer hold).
inline std::string inflate_pdf_streams(const std::string& pdf) {
    std::string out;
    std::size_t copied = 0;
    for (const FlateStream& stream : flate_streams(pdf)) {
        out.append(pdf, copied, stream.filter_at - copied);
        const std::size_t after_filter = stream.filter_at + kFlateFilterLine.size();
        out.append(pdf, after_filter, stream.data_at - after_filter);
        out += stream.plain;
        copied = stream.data_end;
    }
    out.append(pdf, copied);
    return out;
}

// An image mask drawn on a page: the page (1-based), its cells across and
// down and the rectangle it is stretched over, in points from the page's
// foot.
struct PdfMask {
    int page = 0;
    int columns = 0, rows = 0;
    double width = 0, height = 0, x = 0, y = 0;
    // A cell's side in millimetres.
    double cell_mm() const { return width / columns * 25.4 / 72; }
};

// The image masks of a PDF written by the report engine, in order: its
// pages' contents are its only Flate streams, one a page.
inline std::vector<PdfMask> pdf_masks(const std::string& pdf) {
    static const std::regex mask(
        R"(([\d.]+) 0 0 ([\d.]+) ([\d.]+) ([\d.]+) cm\r\nBI /IM true /W (\d+) /H (\d+) )");
    std::vector<PdfMask> masks;
    int page = 0;
    for (const FlateStream& stream : flate_streams(pdf)) {
        ++page;
        for (auto it = std::sregex_iterator(stream.plain.begin(), stream.plain.end(), mask);
             it != std::sregex_iterator(); ++it) {
            const std::smatch& m = *it;
            masks.push_back({page, std::stoi(m[5].str()), std::stoi(m[6].str()),
                             std::stod(m[1].str()), std::stod(m[2].str()), std::stod(m[3].str()),
                             std::stod(m[4].str())});
        }
    }
    return masks;
}

}  // namespace tarvek::test
