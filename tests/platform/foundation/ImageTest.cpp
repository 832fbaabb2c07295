/*
 * Tests Image: its asset table, building from bitmaps, PNG and JPEG encoding and decoding, and the
 * size limits read from a file's header before decoding. The helpers make repeatable pixel noise
 * and rewrite the declared size in real encoded files. For PNG they also recompute the header
 * checksum, so the decoder sees a well-formed header that claims another size. Named assets come
 * from a registry that registerAsset can extend or change. Lookups are expected to share one image
 * until its size changes, and images decoded when drawn must match eager decodes pixel for pixel.
 */
#include "platform/foundation/Image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using namespace platform;

namespace {

// A picture with detail in every pixel, so JPEG quality shows in the size.
std::vector<std::uint8_t> noisyPixels(int width, int height)
{
    std::vector<std::uint8_t> rgba;
    unsigned seed = 12345;
    for (int i = 0; i < width * height; ++i) {
        for (int k = 0; k < 3; ++k) {
            // A linear congruential step with wrapping unsigned arithmetic; taking bits from 16
            // upward skips the weaker low bits, and alpha stays opaque.
            seed = seed * 1103515245 + 12345;
            rgba.push_back(static_cast<std::uint8_t>(seed >> 16));
        }
        rgba.push_back(255);
    }
    return rgba;
}

bool startsWith(const std::string& bytes, const std::string& prefix)
{
    // compare clamps the length to what bytes holds, so a shorter input compares unequal instead
    // of throwing.
    return bytes.compare(0, prefix.size(), prefix) == 0;
}

// The eight-byte PNG signature, built with an explicit length.
const std::string kPngSignature("\x89PNG\r\n\x1a\n", 8);

// CRC-32 as PNG chunks use it: reflected polynomial 0xEDB88320, an all-ones start and a final
// inversion, processed one bit at a time.
std::uint32_t crc32(const std::string& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Writes the low size bytes of value, most significant first, starting at offset at; the caller
// must keep at + size within bytes.
void putBigEndian(std::string& bytes, std::size_t at, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * (size - 1 - i))) & 0xFF);
}

// A real PNG whose header chunk (checksum mended) declares another size.
std::string pngDeclaring(std::uint32_t width, std::uint32_t height)
{
    // Offsets follow the PNG layout: the 8-byte signature, the IHDR length, the type at 12, width
    // at 16 and height at 20. The CRC at 29 covers the 4-byte type plus 13 data bytes, hence
    // substr(12, 17).
    auto png = Image::solid(4, 4, Color::white())->pngData();
    putBigEndian(png, 16, width, 4);
    putBigEndian(png, 20, height, 4);
    putBigEndian(png, 29, crc32(png.substr(12, 17)), 4);
    return png;
}

// A real JPEG whose frame header declares another size.
std::string jpegDeclaring(std::uint16_t width, std::uint16_t height)
{
    auto jpeg = Image::solid(8, 8, Color::white())->jpegData(0.5);
    // The baseline start-of-frame marker; its segment has a 2-byte length and a 1-byte precision
    // before the height at +5 and the width at +7.
    auto frame = jpeg.find("\xFF\xC0");
    if (frame == std::string::npos)
        return {};
    putBigEndian(jpeg, frame + 5, height, 2);
    putBigEndian(jpeg, frame + 7, width, 2);
    return jpeg;
}

TEST(ImageTest, NamedAssetsAcceptScaleSuffixAndExtension)
{
    // All four spellings map to the base name at scale 2: 12 by 20 points gives 24 by 40 pixels.
    for (auto* name : { "login_09", "login_09@2x", "login_09.png", "login_09@2x.png" }) {
        SCOPED_TRACE(name);
        auto image = Image::named(name);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->name(), "login_09");
        EXPECT_EQ(image->size(), (Size { 12, 20 }));
        EXPECT_EQ(image->scale(), 2);
        EXPECT_EQ(image->pixelWidth(), 24);
        EXPECT_EQ(image->pixelHeight(), 40);
    }
    // Refused: unknown names, another scale, another extension, different case, and a suffix in
    // the wrong order.
    for (auto* name : { "", "login", "login_09@3x", "login_09.jpg", "Login_09", "login_09.png@2x" })
        EXPECT_EQ(Image::named(name), nullptr) << name;
}

TEST(ImageTest, NamedAssetIsMadeOnceAndRemadeWhenItsSizeChanges)
{
    // Every spelling of one asset shares a single bitmap.
    auto first = Image::named("login_09");
    ASSERT_TRUE(first);
    // Pointer equality: the cache returns the very same image for every spelling.
    EXPECT_EQ(Image::named("login_09@2x.png"), first);
    EXPECT_EQ(Image::named("login_09"), first);

    Image::registerAsset("cache_probe", { 5, 6 });
    auto small = Image::named("cache_probe");
    ASSERT_TRUE(small);
    // Registering a new size makes the next lookup build a new image, while the one already handed
    // out keeps its old size.
    Image::registerAsset("cache_probe", { 7, 8 });
    auto large = Image::named("cache_probe");
    ASSERT_TRUE(large);
    EXPECT_EQ(large->size(), (Size { 7, 8 }));
    EXPECT_EQ(small->size(), (Size { 5, 6 }));
}

TEST(ImageTest, NamedAssetsArePlainLightGreyPictures)
{
    auto image = Image::named("nopicture_01");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (Size { 148, 72 }));
    // 148 by 72 points at scale 2 is 296 by 144 pixels, four bytes each.
    ASSERT_EQ(image->rgba().size(), 296u * 144u * 4u);
    const auto* first = image->rgba().data();
    // The first pixel is an opaque grey above 180 but below white, and every later pixel repeats
    // it byte for byte.
    EXPECT_GT(first[0], 180);
    EXPECT_LT(first[0], 255);
    EXPECT_EQ(first[0], first[1]);
    EXPECT_EQ(first[1], first[2]);
    EXPECT_EQ(first[3], 255);
    for (std::size_t i = 4; i < image->rgba().size(); ++i)
        ASSERT_EQ(image->rgba()[i], first[i % 4]) << "byte " << i;
}

TEST(ImageTest, RegisteredAssetsJoinTheTable)
{
    EXPECT_EQ(Image::named("test_only_asset"), nullptr);
    // A fractional width of 7.5 points at scale 2 gives a whole 15 pixels.
    Image::registerAsset("test_only_asset", { 7.5, 3 });
    auto image = Image::named("test_only_asset@2x.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 15);
    EXPECT_EQ(image->pixelHeight(), 6);

    // Registering a known name again replaces its size.
    Image::registerAsset("test_only_asset", { 1, 2 });
    EXPECT_EQ(Image::named("test_only_asset")->size(), (Size { 1, 2 }));
}

TEST(ImageTest, BitmapsMustHoldFourBytesPerPixel)
{
    EXPECT_TRUE(Image::fromBitmap(2, 1, std::vector<std::uint8_t>(8)));
    // Seven bytes cannot hold two pixels of four; negative sizes are refused even though -2 by -1
    // gives 2 pixels, which matches the 8 bytes.
    EXPECT_EQ(Image::fromBitmap(2, 1, std::vector<std::uint8_t>(7)), nullptr);
    EXPECT_EQ(Image::fromBitmap(-2, -1, std::vector<std::uint8_t>(8)), nullptr);

    // Scale 2 halves the pixel size into points: 4 by 2 pixels becomes 2 by 1.
    auto image = Image::fromBitmap(4, 2, std::vector<std::uint8_t>(32), 2);
    EXPECT_EQ(image->size(), (Size { 2, 1 }));
    EXPECT_EQ(image->name(), "");
}

TEST(ImageTest, SolidFillsEveryPixelWithTheColour)
{
    // Alpha 0.5 is expected as 128, so 0.5 times 255, which is 127.5, rounds up.
    auto image = Image::solid(3, 2, Color::rgb(255, 128, 0, 0.5));
    ASSERT_TRUE(image);
    std::vector<std::uint8_t> expected;
    for (int i = 0; i < 6; ++i)
        expected.insert(expected.end(), { 255, 128, 0, 128 });
    EXPECT_EQ(image->rgba(), expected);
}

TEST(ImageTest, PngRoundTripIsExact)
{
    std::vector<std::uint8_t> pixels {
        255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0,
        1, 2, 3, 4, 250, 251, 252, 253, 9, 99, 199, 255,
    };
    // The third pixel has alpha 0 yet colour 0,0,255, so an exact match shows colour is kept even
    // where alpha is zero.
    auto image = Image::fromBitmap(3, 2, pixels);
    auto png = image->pngData();
    EXPECT_TRUE(startsWith(png, kPngSignature));

    // The scale given to fromData is kept, while the pixel dimensions come from the file.
    auto decoded = Image::fromData(png, 2);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelWidth(), 3);
    EXPECT_EQ(decoded->pixelHeight(), 2);
    EXPECT_EQ(decoded->scale(), 2);
    EXPECT_EQ(decoded->rgba(), pixels);
}

// Noise does not compress: its PNG is larger than its pixels, and must
// still come out whole from the one encoding pass.
TEST(ImageTest, PngOfNoiseRoundTripsAtEverySize)
{
    // A different generator from noisyPixels, taking the top byte of each state.
    std::uint32_t state = 12345;
    for (auto [width, height] : { std::pair { 1, 1 }, std::pair { 7, 3 }, std::pair { 300, 200 } }) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
        for (auto& byte : pixels) {
            state = state * 1664525u + 1013904223u;
            byte = static_cast<std::uint8_t>(state >> 24);
        }
        auto png = Image::fromBitmap(width, height, pixels)->pngData();
        EXPECT_GT(png.size(), pixels.size());
        auto decoded = Image::fromData(png);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->rgba(), pixels);
    }
}

TEST(ImageTest, JpegRoundTripKeepsTheColourAndDropsAlpha)
{
    // JPEG has no alpha channel, so the 0.5 alpha is dropped and decoded pixels are opaque.
    auto image = Image::solid(16, 8, Color::rgb(200, 40, 90, 0.5));
    auto jpeg = image->jpegData(0.9);
    ASSERT_GE(jpeg.size(), 4u);
    // A JPEG starts with the SOI marker and ends with the EOI marker.
    EXPECT_TRUE(startsWith(jpeg, "\xFF\xD8"));
    EXPECT_EQ(jpeg.substr(jpeg.size() - 2), "\xFF\xD9");

    auto decoded = Image::fromData(jpeg);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelWidth(), 16);
    EXPECT_EQ(decoded->pixelHeight(), 8);
    const int expected[] = { 200, 40, 90, 255 };
    for (std::size_t i = 0; i < decoded->rgba().size(); ++i)
        ASSERT_NEAR(decoded->rgba()[i], expected[i % 4], 3) << "byte " << i;
}

TEST(ImageTest, JpegQualityIsClampedAndChangesTheSize)
{
    auto image = Image::fromBitmap(64, 64, noisyPixels(64, 64));
    auto low = image->jpegData(0.1);
    auto high = image->jpegData(0.9);
    // Noise keeps detail in every block, so quality 0.1 yields fewer than half the bytes of
    // quality 0.9.
    EXPECT_LT(low.size(), high.size() / 2);
    // Qualities outside 0 to 1 give the same bytes as the nearest end, while two close in-range
    // values still differ.
    EXPECT_EQ(image->jpegData(-1), image->jpegData(0));
    EXPECT_EQ(image->jpegData(7), image->jpegData(1));
    EXPECT_NE(image->jpegData(0.5), image->jpegData(0.6));
}

TEST(ImageTest, EmptyImagesEncodeToNothing)
{
    // A zero-size bitmap can be built but encodes to an empty string in both formats.
    auto empty = Image::fromBitmap(0, 0, {});
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->jpegData(1), "");
    EXPECT_EQ(empty->pngData(), "");
}

TEST(ImageTest, BytesThatAreNotAnImageGiveNothing)
{
    auto png = Image::solid(4, 4, Color::white())->pngData();
    auto jpeg = Image::solid(4, 4, Color::white())->jpegData(0.5);
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The cases are bare signatures, signatures followed by junk, truncated files, and a PNG whose
    // width field is overwritten with 0xFF bytes while its checksum is left stale.
    const Case cases[] = {
        { "empty", "" },
        { "text", "GIF89a not really" },
        { "jpeg marker only", "\xFF\xD8" },
        { "jpeg marker then junk", std::string("\xFF\xD8\xFF\xE0", 4) + std::string(64, 'x') },
        { "png signature only", kPngSignature },
        { "png signature then junk", kPngSignature + std::string(64, 'x') },
        { "png cut short", png.substr(0, png.size() / 2) },
        { "png with a broken header", png.substr(0, 16) + std::string(4, '\xFF') + png.substr(20) },
        { "jpeg without its frame", jpeg.substr(0, 20) },
    };
    for (auto& c : cases)
        EXPECT_EQ(Image::fromData(c.bytes), nullptr) << c.what;
}

TEST(ImageTest, DeclaredSizePastTheBoundIsRefusedBeforeDecoding)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Each declares more pixels than the default bound allows: 65500 by 1025 is 67,137,500, just
    // over 8192 squared (67,108,864), and 2^31 - 1 by 2 overflows a 32-bit product.
    const Case cases[] = {
        { "png of 60000 x 60000", pngDeclaring(60000, 60000) },
        { "png of 2^31 - 1 x 2", pngDeclaring(0x7FFFFFFF, 2) },
        { "png one row past 8192 x 8192", pngDeclaring(8192, 8193) },
        { "jpeg of 60000 x 60000", jpegDeclaring(60000, 60000) },
        { "jpeg of 65500 x 1025", jpegDeclaring(65500, 1025) },
    };
    for (auto& c : cases) {
        // An empty fixture would be refused for the wrong reason, so each must have been built.
        ASSERT_FALSE(c.bytes.empty()) << c.what;
        EXPECT_EQ(Image::fromData(c.bytes), nullptr) << c.what;
        EXPECT_EQ(Image::fromDataDecodedWhenDrawn(c.bytes), nullptr) << c.what;
    }
    // The fixtures are pictures the decoder reads when their size fits.
    auto png = Image::fromData(pngDeclaring(4, 4));
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->pixelWidth(), 4);
    auto jpeg = Image::fromData(jpegDeclaring(8, 8));
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(jpeg->pixelHeight(), 8);
}

// A picture decoded when drawn has its size from its header at once and,
// when asked for its pixels, the very pixels an eager decode gives; a body
// that turns out damaged shows nothing at the declared size, and bytes that
// are no picture give no picture.
TEST(ImageTest, PicturesDecodedWhenDrawnMatchAnEagerDecode)
{
    // Each of the 30 pixels has its own red and blue, so a decode that differed would show.
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < 6 * 5; ++i)
        pixels.insert(pixels.end(), { static_cast<std::uint8_t>(i * 8), 40, static_cast<std::uint8_t>(255 - i), 255 });
    auto bitmap = Image::fromBitmap(6, 5, pixels);
    auto png = bitmap->pngData();
    auto jpeg = bitmap->jpegData(0.9);
    struct Case {
        const char* what;
        std::string bytes;
        bool sound;
    };
    const Case cases[] = {
        { "png", png, true },
        { "jpeg", jpeg, true },
        { "png cut after its header", png.substr(0, png.size() - 20), false },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Scale 2 turns 6 by 5 pixels into 3 by 2.5 points, read from the header before any
        // decode.
        auto image = Image::fromDataDecodedWhenDrawn(c.bytes, 2);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->pixelWidth(), 6);
        EXPECT_EQ(image->pixelHeight(), 5);
        EXPECT_EQ(image->size(), (Size { 3, 2.5 }));
        if (c.sound) {
            auto eager = Image::fromData(c.bytes, 2);
            ASSERT_NE(eager, nullptr);
            EXPECT_EQ(image->rgba(), eager->rgba());
            EXPECT_EQ(image->pngData(), eager->pngData());
        } else {
            EXPECT_EQ(Image::fromData(c.bytes), nullptr);
            // A body that fails to decode shows as all-zero bytes at the declared size: 6 × 5 × 4
            // of them.
            EXPECT_EQ(image->rgba(), std::vector<std::uint8_t>(6 * 5 * 4, 0));
        }
    }
    for (auto* bytes : { "", "GIF89a not really", "\xFF\xD8" })
        EXPECT_EQ(Image::fromDataDecodedWhenDrawn(bytes), nullptr) << bytes;
}

TEST(ImageTest, PixelBoundIsTheCallersToLower)
{
    auto png = Image::solid(40, 30, Color::white())->pngData();
    // The third argument caps the pixel count: 40 × 30 = 1200 passes at the cap and fails one
    // below it.
    EXPECT_NE(Image::fromData(png, 1, 40 * 30), nullptr);
    EXPECT_EQ(Image::fromData(png, 1, 40 * 30 - 1), nullptr);
}

TEST(ImageTest, ResizableCopiesTheImageWithCaps)
{
    auto original = Image::named("home_06");
    ASSERT_TRUE(original);
    // resizable returns a new image that carries the insets and shares name, size and pixels,
    // while the original's insets stay zero.
    auto stretched = original->resizable({ 1, 2, 3, 4 });
    EXPECT_NE(stretched, original);
    EXPECT_EQ(stretched->capInsets(), (EdgeInsets { 1, 2, 3, 4 }));
    EXPECT_EQ(stretched->name(), "home_06");
    EXPECT_EQ(stretched->size(), original->size());
    EXPECT_EQ(stretched->rgba(), original->rgba());
    EXPECT_EQ(original->capInsets(), EdgeInsets {});
}

}
