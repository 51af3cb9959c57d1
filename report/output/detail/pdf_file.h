// The PDF file as numbered objects: the output file with the byte positions
// the cross-reference table needs, object numbers (some reserved before
// their object is written), streams with their lengths, and the table and
// trailer that end the file. Private to the output folder.
//
// Errors (tarvek::Error): the file cannot be created, raised by the
// constructor before anything is written; a write failure, raised by check()
// and finish(); an object reserved and never written, raised by finish().
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct libdeflate_compressor;

namespace tarvek::report::pdf {

inline constexpr std::string_view kEol = "\r\n";

// Report pixels (96 per inch) as PDF points (72 per inch).
constexpr double px_to_points(double px) {
    return px * 72.0 / 96.0;
}

// Appenders for the content streams, which are built in one string a page.
void append_points(std::string& out, double px);
std::string points(double px);
void append_int(std::string& out, long long value);
void append_pdf_escaped(std::string& out, std::string_view text);

// A reference to an object: "N 0 R".
std::string ref(int number);

// The output file with the byte position the cross-reference table needs.
// Writes never throw (the JPEG library calls in through C); failures are
// remembered and checked at page and document boundaries.
class OutputFile {
  public:
    // Writes through a duplicate of `descriptor` when it is open, or
    // creates `path`; errors name `path`.
    OutputFile(const std::string& path, int descriptor);
    // An unfinished document keeps what was written of it.
    ~OutputFile() { flush(); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void write(const void* data, std::size_t size) noexcept;
    void write(std::string_view text) noexcept { write(text.data(), text.size()); }
    void line(std::string_view text) noexcept {
        write(text);
        write(kEol);
    }
    std::int64_t position() const { return position_; }

    void check() const;
    void close();

  private:
    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    static constexpr std::size_t kBufferSize = 1 << 18;

    void flush() noexcept;
    [[noreturn]] void fail(int error) const;

    std::string path_;
    std::unique_ptr<std::FILE, FileCloser> file_;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
    std::int64_t position_ = 0;
    int error_ = 0;
};

// Flate compression of a stream's whole data, in the zlib format that
// FlateDecode reads; the compressor and its buffer are kept from stream to
// stream (setting one up costs more than a page takes to compress).
//
// Errors (tarvek::Error): no memory for the compressor, raised by the
// constructor.
class FlateCompressor {
  public:
    FlateCompressor();

    // The compressed bytes of `data`, valid until the next call.
    std::string_view compress(std::string_view data);

  private:
    struct Free {
        void operator()(libdeflate_compressor* compressor) const;
    };
    std::unique_ptr<libdeflate_compressor, Free> compressor_;
    std::vector<char> buffer_;
};

// Numbers the objects of the file and remembers where each was written.
class ObjectWriter {
  public:
    ObjectWriter(const std::string& path, int descriptor);

    OutputFile& out() { return out_; }
    const std::string& path() const { return path_; }

    // A number for an object referred to before it is written.
    int reserve();
    // Starts the dictionary of an object written right now, under the next
    // number above the last started that nobody reserved.
    int start_object();
    // Starts the dictionary of a reserved object.
    void begin_object(int number);
    void end_dictionary() { out_.line(">> endobj"); }

    // A stream object whose length is written after it, as object `length`.
    void begin_stream(int number, int length);
    // A whole stream object of `data`, Flate-compressed; its length is
    // written after it, as object `length`.
    void compressed_stream(int number, int length, std::string_view data);
    // Ends a stream's dictionary and starts its data.
    void begin_stream_data();
    // The length counts everything after "stream" and its line end, up to
    // "endstream", the last line end included.
    void end_stream(int length);

    // The cross-reference table and the trailer; closes the file.
    void finish(int catalog, int info);

  private:
    // Makes room for `number` in the tables.
    std::size_t slot(int number);
    int next_free();
    void mark_offset(int number) { offsets_[slot(number)] = out_.position(); }

    OutputFile out_;
    FlateCompressor compressor_;
    std::string path_;
    // By object number, -1 until written. A deque: the table of a long
    // document never needs room for twice its entries, nor a copy of them.
    std::deque<std::int64_t> offsets_;
    std::vector<bool> reserved_;  // by object number
    int highest_ = 0;             // the highest number handed out
    int last_started_ = 0;        // the highest number started directly
    std::int64_t stream_start_ = 0;
};

}  // namespace tarvek::report::pdf
