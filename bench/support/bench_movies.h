#pragma once
// What the benchmarks share: realistic movies written once and kept, and the process's
// peak memory.

#include <filesystem>
#include <optional>

#include "tests/support/movie_encoder.h"

namespace benchsupport {

// A wide landscape (sky, ridges, a textured ground) that the camera pans across, 7
// pixels a frame, so frames differ by real motion and texture as in filmed footage.
// Paints frames of the size the encoder asks for, up to `width` x `height`.
testenc::FramePainter LandscapePainter(int width, int height);

// Writes the movie at `path` unless a non-empty one is there already. It is written under
// another name first and renamed when whole, so a run cut short leaves no half movie to
// be taken for a whole one. With `audio`, it has a sound track too.
void WriteMovieOnce(const std::filesystem::path& path, const testenc::VideoSettings& video,
                    const testenc::FramePainter& painter,
                    const std::optional<testenc::AudioSettings>& audio = std::nullopt);

// Six frames of 1024 x 1024 at 6 fps, lossless (FFV1), one per sample slot, as a user's
// rendered frames: written at `path` as WriteMovieOnce does.
void WriteLosslessSixFramesOnce(const std::filesystem::path& path);

// The process's peak resident memory so far, in MiB (ru_maxrss).
double PeakMiB();

}  // namespace benchsupport
