/*
 * Writes each distinct picture once, as an image XObject, and remembers its 1-based /Image<n>
 * name. name maps the picture's number in the page collection to that name, writing the image the
 * first time it is seen. write_resources lists every name for the resources dictionary. Pixels go
 * either as baseline JPEG through libjpeg, whose output streams into the file through a custom
 * destination, or as ASCII hex. libjpeg errors longjmp back into compress_jpeg, and their message
 * becomes an Error after the image stream has been closed.
 */
#include "report/output/detail/pdf_images.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdint>
#include <string>

#include "base/errors.h"
#include "report/page/page_store.h"
#include "report/page/picture.h"

namespace tarvek::report::pdf {

namespace {

struct JpegErrors {
    jpeg_error_mgr manager;  // first: the library sees only this part
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

struct JpegDestination {
    jpeg_destination_mgr manager;  // first, as above
    OutputFile* out;
    JOCTET buffer[4096];
};

extern "C" {
// Replaces libjpeg's default error exit, which ends the process. The formatted message is kept,
// and control returns to compress_jpeg's setjmp.
static void jpeg_fail(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    cinfo->err->format_message(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}
// Library warnings are dropped instead of printed.
static void jpeg_quiet(j_common_ptr) {}
static void jpeg_dest_init(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<JpegDestination*>(cinfo->dest);
    d->manager.next_output_byte = d->buffer;
    d->manager.free_in_buffer = sizeof d->buffer;
}
// Called when the 4096-byte buffer is full. All of it is written and the buffer is reused; TRUE
// tells the library that no suspension happened.
static boolean jpeg_dest_empty(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<JpegDestination*>(cinfo->dest);
    d->out->write(d->buffer, sizeof d->buffer);
    d->manager.next_output_byte = d->buffer;
    d->manager.free_in_buffer = sizeof d->buffer;
    return TRUE;
}
static void jpeg_dest_term(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<JpegDestination*>(cinfo->dest);
    // Writes only the filled part of the last buffer.
    d->out->write(d->buffer, sizeof d->buffer - d->manager.free_in_buffer);
}
}

// A compressor that streams straight into the output.
struct JpegCompressor {
    jpeg_compress_struct cinfo{};
    JpegErrors errors{};
    JpegDestination destination{};

    JpegCompressor() = default;
    JpegCompressor(const JpegCompressor&) = delete;
    JpegCompressor& operator=(const JpegCompressor&) = delete;
    // Safe on a structure the library never initialised (it is zeroed).
    ~JpegCompressor() { jpeg_destroy_compress(&cinfo); }
};

// Nothing with a destructor may live in this frame: the library's errors
// come back here by longjmp.
bool compress_jpeg(JpegCompressor& c, OutputFile& out, const std::uint8_t* rgb, int width,
                   int height) {
    c.cinfo.err = jpeg_std_error(&c.errors.manager);
    c.errors.manager.error_exit = jpeg_fail;
    c.errors.manager.output_message = jpeg_quiet;
    // setjmp returns nonzero when jpeg_fail jumps back. The compressor is then left for its
    // destructor to release.
    if (setjmp(c.errors.jump)) return false;
    jpeg_create_compress(&c.cinfo);
    c.destination.manager.init_destination = jpeg_dest_init;
    c.destination.manager.empty_output_buffer = jpeg_dest_empty;
    c.destination.manager.term_destination = jpeg_dest_term;
    c.destination.out = &out;
    c.cinfo.dest = &c.destination.manager;
    c.cinfo.image_width = static_cast<JDIMENSION>(width);
    c.cinfo.image_height = static_cast<JDIMENSION>(height);
    c.cinfo.input_components = 3;
    c.cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c.cinfo);
    jpeg_set_quality(&c.cinfo, 90, TRUE);
    jpeg_start_compress(&c.cinfo, TRUE);
    // Rows are packed RGB at 3 bytes a pixel, so a picture 100 pixels wide has rows 300 bytes
    // apart.
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    while (c.cinfo.next_scanline < c.cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + c.cinfo.next_scanline * stride);
        jpeg_write_scanlines(&c.cinfo, &row, 1);
    }
    jpeg_finish_compress(&c.cinfo);
    return true;
}

// Each pixel becomes six hex digits. The line-end test passes once 84 digits, 14 pixels, have been
// written since the last break.
void write_hex_pixels(OutputFile& out, const std::vector<std::uint8_t>& rgb) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(8192);
    int since_break = 0;
    // One or two bytes left beyond whole pixels are not written.
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
        for (std::size_t k = 0; k < 3; ++k) {
            text += kDigits[rgb[i + k] >> 4];
            text += kDigits[rgb[i + k] & 15];
        }
        since_break += 6;
        if (since_break >= 80) {
            text += kEol;
            since_break = 0;
        }
        if (text.size() >= 8000) {
            out.write(text);
            text.clear();
        }
    }
    // The ">" marks the end of the ASCIIHexDecode data.
    text += '>';
    text += kEol;
    out.write(text);
}

}  // namespace

int ImageList::name(const Picture& picture, GraphicStorage& pages, ObjectWriter& objects) {
    // 0 means "no image", and draw_page then draws nothing for that object.
    if (picture.empty()) return 0;
    const std::uint32_t number = pages.picture_number(picture);
    // image_names_ is indexed by picture number and grows on demand. A 0 entry marks a picture not
    // yet written.
    if (number >= image_names_.size()) image_names_.resize(number + 1, 0);
    int& name = image_names_[number];
    if (name == 0) name = write_image(picture, objects);
    return name;
}

void ImageList::write_resources(OutputFile& out) const {
    for (std::size_t i = 0; i < images_.size(); ++i) {
        out.line("/Image" + std::to_string(i + 1) + " " + ref(images_[i]));
    }
}

// Writes the image object of a picture and returns its 1-based position in
// the image list.
int ImageList::write_image(const Picture& picture, ObjectWriter& objects) {
    OutputFile& out = objects.out();
    const int width = picture.width();
    const int height = picture.height();
    // The stream's length is reserved before the object starts, because it is only known once the
    // data has been written; end_stream fills it.
    const int length = objects.reserve();
    const int number = objects.start_object();
    images_.push_back(number);
    if (format_ == ifJPeg) {
        out.line("/Type/XObject/Subtype/Image");
    } else {
        out.line("/Type/XObject");
        out.line("/Subtype/Image");
    }
    out.line("/Width " + std::to_string(width));
    out.line("/Height " + std::to_string(height));
    out.line("/ColorSpace/DeviceRGB");
    out.line("/BitsPerComponent 8");
    out.line("/Length " + ref(length));
    out.line(format_ == ifJPeg ? "/Filter/DCTDecode" : "/Filter [/ASCIIHexDecode]");
    objects.begin_stream_data();

    std::string failure;
    if (format_ == ifJPeg) {
        JpegCompressor compressor;
        // On failure, the newline and end_stream still run before the throw, so the object written
        // so far is closed.
        if (!compress_jpeg(compressor, out, picture.rgb().data(), width, height)) {
            failure = compressor.errors.message;
        }
        out.write(kEol);
    } else {
        write_hex_pixels(out, picture.rgb());
    }
    objects.end_stream(length);
    if (!failure.empty()) {
        throw Error("Cannot compress a picture of " + std::to_string(width) + "x" +
                    std::to_string(height) + " pixels as JPEG: " + failure);
    }
    return static_cast<int>(images_.size());
}

}  // namespace tarvek::report::pdf
