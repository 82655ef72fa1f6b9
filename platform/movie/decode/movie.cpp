#include "platform/movie/decode/movie.h"

#include <malloc.h>

namespace movie {

EditableMovie::~EditableMovie() {
  decoder_.reset();
  // A processing run ends when its editable movie goes. What the run freed (decoded
  // frames, padded pictures, filter buffers) stays with the allocator, spread over the
  // arenas of the threads that made it; without handing it back, resident memory after
  // a run would grow with the number of runs before it.
  malloc_trim(0);
}

gui::PictureRef EditableMovie::Picture() {
  // A frame too large to take has no picture: nothing is decoded for it.
  if (decoder_->Width() <= 0 || !decoder_->SeekTo(position_)) return nullptr;
  return decoder_->FramePicture();
}

void EditableMovie::DecodeAhead(const std::vector<double>& seconds) {
  std::vector<double> positions{position_};
  positions.insert(positions.end(), seconds.begin(), seconds.end());
  decoder_->DecodeAhead(positions);
}

MovieRef OpenAsMovie(const gui::FolderItem& file) {
  const std::optional<MediaSummary> summary = ProbeMedia(file.NativePath());
  if (!summary || !(summary->hasVideo || summary->hasAudio)) return nullptr;
  return MovieRef(new Movie(file.NativePath(), *summary));
}

EditableMovieRef OpenEditableMovie(const gui::FolderItem& file) {
  try {
    auto decoder = VideoDecoder::Open(file.NativePath());
    const MediaSummary summary = decoder->Summary();
    if (!summary.duration) return nullptr;
    return EditableMovieRef(new EditableMovie(file.NativePath(), summary, std::move(decoder)));
  } catch (const MovieError&) {
    return nullptr;
  }
}

}  // namespace movie
