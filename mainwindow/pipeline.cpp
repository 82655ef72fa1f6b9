// The face pipeline: accepting a movie, and building the six faces and the cross from it.

#include <vector>

#include "dialogs/dlgprogress.h"
#include "imaging/mbs_coreimageutils.h"
#include "mainwindow/facerules.h"
#include "mainwindow/wndskybox.h"
#include "platform/coreimage/renderthreads.h"
#include "platform/gui/application.h"
#include "platform/gui/controls.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/graphics.h"
#include "platform/movie/decode/movie.h"
#include "platform/movie/player/movie_player.h"

void wndSkybox::setMovie(const gui::FolderItemRef& f) {
  movie::MovieRef m = movie::OpenAsMovie(*f);
  if (!m) return;

  inputFile = f;
  auto& player = movPlayer();
  player.SetMovie(m);
  player.SetVisible(true);
  txtMovieName().SetText(f->Name());
  auto& baseName = fldBaseName();
  baseName.SetText(facerules::BaseName(f->Name()));
  baseName.SetSelStart(0);
  baseName.SetSelLength(f->Name().size());
  baseName.SetFocus();
  ProcessFrames();
}

namespace {

// Sheet steps of a run, always through the sheet's accessor.
void OpenProgress(class wndSkybox& window) {
  dlgProgress()->ShowWithin(window, -1);
  dlgProgress()->txtProgress().SetText("Processing Frames");
  dlgProgress()->progbar().SetMaximum(5);
}

void ShowPass(int pass) {
  dlgProgress()->progbar().SetValue(pass);
  dlgProgress()->Refresh(true);
}

void CloseProgress() { dlgProgress()->Close(); }

// The flipped face: the image turned by 180 degrees about the origin, rendered at the
// turn of the rectangle that the unturned image gives its face (its centre W x H). So
// the flipped face is the unflipped one turned, also where an odd W or H leaves the
// frame a pixel off the centre of its padding.
gui::PictureRef TurnedFace(const coreimage::CIImageRef& unturned, int w, int h) {
  const coreimage::CIImageRef turned = MBS_CoreImageUtils::Rotate(unturned, 180.0);
  const coreimage::Rect& extent = unturned->Extent();
  const int x = extent.x + MBS_CoreImageUtils::conv((static_cast<double>(extent.width) - w) / 2);
  const int y = extent.y + MBS_CoreImageUtils::conv((static_cast<double>(extent.height) - h) / 2);
  // A turn about the origin takes pixel column [x, x + w) to [-x - w, -x).
  return turned->RenderPicture({-x - w, -y - h, w, h});
}

// A new picture of 4 x 3 cells of w x h with each face drawn at its place in the cross.
// The drawing runs on the render threads, band by band of rows: a band is a picture
// over the cross's own memory, drawn on at coordinates moved up by the band's top, so
// each pixel is drawn as when the whole cross is drawn at once.
gui::PictureRef NewCross(const std::array<gui::PictureRef, facerules::kFaceCount>& faces, int w,
                         int h) {
  const gui::PictureRef cross = gui::NewPicture(w * 4, h * 3, 32);
  QImage& whole = cross->Image();
  uchar* bits = whole.bits();  // taken here, once: bands must not detach the image
  const qsizetype bytesPerLine = whole.bytesPerLine();
  coreimage::ParallelRows(whole.height(), whole.width(), [&](int begin, int end) {
    gui::Picture band(QImage(bits + begin * bytesPerLine, whole.width(), end - begin, bytesPerLine,
                             whole.format()));
    gui::Graphics g = band.Graphics();
    for (int face = 0; face < facerules::kFaceCount; ++face) {
      const QPoint at = facerules::CrossLayout(face, w, h);
      if (at.y() < end && at.y() + h > begin) g.DrawPicture(*faces[face], at.x(), at.y() - begin);
    }
  });
  return cross;
}

// The w x h cell of the cross at `at` as a picture of its own that reads the cross's
// memory, which holds the face drawn there pixel for pixel: a face then costs no memory
// beside the cross. The picture is read-only over that memory; drawing on it draws on a
// copy of its own, never on the cross.
gui::PictureRef CrossCell(const gui::PictureRef& cross, QPoint at, int w, int h) {
  auto* pixels = new QImage(cross->Image());  // keeps the cross's memory while the cell lives
  const uchar* origin =
      pixels->constBits() + at.y() * pixels->bytesPerLine() + static_cast<qsizetype>(at.x()) * 4;
  return std::make_shared<gui::Picture>(QImage(
      origin, w, h, pixels->bytesPerLine(), pixels->format(),
      [](void* info) { delete static_cast<QImage*>(info); }, pixels));
}

}  // namespace

void wndSkybox::ProcessFrames() {
  OpenProgress(*this);
  const bool flip = chkFlip().Value();
  if (!inputFile) {
    CloseProgress();
    return;
  }
  movie::EditableMovieRef m = movie::OpenEditableMovie(*inputFile);
  if (!m) {
    CloseProgress();
    return;
  }

  // A run that cannot finish keeps the faces and the cross of the last complete run, so
  // the new faces are collected first and stored only when all six are made.
  const auto fail = [this] {
    CloseProgress();
    gui::MsgBox("Error! Could not process movie: " + inputFile->Name());
  };

  const double duration = m->Duration();
  // The six frames are known now: they are decoded ahead, side by side, while the
  // passes work.
  std::vector<double> sampleTimes;
  for (int i = 0; i < facerules::kFaceCount; ++i)
    sampleTimes.push_back(facerules::SampleTime(sampleOffset().Value(), i, duration));
  m->DecodeAhead(sampleTimes);
  const gui::PictureRef first = m->Picture();
  if (!first) {
    fail();
    return;
  }
  const int w = first->Width();
  const int h = first->Height();
  const std::array<int, facerules::kFaceCount> faceOrder = facerules::FaceOrder(flip);
  std::array<gui::PictureRef, facerules::kFaceCount> faces;
  // The padded frame of the face before, whose memory the next face pads into once
  // nothing else holds its pixels.
  gui::PictureRef padded;

  for (int i = 0; i < facerules::kFaceCount; ++i) {
    ShowPass(i);
    m->SetPosition(facerules::SampleTime(sampleOffset().Value(), i, duration));
    // The pass decodes the frame first; the player then shows that very frame instead of
    // decoding it a second time.
    const gui::PictureRef frame = m->Picture();
    auto& player = movPlayer();
    player.SetPosition(m->Position());
    player.Refresh(true);
    if (!frame) {
      fail();
      return;
    }
    if (padded && padded.use_count() == 1 && padded->Image().isDetached() &&
        padded->Width() == w * 2 && padded->Height() == h * 2) {
      MBS_CoreImageUtils::PadImageInto(frame, padded);
    } else {
      padded = MBS_CoreImageUtils::PadImage(frame, w * 2, h * 2);
    }
    coreimage::CIImageRef image = MBS_CoreImageUtils::PictureToCIImage(padded, nullptr);
    image = MBS_CoreImageUtils::GaussianBlur(image, static_cast<double>(sldBlur().Value()));
    if (image) {
      image = MBS_CoreImageUtils::Saturation(image, static_cast<double>(sldSaturation().Value()));
    }
    if (image) {
      const double intensity = sldBloomIntensity().Value();
      const double radius = sldBloomRadius().Value();
      image = MBS_CoreImageUtils::Bloom(image, intensity, radius);
    }
    if (!image) {
      fail();
      return;
    }
    faces[faceOrder[i]] =
        flip ? TurnedFace(image, w, h) : MBS_CoreImageUtils::CIImageToPicture(image, w, h);
    // The render's buffers go now rather than wait for the next face: until then the
    // frames still decoding ahead and the next padded frame need the memory more.
    coreimage::ReleaseRenderMemory();
    gui::RunBackgroundTasks();
  }

  // The run is complete. The movie's decoder and the padded frame go before the cross
  // is made, and so do the old faces and the old cross, so that none of them is held
  // beside the new cross.
  m.reset();
  padded.reset();
  SkyImage = faces;
  CrossPreview.reset();
  CrossPreview = NewCross(SkyImage, w, h);
  for (int face = 0; face < facerules::kFaceCount; ++face) {
    SkyImage[face] = CrossCell(CrossPreview, facerules::CrossLayout(face, w, h), w, h);
  }
  CloseProgress();
  Refresh(true);
}

void wndSkybox::sldBlur_ValueChanged() { ProcessFrames(); }
void wndSkybox::sldSaturation_ValueChanged() { ProcessFrames(); }
void wndSkybox::chkFlip_Action() { ProcessFrames(); }
void wndSkybox::sldBloomIntensity_ValueChanged() { ProcessFrames(); }
void wndSkybox::sldBloomRadius_ValueChanged() { ProcessFrames(); }
void wndSkybox::sampleOffset_ValueChanged() { ProcessFrames(); }
