// PNG files of rasters through libpng.
#include <png.h>

#include <cstdio>
#include <memory>

#include "platform/kit/files/rewrite.h"
#include "platform/kit/pictures/raster.h"

namespace zolm::kit {

namespace {

// Once a write fails, ok stays false and later writes are skipped, so the encoder's result reports
// the failure.
struct WriteTarget {
    File* file;
    bool ok = true;
};

// libpng's output callback; it finds the target through the I/O pointer that png_set_write_fn
// sets.
void write_bytes(png_structp png, png_bytep data, png_size_t n) {
    auto* t = static_cast<WriteTarget*>(png_get_io_ptr(png));
    if (t->ok && !t->file->write(std::as_bytes(std::span(data, n)))) t->ok = false;
}
void flush_bytes(png_structp) {}

}  // namespace

Status write_png(const std::string& path, const Raster& raster) {
    // The pixel count must match the size, or at() would read past the vector: a 4x3 raster needs
    // 12 pixels.
    if (raster.width <= 0 || raster.height <= 0 ||
        raster.pixels.size() != static_cast<std::size_t>(raster.width) * static_cast<std::size_t>(raster.height)) {
        return Status::failure("No picture to write to " + path);
    }
    return rewrite_file(path, [&raster](File& file) {
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (png == nullptr) return false;
        png_infop info = png_create_info_struct(png);
        WriteTarget target{&file};
        // One output row of 3 bytes per pixel, reused for every row.
        std::vector<png_byte> row(static_cast<std::size_t>(raster.width) * 3);
        // libpng jumps back here on an error, so both structs are freed and the write is reported
        // as failed.
        if (info == nullptr || setjmp(png_jmpbuf(png))) {
            png_destroy_write_struct(&png, &info);
            return false;
        }
        png_set_write_fn(png, &target, write_bytes, flush_bytes);
        png_set_IHDR(png, info, static_cast<png_uint_32>(raster.width), static_cast<png_uint_32>(raster.height), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < raster.height; ++y) {
            for (int x = 0; x < raster.width; ++x) {
                // The index is masked to 0..15 before the palette lookup, so index 0x13 reads
                // palette[3].
                const std::uint32_t c = raster.palette[raster.at(x, y) & 15];
                // 0xaa5500 splits into the bytes 0xaa, 0x55 and 0x00.
                row[3 * static_cast<std::size_t>(x)] = static_cast<png_byte>(c >> 16);
                row[3 * static_cast<std::size_t>(x) + 1] = static_cast<png_byte>(c >> 8);
                row[3 * static_cast<std::size_t>(x) + 2] = static_cast<png_byte>(c);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        // Whether every write reached the file is what rewrite_file is told.
        return target.ok;
    });
}

bool read_png_rgb(const std::string& path, int& width, int& height, std::vector<std::uint32_t>& rgb) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Set after the header is read, so finish_read converts any input to 8-bit RGB.
    image.format = PNG_FORMAT_RGB;
    if (image.width > 16384 || image.height > 16384) {
        png_image_free(&image);
        return false;
    }
    // With format RGB and stride 0, this holds width * height * 3 bytes.
    std::vector<png_byte> buf(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, buf.data(), 0, nullptr)) return false;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < rgb.size(); ++i) {
        // Packs each pixel's three bytes as 0xRRGGBB.
        rgb[i] = (static_cast<std::uint32_t>(buf[3 * i]) << 16) | (static_cast<std::uint32_t>(buf[3 * i + 1]) << 8) |
                 buf[3 * i + 2];
    }
    return true;
}

}  // namespace zolm::kit
