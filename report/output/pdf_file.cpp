// The PDF file's syntax and objects: numbers, strings, the output file, object
// numbering and the cross-reference table.
#include "report/output/detail/pdf_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include <libdeflate.h>

#include "base/errno_text.h"
#include "base/errors.h"
#include "report/output/pdf_filter.h"

namespace tarvek::report {

void append_pdf_number(std::string& out, double value) {
    // Readers take reals within +-32767 only; nothing on a page comes near,
    // but a broken value must not become a broken file.
    constexpr double kLimit = 32767.0;
    // A NaN is the only value unequal to itself; it becomes 0, and the clamp then keeps every
    // other value, infinities included, within the range readers take.
    if (!(value == value)) value = 0;  // NaN
    value = std::clamp(value, -kLimit, kLimit);
    // Page coordinates are whole pixels, so quarters of a point: exact in
    // binary, written without the general conversion.
    const double quarters = value * 4;
    // Values that are whole quarters go this way: -1.75 gives quarters -7, magnitude 7, so "-",
    // then 7 / 4 = 1, then kFractions[7 % 4 = 3], giving "-1.75".
    if (quarters == std::floor(quarters)) {
        const auto q = static_cast<long long>(quarters);
        const long long magnitude = q < 0 ? -q : q;
        if (q < 0) out += '-';
        pdf::append_int(out, magnitude / 4);
        static constexpr std::string_view kFractions[] = {"", ".25", ".5", ".75"};
        out += kFractions[magnitude % 4];
        return;
    }
    // Any other value is written with four decimals, then trailing zeros and a bare dot are
    // dropped: 0.1 gives "0.1000", then "0.1".
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    if (text.find('.') != std::string_view::npos) {
        while (text.back() == '0') text.remove_suffix(1);
        if (text.back() == '.') text.remove_suffix(1);
    }
    // A tiny negative value such as -0.00001 rounds to "-0.0000" and is trimmed to "-0", which is
    // written as "0".
    if (text == "-0") text = "0";
    out += text;
}

std::string pdf_number(double value) {
    std::string text;
    append_pdf_number(text, value);
    return text;
}

void pdf::append_pdf_escaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Parentheses and backslashes get a backslash so that a literal string stays balanced;
        // bytes from 128 up pass through unchanged.
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 32 || byte == 127) {
            // A control byte becomes three octal digits: byte 10 gives 10 >> 6 = 0, (10 >> 3) & 7
            // = 1 and 10 & 7 = 2, so "\012".
            const char octal[] = {'\\', static_cast<char>('0' + (byte >> 6)),
                                  static_cast<char>('0' + ((byte >> 3) & 7)),
                                  static_cast<char>('0' + (byte & 7))};
            out.append(octal, sizeof octal);
        } else {
            out += c;
        }
    }
}

std::string pdf_escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    pdf::append_pdf_escaped(out, text);
    return out;
}

namespace pdf {

void append_points(std::string& out, double px) {
    append_pdf_number(out, px_to_points(px));
}

std::string points(double px) {
    return pdf_number(px_to_points(px));
}

void append_int(std::string& out, long long value) {
    char buffer[24];
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

std::string ref(int number) {
    return std::to_string(number) + " 0 R";
}

// --- output file -------------------------------------------------------------

OutputFile::OutputFile(const std::string& path, int descriptor)
    : path_(path), buffer_(std::make_unique<char[]>(kBufferSize)) {
    std::FILE* f = nullptr;
    if (descriptor < 0) {
        f = std::fopen(path.c_str(), "wb");
    } else if (const int fd = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0); fd >= 0) {
        f = ::fdopen(fd, "wb");
        if (!f) {
            // The errno of the failed fdopen is kept across close(), so the error message names
            // that failure.
            const int error = errno;
            ::close(fd);
            errno = error;
        }
    }
    if (!f) {
        throw Error("Cannot create file \"" + path + "\". " + errno_text(errno));
    }
    file_.reset(f);
    // Writes already arrive in blocks of kBufferSize from this class's own buffer, so stdio
    // buffering would only copy them twice.
    std::setvbuf(f, nullptr, _IONBF, 0);  // buffered here, in large blocks
}

void OutputFile::write(const void* data, std::size_t size) noexcept {
    // The position counts every byte handed over, flushed or not, which is the offset the
    // cross-reference table needs.
    position_ += static_cast<std::int64_t>(size);
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        if (used_ == kBufferSize) flush();
        const std::size_t n = std::min(size, kBufferSize - used_);
        std::memcpy(buffer_.get() + used_, bytes, n);
        used_ += n;
        bytes += n;
        size -= n;
    }
}

void OutputFile::check() const {
    // The first remembered errno is reported; a stream error flag with no errno on record reports
    // EIO.
    if (error_ != 0 || std::ferror(file_.get())) fail(error_ != 0 ? error_ : EIO);
}

void OutputFile::close() {
    flush();
    check();
    // The FILE is released before fclose, so the destructor's flush finds no file and FileCloser
    // does not close it a second time.
    std::FILE* f = file_.release();
    if (std::fclose(f) != 0) fail(errno);
}

void OutputFile::flush() noexcept {
    if (!file_) return;
    // Only the first failure's errno is kept, and the buffer is emptied even when fwrite fails, so
    // bytes after a failure are dropped.
    if (used_ > 0 && std::fwrite(buffer_.get(), 1, used_, file_.get()) != used_ && error_ == 0) {
        error_ = errno;
    }
    used_ = 0;
}

void OutputFile::fail(int error) const {
    throw Error("Cannot write file \"" + path_ + "\". " + errno_text(error));
}

// --- objects -----------------------------------------------------------------

ObjectWriter::ObjectWriter(const std::string& path, int descriptor)
    : out_(path, descriptor), path_(path) {
    // Number 0 gets a slot that is never reserved, so reserve and next_free both begin at 1.
    slot(0);  // the free-list head, never written
}

std::size_t ObjectWriter::slot(int number) {
    const auto index = static_cast<std::size_t>(number);
    // Both tables grow together, new numbers starting unwritten (-1) and unreserved.
    if (index >= offsets_.size()) {
        offsets_.resize(index + 1, -1);
        reserved_.resize(index + 1, false);
    }
    return index;
}

int ObjectWriter::reserve() {
    const int number = highest_ + 1;
    reserved_[slot(number)] = true;
    highest_ = number;
    return number;
}

// Skips reserved numbers above the last one started: with last_started_ 3 and 4 and 5 reserved,
// the next object started is 6, and highest_ becomes 6, so the next reserve gives 7.
int ObjectWriter::next_free() {
    int number = last_started_ + 1;
    while (reserved_[slot(number)]) ++number;
    last_started_ = number;
    highest_ = std::max(highest_, number);
    return number;
}

int ObjectWriter::start_object() {
    const int number = next_free();
    begin_object(number);
    return number;
}

// Content streams are mostly numbers and a few operators repeated: the
// fastest level takes them to under half, and higher levels cost more time
// than they save bytes.
constexpr int kFlateLevel = 1;

void FlateCompressor::Free::operator()(libdeflate_compressor* compressor) const {
    libdeflate_free_compressor(compressor);
}

FlateCompressor::FlateCompressor() : compressor_(libdeflate_alloc_compressor(kFlateLevel)) {
    if (!compressor_) throw Error("Cannot set up the compression of the PDF's pages");
}

std::string_view FlateCompressor::compress(std::string_view data) {
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor_.get(), data.size());
    // The buffer only grows, to the bound for this input, so the returned view points into it
    // until the next call.
    if (buffer_.size() < bound) buffer_.resize(bound);
    const std::size_t size = libdeflate_zlib_compress(compressor_.get(), data.data(), data.size(),
                                                      buffer_.data(), buffer_.size());
    // Within the bound, compression always succeeds.
    return {buffer_.data(), size};
}

void ObjectWriter::begin_object(int number) {
    // The offset is taken before the header, so the table entry points at "N 0 obj".
    mark_offset(number);
    out_.line(std::to_string(number) + " 0 obj <<");
}

void ObjectWriter::begin_stream(int number, int length) {
    begin_object(number);
    out_.line("/Length " + ref(length));
    begin_stream_data();
}

void ObjectWriter::compressed_stream(int number, int length, std::string_view data) {
    const std::string_view compressed = compressor_.compress(data);
    begin_object(number);
    out_.line("/Filter /FlateDecode");
    out_.line("/Length " + ref(length));
    begin_stream_data();
    out_.write(compressed);
    end_stream(length);
}

void ObjectWriter::begin_stream_data() {
    out_.line(">>");
    out_.line("stream");
    // The stream's data starts after "stream" and its line end; end_stream measures from here.
    stream_start_ = out_.position();
}

void ObjectWriter::end_stream(int length) {
    // The data is measured before "endstream" is written; the length object follows the stream at
    // once, with its own offset recorded.
    const std::int64_t bytes = out_.position() - stream_start_;
    out_.line("endstream");
    out_.line("endobj");
    mark_offset(length);
    out_.line(std::to_string(length) + " 0 obj");
    out_.line(std::to_string(bytes));
    out_.line("endobj");
}

void ObjectWriter::finish(int catalog, int info) {
    // startxref must name where "xref" begins, so the position is taken before anything of the
    // table is written.
    const std::int64_t xref = out_.position();
    const int size = highest_ + 1;
    out_.line("xref");
    out_.line("0 " + std::to_string(size));
    out_.line("0000000000 65535 f");
    // An unwritten object raises before the trailer is written; the destructor still flushes what
    // the file has so far.
    for (int number = 1; number < size; ++number) {
        const std::int64_t offset = offsets_[static_cast<std::size_t>(number)];
        if (offset < 0) {
            throw Error("PDF object " + std::to_string(number) + " of \"" + path() +
                        "\" was never written");
        }
        char entry[32];
        // Each entry is 18 characters plus the two-byte line end, the fixed 20 bytes the standard
        // requires: offset 1234 gives "0000001234 00000 n".
        std::snprintf(entry, sizeof entry, "%010lld 00000 n", static_cast<long long>(offset));
        out_.line(entry);
    }
    out_.line("trailer");
    out_.line("<<");
    out_.line("/Size " + std::to_string(size));
    out_.line("/Root " + ref(catalog));
    out_.line("/Info " + ref(info));
    out_.line(">>");
    out_.line("startxref");
    out_.line(std::to_string(xref));
    out_.line("%%EOF");
    // close flushes the buffer and raises on any remembered write error or a failed fclose.
    out_.close();
}

}  // namespace pdf

}  // namespace tarvek::report
