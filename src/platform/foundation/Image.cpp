#include "platform/foundation/Image.h"

#include "platform/runtime/Log.h"
#include "platform/runtime/Module.h"
#include "platform/runtime/ProcessState.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include <jpeglib.h>
#include <png.h>

namespace platform {

namespace {

constexpr double kAssetScale = 2;
// Generated asset pixels: a light grey, like an image still loading.
constexpr Color kAssetColor = Color::rgb(224, 224, 224);

std::map<std::string, Size>& assetTable()
{
    static std::map<std::string, Size> table {
        { "home_06", { 320, 160 } },
        { "login_09", { 12, 20 } },
        { "nopicture_01", { 148, 72 } },
        { "user_02", { 60, 60 } },
    };
    return table;
}

bool stripSuffix(std::string& name, std::string_view suffix)
{
    if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    name.resize(name.size() - suffix.size());
    return true;
}

std::uint8_t channel(double component)
{
    return static_cast<std::uint8_t>(std::lround(std::clamp(component, 0.0, 1.0) * 255));
}

bool isJpeg(const std::string& bytes)
{
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xD8;
}

bool isPng(const std::string& bytes)
{
    return bytes.size() >= 8 && png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) == 0;
}

// libjpeg is opened at the first JPEG picture rather than linked: most runs
// (a terminal run against a server, say) never meet one, and every library
// loaded at start costs each start its mapping and its symbols' binding.
// The header compiled against names the library's version.
#define CARAPP_JPEG_FUNCTIONS(X)                                                                                          \
    X(jpeg_std_error) X(jpeg_CreateDecompress) X(jpeg_mem_src) X(jpeg_read_header) X(jpeg_start_decompress)              \
        X(jpeg_read_scanlines) X(jpeg_finish_decompress) X(jpeg_destroy_decompress) X(jpeg_CreateCompress) X(jpeg_mem_dest) \
            X(jpeg_set_defaults) X(jpeg_set_quality) X(jpeg_start_compress) X(jpeg_write_scanlines)                         \
                X(jpeg_finish_compress) X(jpeg_destroy_compress)

struct JpegLibrary {
#define CARAPP_JPEG_MEMBER(name) decltype(&::name) name = nullptr;
    CARAPP_JPEG_FUNCTIONS(CARAPP_JPEG_MEMBER)
#undef CARAPP_JPEG_MEMBER
};

// Opened by the first JPEG picture read or made; a libjpeg that cannot be
// opened ends the program (Module.h).
const JpegLibrary& jpeg()
{
    static const JpegLibrary* opened = [] {
        auto file = "libjpeg.so." + std::to_string(JPEG_LIB_VERSION);
        void* handle = Module::openLibrary(file);
        static JpegLibrary library;
#define CARAPP_JPEG_LOAD(name) library.name = reinterpret_cast<decltype(library.name)>(Module::symbol(handle, file, #name));
        CARAPP_JPEG_FUNCTIONS(CARAPP_JPEG_LOAD)
#undef CARAPP_JPEG_LOAD
        return &library;
    }();
    return *opened;
}

// libjpeg reports fatal errors through error_exit, which must not return. We
// longjmp back to the function that called setjmp. Everything libjpeg touches
// lives in a JpegJob owned by the caller of that function, never in its own
// locals, so nothing the jump skips needs destroying and nothing read after
// the jump can have been clobbered; exceptions never pass through libjpeg's
// C frames.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void jumpOnJpegError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

void ignoreJpegMessage(j_common_ptr) { }

void installJpegErrorHandler(JpegError& error)
{
    jpeg().jpeg_std_error(&error.manager);
    error.manager.error_exit = jumpOnJpegError;
    // Warnings about damaged data would otherwise go straight to stderr.
    error.manager.output_message = ignoreJpegMessage;
}

struct JpegDecodeJob {
    JpegError error;
    jpeg_decompress_struct info;
    const std::string* bytes = nullptr;
    std::vector<std::uint8_t>* rgba = nullptr;
    std::uint64_t maxPixels = 0;
    // Stop once the header is read: the size is all that is wanted.
    bool headerOnly = false;
    int width = 0;
    int height = 0;
};

bool fitsBound(std::uint64_t width, std::uint64_t height, std::uint64_t maxPixels)
{
    // Each side is at most 2^32 - 1, so the product cannot wrap.
    return width > 0 && height > 0 && width * height <= maxPixels;
}

bool runJpegDecode(JpegDecodeJob& job)
{
    job.info.err = &job.error.manager;
    if (setjmp(job.error.jump)) {
        jpeg().jpeg_destroy_decompress(&job.info);
        return false;
    }
    jpeg().jpeg_CreateDecompress(&job.info, JPEG_LIB_VERSION, sizeof job.info);
    jpeg().jpeg_mem_src(&job.info, reinterpret_cast<const unsigned char*>(job.bytes->data()), static_cast<unsigned long>(job.bytes->size()));
    jpeg().jpeg_read_header(&job.info, TRUE);
    if (!fitsBound(job.info.image_width, job.info.image_height, job.maxPixels)) {
        jpeg().jpeg_destroy_decompress(&job.info);
        return false;
    }
    if (job.headerOnly) {
        job.width = static_cast<int>(job.info.image_width);
        job.height = static_cast<int>(job.info.image_height);
        jpeg().jpeg_destroy_decompress(&job.info);
        return true;
    }
    job.info.out_color_space = JCS_EXT_RGBA;
    jpeg().jpeg_start_decompress(&job.info);
    job.width = static_cast<int>(job.info.output_width);
    job.height = static_cast<int>(job.info.output_height);
    job.rgba->assign(static_cast<std::size_t>(job.width) * job.height * 4, 0);
    while (job.info.output_scanline < job.info.output_height) {
        JSAMPROW row = job.rgba->data() + static_cast<std::size_t>(job.info.output_scanline) * job.width * 4;
        jpeg().jpeg_read_scanlines(&job.info, &row, 1);
    }
    jpeg().jpeg_finish_decompress(&job.info);
    jpeg().jpeg_destroy_decompress(&job.info);
    return true;
}

struct JpegEncodeJob {
    JpegError error;
    jpeg_compress_struct info;
    const std::uint8_t* rgba = nullptr;
    int width = 0;
    int height = 0;
    int quality = 0;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
};

bool runJpegEncode(JpegEncodeJob& job)
{
    job.info.err = &job.error.manager;
    if (setjmp(job.error.jump)) {
        jpeg().jpeg_destroy_compress(&job.info);
        return false;
    }
    jpeg().jpeg_CreateCompress(&job.info, JPEG_LIB_VERSION, sizeof job.info);
    jpeg().jpeg_mem_dest(&job.info, &job.buffer, &job.size);
    job.info.image_width = static_cast<JDIMENSION>(job.width);
    job.info.image_height = static_cast<JDIMENSION>(job.height);
    job.info.input_components = 4;
    job.info.in_color_space = JCS_EXT_RGBA;
    jpeg().jpeg_set_defaults(&job.info);
    jpeg().jpeg_set_quality(&job.info, job.quality, TRUE);
    jpeg().jpeg_start_compress(&job.info, TRUE);
    while (job.info.next_scanline < job.info.image_height) {
        // libjpeg takes rows as non-const; it only reads them.
        auto row = const_cast<JSAMPROW>(job.rgba + static_cast<std::size_t>(job.info.next_scanline) * job.width * 4);
        jpeg().jpeg_write_scanlines(&job.info, &row, 1);
    }
    jpeg().jpeg_finish_compress(&job.info);
    jpeg().jpeg_destroy_compress(&job.info);
    return true;
}

std::shared_ptr<Image> decodeJpeg(const std::string& bytes, double scale, std::uint64_t maxPixels)
{
    auto job = std::make_unique<JpegDecodeJob>();
    installJpegErrorHandler(job->error);
    std::vector<std::uint8_t> rgba;
    job->bytes = &bytes;
    job->rgba = &rgba;
    job->maxPixels = maxPixels;
    if (!runJpegDecode(*job))
        return nullptr;
    return Image::fromBitmap(job->width, job->height, std::move(rgba), scale);
}

// libpng's simplified API does its own error recovery inside libpng.
std::shared_ptr<Image> decodePng(const std::string& bytes, double scale, std::uint64_t maxPixels)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return nullptr;
    if (!fitsBound(image.width, image.height, maxPixels)) {
        png_image_free(&image);
        return nullptr;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return nullptr;
    }
    return Image::fromBitmap(static_cast<int>(image.width), static_cast<int>(image.height), std::move(rgba), scale);
}

// The pixel size the bytes declare, read from their header alone; null when
// they are neither JPEG nor PNG, or declare more than `maxPixels` pixels.
std::optional<std::pair<int, int>> declaredSize(const std::string& bytes, std::uint64_t maxPixels)
{
    if (isJpeg(bytes)) {
        auto job = std::make_unique<JpegDecodeJob>();
        installJpegErrorHandler(job->error);
        std::vector<std::uint8_t> unused;
        job->bytes = &bytes;
        job->rgba = &unused;
        job->maxPixels = maxPixels;
        job->headerOnly = true;
        if (!runJpegDecode(*job))
            return std::nullopt;
        return std::pair { job->width, job->height };
    }
    if (!isPng(bytes))
        return std::nullopt;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return std::nullopt;
    png_image_free(&image);
    if (!fitsBound(image.width, image.height, maxPixels))
        return std::nullopt;
    return std::pair { static_cast<int>(image.width), static_cast<int>(image.height) };
}

}

namespace {

// Named assets already made, by name and scale: a list of a thousand rows
// showing the same few icons shares their bitmaps instead of holding a
// fresh copy per cell. Bitmaps are never changed after they are made, so
// sharing one is safe.
std::map<std::pair<std::string, double>, std::shared_ptr<Image>>& namedCache()
{
    static Global<std::map<std::pair<std::string, double>, std::shared_ptr<Image>>> cache("named images");
    return *cache;
}

}

std::shared_ptr<Image> Image::named(const std::string& name)
{
    auto base = name;
    stripSuffix(base, ".png");
    stripSuffix(base, "@2x");
    auto& table = assetTable();
    auto it = table.find(base);
    if (it == table.end())
        return nullptr;
    auto& cached = namedCache()[{ base, kAssetScale }];
    if (cached)
        return cached;
    auto width = static_cast<int>(std::lround(it->second.width * kAssetScale));
    auto height = static_cast<int>(std::lround(it->second.height * kAssetScale));
    auto image = solid(width, height, kAssetColor, kAssetScale);
    if (image) {
        image->name_ = base;
        image->asset_ = true;
    }
    cached = image;
    return image;
}

void Image::registerAsset(const std::string& name, Size points)
{
    assetTable()[name] = points;
    // A size registered again makes a new picture.
    namedCache().erase({ name, kAssetScale });
}

namespace {

std::map<std::string, std::string>& captionTable()
{
    static Global<std::map<std::string, std::string>> table("image captions");
    return *table;
}

}

void Image::registerCaption(const std::string& name, std::string caption)
{
    if (caption.empty())
        captionTable().erase(name);
    else
        captionTable()[name] = std::move(caption);
}

std::string Image::captionOf(const std::string& name)
{
    auto base = name;
    stripSuffix(base, ".png");
    stripSuffix(base, "@2x");
    auto found = captionTable().find(base);
    return found == captionTable().end() ? std::string() : found->second;
}

bool Image::loadAssetTable(const std::string& path)
{
    std::ifstream file(path);
    if (!file)
        return false;
    auto table = nlohmann::json::parse(file, nullptr, false);
    if (!table.is_object())
        return false;
    for (const auto& [name, size] : table.items()) {
        if (!size.is_array() || size.size() < 2 || size.size() > 3 || !size[0].is_number() || !size[1].is_number())
            continue;
        if (size.size() == 3 && !size[2].is_string())
            continue;
        Size points { size[0].get<double>(), size[1].get<double>() };
        if (points.width <= 0 || points.height <= 0)
            continue;
        registerAsset(name, points);
        registerCaption(name, size.size() == 3 ? size[2].get<std::string>() : std::string());
    }
    return true;
}

// Null when the bytes do not fit the size, which is a caller's mistake.
std::shared_ptr<Image> Image::fromBitmap(int pixelWidth, int pixelHeight, std::vector<std::uint8_t> rgba, double scale)
{
    if (pixelWidth < 0 || pixelHeight < 0 || rgba.size() != static_cast<std::size_t>(pixelWidth) * pixelHeight * 4)
        return nullptr;
    auto image = std::make_shared<Image>();
    image->pixelWidth_ = pixelWidth;
    image->pixelHeight_ = pixelHeight;
    image->scale_ = scale > 0 ? scale : 1;
    image->rgba_ = std::move(rgba);
    return image;
}

std::shared_ptr<Image> Image::solid(int pixelWidth, int pixelHeight, Color color, double scale)
{
    if (pixelWidth < 0 || pixelHeight < 0)
        return nullptr;
    auto image = std::make_shared<Image>();
    image->pixelWidth_ = pixelWidth;
    image->pixelHeight_ = pixelHeight;
    image->scale_ = scale > 0 ? scale : 1;
    image->fill_ = color;
    return image;
}

const std::vector<std::uint8_t>& Image::rgba() const
{
    if (encoded_) {
        auto bytes = std::move(*encoded_);
        encoded_.reset();
        auto decoded = fromData(bytes, scale_);
        if (decoded && decoded->pixelWidth_ == pixelWidth_ && decoded->pixelHeight_ == pixelHeight_) {
            rgba_ = std::move(decoded->rgba_);
        } else {
            // The header was sound and the body is not: the picture shows
            // nothing, at the size it declared.
            Log::write("cannot decode the picture " + name_);
            rgba_.assign(static_cast<std::size_t>(pixelWidth_) * pixelHeight_ * 4, 0);
        }
    }
    if (fill_) {
        const Color color = *fill_;
        const std::uint8_t pixel[4] = { channel(color.red), channel(color.green), channel(color.blue), channel(color.alpha) };
        rgba_.resize(static_cast<std::size_t>(pixelWidth_) * pixelHeight_ * 4);
        for (std::size_t i = 0; i < rgba_.size(); i += 4)
            std::copy(pixel, pixel + 4, rgba_.begin() + static_cast<std::ptrdiff_t>(i));
        fill_.reset();
    }
    return rgba_;
}

std::shared_ptr<Image> Image::fromData(const std::string& bytes, double scale, std::uint64_t maxPixels)
{
    if (isJpeg(bytes))
        return decodeJpeg(bytes, scale, maxPixels);
    if (isPng(bytes))
        return decodePng(bytes, scale, maxPixels);
    return nullptr;
}

std::shared_ptr<Image> Image::fromDataDecodedWhenDrawn(std::string bytes, double scale, std::uint64_t maxPixels)
{
    auto size = declaredSize(bytes, maxPixels);
    if (!size)
        return nullptr;
    auto image = std::make_shared<Image>();
    image->pixelWidth_ = size->first;
    image->pixelHeight_ = size->second;
    image->scale_ = scale > 0 ? scale : 1;
    image->encoded_ = std::move(bytes);
    return image;
}

// Alpha is dropped: JPEG has none. Empty on failure.
std::string Image::jpegData(double quality) const
{
    if (pixelWidth_ <= 0 || pixelHeight_ <= 0)
        return {};
    auto job = std::make_unique<JpegEncodeJob>();
    installJpegErrorHandler(job->error);
    job->rgba = rgba().data();
    job->width = pixelWidth_;
    job->height = pixelHeight_;
    job->quality = static_cast<int>(std::lround(std::clamp(std::isnan(quality) ? 0.0 : quality, 0.0, 1.0) * 100));
    bool encoded = runJpegEncode(*job);
    std::string out;
    if (encoded && job->buffer)
        out.assign(reinterpret_cast<const char*>(job->buffer), job->size);
    std::free(job->buffer);
    return out;
}

std::string Image::pngData() const
{
    if (pixelWidth_ <= 0 || pixelHeight_ <= 0)
        return {};
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(pixelWidth_);
    image.height = static_cast<png_uint_32>(pixelHeight_);
    image.format = PNG_FORMAT_RGBA;
    // One pass into a buffer of the largest size the pixels can take: asking
    // libpng for the exact size first would compress the whole picture twice.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba().data(), 0, nullptr))
        return {};
    out.resize(size);
    return out;
}

std::shared_ptr<Image> Image::resizable(EdgeInsets caps) const
{
    auto copy = std::make_shared<Image>(*this);
    copy->capInsets_ = caps;
    return copy;
}

}
