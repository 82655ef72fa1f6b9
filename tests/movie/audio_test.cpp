// Sound: audio-only files are movies but not editable ones, and the audio decoder gives
// the sound at the rate, channel count and sample format asked for.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/gui/folderitem.h"
#include "platform/movie/decode/decoder.h"
#include "platform/movie/decode/movie.h"
#include "tests/support/frame_colours.h"
#include "tests/support/scratch_folder.h"

namespace {

using testsupport::ScratchFolder;

// The name to write the test file under and the audio codec to write it with.
struct AudioFile {
  const char* name;
  testenc::AudioCodec codec;
};

class AudioOnlyTest : public testing::TestWithParam<AudioFile> {};

// Writes one second of sound only, then expects the generic opener to give a movie with audio, no
// video and a duration within 0.05 s of 1. The editable opener gives nothing, and the video
// decoder throws MovieError.
TEST_P(AudioOnlyTest, IsAMovieButNotAnEditableOne) {
  ScratchFolder dir;
  const auto path = dir / GetParam().name;
  testenc::AudioSettings sound;
  sound.codec = GetParam().codec;
  sound.seconds = 1.0;
  testenc::WriteAudio(path, sound);

  movie::MovieRef any = movie::OpenAsMovie(gui::FolderItem(path));
  ASSERT_TRUE(any);
  EXPECT_TRUE(any->HasAudio());
  EXPECT_FALSE(any->HasVideo());
  EXPECT_NEAR(any->Duration(), 1.0, 0.05);
  EXPECT_FALSE(movie::OpenEditableMovie(gui::FolderItem(path)));
  EXPECT_THROW(movie::VideoDecoder::Open(path), movie::MovieError);
}

INSTANTIATE_TEST_SUITE_P(Files, AudioOnlyTest,
                         testing::Values(AudioFile{"sine.m4a", testenc::AudioCodec::AAC},
                                         AudioFile{"sine.wav", testenc::AudioCodec::PCM},
                                         AudioFile{"sine.mka", testenc::AudioCodec::PCM}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// Writes 12 UtVideo frames plus audio with default settings. Both openers take it, and at 1.5 s
// the picture must be solid frame 9.
TEST(MovieWithSoundTest, HasBothAndIsEditable) {
  ScratchFolder dir;
  const auto path = dir / "both.mov";
  testenc::VideoSettings video;
  video.codec = testenc::VideoCodec::UtVideo;
  video.frames = 12;
  testenc::WriteMovie(path, video, testsupport::SolidFrames(), testenc::AudioSettings{});

  movie::MovieRef any = movie::OpenAsMovie(gui::FolderItem(path));
  ASSERT_TRUE(any);
  EXPECT_TRUE(any->HasAudio());
  EXPECT_TRUE(any->HasVideo());
  movie::EditableMovieRef movie = movie::OpenEditableMovie(gui::FolderItem(path));
  ASSERT_TRUE(movie);
  EXPECT_TRUE(movie->HasAudio());
  movie->SetPosition(1.5);
  gui::PictureRef p = movie->Picture();
  ASSERT_TRUE(p);
  EXPECT_EQ(testsupport::SolidFrameIndex(*p), 9);
}

// Reads everything from the decoder's position on, as floats of channel 0.
std::vector<float> ReadChannel0(movie::AudioDecoder& decoder) {
  // Reads blocks of 512 frames at a time, each frame BytesPerFrame bytes wide, until Read returns
  // 0 or less.
  std::vector<float> samples;
  std::vector<uint8_t> block(512 * decoder.BytesPerFrame());
  for (int got; (got = decoder.Read(block.data(), 512)) > 0;) {
    for (int i = 0; i < got; ++i) {
      // The first sample of each frame is channel 0. Int16 values are scaled by 1/32768, so 16384
      // becomes 0.5 and the range matches the Float32 case.
      const uint8_t* frame = block.data() + i * decoder.BytesPerFrame();
      if (decoder.Format() == movie::SampleFormat::Float32)
        samples.push_back(*reinterpret_cast<const float*>(frame));
      else
        samples.push_back(*reinterpret_cast<const int16_t*>(frame) / 32768.0f);
    }
  }
  return samples;
}

// Counts the steps from a negative sample to a non-negative one, so each sine cycle adds one. A
// 440 Hz sine gives 880 over 2 s and 220 over 0.5 s.
int RisingZeroCrossings(const std::vector<float>& samples) {
  int count = 0;
  for (size_t i = 1; i < samples.size(); ++i) count += samples[i - 1] < 0 && samples[i] >= 0;
  return count;
}

struct SoundCase {
  const char* name;
  testenc::AudioCodec codec;
  int rate;
  int channels;
  movie::SampleFormat format;
};

class AudioDecoderTest : public testing::TestWithParam<SoundCase> {};

// A 2-second 440 Hz sine at half of full scale, written at 48 kHz stereo.
TEST_P(AudioDecoderTest, GivesTheSineAtTheRateAskedAndSeeks) {
  const SoundCase& c = GetParam();
  ScratchFolder dir;
  const auto path = dir / c.name;
  testenc::AudioSettings sound;
  sound.codec = c.codec;
  sound.seconds = 2.0;
  testenc::WriteAudio(path, sound);

  auto decoder = movie::AudioDecoder::Open(path, c.rate, c.channels, c.format);
  // The decoder must report the requested rate and channel count, not those of the file.
  EXPECT_EQ(decoder->SampleRate(), c.rate);
  EXPECT_EQ(decoder->Channels(), c.channels);
  const std::vector<float> all = ReadChannel0(*decoder);
  // The length is measured in frames, so 2 s at 44100 Hz expects 88200 frames, give or take 1323.
  EXPECT_NEAR(static_cast<double>(all.size()), 2.0 * c.rate, 0.03 * c.rate);
  EXPECT_NEAR(RisingZeroCrossings(all), 880, 3);
  float peak = 0;
  for (float s : all) peak = std::max(peak, std::abs(s));
  // The source was written at half scale, so the peak should be near 0.5 in both sample formats.
  EXPECT_NEAR(peak, 0.5, 0.03);
  // Once everything has been read, a request for zero frames gives 0.
  EXPECT_EQ(decoder->Read(nullptr, 0), 0);

  // Seeking back to 1.5 s must work even after the end has been reached. It leaves 0.5 s, which at
  // 48000 Hz is about 24000 frames.
  ASSERT_TRUE(decoder->SeekTo(1.5));
  const std::vector<float> rest = ReadChannel0(*decoder);
  EXPECT_NEAR(static_cast<double>(rest.size()), 0.5 * c.rate, 0.03 * c.rate);
  EXPECT_NEAR(RisingZeroCrossings(rest), 220, 3);
}

INSTANTIATE_TEST_SUITE_P(Outputs, AudioDecoderTest,
                         testing::Values(SoundCase{"sine.wav", testenc::AudioCodec::PCM, 44100, 2,
                                                   movie::SampleFormat::Float32},
                                         SoundCase{"sine.wav", testenc::AudioCodec::PCM, 48000, 1,
                                                   movie::SampleFormat::Int16},
                                         SoundCase{"sine.m4a", testenc::AudioCodec::AAC, 48000, 2,
                                                   movie::SampleFormat::Float32}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// The movie is written without audio settings, so it has no sound track, and the audio decoder
// refuses it with MovieError.
TEST(AudioDecoderTest, RefusesFilesWithoutSound) {
  ScratchFolder dir;
  const auto path = dir / "silent.mkv";
  testenc::VideoSettings video;
  testenc::WriteMovie(path, video, testsupport::SolidFrames());
  EXPECT_THROW(movie::AudioDecoder::Open(path, 48000, 2, movie::SampleFormat::Float32),
               movie::MovieError);
}

}  // namespace
