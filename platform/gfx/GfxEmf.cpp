#include "platform/gfx/GfxEmf.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gfx/GfxConsts.h"
#include "platform/gfx/GfxPaintTarget.h"
#include "platform/rtl/Format.h"

namespace gfx {

namespace {

// Record types of the format.
enum : uint32_t {
  EMR_HEADER = 1, EMR_POLYBEZIERTO = 5, EMR_POLYPOLYGON = 8, EMR_POLYLINETO = 6, EMR_EOF = 14, EMR_SETPOLYFILLMODE = 19,
  EMR_MOVETOEX = 27, EMR_SETWORLDTRANSFORM = 35, EMR_SELECTOBJECT = 37,
  EMR_CREATEBRUSHINDIRECT = 39, EMR_DELETEOBJECT = 40, EMR_BEGINPATH = 59, EMR_ENDPATH = 60,
  EMR_SELECTCLIPPATH = 67, EMR_STRETCHDIBITS = 81, EMR_ALPHABLEND = 114, EMR_SETBKMODE = 18, EMR_SAVEDC = 33,
  EMR_RESTOREDC = 34
};
constexpr uint32_t kRgnAnd = 1, kRgnCopy = 5, kAlternate = 1, kWinding = 2, kTransparent = 1, kSrcCopy = 0x00CC0020;
// Device pixels one pixel of a translucent fill's bitmap is stretched over at most.
constexpr double kMaxBrushStretch = 256;
// Bytes of an image record besides its pixels.
constexpr size_t kImageRecordBytes = 160;
constexpr uint32_t kWhiteBrush = 0x80000000u, kNullPen = 0x80000008u;
// Logical units per device pixel: geometry keeps a sixteenth of a pixel.
constexpr double kSubPixels = 16;
// The brush the engine recreates as the fill colour changes.
constexpr uint32_t kBrushHandle = 1;
// Largest coordinate in logical units that the 32-bit records hold.
constexpr double kMaxLogical = 2147483647.0 / 2;

class TRecords {
public:
  size_t Begin(uint32_t AType) {
    const size_t at = FData.size();
    U32(AType);
    U32(0);
    return at;
  }
  void End(size_t AAt) {
    while (FData.size() % 4) FData.push_back(0);
    const uint32_t size = static_cast<uint32_t>(FData.size() - AAt);
    std::memcpy(&FData[AAt + 4], &size, 4);
    ++FCount;
  }
  void U32(uint32_t AValue) { Raw(&AValue, 4); }
  void I32(int32_t AValue) { Raw(&AValue, 4); }
  void F32(float AValue) { Raw(&AValue, 4); }
  void Raw(const void* AData, size_t ACount) {
    const auto* bytes = static_cast<const uint8_t*>(AData);
    FData.insert(FData.end(), bytes, bytes + ACount);
  }
  void Rect(int32_t AL, int32_t AT, int32_t AR, int32_t AB) {
    I32(AL);
    I32(AT);
    I32(AR);
    I32(AB);
  }
  void Simple(uint32_t AType) { End(Begin(AType)); }
  void Simple(uint32_t AType, uint32_t AValue) {
    const size_t at = Begin(AType);
    U32(AValue);
    End(at);
  }
  size_t Size() const { return FData.size(); }
  uint32_t Count() const { return FCount; }
  std::vector<uint8_t>& Data() { return FData; }

private:
  std::vector<uint8_t> FData;
  uint32_t FCount = 0;
};

bool Opaque(const QImage& AImage) {
  for (int y = 0; y < AImage.height(); ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(AImage.constScanLine(y));
    for (int x = 0; x < AImage.width(); ++x)
      if (row[x] >> 24 != 255) return false;
  }
  return true;
}

int32_t Logical(double AValue) {
  return static_cast<int32_t>(std::lround(std::clamp(AValue * kSubPixels, -kMaxLogical, kMaxLogical)));
}

uint32_t ColorRef(const QColor& AColor) {
  const QRgb rgb = AColor.rgb();
  return static_cast<uint32_t>(qRed(rgb)) | static_cast<uint32_t>(qGreen(rgb)) << 8 |
         static_cast<uint32_t>(qBlue(rgb)) << 16;
}

}  // namespace

class TEmfPaintEngine : public QPaintEngine {
public:
  TEmfPaintEngine(int32_t AWidth, int32_t AHeight, double AXDPI, double AYDPI)
      // Gradients and pattern brushes are left out: Qt paints them into images for us.
      : QPaintEngine(QPaintEngine::AllFeatures & ~(QPaintEngine::LinearGradientFill |
                                                   QPaintEngine::RadialGradientFill |
                                                   QPaintEngine::ConicalGradientFill | QPaintEngine::PatternBrush |
                                                   QPaintEngine::ObjectBoundingModeGradients)),
        FWidth(AWidth), FHeight(AHeight), FXDPI(AXDPI), FYDPI(AYDPI) {}

  void SetBudget(int64_t ABytes) { FBudget = ABytes; }
  const std::string& Failure() const { return FFailure; }

  bool begin(QPaintDevice*) override {
    FRecords = TRecords();
    FFailure.clear();
    WriteHeader();
    FRecords.Simple(EMR_SETBKMODE, kTransparent);
    // Fills are polygons, which draw no outline only without a pen.
    FRecords.Simple(EMR_SELECTOBJECT, kNullPen);
    WorldTransform(QTransform());
    FBrushColor = -1;
    FOpacity = 1;
    FClipOn = false;
    FClipDirty = false;
    FFillRule = 0;
    return true;
  }

  bool end() override {
    if (FBrushColor >= 0) {
      FRecords.Simple(EMR_SELECTOBJECT, kWhiteBrush);
      FRecords.Simple(EMR_DELETEOBJECT, kBrushHandle);
    }
    const size_t at = FRecords.Begin(EMR_EOF);
    FRecords.U32(0);   // palette entries
    FRecords.U32(16);  // offset of the palette (none)
    FRecords.U32(20);  // the record's size, repeated at its end
    FRecords.End(at);
    // The header's totals.
    std::vector<uint8_t>& data = FRecords.Data();
    const uint32_t bytes = static_cast<uint32_t>(data.size()), records = FRecords.Count();
    std::memcpy(&data[48], &bytes, 4);
    std::memcpy(&data[52], &records, 4);
    FFile = QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
    return true;
  }

  void updateState(const QPaintEngineState& AState) override {
    const QPaintEngine::DirtyFlags flags = AState.state();
    if (flags & DirtyTransform) FTransform = AState.transform();
    if (flags & DirtyPen) FPen = AState.pen();
    if (flags & DirtyBrush) FBrush = AState.brush();
    if (flags & DirtyOpacity) FOpacity = std::clamp(AState.opacity(), 0.0, 1.0);
    if (flags & DirtyHints) {
      FSmooth = AState.renderHints().testFlag(QPainter::SmoothPixmapTransform);
      FAntiAlias = AState.renderHints().testFlag(QPainter::Antialiasing);
    }
    if (flags & DirtyClipEnabled) {
      FClipOn = AState.isClipEnabled();
      FClipDirty = true;
    }
    if (flags & (DirtyClipPath | DirtyClipRegion)) {
      QPainterPath clip;
      if (flags & DirtyClipPath) {
        clip = AState.clipPath();
      } else {
        clip.addRegion(AState.clipRegion());
      }
      switch (AState.clipOperation()) {
        case Qt::NoClip: FClipOn = false; break;
        case Qt::ReplaceClip:
          FClip = FTransform.map(clip);
          FClipOn = true;
          break;
        case Qt::IntersectClip:
          FClip = FClipOn ? FClip.intersected(FTransform.map(clip)) : FTransform.map(clip);
          FClipOn = true;
          break;
      }
      FClipDirty = true;
    }
  }

  void drawPath(const QPainterPath& APath) override {
    if (!FFailure.empty()) return;
    if (FBrush.style() != Qt::NoBrush) Fill(FTransform.map(APath), FBrush.color(), APath.fillRule());
    if (FPen.style() != Qt::NoPen && FPen.brush().style() != Qt::NoBrush) {
      QPainterPathStroker stroker(FPen);
      // A cosmetic pen is as wide in device pixels whatever the transform.
      if (FPen.isCosmetic()) {
        stroker.setWidth(std::max(1.0, FPen.widthF()));
        Fill(stroker.createStroke(FTransform.map(APath)), FPen.color(), Qt::WindingFill);
      } else {
        Fill(FTransform.map(stroker.createStroke(APath)), FPen.color(), Qt::WindingFill);
      }
    }
  }

  void drawPolygon(const QPointF* APoints, int ACount, PolygonDrawMode AMode) override {
    if (ACount < 2) return;
    QPainterPath path;
    path.moveTo(APoints[0]);
    for (int i = 1; i < ACount; ++i) path.lineTo(APoints[i]);
    if (AMode == PolylineMode) {
      const QBrush brush = FBrush;
      FBrush = Qt::NoBrush;
      drawPath(path);
      FBrush = brush;
      return;
    }
    path.closeSubpath();
    path.setFillRule(AMode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
    drawPath(path);
  }

  void drawPixmap(const QRectF& ARect, const QPixmap& APixmap, const QRectF& ASource) override {
    drawImage(ARect, APixmap.toImage(), ASource, Qt::AutoColor);
  }

  void drawImage(const QRectF& ARect, const QImage& AImage, const QRectF& ASource,
                 Qt::ImageConversionFlags) override {
    if (AImage.isNull() || ARect.isEmpty() || !FFailure.empty()) return;
    FlushClip();
    // Painted as a raster device paints it, into the device pixels it covers that can
    // show (on the page, within the clip), and written one to one: readers place
    // bitmaps axis-aligned and scale and smooth them each their own way.
    const QRectF place = FTransform.mapRect(ARect).intersected(Shown());
    const bool aligned = FTransform.type() <= QTransform::TxScale;
    // The pixels whose centres it covers, or, with antialiased edges or turned, every
    // pixel it touches.
    const bool edges = FAntiAlias || !aligned;
    const QRect bounds = edges ? place.toAlignedRect()
                               : QRect(QPoint(int(std::lround(place.left())), int(std::lround(place.top()))),
                                       QPoint(int(std::lround(place.right())) - 1, int(std::lround(place.bottom())) - 1));
    if (bounds.isEmpty()) return;
    if (int64_t{bounds.width()} * bounds.height() > cMaxBitmapPixels)
      return Fail(rtl::FormatMessage(SGfxEmfImageTooLarge, {std::to_string(bounds.width()), std::to_string(bounds.height())}));
    const bool opaque = !edges && !AImage.hasAlphaChannel() && FOpacity >= 1;
    QImage part(bounds.size(), opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    if (part.isNull())
      return Fail(rtl::FormatMessage(SGfxEmfImageTooLarge, {std::to_string(bounds.width()), std::to_string(bounds.height())}));
    part.fill(Qt::transparent);
    {
      QPainter painter(&part);
      painter.setRenderHint(QPainter::SmoothPixmapTransform, FSmooth);
      painter.setRenderHint(QPainter::Antialiasing, FAntiAlias);
      painter.setOpacity(FOpacity);
      painter.setTransform(FTransform * QTransform::fromTranslate(-bounds.x(), -bounds.y()));
      painter.drawImage(ARect, AImage, ASource);
    }
    // Covered edge to edge, it needs no alpha (and readers need not blend it).
    if (part.hasAlphaChannel() && Opaque(part)) part = part.convertToFormat(QImage::Format_RGB32);
    WriteImage(part, bounds);
  }

  Type type() const override { return QPaintEngine::User; }

  const QByteArray& File() const { return FFile; }

private:
  // What can show: the page within the clip, in device pixels.
  QRectF Shown() const {
    const QRectF page(0, 0, FWidth, FHeight);
    return FClipOn ? page.intersected(FClip.boundingRect()) : page;
  }

  void Fail(const std::string& AWhy) {
    if (FFailure.empty()) FFailure = AWhy;
  }

  // Room for ABytes more within the budget; a file that would pass it fails instead.
  bool Room(size_t ABytes) {
    if (!FFailure.empty()) return false;
    if (FBudget >= 0 && int64_t(FRecords.Size() + ABytes) > FBudget) {
      Fail(rtl::FormatMessage(SGfxEmfTooLarge, {std::to_string(FBudget)}));
      return false;
    }
    return true;
  }

  // APart placed axis-aligned at APlace (device pixels).
  void WriteImage(const QImage& APart, const QRectF& APlace) {
    const QImage& part = APart;
    // On whole device pixels, as a painter samples pixel centres: readers that smooth
    // a bitmap's edges would otherwise let the page show through between neighbours.
    const double left = std::round(APlace.left()), top = std::round(APlace.top());
    const QRectF place(left, top, std::max(1.0, std::round(APlace.right()) - left),
                       std::max(1.0, std::round(APlace.bottom()) - top));
    if (!Room(kImageRecordBytes + static_cast<size_t>(part.width()) * 4 * static_cast<size_t>(part.height()))) return;
    const bool alpha = part.hasAlphaChannel();
    const QImage pixels = part.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    const QRect device = place.toAlignedRect();
    const int32_t x = Logical(place.x()), y = Logical(place.y());
    const int32_t w = Logical(place.width()), h = Logical(place.height());
    const uint32_t bitsSize = static_cast<uint32_t>(pixels.width()) * 4u * static_cast<uint32_t>(pixels.height());
    const uint32_t header = alpha ? 108 : 80;
    const size_t at = FRecords.Begin(alpha ? EMR_ALPHABLEND : EMR_STRETCHDIBITS);
    FRecords.Rect(device.left(), device.top(), device.right(), device.bottom());
    if (alpha) {
      FRecords.Rect(x, y, w, h);
      FRecords.U32(0x01FF0000u);  // source over, constant alpha 255, per-pixel alpha
      FRecords.I32(0);
      FRecords.I32(0);
      for (const float v : {1.f, 0.f, 0.f, 1.f, 0.f, 0.f}) FRecords.F32(v);
      FRecords.U32(0);  // background colour
      FRecords.U32(0);  // RGB colours
      FRecords.U32(header);
      FRecords.U32(40);
      FRecords.U32(header + 40);
      FRecords.U32(bitsSize);
      FRecords.I32(pixels.width());
      FRecords.I32(pixels.height());
    } else {
      FRecords.I32(x);
      FRecords.I32(y);
      FRecords.I32(0);
      FRecords.I32(0);
      FRecords.I32(pixels.width());
      FRecords.I32(pixels.height());
      FRecords.U32(header);
      FRecords.U32(40);
      FRecords.U32(header + 40);
      FRecords.U32(bitsSize);
      FRecords.U32(0);  // RGB colours
      FRecords.U32(kSrcCopy);
      FRecords.I32(w);
      FRecords.I32(h);
    }
    // A bottom-up 32-bit device-independent bitmap.
    FRecords.U32(40);
    FRecords.I32(pixels.width());
    FRecords.I32(pixels.height());
    FRecords.Raw("\x01\x00\x20\x00", 4);  // one plane, 32 bits
    FRecords.U32(0);                       // no compression
    FRecords.U32(bitsSize);
    FRecords.Rect(0, 0, 0, 0);             // resolution, colours used and important
    for (int row = pixels.height() - 1; row >= 0; --row)
      FRecords.Raw(pixels.constScanLine(row), static_cast<size_t>(pixels.width()) * 4);
    FRecords.End(at);
  }

  void WriteHeader() {
    const double mmPerInch = 25.4;
    const int32_t frameW = static_cast<int32_t>(std::lround(FWidth * mmPerInch * 100 / FXDPI));
    const int32_t frameH = static_cast<int32_t>(std::lround(FHeight * mmPerInch * 100 / FYDPI));
    const size_t at = FRecords.Begin(EMR_HEADER);
    FRecords.Rect(0, 0, FWidth - 1, FHeight - 1);  // bounds, device pixels
    FRecords.Rect(0, 0, frameW, frameH);           // frame, hundredths of a millimetre
    FRecords.U32(0x464D4520);                      // " EMF"
    FRecords.U32(0x00010000);
    FRecords.U32(0);  // bytes, filled in at the end
    FRecords.U32(0);  // records, likewise
    FRecords.Raw("\x02\x00\x00\x00", 4);  // two handles (the table's own and the brush), reserved
    FRecords.U32(0);   // description
    FRecords.U32(0);
    FRecords.U32(0);   // palette entries
    // The reference device: this one.
    FRecords.I32(FWidth);
    FRecords.I32(FHeight);
    FRecords.I32(std::max(1, frameW / 100));
    FRecords.I32(std::max(1, frameH / 100));
    FRecords.U32(0);  // no pixel format
    FRecords.U32(0);
    FRecords.U32(0);  // no OpenGL
    FRecords.I32(frameW * 10);
    FRecords.I32(frameH * 10);
    FRecords.End(at);
  }

  // Logical units are sixteenths of a device pixel, under ATransform.
  void WorldTransform(const QTransform& ATransform) {
    const size_t at = FRecords.Begin(EMR_SETWORLDTRANSFORM);
    for (const double v : {ATransform.m11(), ATransform.m12(), ATransform.m21(), ATransform.m22()})
      FRecords.F32(static_cast<float>(v / kSubPixels));
    FRecords.F32(static_cast<float>(ATransform.dx()));
    FRecords.F32(static_cast<float>(ATransform.dy()));
    FRecords.End(at);
  }

  void FlushClip() {
    if (!FClipDirty) return;
    FClipDirty = false;
    QPainterPath clip;
    if (FClipOn)
      clip = FClip;
    else
      clip.addRect(0, 0, FWidth, FHeight);
    SetFillRule(clip.fillRule());
    WritePath(clip);
    FRecords.Simple(EMR_SELECTCLIPPATH, kRgnCopy);
  }

  void SetFillRule(Qt::FillRule ARule) {
    const uint32_t mode = ARule == Qt::WindingFill ? kWinding : kAlternate;
    if (mode == FFillRule) return;
    FFillRule = mode;
    FRecords.Simple(EMR_SETPOLYFILLMODE, mode);
  }

  void Fill(const QPainterPath& ADevicePath, const QColor& AColor, Qt::FillRule ARule) {
    if (ADevicePath.isEmpty() || AColor.alpha() == 0 || FOpacity <= 0 || !FFailure.empty()) return;
    FlushClip();
    if (AColor.alpha() < 255 || FOpacity < 1) {
      FillTranslucent(ADevicePath, AColor, ARule);
      return;
    }
    const int64_t color = ColorRef(AColor);
    if (color != FBrushColor) {
      if (FBrushColor >= 0) {
        FRecords.Simple(EMR_SELECTOBJECT, kWhiteBrush);
        FRecords.Simple(EMR_DELETEOBJECT, kBrushHandle);
      }
      const size_t at = FRecords.Begin(EMR_CREATEBRUSHINDIRECT);
      FRecords.U32(kBrushHandle);
      FRecords.U32(0);  // solid
      FRecords.U32(static_cast<uint32_t>(color));
      FRecords.U32(0);
      FRecords.End(at);
      FRecords.Simple(EMR_SELECTOBJECT, kBrushHandle);
      FBrushColor = color;
    }
    SetFillRule(ARule);
    // A polygon set of the flattened outline rather than a path fill: readers clip
    // polygons where some do not clip path fills.
    const QList<QPolygonF> polygons = ADevicePath.toSubpathPolygons();
    std::vector<uint32_t> counts;
    std::vector<int32_t> points;
    for (const QPolygonF& polygon : polygons) {
      if (polygon.size() < 2) continue;
      counts.push_back(static_cast<uint32_t>(polygon.size()));
      for (const QPointF& point : polygon) {
        points.push_back(Logical(point.x()));
        points.push_back(Logical(point.y()));
      }
    }
    if (counts.empty() || !Room(32 + counts.size() * 4 + points.size() * 4)) return;
    const size_t at = FRecords.Begin(EMR_POLYPOLYGON);
    const QRect bounds = ADevicePath.boundingRect().toAlignedRect();
    FRecords.Rect(bounds.left(), bounds.top(), bounds.right(), bounds.bottom());
    FRecords.U32(static_cast<uint32_t>(counts.size()));
    FRecords.U32(static_cast<uint32_t>(points.size() / 2));
    FRecords.Raw(counts.data(), counts.size() * 4);
    FRecords.Raw(points.data(), points.size() * 4);
    FRecords.End(at);
  }

  // A translucent fill has no record of its own: the fill becomes the clip, and a
  // bitmap of its colour is blended over the part of its bounds on the page.
  void FillTranslucent(const QPainterPath& APath, const QColor& AColor, Qt::FillRule ARule) {
    QRectF bounds = APath.boundingRect().intersected(Shown());
    if (bounds.isEmpty() || !Room(static_cast<size_t>(APath.elementCount()) * 8 + 256)) return;
    // A pixel or a few: readers scale bitmaps in fixed point, and one pixel stretched
    // over many thousands is past what some of them hold. It reaches a pixel of its own
    // past the bounds on each side, where readers that smooth it fade its edges.
    const auto side = [](double AExtent) { return std::max(1, static_cast<int>(std::ceil(AExtent / kMaxBrushStretch))); };
    QImage pixel(side(bounds.width()) + 2, side(bounds.height()) + 2, QImage::Format_ARGB32_Premultiplied);
    const double sx = bounds.width() / (pixel.width() - 2), sy = bounds.height() / (pixel.height() - 2);
    bounds.adjust(-sx, -sy, sx, sy);
    QColor color = AColor;
    color.setAlphaF(AColor.alphaF() * FOpacity);
    pixel.fill(color);
    SetFillRule(ARule);
    FRecords.Simple(EMR_SAVEDC);
    WritePath(APath);
    FRecords.Simple(EMR_SELECTCLIPPATH, kRgnAnd);
    WriteImage(pixel, bounds);
    const size_t at = FRecords.Begin(EMR_RESTOREDC);
    FRecords.I32(-1);
    FRecords.End(at);
  }

  // The path between BEGINPATH and ENDPATH: runs of lines and of curves as one record each.
  void WritePath(const QPainterPath& APath) {
    FRecords.Simple(EMR_BEGINPATH);
    std::vector<int32_t> points;
    uint32_t run = 0;
    auto flush = [&] {
      if (points.empty()) return;
      const size_t at = FRecords.Begin(run);
      FRecords.Rect(0, 0, -1, -1);  // bounds not given
      FRecords.U32(static_cast<uint32_t>(points.size() / 2));
      FRecords.Raw(points.data(), points.size() * 4);
      FRecords.End(at);
      points.clear();
    };
    for (int i = 0; i < APath.elementCount(); ++i) {
      const QPainterPath::Element e = APath.elementAt(i);
      const uint32_t kind = e.type == QPainterPath::LineToElement ? EMR_POLYLINETO : EMR_POLYBEZIERTO;
      if (e.type == QPainterPath::MoveToElement) {
        flush();
        const size_t at = FRecords.Begin(EMR_MOVETOEX);
        FRecords.I32(Logical(e.x));
        FRecords.I32(Logical(e.y));
        FRecords.End(at);
        continue;
      }
      if (e.type != QPainterPath::CurveToDataElement && kind != run) {
        flush();
        run = kind;
      }
      points.push_back(Logical(e.x));
      points.push_back(Logical(e.y));
    }
    flush();
    FRecords.Simple(EMR_ENDPATH);
  }

  int32_t FWidth, FHeight;
  double FXDPI, FYDPI;
  TRecords FRecords;
  QByteArray FFile;
  QTransform FTransform;
  QPen FPen;
  QBrush FBrush;
  qreal FOpacity = 1;
  bool FSmooth = false;     // images painted into the file are smoothed
  bool FAntiAlias = false;  // and their edges antialiased
  QPainterPath FClip;
  bool FClipOn = false;
  bool FClipDirty = false;
  int64_t FBrushColor = -1;
  uint32_t FFillRule = 0;
  int64_t FBudget = cMaxEmfBytes;
  std::string FFailure;
};

TEmfDevice::TEmfDevice(int32_t AWidth, int32_t AHeight, double AXDPI, double AYDPI)
    : FWidth(AWidth), FHeight(AHeight), FXDPI(AXDPI > 0 ? AXDPI : 96), FYDPI(AYDPI > 0 ? AYDPI : 96) {
  if (AWidth < 1 || AHeight < 1)
    throw EGfxError(rtl::FormatMessage(SGfxBadBitmapSize, {std::to_string(AWidth), std::to_string(AHeight)}));
  FEngine = std::make_unique<TEmfPaintEngine>(FWidth, FHeight, FXDPI, FYDPI);
}

TEmfDevice::~TEmfDevice() = default;

QPaintEngine* TEmfDevice::paintEngine() const { return FEngine.get(); }

QByteArray TEmfDevice::Bytes() const { return FEngine->File(); }

void TEmfDevice::SetByteBudget(int64_t ABytes) { FEngine->SetBudget(ABytes); }

const std::string& TEmfDevice::Failure() const { return FEngine->Failure(); }

int TEmfDevice::metric(PaintDeviceMetric AMetric) const {
  switch (AMetric) {
    case PdmWidth: return FWidth;
    case PdmHeight: return FHeight;
    case PdmWidthMM: return static_cast<int>(std::lround(FWidth * 25.4 / FXDPI));
    case PdmHeightMM: return static_cast<int>(std::lround(FHeight * 25.4 / FYDPI));
    case PdmNumColors: return INT32_MAX;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmPhysicalDpiX: return static_cast<int>(std::lround(FXDPI));
    case PdmDpiY:
    case PdmPhysicalDpiY: return static_cast<int>(std::lround(FYDPI));
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
    default: return 0;
  }
}

QByteArray PictureToEmf(const TPicture& APicture, double AXDPI, double AYDPI, int64_t AByteBudget) {
  if (APicture.IsEmpty()) throw EGfxError(SGfxNoPicture);
  const int32_t width = APicture.GetWidth(), height = APicture.GetHeight();
  TEmfDevice device(width, height, AXDPI, AYDPI);
  if (AByteBudget >= 0) device.SetByteBudget(AByteBudget);
  {
    QPainter painter(&device);
    painter.fillRect(QRectF(0, 0, width, height), Qt::white);
    // Everything of the page shows, or the file is not made.
    TPaintTarget target(painter, {0, 0, double(width), double(height)});
    target.SetStrict(true);
    APicture.Play(target);
  }
  if (!device.Failure().empty()) throw EGfxError(device.Failure());
  return device.Bytes();
}

}  // namespace gfx
