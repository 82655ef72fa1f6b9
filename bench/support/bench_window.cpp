/*
 * Sets the main window's blur, saturation and bloom sliders and its flip checkbox together, either
 * all to their maximum or all to neutral values.
 */
#include "bench/support/bench_window.h"

#include "mainwindow/wndskybox.h"
#include "platform/gui/controls.h"

namespace benchsupport {

void SetAllFilters(class wndSkybox& window, bool maximum) {
  window.sldBlur().SetValue(maximum ? 64 : 0);
  window.sldSaturation().SetValue(maximum ? 200 : 100);
  window.sldBloomIntensity().SetValue(maximum ? 100 : 0);
  window.sldBloomRadius().SetValue(maximum ? 64 : 0);
  window.chkFlip().SetValue(maximum);
}

}  // namespace benchsupport
