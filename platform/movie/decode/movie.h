#pragma once
// Movies as the program sees them: a file opened as a movie (to show in a player) or
// as an editable movie (to take pictures at chosen times).

#include <memory>
#include <optional>
#include <vector>

#include "platform/gui/folderitem.h"
#include "platform/gui/picture.h"
#include "platform/movie/decode/decoder.h"

namespace movie {

class Movie;
class EditableMovie;
using MovieRef = std::shared_ptr<Movie>;                  // nil is an empty pointer
using EditableMovieRef = std::shared_ptr<EditableMovie>;  // nil is an empty pointer

// A file that holds at least one decodable audio or video stream.
class Movie {
 public:
  virtual ~Movie() = default;

  const std::filesystem::path& Path() const { return path_; }
  bool HasVideo() const { return summary_.hasVideo; }
  bool HasAudio() const { return summary_.hasAudio; }
  // Length in seconds; 0 when the file does not say.
  double Duration() const { return summary_.duration.value_or(0.0); }

 protected:
  Movie(std::filesystem::path path, MediaSummary summary)
      : path_(std::move(path)), summary_(summary) {}

 private:
  friend MovieRef OpenAsMovie(const gui::FolderItem& file);
  std::filesystem::path path_;
  MediaSummary summary_;
};

// A movie with a decodable video stream and a known duration, whose picture can be
// taken at any position.
class EditableMovie : public Movie {
 public:
  // Hands the memory freed by the run that held this movie back to the system.
  ~EditableMovie() override;

  // The time at which the movie stands, in seconds: the last time set (0 at first).
  double Position() const { return position_; }
  // Moves to `seconds`. Any time is taken, also below 0 or past the end.
  void SetPosition(double seconds) { position_ = seconds; }

  // A new picture of the frame shown at the position: the last frame that starts at or
  // before it (the first frame before the start, the last after the end), as displayed
  // (rotation and aspect ratio applied). Nil when no frame can be decoded there.
  gui::PictureRef Picture();

  // The pictures at the position and then at each of `seconds` will be asked for next,
  // in that order: their frames are decoded ahead, in parallel, and Picture at one of
  // those positions takes its frame instead of decoding it (see
  // VideoDecoder::DecodeAhead). The pictures are the same either way.
  void DecodeAhead(const std::vector<double>& seconds);

 private:
  friend EditableMovieRef OpenEditableMovie(const gui::FolderItem& file);
  EditableMovie(std::filesystem::path path, MediaSummary summary,
                std::unique_ptr<VideoDecoder> decoder)
      : Movie(std::move(path), summary), decoder_(std::move(decoder)) {}

  std::unique_ptr<VideoDecoder> decoder_;
  double position_ = 0.0;
};

// The file as a movie; nil when it is none (not a file, not a movie, a refused format,
// no decodable stream). Never throws.
MovieRef OpenAsMovie(const gui::FolderItem& file);
// The file as an editable movie; nil unless it has a decodable video stream and a known
// duration. Never throws.
EditableMovieRef OpenEditableMovie(const gui::FolderItem& file);

}  // namespace movie
