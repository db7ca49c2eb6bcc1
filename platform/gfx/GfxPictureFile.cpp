/*
 * Turns a recorded picture into one self-contained block of bytes and back again. Saving walks the
 * picture and those nested in it to collect a single image table, writes that table, then writes
 * the pictures, which name their images by position in it. Loading checks the header and checksum,
 * then reads the fields in the same order through a reader whose failure sticks, and hands a
 * picture over only when the bytes come out exactly used up. Numbers are copied in the machine's
 * own byte order. A change to a written field needs the same change in the reader and in the
 * smallest item size given to Count.
 */
#include "platform/gfx/GfxPictureFile.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <unordered_map>

#include "platform/gfx/GfxPictureData.h"

namespace gfx {
namespace {

// Header: magic (6), version (2), flags (4), payload length (8), CRC-32 of the payload (4).
constexpr size_t cHeaderSize = 24;
// Fills the tile field of brushes that are not textures. The reader takes the field in either case
// but looks at it only for textures.
constexpr uint32_t cNoImage = 0xFFFFFFFFu;
// With the 1024 bytes of allowance added in ReadImage, 10 stored bytes may claim at most 10 * 1100
// + 1024 = 12024 unpacked ones.
constexpr uint64_t cMaxDeflateRatio = 1100;

// Stored image forms.
enum : uint8_t { fMono, fGrey, fOpaque, fPremultiplied };
// Both enums are stored as bytes and checked against their last member on reading, so renumbering
// them changes what existing bytes mean.
enum : uint8_t { cRaw, cDeflated };

// Deflating pays when it saves at least an eighth.
bool Pays(size_t ADeflated, size_t ARaw) { return ADeflated < ARaw - ARaw / 8; }

// Opaque pixels are stored as their blue, green and red bytes, without the fourth.
size_t RowBytes(uint8_t AForm, int32_t AWidth) {
  // Rows are packed without the padding of Qt's scan lines. A width of 10 gives 2 bytes in mono,
  // 10 in grey, 30 in opaque and 40 in premultiplied form.
  const auto w = static_cast<size_t>(AWidth);
  return AForm == fMono ? (w + 7) / 8 : AForm == fGrey ? w : AForm == fOpaque ? w * 3 : w * 4;
}

// The way back from the switch in WriteImage. ReadImage has refused forms above fPremultiplied by
// then, so the default stands for that one form.
QImage::Format QtFormat(uint8_t AForm) {
  switch (AForm) {
    case fMono: return QImage::Format_MonoLSB;
    case fGrey: return QImage::Format_Grayscale8;
    case fOpaque: return QImage::Format_RGB32;
    default: return QImage::Format_ARGB32_Premultiplied;
  }
}

// ---- Writing

class TWriter {
public:
  std::vector<uint8_t>& Data() { return FData; }
  void U8(uint8_t AValue) { FData.push_back(AValue); }
  void U32(uint32_t AValue) { Raw(&AValue, 4); }
  void I32(int32_t AValue) { Raw(&AValue, 4); }
  void U64(uint64_t AValue) { Raw(&AValue, 8); }
  void F64(double AValue) { Raw(&AValue, 8); }
  void Matrix(const TMatrix& AM) {
    for (const double v : {AM.M11, AM.M12, AM.M21, AM.M22, AM.Dx, AM.Dy}) F64(v);
  }
  // The typed writes all end here as plain copies of the value's bytes, with no alignment gaps
  // between fields.
  void Raw(const void* AData, size_t ACount) {
    const auto* bytes = static_cast<const uint8_t*>(AData);
    FData.insert(FData.end(), bytes, bytes + ACount);
  }

private:
  std::vector<uint8_t> FData;
};

class TPictureWriter {
public:
  void Write(const TPicture& APicture, TWriter& AOut) {
    // Has to come first: the image count and the images precede the pictures. An image that
    // WritePicture met for the first time would get an index beyond the table already written.
    Gather(*APicture.GetData());
    AOut.U32(static_cast<uint32_t>(FImages.size()));
    for (const QImage& image : FImages) WriteImage(image, AOut);
    WritePicture(*APicture.GetData(), AOut);
  }

private:
  uint32_t IndexOf(const QImage& AImage) {
    // A new key gets the next free position: with three images held, that is 3. A known key keeps
    // its first position. Copies of one QImage share a cache key, while equal pixels under
    // different keys are stored separately.
    const auto [entry, added] = FByKey.try_emplace(AImage.cacheKey(), static_cast<uint32_t>(FImages.size()));
    if (added) FImages.push_back(AImage);
    return entry->second;
  }

  void Gather(const TPictureData& AData) {
    // Two shared images around the same QImage get the same index here, so the file holds its
    // pixels once.
    for (const TImageRef& image : AData.Images) FImageIndex.try_emplace(image.get(), IndexOf(image->GetImage()));
    // A texture's tile lives in its brush and need not be in the Images table, so it is gathered
    // separately into the same list.
    for (const TBrush& brush : AData.Brushes)
      if (brush.GetKind() == TBrushKind::Texture) IndexOf(brush.GetSpec().Tile);
    // Nested pictures add to the same list, so an image used at several levels is written once.
    for (const TPicture& picture : AData.Pictures)
      if (picture.GetData()) Gather(*picture.GetData());
  }

  // Taken by value, so that a conversion replaces the local copy and leaves the gathered image as
  // it is.
  static void WriteImage(QImage AImage, TWriter& AOut) {
    // Also the form of whatever the default case converts, which is why that case leaves it alone.
    uint8_t form = fPremultiplied;
    switch (AImage.format()) {
      case QImage::Format_MonoLSB: form = fMono; break;
      case QImage::Format_Grayscale8: form = fGrey; break;
      case QImage::Format_RGB32: form = fOpaque; break;
      case QImage::Format_ARGB32_Premultiplied: break;
      default: AImage = AImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    AOut.U8(form);
    AOut.I32(AImage.width());
    AOut.I32(AImage.height());
    if (form == fMono) {
      const QList<QRgb> table = AImage.colorTable();
      // Two colours are written whatever the table's size, with 0 for a missing one, because the
      // reader expects both for each mono image.
      AOut.U32(table.size() > 0 ? table[0] : 0);
      AOut.U32(table.size() > 1 ? table[1] : 0);
    }
    const size_t row = RowBytes(form, AImage.width());
    std::vector<uint8_t> raw(row * static_cast<size_t>(AImage.height()));
    // Copied row by row because Qt pads scan lines to four bytes: a grey image 10 wide has 12
    // bytes a line in memory and 10 here.
    for (int y = 0; y < AImage.height(); ++y) {
      uint8_t* out = raw.data() + static_cast<size_t>(y) * row;
      const uchar* in = AImage.constScanLine(y);
      if (form != fOpaque) {
        std::memcpy(out, in, row);
        continue;
      }
      for (int x = 0; x < AImage.width(); ++x, in += 4, out += 3) out[0] = in[0], out[1] = in[1], out[2] = in[2];
    }
    // A width that divides by 8 has no spare bits. Its mask would come out as 0 and wipe the last
    // eight pixels of each row.
    if (form == fMono && AImage.width() % 8) {
      // Bits past the last pixel are not the image's: zero, so equal images give equal bytes.
      const auto keep = static_cast<uint8_t>((1u << (AImage.width() % 8)) - 1);
      for (int y = 0; y < AImage.height(); ++y) raw[static_cast<size_t>(y) * row + row - 1] &= keep;
    }
    // The variable goes into compress2 as the room available and comes out as the size used. The
    // bound is zlib's worst case, so the output fits even when deflating makes the data larger.
    uLongf deflated = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(deflated);
    // The order counts: Pays may look at the deflated size only after compress2 has set it. For
    // 800 raw bytes the packed form is taken below 700.
    const bool pack = raw.size() <= std::numeric_limits<uLong>::max() &&
                      compress2(packed.data(), &deflated, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_SPEED) == Z_OK &&
                      Pays(deflated, raw.size());
    AOut.U8(pack ? cDeflated : cRaw);
    // For raw storage this must be the exact pixel size, as the reader refuses any other length.
    AOut.U64(pack ? deflated : raw.size());
    if (pack)
      AOut.Raw(packed.data(), deflated);
    else
      AOut.Raw(raw.data(), raw.size());
  }

  static void WritePath(const TPath& APath, TWriter& AOut) {
    const QPainterPath& path = APath.ToQt();
    AOut.U8(static_cast<uint8_t>(APath.GetFillMode()));
    AOut.U32(static_cast<uint32_t>(path.elementCount()));
    // A curve is three elements in Qt, its first control point and two data points, and goes out
    // as those three. ReadPath puts them together again.
    for (int i = 0; i < path.elementCount(); ++i) {
      const QPainterPath::Element e = path.elementAt(i);
      AOut.U8(static_cast<uint8_t>(e.type));
      AOut.F64(e.x);
      AOut.F64(e.y);
    }
  }

  void WritePicture(const TPictureData& AData, TWriter& AOut) {
    AOut.I32(AData.Width);
    AOut.I32(AData.Height);
    AOut.F64(AData.ContentWidth);
    AOut.F64(AData.ContentHeight);
    // Each table is a count followed by its items. The calls come last because they refer to the
    // tables by index, and the reader can check them only once the tables are filled.
    AOut.U32(static_cast<uint32_t>(AData.Paths.size()));
    for (const TPath& path : AData.Paths) WritePath(path, AOut);
    AOut.U32(static_cast<uint32_t>(AData.Pens.size()));
    for (const TPen& pen : AData.Pens) {
      AOut.U32(pen.Color.Value());
      AOut.F64(pen.Width);
      AOut.U8(static_cast<uint8_t>(pen.Cap));
      AOut.U8(static_cast<uint8_t>(pen.Join));
      AOut.F64(pen.MiterLimit);
      AOut.U32(static_cast<uint32_t>(pen.Dash.size()));
      for (const double d : pen.Dash) AOut.F64(d);
      AOut.F64(pen.DashPhase);
    }
    AOut.U32(static_cast<uint32_t>(AData.Brushes.size()));
    for (const TBrush& brush : AData.Brushes) {
      // All fields are written for all kinds of brush, so the layout varies only with the number
      // of stops.
      const TBrushSpec spec = brush.GetSpec();
      AOut.U8(static_cast<uint8_t>(spec.Kind));
      AOut.U32(spec.Color.Value());
      for (const double c : spec.Coords) AOut.F64(c);
      AOut.U32(static_cast<uint32_t>(spec.Stops.size()));
      for (const TGradientStop& stop : spec.Stops) {
        AOut.F64(stop.Position);
        AOut.U32(stop.Color.Value());
      }
      AOut.U8(spec.ExtendStart ? 1 : 0);
      AOut.U8(spec.ExtendEnd ? 1 : 0);
      AOut.Matrix(spec.Placement);
      AOut.U32(spec.Kind == TBrushKind::Texture ? IndexOf(spec.Tile) : cNoImage);
    }
    AOut.U32(static_cast<uint32_t>(AData.Images.size()));
    // Gather has entered the images of each picture it visited; at() throws for one that it has
    // not seen.
    for (const TImageRef& image : AData.Images) AOut.U32(FImageIndex.at(image.get()));
    AOut.U32(static_cast<uint32_t>(AData.Glyphs.size()));
    for (const TPath& glyph : AData.Glyphs) WritePath(glyph, AOut);
    AOut.U32(static_cast<uint32_t>(AData.Texts.size()));
    for (const std::string& text : AData.Texts) {
      // The length stands in front and no terminator follows, so a text may hold zero bytes.
      AOut.U32(static_cast<uint32_t>(text.size()));
      AOut.Raw(text.data(), text.size());
    }
    AOut.U32(static_cast<uint32_t>(AData.Pictures.size()));
    for (const TPicture& picture : AData.Pictures) WritePicture(*picture.GetData(), AOut);
    // The calls are copied as they were recorded, behind a 64-bit length where the tables have
    // 32-bit counts.
    AOut.U64(AData.Ops.size());
    AOut.Raw(AData.Ops.data(), AData.Ops.size());
  }

  std::vector<QImage> FImages;
  std::map<qint64, uint32_t> FByKey;
  // Keyed by address, which holds good because the picture being written keeps its shared images
  // alive meanwhile.
  std::unordered_map<const TSharedImage*, uint32_t> FImageIndex;
};

// ---- Reading

class TReader {
public:
  // The bytes are not copied, so they must outlive the reader.
  TReader(const uint8_t* AData, size_t ASize) : FData(AData), FLeft(ASize) {}
  bool Failed() const { return FFailed; }
  // Lets callers refuse a value they cannot accept in the same way as running out of bytes.
  // Failure is never cleared: later reads give zero and later counts 0, so several fields can be
  // read before one check.
  void Fail() { FFailed = true; }
  size_t Left() const { return FLeft; }
  uint8_t U8() { return Get<uint8_t>(); }
  uint32_t U32() { return Get<uint32_t>(); }
  int32_t I32() { return Get<int32_t>(); }
  uint64_t U64() { return Get<uint64_t>(); }
  double F64() { return Get<double>(); }
  TMatrix Matrix() {
    TMatrix m;
    // The comma operator fixes the order of the reads. As arguments of one call they could be
    // evaluated in any order.
    m.M11 = F64(), m.M12 = F64(), m.M21 = F64(), m.M22 = F64(), m.Dx = F64(), m.Dy = F64();
    return m;
  }
  // A count of items that take at least AItemBytes each: none beyond what is left.
  uint32_t Count(size_t AItemBytes) {
    // Bounding the count keeps a caller's resize in proportion to the input. With 100 bytes left
    // and items of 18, a count of 5 passes and 6 fails. The max keeps an item size of 0 from
    // dividing by zero.
    const uint32_t count = U32();
    if (FFailed || count > FLeft / std::max<size_t>(AItemBytes, 1)) {
      FFailed = true;
      return 0;
    }
    return count;
  }
  const uint8_t* Take(size_t ACount) {
    // A failed take moves nothing. Taking 0 bytes succeeds and gives the current position, so a
    // null result means failure and not emptiness.
    if (FFailed || ACount > FLeft) {
      FFailed = true;
      return nullptr;
    }
    const uint8_t* at = FData;
    FData += ACount;
    FLeft -= ACount;
    return at;
  }

private:
  template <typename T>
  T Get() {
    // Zero is what a failed read returns. The bytes are copied out because a field may lie at an
    // address unsuitable for its type.
    T value{};
    if (const uint8_t* at = Take(sizeof(T))) std::memcpy(&value, at, sizeof(T));
    return value;
  }
  const uint8_t* FData;
  size_t FLeft;
  bool FFailed = false;
};

class TPictureReader {
public:
  explicit TPictureReader(TReader& AIn) : FIn(AIn) {}

  bool Read(TPicture& APicture) {
    // 18 is an image record without pixels: form 1, width 4, height 4, codec 1 and length 8.
    const uint32_t images = FIn.Count(18);
    FImages.reserve(images);
    for (uint32_t i = 0; i < images && !FIn.Failed(); ++i) ReadImage();
    if (FIn.Failed()) return false;
    std::shared_ptr<const TPictureData> root = ReadPicture(0);
    // Bytes left over after the root picture make the whole input invalid, and APicture is then
    // left as it was.
    if (!root || FIn.Left() != 0) return false;
    APicture = TPicture(std::move(root));
    return true;
  }

private:
  // Either adds one image to FImages or leaves the reader failed. Positions therefore match the
  // indices in the file, and Read needs to check only the reader.
  void ReadImage() {
    const uint8_t form = FIn.U8();
    const int32_t w = FIn.I32(), h = FIn.I32();
    QRgb colours[2] = {0, 0};
    if (form == fMono) colours[0] = FIn.U32(), colours[1] = FIn.U32();
    const uint8_t codec = FIn.U8();
    const uint64_t stored = FIn.U64();
    // The product is taken in 64 bits, so it cannot overflow. With both sides at least 1, the
    // pixel limit also bounds the width, and with it the row and image sizes computed next.
    if (FIn.Failed() || form > fPremultiplied || codec > cDeflated || w < 1 || h < 1 ||
        int64_t{w} * h > cMaxPictureFileImagePixels)
      return FIn.Fail();
    const size_t row = RowBytes(form, w);
    const uint64_t raw = uint64_t{row} * static_cast<uint64_t>(h);
    // Added up over all images before anything is unpacked, so the limit on the total stops the
    // reading before the memory is asked for.
    FImageBytes += static_cast<int64_t>(raw);
    // Deflate packs at most about a thousand bytes into one: a claim beyond that is no
    // image, whatever it would unpack to.
    if (FImageBytes > cMaxPictureFileImageBytes || (codec == cRaw && stored != raw) || stored > FIn.Left() ||
        (codec == cDeflated && raw > stored * cMaxDeflateRatio + 1024))
      return FIn.Fail();
    const uint8_t* bytes = FIn.Take(static_cast<size_t>(stored));
    if (!bytes) return;
    QImage image(w, h, QtFormat(form));
    // Qt reports a failed allocation as a null image, not as an exception.
    if (image.isNull()) return FIn.Fail();
    if (form == fMono) image.setColorTable({colours[0], colours[1]});
    std::vector<uint8_t> unpacked;
    const uint8_t* pixels = bytes;
    if (codec == cDeflated) {
      unpacked.resize(static_cast<size_t>(raw));
      // Goes in as the room and comes out as the bytes produced. A stream that ends early must be
      // refused, or the rows it did not reach would pass as zeros.
      uLongf length = static_cast<uLongf>(raw);
      if (raw > std::numeric_limits<uLongf>::max() || stored > std::numeric_limits<uLong>::max() ||
          uncompress(unpacked.data(), &length, bytes, static_cast<uLong>(stored)) != Z_OK || length != raw)
        return FIn.Fail();
      pixels = unpacked.data();
    }
    for (int y = 0; y < h; ++y) {
      const uint8_t* in = pixels + static_cast<size_t>(y) * row;
      uchar* out = image.scanLine(y);
      if (form != fOpaque) {
        std::memcpy(out, in, row);
        continue;
      }
      // Puts back the fourth byte that saving left out; Qt expects it to be 255 in this format.
      for (int x = 0; x < w; ++x, in += 3, out += 4) out[0] = in[0], out[1] = in[1], out[2] = in[2], out[3] = 255;
    }
    FImages.push_back(TSharedImage::FromQt(image));
  }

  // May refuse a value by returning false without failing the reader, so callers have to test the
  // result.
  bool ReadPath(TPath& APath) {
    const uint8_t mode = FIn.U8();
    // An element is a type byte and two doubles, 17 bytes.
    const uint32_t count = FIn.Count(17);
    if (FIn.Failed() || mode > static_cast<uint8_t>(TFillMode::Winding)) return false;
    APath = TPath(static_cast<TFillMode>(mode));
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t type = FIn.U8();
      const double x = FIn.F64(), y = FIn.F64();
      if (FIn.Failed()) return false;
      switch (type) {
        case QPainterPath::MoveToElement: APath.MoveTo(x, y); break;
        case QPainterPath::LineToElement: APath.LineTo(x, y); break;
        case QPainterPath::CurveToElement: {
          // A curve is its first control point and two data points after it.
          if (i + 2 >= count) return false;
          double c[4];
          for (int k = 0; k < 2; ++k) {
            if (FIn.U8() != QPainterPath::CurveToDataElement) return false;
            c[2 * k] = FIn.F64();
            c[2 * k + 1] = FIn.F64();
          }
          if (FIn.Failed()) return false;
          APath.BezierTo(x, y, c[0], c[1], c[2], c[3]);
          // Steps over the two data points just read; the loop's own step then moves to the next
          // element.
          i += 2;
          break;
        }
        // Also refuses a curve's data point that has no curve in front of it.
        default: return false;
      }
    }
    return true;
  }

  std::shared_ptr<const TPictureData> ReadPicture(int32_t ADepth) {
    // The root is at depth 0, so sixteen levels below it are read. The limit also bounds the
    // recursion, which the input controls.
    if (ADepth > cMaxPictureFileDepth) return nullptr;
    auto data = std::make_shared<TPictureData>();
    data->Width = FIn.I32();
    data->Height = FIn.I32();
    data->ContentWidth = FIn.F64();
    data->ContentHeight = FIn.F64();
    // The content sizes are tested as a negated range because comparisons with a NaN are false:
    // this way a NaN is refused too.
    if (FIn.Failed() || data->Width < 1 || data->Height < 1 || data->Width > cMaxPictureFileSide ||
        data->Height > cMaxPictureFileSide || !(data->ContentWidth > 0 && data->ContentWidth <= data->Width) ||
        !(data->ContentHeight > 0 && data->ContentHeight <= data->Height))
      return nullptr;
    // 5 bytes are an empty path: fill mode and element count.
    data->Paths.resize(FIn.Count(5));
    for (TPath& path : data->Paths)
      if (!ReadPath(path)) return nullptr;
    // 34 bytes are a pen without dashes: 4 + 8 + 1 + 1 + 8 + 4 + 8.
    data->Pens.resize(FIn.Count(34));
    for (TPen& pen : data->Pens) {
      pen.Color = TColor::FromValue(FIn.U32());
      pen.Width = FIn.F64();
      const uint8_t cap = FIn.U8(), join = FIn.U8();
      pen.MiterLimit = FIn.F64();
      // Tested before the casts, so no value outside the enums gets into a pen.
      if (cap > static_cast<uint8_t>(TLineCap::Square) || join > static_cast<uint8_t>(TLineJoin::Bevel)) return nullptr;
      pen.Cap = static_cast<TLineCap>(cap);
      pen.Join = static_cast<TLineJoin>(join);
      pen.Dash.resize(FIn.Count(8));
      for (double& d : pen.Dash) d = FIn.F64();
      pen.DashPhase = FIn.F64();
      if (FIn.Failed()) return nullptr;
    }
    // Without stops a brush takes 63 bytes beside its coordinates, so 111 leaves 48 for those, six
    // doubles.
    const uint32_t brushes = FIn.Count(111);
    for (uint32_t i = 0; i < brushes; ++i) {
      TBrushSpec spec;
      const uint8_t kind = FIn.U8();
      if (kind > static_cast<uint8_t>(TBrushKind::Texture)) return nullptr;
      spec.Kind = static_cast<TBrushKind>(kind);
      spec.Color = TColor::FromValue(FIn.U32());
      for (double& c : spec.Coords) c = FIn.F64();
      spec.Stops.resize(FIn.Count(12));
      for (TGradientStop& stop : spec.Stops) {
        stop.Position = FIn.F64();
        stop.Color = TColor::FromValue(FIn.U32());
      }
      spec.ExtendStart = FIn.U8() != 0;
      spec.ExtendEnd = FIn.U8() != 0;
      spec.Placement = FIn.Matrix();
      const uint32_t tile = FIn.U32();
      if (FIn.Failed()) return nullptr;
      if (spec.Kind == TBrushKind::Texture) {
        if (tile >= FImages.size()) return nullptr;
        spec.Tile = FImages[tile]->GetImage();
      }
      data->Brushes.push_back(TBrush::FromSpec(spec));
    }
    data->Images.resize(FIn.Count(4));
    for (TImageRef& image : data->Images) {
      const uint32_t index = FIn.U32();
      if (FIn.Failed() || index >= FImages.size()) return nullptr;
      // Takes a reference to the shared image, so all pictures that use it hold the same pixels.
      image = FImages[index];
    }
    data->Glyphs.resize(FIn.Count(5));
    for (TPath& glyph : data->Glyphs)
      if (!ReadPath(glyph)) return nullptr;
    data->Texts.resize(FIn.Count(4));
    for (std::string& text : data->Texts) {
      const uint32_t length = FIn.Count(1);
      const uint8_t* bytes = FIn.Take(length);
      if (!bytes) return nullptr;
      text.assign(reinterpret_cast<const char*>(bytes), length);
    }
    // A nested picture with empty tables takes 60 bytes: 24 for its sizes, 28 for seven counts and
    // 8 for the length of its calls. 40 is thus a lower bound and not the exact size.
    data->Pictures.resize(FIn.Count(40));
    for (TPicture& picture : data->Pictures) {
      std::shared_ptr<const TPictureData> inner = ReadPicture(ADepth + 1);
      if (!inner) return nullptr;
      picture = TPicture(std::move(inner));
    }
    const uint64_t ops = FIn.U64();
    // Compared in 64 bits before the cast, so a huge length cannot be cut down to one that fits.
    const uint8_t* bytes = ops <= FIn.Left() ? FIn.Take(static_cast<size_t>(ops)) : nullptr;
    if (FIn.Failed() || !bytes) return nullptr;
    data->Ops.assign(bytes, bytes + ops);
    // Every call's indices and counts hold.
    TPictureVisitor check;
    if (!DecodePicture(*data, check)) return nullptr;
    return data;
  }

  TReader& FIn;
  std::vector<TImageRef> FImages;
  int64_t FImageBytes = 0;
};

// The chunks carry the running value on, so the result equals that of a single pass. Empty data
// gives zlib's starting value.
uint32_t Crc(const uint8_t* AData, size_t ASize) {
  uLong crc = crc32(0, nullptr, 0);
  // zlib takes at most a uInt at a time.
  constexpr size_t cChunk = size_t{1} << 30;
  for (size_t at = 0; at < ASize; at += cChunk)
    crc = crc32(crc, AData + at, static_cast<uInt>(std::min(cChunk, ASize - at)));
  return static_cast<uint32_t>(crc);
}

}  // namespace

// A literal of its own, not built from the magic and version constants, so it has to change with
// them.
const char* PictureFormatName() { return "KXPICT1"; }

QByteArray SavePicture(const TPicture& APicture) {
  if (APicture.IsEmpty()) return {};
  TWriter payload;
  TPictureWriter().Write(APicture, payload);
  const std::vector<uint8_t>& body = payload.Data();
  // Left uninitialized because all of it is filled below: fields at 0, 6, 8, 12 and 20 make up the
  // 24 header bytes, and the body follows.
  QByteArray bytes(static_cast<qsizetype>(cHeaderSize + body.size()), Qt::Uninitialized);
  auto* out = reinterpret_cast<uint8_t*>(bytes.data());
  std::memcpy(out, cPictureFileMagic, 6);
  const uint16_t version = cPictureFileVersion;
  const uint32_t flags = 0, crc = Crc(body.data(), body.size());
  const uint64_t length = body.size();
  std::memcpy(out + 6, &version, 2);
  std::memcpy(out + 8, &flags, 4);
  std::memcpy(out + 12, &length, 8);
  std::memcpy(out + 20, &crc, 4);
  std::memcpy(out + cHeaderSize, body.data(), body.size());
  return bytes;
}

bool LoadPicture(const uint8_t* AData, size_t ASize, TPicture& APicture) {
  // Cleared first, so each early return leaves the caller with an empty picture.
  APicture = TPicture();
  if (!AData || ASize < cHeaderSize || std::memcmp(AData, cPictureFileMagic, 6) != 0) return false;
  uint16_t version = 0;
  uint32_t flags = 0, crc = 0;
  uint64_t length = 0;
  std::memcpy(&version, AData + 6, 2);
  std::memcpy(&flags, AData + 8, 4);
  std::memcpy(&length, AData + 12, 8);
  std::memcpy(&crc, AData + 20, 4);
  // ASize is at least the header size here, so the subtraction cannot wrap. Equality refuses both
  // cut and extended input, and shows that the length fits a size_t.
  if (version != cPictureFileVersion || flags != 0 || length != ASize - cHeaderSize) return false;
  const uint8_t* body = AData + cHeaderSize;
  // Finds damaged bytes before any parsing. A matching sum says nothing about the values, so the
  // reader still checks those.
  if (Crc(body, static_cast<size_t>(length)) != crc) return false;
  TReader in(body, static_cast<size_t>(length));
  TPicture picture;
  // Sizes within the limits can still be more than the machine has free; that counts as a failed
  // load.
  try {
    if (!TPictureReader(in).Read(picture) || in.Failed()) return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  APicture = std::move(picture);
  return true;
}

bool LoadPicture(const QByteArray& ABytes, TPicture& APicture) {
  return LoadPicture(reinterpret_cast<const uint8_t*>(ABytes.constData()), static_cast<size_t>(ABytes.size()), APicture);
}

}  // namespace gfx
