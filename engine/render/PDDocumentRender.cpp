// The engine document's page rendering through the render device.
#include "engine/render/PDDocumentRender.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <algorithm>
#include <limits>
#include <unordered_map>

#include "engine/document/PDDocument.h"
#include "engine/render/PDImageDev.h"
#include "platform/gfx/GfxPictureFile.h"
#include "platform/rtl/Classes.h"

namespace pdcore {

namespace {

// RenderToBitmap, RecordPage and RenderToMetafile all draw through here. The font list is filled
// and the document's cache borrowed before DisplayPage, because StartPage gives the paint target
// the address of the cache's glyph images, and UseDocumentCache replaces that cache.
void Display(TkxPDDocument& ADoc, TkxPDImageDevice& ADevice, int32_t APageNum, double AXDPI, double AYDPI,
             int32_t ARotate, TkxRenderUse AUse, bool AUseMediaBox) {
  GetFonts(ADoc);
  ADevice.UseDocumentCache(ADoc);
  ADoc.DisplayPage(&ADevice, APageNum, AXDPI, AYDPI, ARotate, AUseMediaBox, true, AUse.Printing, AUse.Widgets);
}

// Reads from the current position to the end: at position 40 of 100 bytes, the last 60. Nothing
// left, or more than an int32_t can count, gives an empty array. The second resize cuts the array
// to what Read delivered, so a short read leaves no unfilled tail.
QByteArray ReadRest(rtl::TStream& AStream) {
  const int64_t size = AStream.GetSize() - AStream.GetPosition();
  QByteArray bytes;
  if (size <= 0 || size > std::numeric_limits<int32_t>::max()) return bytes;
  bytes.resize(static_cast<qsizetype>(size));
  bytes.resize(static_cast<qsizetype>(AStream.Read(bytes.data(), size)));
  return bytes;
}

void Replay(const gfx::TPicture& APicture, QPainter& ACanvas, int32_t AWidth, int32_t AHeight, int32_t AAngle) {
  if (!APicture.IsEmpty()) return gfx::ReplayPicture(ACanvas, APicture, AAngle, AWidth, AHeight);
  ACanvas.fillRect(QRect(0, 0, AWidth, AHeight), Qt::white);
}

}  // namespace

void RenderToBitmap(TkxPDDocument& ADoc, QImage& ABitmap, int32_t APageNum, double AXDPI, double AYDPI,
                    int32_t ARotate, bool AAntiAliasing, TkxRenderUse AUse, bool AUseMediaBox) {
  // Drops the caller's old image, so that a page that never reaches StartPage leaves the null
  // image tested for below.
  ABitmap = QImage();
  TkxPDImageDevice device(&ABitmap, AAntiAliasing);
  Display(ADoc, device, APageNum, AXDPI, AYDPI, ARotate, AUse, AUseMediaBox);
  if (!ABitmap.isNull()) {
    // An inch is 0.0254 m and the 0.5 rounds to nearest: 96 dpi gives 3779.53, stored as 3780.
    ABitmap.setDotsPerMeterX(static_cast<int>(AXDPI / 0.0254 + 0.5));
    ABitmap.setDotsPerMeterY(static_cast<int>(AYDPI / 0.0254 + 0.5));
  }
}

gfx::TPicture RecordPage(TkxPDDocument& ADoc, int32_t APageNum, double AxDPI, double AyDPI, bool AAntiAliasing,
                         TkxRenderUse AUse, bool AUseMediaBox) {
  // The device holds only this picture's address and fills it in EndPage, so a page that never
  // starts returns an empty picture.
  gfx::TPicture picture;
  TkxPDImageDevice device(&picture, AAntiAliasing);
  Display(ADoc, device, APageNum, AxDPI, AyDPI, 0, AUse, AUseMediaBox);
  return picture;
}

void RenderToMetafile(TkxPDDocument& ADoc, rtl::TStream& AStream, int32_t APageNum, int32_t /*AWidth*/,
                      int32_t /*AHeight*/, double AxDPI, double AyDPI, int32_t /*ARotationAngle*/,
                      bool AAntiAliasing, TkxRenderUse AUse, bool AUseMediaBox) {
  {
    TkxPDImageDevice device(&AStream, AAntiAliasing, false, ADoc.GetUseDualEMFPlus());
    try {
      Display(ADoc, device, APageNum, AxDPI, AyDPI, 0, AUse, AUseMediaBox);
    } catch (...) {
      // A failed drawing also leaves the stream at its start, then the exception goes on to the
      // caller.
      AStream.SetPosition(0);
      throw;
    }
  }
  AStream.SetPosition(0);
}

void RenderToCanvas(TkxPDDocument& ADoc, QPainter& ACanvas, int32_t APageNum, int32_t AWidth, int32_t AHeight,
                    double AxDPI, double AyDPI, int32_t ARotationAngle, bool AAntiAliasing, TkxRenderUse AUse,
                    bool AUseMediaBox) {
  // Played here, in the process: nothing goes through the binary form.
  const gfx::TPicture picture = RecordPage(ADoc, APageNum, AxDPI, AyDPI, AAntiAliasing, AUse, AUseMediaBox);
  // No picture leaves the canvas untouched here, whereas RenderImageToDC lets Replay paint it
  // white.
  if (picture.IsEmpty()) return;
  Replay(picture, ACanvas, AWidth, AHeight, ARotationAngle);
}

void RenderImageToDC(rtl::TStream& AStream, QPainter& ACanvas, int32_t AWidth, int32_t AHeight, double /*AxDPI*/,
                     double /*AyDPI*/, int32_t ARotationAngle, bool /*AAntiAliasing*/, bool /*APrinting*/) {
  gfx::TPicture picture;
  gfx::LoadPicture(ReadRest(AStream), picture);
  Replay(picture, ACanvas, AWidth, AHeight, ARotationAngle);
}

void GetFonts(TkxPDDocument& ADoc) {
  std::vector<std::string>& list = ADoc.FontList();
  // A filled list counts as built. Without a QGuiApplication there is no font database to ask, so
  // the list stays empty and a later call tries again.
  if (!list.empty() || !QGuiApplication::instance()) return;
  // Maps each blank-free name to its position in the list, so a repeated name overwrites its entry
  // in place. "Some Sans" becomes "SomeSans=Some Sans".
  std::unordered_map<std::string, size_t> index;
  for (const QString& family : QFontDatabase::families()) {
    const std::string value = family.toStdString();
    std::string name = value;
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    // A name already listed takes the later value.
    const auto [entry, added] = index.try_emplace(name, list.size());
    if (added)
      list.push_back(name + "=" + value);
    else
      list[entry->second] = name + "=" + value;
  }
}

}  // namespace pdcore
