// The previews: the cross on the "Tiling" tab and each face on the "Faces" tab.

#include "mainwindow/wndskybox.h"
#include "platform/gui/controls.h"
#include "platform/gui/graphics.h"
#include "platform/gui/system.h"

void wndSkybox::DrawImageIntoCanvas(gui::Canvas& /*c*/, const gui::PictureRef& p,
                                    gui::Graphics& g) {
  if (p) {
    g.DrawPicture(*p, 0, 0, g.Width(), g.Height(), 0, 0, p->Width(), p->Height());
    return;
  }
  // An empty sunken box: light edges right and bottom, dark edges (drawn last) top and left.
  g.ForeColor = gui::FillColor();
  g.FillRect(0, 0, g.Width(), g.Height());
  g.ForeColor = gui::LightBevelColor();
  g.DrawLine(g.Width() - 1, 0, g.Width() - 1, g.Height() - 1);
  g.DrawLine(0, g.Height() - 1, g.Width() - 1, g.Height() - 1);
  g.ForeColor = gui::DarkBevelColor();
  g.DrawLine(0, 0, g.Width(), 0);
  g.DrawLine(0, 0, 0, g.Height());
}

void wndSkybox::cnvCrossPreview_Paint(gui::Canvas& canvas, gui::Graphics& g) {
  DrawImageIntoCanvas(canvas, CrossPreview, g);
}

void wndSkybox::skyPreview_Paint(gui::Canvas& canvas, gui::Graphics& g) {
  DrawImageIntoCanvas(canvas, SkyImage.at(canvas.Index()), g);
}
