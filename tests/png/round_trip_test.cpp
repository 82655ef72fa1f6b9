// Pictures saved and read back: every pixel, the colour type, and the chunks.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>

#include "platform/png/pngu.h"
#include "tests/png/png_fixture.h"

namespace {

using pngtest::Alpha;
using Names = std::vector<std::string>;

gui::FolderItemRef FileAt(const std::filesystem::path& path) {
  return std::make_shared<gui::FolderItem>(path);
}

// Checks what libpng and Qt read back from `path` against `picture`.
void ExpectFileHolds(const std::filesystem::path& path, const gui::Picture& picture, int channels) {
  const pngtest::PngFile png = pngtest::ReadPng(path);
  ASSERT_TRUE(png.ok) << png.error;
  EXPECT_EQ(png.width, static_cast<std::uint32_t>(picture.Width()));
  EXPECT_EQ(png.height, static_cast<std::uint32_t>(picture.Height()));
  EXPECT_EQ(png.bitDepth, 8);
  EXPECT_EQ(png.colorType, channels == 4 ? 6 : 2);
  // Compared as a whole: a failure must not print megabytes of pixels.
  EXPECT_TRUE(png.pixels == pngtest::ExpectedPixels(picture, channels)) << "pixels differ";

  // Premultiplying the straight colours Qt reads gives back the picture exactly.
  const QImage back(QString::fromStdString(path.string()));
  ASSERT_FALSE(back.isNull());
  EXPECT_TRUE(back.convertToFormat(QImage::Format_ARGB32_Premultiplied) == picture.Image())
      << "Qt reads other pixels";
}

struct SizeCase {
  const char* name;
  int width;
  int height;
  Alpha alpha;
  pngtest::Fill fill = pngtest::Fill::kPattern;
};

void PrintTo(const SizeCase& size, std::ostream* out) { *out << size.name; }

class RoundTrip : public testing::TestWithParam<SizeCase> {};

TEST_P(RoundTrip, ReadsBackPixelExactAsRgbOrRgba) {
  const SizeCase& size = GetParam();
  pngtest::ScratchFolder folder;
  const auto path = folder.Path() / "face.png";
  const auto picture = pngtest::MakeFilledPicture(size.width, size.height, size.fill, size.alpha);

  ASSERT_TRUE(PNGu::SavePicture(FileAt(path), picture, 0.0f));

  EXPECT_EQ(pngtest::List(folder.Path()), Names{"face.png"}) << "a temporary file is left";
  ExpectFileHolds(path, *picture, size.alpha == Alpha::kOpaque ? 3 : 4);
}

// Pictures of more than 512 KiB of rows are cut into pieces compressed on their own
// and joined into one stream; the sizes cover one piece, many, rows longer than a
// piece, and single rows. Noise compresses to nothing (stored blocks), one colour to
// almost nothing, and bands of both make pieces end at every bit of a byte.
using pngtest::Fill;
INSTANTIATE_TEST_SUITE_P(
    Sizes, RoundTrip,
    testing::Values(SizeCase{"OnePixel", 1, 1, Alpha::kOpaque},
                    SizeCase{"OneTranslucentPixel", 1, 1, Alpha::kOneAtEnd},
                    SizeCase{"OddOpaque", 37, 23, Alpha::kOpaque},
                    SizeCase{"OddMixedAlpha", 37, 23, Alpha::kMixed},
                    SizeCase{"LastPixelTranslucentMakesRgba", 641, 479, Alpha::kOneAtEnd},
                    SizeCase{"FaceSizedOddOpaque", 1921, 1081, Alpha::kOpaque},
                    SizeCase{"ManyPiecesMixedAlpha", 1001, 777, Alpha::kMixed},
                    SizeCase{"WideRowsLongerThanAPiece", 70001, 3, Alpha::kMixed},
                    SizeCase{"TallOnePixelWide", 1, 100003, Alpha::kMixed},
                    SizeCase{"OneRowOfNoise", 300007, 1, Alpha::kMixed, Fill::kNoise},
                    SizeCase{"OneFlatRow", 300007, 1, Alpha::kOpaque, Fill::kFlat},
                    SizeCase{"ManyPiecesOfNoise", 1003, 1001, Alpha::kOpaque, Fill::kNoise},
                    SizeCase{"ManyPiecesOfNoiseAndAlpha", 701, 999, Alpha::kMixed, Fill::kNoise},
                    SizeCase{"ManyFlatPieces", 2049, 1501, Alpha::kOpaque, Fill::kFlat},
                    SizeCase{"ManyFlatTranslucentPieces", 1025, 1501, Alpha::kMixed, Fill::kFlat},
                    SizeCase{"ManyPiecesOfBands", 997, 1409, Alpha::kOpaque, Fill::kBands},
                    SizeCase{"ManyPiecesOfBandsTwoRowsEach", 99999, 41, Alpha::kOneAtEnd,
                             Fill::kBands}),
    [](const testing::TestParamInfo<SizeCase>& info) { return info.param.name; });

struct GammaCase {
  const char* name;
  float gamma;
  Names chunks;
  std::uint32_t gammaTimes100000;
};

void PrintTo(const GammaCase& gamma, std::ostream* out) { *out << gamma.name; }

class Gamma : public testing::TestWithParam<GammaCase> {};

TEST_P(Gamma, WritesAGammaChunkOnlyForGammaOtherThanZero) {
  const GammaCase& gamma = GetParam();
  pngtest::ScratchFolder folder;
  const auto path = folder.Path() / "face.png";
  ASSERT_TRUE(
      PNGu::SavePicture(FileAt(path), pngtest::MakePicture(600, 500, Alpha::kMixed), gamma.gamma));

  const pngtest::PngFile png = pngtest::ReadPng(path);
  ASSERT_TRUE(png.ok) << png.error;
  EXPECT_EQ(png.chunks, gamma.chunks);
  EXPECT_EQ(png.gammaTimes100000, gamma.gammaTimes100000);
}

INSTANTIATE_TEST_SUITE_P(
    Values, Gamma,
    testing::Values(GammaCase{"Zero", 0.0f, {"IHDR", "IDAT", "IEND"}, 0},
                    GammaCase{"NegativeZero", -0.0f, {"IHDR", "IDAT", "IEND"}, 0},
                    GammaCase{"Srgb", 0.45455f, {"IHDR", "gAMA", "IDAT", "IEND"}, 45455},
                    GammaCase{"Linear", 1.0f, {"IHDR", "gAMA", "IDAT", "IEND"}, 100000}),
    [](const testing::TestParamInfo<GammaCase>& info) { return info.param.name; });

TEST(SavePicture, ReplacesAnOlderFileWholeAndMakesNewFilesAsAnyProgramWould) {
  pngtest::ScratchFolder folder("png test été");
  const auto older = folder.Path() / "ciel d’été_plusZ.png";
  const auto fresh = folder.Path() / "ciel d’été_minusX.png";
  pngtest::WriteBytes(older, std::string(3'000'000, 'x'));
  const auto picture = pngtest::MakePicture(300, 200, Alpha::kOpaque);
  const mode_t umask = ::umask(027);

  const bool replaced = PNGu::SavePicture(FileAt(older), picture, 0.0f);
  const bool created = PNGu::SavePicture(FileAt(fresh), picture, 0.0f);
  ::umask(umask);

  ASSERT_TRUE(replaced);
  ASSERT_TRUE(created);
  EXPECT_EQ(pngtest::List(folder.Path()), (Names{"ciel d’été_minusX.png", "ciel d’été_plusZ.png"}));
  ExpectFileHolds(older, *picture, 3);
  struct stat status {};
  ASSERT_EQ(::stat(fresh.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u) << "not 0666 less the umask 027";
}

// Replacing a file changes its content only: its permission bits stay what they were,
// whatever the umask (which would take bits off a new file), and so do its owner and
// group where the process may set them (as root it may).
TEST(SavePicture, KeepsThePermissionsAndOwnerOfTheFileItReplaces) {
  pngtest::ScratchFolder folder("png modes");
  const auto picture = pngtest::MakePicture(64, 48, Alpha::kOpaque);
  const bool root = ::geteuid() == 0;
  const mode_t umask = ::umask(022);
  for (const mode_t mode : {0600, 0640, 0664, 0666, 0444, 0700}) {
    const auto path = folder.Path() / ("face" + std::to_string(mode) + ".png");
    pngtest::WriteBytes(path, "older");
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    if (root) {
      ASSERT_EQ(::chown(path.c_str(), 4321, 8765), 0);
    }

    ASSERT_TRUE(PNGu::SavePicture(FileAt(path), picture, 0.0f)) << std::oct << mode;

    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, mode) << std::oct << mode;
    if (root) {
      EXPECT_EQ(status.st_uid, 4321u);
      EXPECT_EQ(status.st_gid, 8765u);
    }
    ExpectFileHolds(path, *picture, 3);
  }
  ::umask(umask);
}

}  // namespace
