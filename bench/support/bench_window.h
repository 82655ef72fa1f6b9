#pragma once
// The benchmarks' settings of the real main window.

class wndSkybox;

namespace benchsupport {

// Sets every filter of `window` to its maximum (blur 64, saturation 200, bloom 100 at
// radius 64) and ticks "Flip Skybox", or sets them all neutral (0, 100, 0, 0, unticked).
// Each change runs the faces again when a movie is loaded.
void SetAllFilters(class wndSkybox& window, bool maximum);

}  // namespace benchsupport
