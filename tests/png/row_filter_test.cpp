// The fast row filter choice against the plain one: the same filter type byte and the
// same filtered bytes for every row, whatever its length, bytes per pixel and content.

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/png/png_internal.h"

namespace {

using PNGu::detail::FilterRow;
using PNGu::detail::FilterRowPlain;
using Row = std::vector<std::uint8_t>;
// Byte i of a row, given the row's number (0 the upper, 1 the lower).
using Content = std::function<std::uint8_t(int rowNumber, std::size_t i)>;

struct Contents {
  const char* name;
  Content byte;
};

// Rows that make each filter win somewhere, and bytes at the measure's turning points
// (127, 128, 129 as differences).
const std::vector<Contents>& AllContents() {
  static const std::vector<Contents> contents = {
      {"noise",
       [](int r, std::size_t i) {
         return static_cast<std::uint8_t>((i * 2654435761u + r * 40503u) >> 11);
       }},
      {"flat", [](int, std::size_t) { return std::uint8_t{77}; }},
      {"across", [](int, std::size_t i) { return static_cast<std::uint8_t>(i * 3); }},
      {"down", [](int r, std::size_t) { return static_cast<std::uint8_t>(r * 90); }},
      {"diagonal", [](int r, std::size_t i) { return static_cast<std::uint8_t>(i * 5 + r * 7); }},
      {"halfway",
       [](int r, std::size_t i) { return static_cast<std::uint8_t>((i + r) % 2 ? 128 : 0); }},
      {"edges",
       [](int r, std::size_t i) { return static_cast<std::uint8_t>((i % 7) * 127 + r * 129); }},
  };
  return contents;
}

// The plain filter's output, or the fast one's; the fast one with every hint of the row
// above's choice, all of which must give the same.
Row Filtered(bool plain, const Row& row, const Row& above, int bpp) {
  Row out(row.size() + 1), trial(row.size() + 1);
  if (plain) {
    const int type =
        FilterRowPlain(row.data(), above.data(), row.size(), bpp, out.data(), trial.data());
    EXPECT_EQ(type, out[0]);
    return out;
  }
  FilterRow(row.data(), above.data(), row.size(), bpp, 0, out.data(), trial.data());
  for (int previous = 1; previous < 5; ++previous) {
    Row again(row.size() + 1, 0xee);
    const int type =
        FilterRow(row.data(), above.data(), row.size(), bpp, previous, again.data(), trial.data());
    EXPECT_EQ(again, out) << "hint " << previous;
    EXPECT_EQ(type, out[0]);
  }
  return out;
}

TEST(FilterRow, ChoosesAndWritesAsThePlainFilterForEveryRowShape) {
  for (const int bpp : {3, 4}) {
    for (const std::size_t pixels : {1, 2, 5, 6, 11, 16, 17, 33, 640}) {
      const std::size_t bytes = pixels * bpp;
      for (const auto& content : AllContents()) {
        Row above(bytes), row(bytes);
        for (std::size_t i = 0; i < bytes; ++i) {
          above[i] = content.byte(0, i);
          row[i] = content.byte(1, i);
        }
        const std::string what = std::string(content.name) + ", " + std::to_string(pixels) +
                                 " pixels of " + std::to_string(bpp) + " bytes";
        EXPECT_EQ(Filtered(false, row, above, bpp), Filtered(true, row, above, bpp)) << what;
        const Row zeros(bytes, 0);  // the first row of a picture
        EXPECT_EQ(Filtered(false, row, zeros, bpp), Filtered(true, row, zeros, bpp))
            << what << ", first row";
      }
    }
  }
}

TEST(FilterRow, KeepsSubUnlessAnotherFilterIsClearlyBetter) {
  const int bpp = 3;
  const std::size_t bytes = 48 * bpp;
  Row above(bytes), row(bytes);
  for (std::size_t i = 0; i < bytes; ++i) above[i] = static_cast<std::uint8_t>((i * 37) ^ (i >> 2));
  const auto typeOf = [&](const Row& r) { return Filtered(false, r, above, bpp)[0]; };

  for (std::size_t i = 0; i < bytes; ++i) row[i] = 0;
  EXPECT_EQ(typeOf(row), 1);  // None and Sub both give zeros: Sub
  for (std::size_t i = 0; i < bytes; ++i) row[i] = static_cast<std::uint8_t>(50 + (i / bpp) * 3);
  EXPECT_EQ(typeOf(row), 1);    // a steady ramp: Sub
  EXPECT_EQ(typeOf(above), 2);  // the row above again: Up, whose output is all zeros
  for (std::size_t i = 0; i < bytes; ++i) row[i] = static_cast<std::uint8_t>((i / bpp) % 2);
  EXPECT_EQ(typeOf(row), 0);  // pixels of 0 and 1 in turn: None, half of Sub
}

TEST(ChooseFilter, TakesTheLeastSumOnlyWhenItIsAThirdBelowSub) {
  using PNGu::detail::ChooseFilter;
  EXPECT_EQ(ChooseFilter({100, 100, 100, 100, 100}), 1);
  EXPECT_EQ(ChooseFilter({66, 99, 95, 95, 95}), 1);   // exactly a third below: not enough
  EXPECT_EQ(ChooseFilter({65, 99, 95, 95, 95}), 0);   // just over a third below
  EXPECT_EQ(ChooseFilter({95, 100, 60, 60, 65}), 2);  // the earlier of two least
  EXPECT_EQ(ChooseFilter({0, 0, 0, 0, 0}), 1);
  EXPECT_EQ(ChooseFilter({5, 1, 0, 3, 3}), 2);
}

}  // namespace

namespace {

// Rows as a PNG file holds them: straight colours, rounded exactly, clear pixels zero.
TEST(ConvertRow, WritesStraightColoursForRunsOfEveryKind) {
  // Opaque and clear runs of different lengths, broken by translucent pixels, so that
  // the fast runs start and stop everywhere.
  const auto alphaAt = [](int x) {
    const int run = (x / 11) % 4;
    return run == 0 ? 255 : run == 1 ? 0 : run == 2 ? (x % 3 ? 255 : 128) : (x * 37) % 256;
  };
  for (const int width : {1, 7, 8, 9, 10, 17, 25, 64, 101}) {
    QImage image(width, 1, QImage::Format_ARGB32_Premultiplied);
    auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(0));
    for (int x = 0; x < width; ++x)
      pixels[x] = qPremultiply(qRgba(x * 5, 255 - x, (x * 29) % 256, alphaAt(x)));
    for (const int channels : {3, 4}) {
      std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * channels);
      PNGu::detail::ConvertRow(image, 0, channels, out.data());
      for (int x = 0; x < width; ++x) {
        const QRgb p = pixels[x];
        const int a = channels == 3 ? 255 : qAlpha(p);
        const auto straight = [&](int c) {
          return a == 0 ? 0 : std::min(255, (c * 255 + a / 2) / a);
        };
        const std::uint8_t* got = out.data() + x * channels;
        ASSERT_EQ(got[0], straight(qRed(p))) << width << " wide, pixel " << x << ", " << channels;
        ASSERT_EQ(got[1], straight(qGreen(p))) << width << " wide, pixel " << x << ", " << channels;
        ASSERT_EQ(got[2], straight(qBlue(p))) << width << " wide, pixel " << x << ", " << channels;
        if (channels == 4) {
          ASSERT_EQ(got[3], qAlpha(p)) << width << " wide, pixel " << x;
        }
      }
    }
  }
}

}  // namespace
