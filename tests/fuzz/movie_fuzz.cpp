// Fuzz target for the movie opener: any bytes, handled as the program handles a movie
// file. Opened as a movie and as an editable movie; pictures where it opens, at the six
// slot times with the sample offset at both ends, and before and past the end; a
// playback run of the player's decoder; and the sound decoder, read and sought.
//
// Built as a libFuzzer target where the compiler has libFuzzer, and with replay_main.cpp
// as a plain driver that runs given files otherwise. Either way a crash, a sanitizer
// report or a hang is the finding; what the movie layer answers is not checked.

#include <sys/mman.h>
#include <unistd.h>

#include <QSize>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/gui/folderitem.h"
#include "platform/movie/decode/decoder.h"
#include "platform/movie/decode/movie.h"
#include "platform/movie/decode/playback_decoder.h"

namespace {

// Frames of a playback run and sound frames read: enough to go past the first packets.
constexpr int kPlaybackFrames = 12;
constexpr int kSoundReads = 8;
// The largest shown size asked of the player's decoder, as a small player would.
constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 240;

// The input as a file of its own: an anonymous in-memory file, reached by path.
class InputFile {
 public:
  InputFile() : fd_(::memfd_create("movie-fuzz", MFD_CLOEXEC)) {
    if (fd_ < 0) throw std::runtime_error("memfd_create failed");
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  const std::filesystem::path& Write(const uint8_t* data, size_t size) {
    if (::ftruncate(fd_, 0) != 0) throw std::runtime_error("ftruncate failed");
    size_t done = 0;
    while (done < size) {
      const ssize_t n = ::pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
      if (n <= 0) throw std::runtime_error("pwrite failed");
      done += static_cast<size_t>(n);
    }
    return path_;
  }

 private:
  int fd_;
  std::filesystem::path path_;
};

void TakePictures(const gui::FolderItem& file) {
  movie::EditableMovieRef movie = movie::OpenEditableMovie(file);
  if (!movie) return;
  const double duration = movie->Duration();
  (void)movie->Picture();  // where it opens
  for (int slot = 0; slot < 6; ++slot) {
    for (const int offset : {-50, 0, 50}) {
      movie->SetPosition((offset * 0.01 + slot * duration) / 6);
      (void)movie->Picture();
    }
  }
  for (const double seconds : {-1.0, duration + 1.0, 1e12}) {
    movie->SetPosition(seconds);
    (void)movie->Picture();
  }
}

void PlayPicture(const std::filesystem::path& path) {
  std::unique_ptr<movie::VideoDecoder> still;
  try {
    still = movie::VideoDecoder::Open(path);
  } catch (const movie::MovieError&) {
    return;
  }
  if (still->Width() <= 0) return;  // the player shows no picture
  const QSize screen = QSize(still->Width(), still->Height())
                           .scaled(kScreenWidth, kScreenHeight, Qt::KeepAspectRatio);
  std::unique_ptr<movie::PlaybackDecoder> playback;
  try {
    playback =
        std::make_unique<movie::PlaybackDecoder>(path, still->Rotation(), [] { return false; });
  } catch (const movie::MovieError&) {
    return;
  }
  if (!playback->Start(0.0)) return;
  for (int i = 0; i < kPlaybackFrames; ++i) {
    (void)playback->Picture(screen.expandedTo(QSize(1, 1)));
    if (!playback->Next()) break;
  }
}

void PlaySound(const std::filesystem::path& path) {
  std::unique_ptr<movie::AudioDecoder> sound;
  try {
    sound = movie::AudioDecoder::Open(path, 48000, 2, movie::SampleFormat::Float32);
  } catch (const movie::MovieError&) {
    return;
  }
  std::vector<float> buffer(2 * 4096);
  int reads = 0;
  while (reads < kSoundReads && sound->Read(buffer.data(), 4096) > 0) ++reads;
  if (sound->SeekTo(sound->Duration().value_or(1.0) / 2)) (void)sound->Read(buffer.data(), 4096);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static InputFile input;
  const std::filesystem::path& path = input.Write(data, size);
  const gui::FolderItem file(path);
  if (!movie::OpenAsMovie(file)) return 0;
  TakePictures(file);
  PlayPicture(path);
  PlaySound(path);
  return 0;
}
