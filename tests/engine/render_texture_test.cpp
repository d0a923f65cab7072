/*
 * Checks copies from a render texture into an image, the release and versioning of textures, and
 * the reading and writing of PAM, PPM and PGM images. In memory y = 0 is the bottom row, while the
 * files start with the top row, so decoding has to turn the rows over. The copy tests fill the
 * source with a pattern that tells texels apart; the tests on disk work in a temporary directory
 * that their fixture creates and removes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/log.hpp"
#include "engine/render/image_file.hpp"
#include "engine/render/render_texture.hpp"
#include "engine/render/texture_2d.hpp"

namespace engine {
namespace {

// Texel (x, y) of the pattern encodes its own position, so a misplaced copy shows.
Rgba8 PatternAt(int x, int y) {
  // Alpha 255 marks a texel as part of the pattern, as an untouched one is Rgba8{} with alpha 0.
  // Texel (3, 7) becomes {3, 7, 28, 255}.
  return {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x * 7 + y), 255};
}

RenderTexture PatternTexture(int width, int height) {
  RenderTexture texture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) texture.SetTexel(x, y, PatternAt(x, y));
  return texture;
}

TEST(ReadPixels, CopiesARegionOfARenderTextureToAPlaceInTheImage) {
  const RenderTexture source = PatternTexture(16, 8);
  Texture2D image(10, 10);
  // The region ends at x = 6 and y = 8, just inside the 16 × 8 source, so the copy is complete and
  // returns true.
  EXPECT_TRUE(image.ReadPixels(source, {.x = 2, .y = 3, .width = 4, .height = 5}, 1, 0));
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      // Source (2, 3) lands on (1, 0), so image texel (x, y) holds source texel (x + 1, y + 3).
      // The 4 × 5 region covers x from 1 to 4 and y from 0 to 4; everything around it must stay
      // untouched.
      const bool inside = x >= 1 && x < 5 && y < 5;
      SCOPED_TRACE(testing::Message() << "texel " << x << ", " << y);
      EXPECT_EQ(image.GetPixel(x, y), inside ? PatternAt(x + 1, y + 3) : Rgba8{});
    }
  }
  // The layout the game scans: texel (x, y) at index x + y × width.
  EXPECT_EQ(image.Pixels()[2 + 4 * 10], PatternAt(3, 7));
}

TEST(ReadPixels, CopiesOnlyTheOverlapAndSaysSoWhenTheRegionReachesOutside) {
  const RenderTexture source = PatternTexture(4, 4);
  // Source and image are both 4 × 4. In the first case columns 2 to 5 are asked for and 2 and 3
  // exist, so two texels land. In the second, row -1 is missing and row 0 is copied. In the third,
  // rows would land at y = 2 to 5 and two of them fit. A negative size copies nothing and is still
  // reported.
  struct Case {
    const char* what;
    TexelRect region;
    int destX, destY;
    int copied;  // texels expected to land
  } cases[] = {
      {"past the source's right edge", {2, 0, 4, 1}, 0, 0, 2},
      {"below the source", {0, -1, 1, 2}, 0, 0, 1},
      {"past the image's top", {0, 0, 1, 4}, 0, 2, 2},
      {"negative size", {0, 0, -1, 1}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    // Keeps the expected errors out of the test output. The checks before echo is turned on again
    // are all EXPECTs: an ASSERT would return early and leave it off for later tests.
    Log::SetEcho(false);
    Texture2D image(4, 4);
    EXPECT_FALSE(image.ReadPixels(source, c.region, c.destX, c.destY));
    int copied = 0;
    for (const Rgba8& t : image.Pixels()) copied += t.a == 255;
    EXPECT_EQ(copied, c.copied);
    // One error for the whole call, not one for each texel left out.
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    Log::SetEcho(true);
  }
}

TEST(RenderTexture, ReleaseDiscardsTheContents) {
  RenderTexture texture = PatternTexture(3, 2);
  texture.Release();
  for (const Rgba8& t : texture.Texels()) EXPECT_EQ(t, Rgba8{});
  // The size outlives the release; the contents do not.
  EXPECT_EQ(texture.Width(), 3);
  EXPECT_EQ(texture.GetTexel(5, 5), Rgba8{});  // outside reads as transparent black
}

TEST(Texture2D, ApplyCountsVersionsForTheFrontEnd) {
  Texture2D image(2, 2);
  image.SetPixel(1, 1, {9, 9, 9, 9});
  image.SetPixel(7, 7, {1, 1, 1, 1});  // outside: ignored
  // Writing texels leaves the version alone. Apply raises it by one, so any number of writes
  // before it counts as a single change.
  EXPECT_EQ(image.Version(), 0u);
  image.Apply();
  EXPECT_EQ(image.Version(), 1u);
  EXPECT_EQ(image.GetPixel(1, 1), (Rgba8{9, 9, 9, 9}));
}

class ImageFiles : public ::testing::Test {
 protected:
  // The process id keeps test runs going on at the same time out of each other's directory.
  ImageFiles() : dir_(std::filesystem::temp_directory_path() / ("render-images-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_);
  }
  ~ImageFiles() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path dir_;
};

TEST_F(ImageFiles, RoundTripKeepsEveryTexel) {
  Texture2D image(5, 3);
  // Width and height differ and so do the texels, alpha included, so swapped axes, turned rows or
  // a lost channel would show. The largest values are 4 × 50 = 200 and 2 × 80 = 160, which fit a
  // byte.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      image.SetPixel(
          x, y, {static_cast<uint8_t>(x * 50), static_cast<uint8_t>(y * 80), 7, static_cast<uint8_t>(255 - x - y)});
  const std::filesystem::path path = dir_ / "mask.pam";
  std::string error;
  ASSERT_TRUE(image_file::Write(path, image, error)) << error;
  const std::optional<Texture2D> read = image_file::Read(path, error);
  ASSERT_TRUE(read) << error;
  // The sizes are asserted first because std::equal below walks the second range for as long as
  // the first, without knowing where it ends.
  ASSERT_EQ(read->Width(), 5);
  ASSERT_EQ(read->Height(), 3);
  EXPECT_TRUE(std::equal(read->Pixels().begin(), read->Pixels().end(), image.Pixels().begin()));
}

TEST(ImageDecode, ReadsTheFileTopRowFirstAndFillsMissingChannels) {
  // 2 × 2, top row red and green, bottom row blue and white.
  const std::string ppm = std::string("P6\n# made by hand\n2 2\n255\n") +
                          std::string("\xff\x00\x00\x00\xff\x00\x00\x00\xff\xff\xff\xff", 12);
  std::string error;
  // The texel bytes were given with an explicit length of 12, since the zero bytes among them
  // would otherwise end the string early.
  const std::optional<Texture2D> rgb = image_file::Decode(ppm, error);
  ASSERT_TRUE(rgb) << error;
  EXPECT_EQ(rgb->GetPixel(0, 1), (Rgba8{255, 0, 0, 255}));  // top left
  EXPECT_EQ(rgb->GetPixel(1, 1), (Rgba8{0, 255, 0, 255}));
  EXPECT_EQ(rgb->GetPixel(0, 0), (Rgba8{0, 0, 255, 255}));  // bottom left
  EXPECT_EQ(rgb->GetPixel(1, 0), (Rgba8{255, 255, 255, 255}));

  // Spaces alone may separate the header fields. The first texel byte, 0x10 = 16, is the top row,
  // y = 1; the grey value goes to all three colours and alpha becomes 255.
  const std::string pgm = std::string("P5 1 2 255 ") + std::string("\x10\x80", 2);
  const std::optional<Texture2D> grey = image_file::Decode(pgm, error);
  ASSERT_TRUE(grey) << error;
  EXPECT_EQ(grey->GetPixel(0, 1), (Rgba8{16, 16, 16, 255}));
  EXPECT_EQ(grey->GetPixel(0, 0), (Rgba8{128, 128, 128, 255}));

  const std::string greyAlpha =
      std::string("P7\nWIDTH 1\nHEIGHT 1\nDEPTH 2\nMAXVAL 255\nTUPLTYPE GRAYSCALE_ALPHA\nENDHDR\n") + "\x40\x20";
  const std::optional<Texture2D> ga = image_file::Decode(greyAlpha, error);
  ASSERT_TRUE(ga) << error;
  EXPECT_EQ(ga->GetPixel(0, 0), (Rgba8{64, 64, 64, 32}));
}

TEST(ImageDecode, RejectsMalformedFilesWithTheReason) {
  // The header calls for 2 × 1 × 4 = 8 bytes of texels, exactly what `texels` holds, so the cases
  // that use it fail only by what they cut off or add.
  const std::string pam = "P7\nWIDTH 2\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nENDHDR\n";
  const std::string texels(8, '\x7f');
  // Some cases fix the order of the checks: "huge" has no texels at all, yet must be refused for
  // its size and not as truncated. "P61 1 255 abc" would pass as a 1 × 1 image with three texel
  // bytes if the magic needed no space after it.
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"empty", "", "not a PAM, PPM or PGM"},
      {"a PNG", "\x89PNG\r\n", "not a PAM, PPM or PGM"},
      {"ASCII PPM", "P3\n1 1\n255\n0 0 0\n", "not a PAM, PPM or PGM"},
      {"magic run into the width", "P61 1 255 abc", "not a PAM, PPM or PGM"},
      {"truncated texels", pam + texels.substr(0, 5), "truncated: 8 bytes of texels expected, 5 found"},
      {"trailing bytes", pam + texels + "x", "trailing bytes"},
      {"no end of header", "P7\nWIDTH 2\nHEIGHT 1\n", "no ENDHDR"},
      {"missing depth", "P7\nWIDTH 1\nHEIGHT 1\nMAXVAL 255\nENDHDR\n\x01", "no DEPTH line"},
      {"unknown key", "P7\nWIDTH 1\nHEIGHT 1\nDEPTH 1\nMAXVAL 255\nCOLOUR red\nENDHDR\n\x01", "unknown line"},
      {"depth 5", "P7\nWIDTH 1\nHEIGHT 1\nDEPTH 5\nMAXVAL 255\nENDHDR\n12345", "DEPTH 5 not supported"},
      {"16-bit channels", "P7\nWIDTH 1\nHEIGHT 1\nDEPTH 1\nMAXVAL 65535\nENDHDR\n12", "maxval 65535"},
      {"zero width", "P5 0 1 255 ", "size 0x1 out of range"},
      {"huge", "P5 100000 1 255 ", "out of range"},
      {"width not a number", "P7\nWIDTH two\nHEIGHT 1\nDEPTH 1\nMAXVAL 255\nENDHDR\n", "WIDTH is not a number"},
      {"PPM missing maxval", "P6 1 1", "maxval missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(image_file::Decode(c.bytes, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST_F(ImageFiles, ReadErrorsNameTheFile) {
  std::string error;
  EXPECT_FALSE(image_file::Read(dir_ / "absent.pam", error));
  EXPECT_NE(error.find("absent.pam: no such file"), std::string::npos) << error;

  const std::filesystem::path bad = dir_ / "bad.pam";
  ASSERT_TRUE(image_file::Write(bad, Texture2D(1, 1), error));
  // Cuts the last byte, so the header stays whole and the texels come up short.
  std::filesystem::resize_file(bad, std::filesystem::file_size(bad) - 1);
  EXPECT_FALSE(image_file::Read(bad, error));
  EXPECT_NE(error.find("bad.pam: truncated"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
