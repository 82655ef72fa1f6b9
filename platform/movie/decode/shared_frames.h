#pragma once
// Private to platform/movie: decoded frames that one decoder of a file hands on to the
// other decoders of the same file, so a frame that several of them show at once (a
// processing run's sample and the player that shows it) is decoded once.
//
// Each decoder offers the frame it stands at together with the targets that frame
// answers: a target t (a pts) is answered when `from` <= t < `until`. A decoder that
// needs a target first looks here. Frames are shared by reference (nothing is copied)
// and are never written once decoded, so any thread may take them. An offer may carry
// the frame's picture as well (opaque ARGB32 premultiplied, at the displayed size), so
// that it is converted once too.

#include <QImage>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/movie/decode/ffmpeg_support.h"

namespace movie::detail {

// Which file and stream a frame belongs to. Files are told apart by path, size and
// modification time, so a file replaced under the same name shares nothing.
struct FrameSource {
  std::string file;
  uintmax_t size = 0;
  int64_t modified = 0;
  int stream = -1;
  bool operator==(const FrameSource&) const = default;

  // The source of stream `stream` of the file at `path`; an empty file name (sharing
  // nothing) when the file cannot be looked at.
  static FrameSource Of(const std::filesystem::path& path, int stream);
};

// Offers `frame` (and its `picture`, when not null) for the targets from..until-1 of
// `source`, replacing what `owner` offered before.
void OfferFrame(const void* owner, const FrameSource& source, const AVFrame& frame, int64_t from,
                int64_t until, const QImage& picture = QImage());
// Withdraws what `owner` offered.
void WithdrawFrame(const void* owner);
// A frame offered by another owner that answers `target`: `into` takes a reference to
// it, `from` and `until` its range and `picture` its picture (null when none came with
// it). False when none does.
bool TakeFrame(const void* taker, const FrameSource& source, int64_t target, AVFrame& into,
               int64_t& from, int64_t& until, QImage& picture);

}  // namespace movie::detail
