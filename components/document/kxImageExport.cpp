/*
 * Encodes pictures as BMP or JPEG, into a byte array or straight on to a stream, and builds the
 * names of exported files. The Encode overloads all end in Qt's image writer; the stream one
 * reaches it through TStreamDevice, which keeps a stream's exception until the writer has
 * returned. WriteBmp lays out Format_RGB32 pictures itself and leaves the others to that writer. A
 * BMP's resolution is read from the image's dots per metre, so SetBmpDPI has to run before the
 * picture is written.
 */
#include "components/document/kxImageExport.h"

#include <QBuffer>
#include <QImageWriter>
#include <algorithm>
#include <exception>
#include <vector>

#include "components/document/kxAttachmentFiles.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/RtlMath.h"

namespace pdcomps {

namespace {

constexpr double kxInchesPerMetre = 39.370079;

// A device that writes on to a stream as the encoder goes, so that no copy of the whole
// file is held; the stream's errors come out of Write once the encoder has returned.
class TStreamDevice : public QIODevice {
public:
  explicit TStreamDevice(rtl::TStream& AStream) : FStream(AStream) { open(QIODevice::WriteOnly); }
  // Call this once the encoder has returned; it does nothing when no write failed.
  void RaiseFailure() {
    if (FFailure) std::rethrow_exception(FFailure);
  }

protected:
  qint64 readData(char*, qint64) override { return -1; }
  // An exception must not unwind through the encoder's own code, so it is kept here and the
  // encoder sees only -1. Later calls fail at once without touching the stream, which keeps the
  // first exception as the one reported.
  qint64 writeData(const char* AData, qint64 ACount) override {
    if (FFailure) return -1;
    try {
      FStream.WriteBuffer(AData, ACount);
    } catch (...) {
      FFailure = std::current_exception();
      return -1;
    }
    return ACount;
  }

private:
  rtl::TStream& FStream;
  std::exception_ptr FFailure;
};

// A negative quality leaves the writer's own default in force.
bool Encode(const QImage& AImage, const char* AFormat, int AQuality, QIODevice& ADevice) {
  QImageWriter writer(&ADevice, AFormat);
  if (AQuality >= 0) writer.setQuality(AQuality);
  return writer.write(AImage);
}

// A failed encoding gives an empty array here, where the stream overload throws.
QByteArray Encode(const QImage& AImage, const char* AFormat, int AQuality) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!Encode(AImage, AFormat, AQuality, buffer)) return {};
  return bytes;
}

void Encode(const QImage& AImage, const char* AFormat, int AQuality, rtl::TStream& AStream) {
  TStreamDevice device(AStream);
  const bool written = Encode(AImage, AFormat, AQuality, device);
  // The stream's own exception goes first because it is the cause of the encoder's failure;
  // EWriteError is left for failures of the encoder alone.
  device.RaiseFailure();
  if (!written) throw rtl::EWriteError(rtl::consts::SWriteError);
}

QImage JpegImage(const QImage& ABitmap, TJPEGPixelFormat AFormat) {
  return AFormat == jf8Bit ? ABitmap.convertToFormat(QImage::Format_Grayscale8) : ABitmap;
}

// Zero and negative values become 75, and values above 100 become 100.
int JpegQuality(int AQuality) { return AQuality > 0 ? std::min(AQuality, 100) : kxDefaultJPEGQuality; }

bool IsBlank(char16_t AChar) { return AChar <= u' '; }

// The document's file name without folder, every ".pdf" (any case) and surrounding blanks.
std::u16string DocumentStem(const std::u16string& AFileName) {
  std::u16string name = SafeAttachmentName(AFileName);
  // The index stays put after an erase, because the text that moved up may be another match:
  // "a.pdf.PDF" loses both endings at index 1 and leaves "a". A match in the middle goes too, so
  // "a.pdf.b" becomes "a.b".
  for (size_t at = 0; at + 4 <= name.size();) {
    const std::u16string_view part(name.data() + at, 4);
    // Setting bit 0x20 folds ASCII capitals to small letters, so ".PDF" and ".Pdf" match as well.
    const bool pdf = part[0] == u'.' && (part[1] | 0x20) == u'p' && (part[2] | 0x20) == u'd' &&
                     (part[3] | 0x20) == u'f';
    if (pdf)
      name.erase(at, 4);
    else
      ++at;
  }
  const auto first = std::find_if_not(name.begin(), name.end(), IsBlank);
  const auto last = std::find_if_not(name.rbegin(), name.rend(), IsBlank).base();
  // In a name of blanks only, first is the end and last the beginning; the comparison turns that
  // reversed range into an empty stem, and ImageFileName then uses its form without the document's
  // name.
  return first < last ? std::u16string(first, last) : std::u16string();
}

std::u16string Number(int32_t AValue) { return rtl::Utf8ToWide(std::to_string(AValue)); }

// The search resumes after the inserted text, so a replacement is not searched again and the loop
// ends even if ATo contains AFrom. AFrom must not be empty.
void ReplaceAll(std::u16string& AText, std::u16string_view AFrom, std::u16string_view ATo) {
  for (size_t at = AText.find(AFrom); at != std::u16string::npos; at = AText.find(AFrom, at + ATo.size()))
    AText.replace(at, AFrom.size(), ATo);
}

}  // namespace

// 96 DPI is 3779.53 pixels per metre, rounded to 3780 and returned as 3781. Negative input counts
// as 0 and gives 1, and the upper limit keeps the value within the int that Qt's setters take.
uint32_t BmpPelsPerMeter(double ADPI) {
  const int64_t value = rtl::PascalRound(std::max(0.0, ADPI) * kxInchesPerMetre) + 1;
  return static_cast<uint32_t>(std::min<int64_t>(value, INT32_MAX));
}

void SetBmpDPI(QImage& ABitmap, double AXDPI, double AYDPI) {
  if (ABitmap.isNull()) return;
  ABitmap.setDotsPerMeterX(static_cast<int>(BmpPelsPerMeter(AXDPI)));
  ABitmap.setDotsPerMeterY(static_cast<int>(BmpPelsPerMeter(AYDPI)));
}

// AMonochrome wins over AFormat. Threshold dithering sets each pixel to the nearer of black and
// white instead of spreading a pattern.
QImage BitmapInFormat(const QImage& ABitmap, TPixelFormat AFormat, bool AMonochrome) {
  if (AMonochrome || AFormat == pf1bit) return ABitmap.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
  switch (AFormat) {
    case pf4bit:
    // QImage has no format of four bits per pixel, so pf4bit shares the eight-bit palette format.
    case pf8bit: return ABitmap.convertToFormat(QImage::Format_Indexed8);
    case pf15bit: return ABitmap.convertToFormat(QImage::Format_RGB555);
    case pf16bit: return ABitmap.convertToFormat(QImage::Format_RGB16);
    case pf24bit: return ABitmap.convertToFormat(QImage::Format_RGB888);
    case pf32bit: return ABitmap.convertToFormat(QImage::Format_ARGB32);
    default: return ABitmap;
  }
}

QByteArray BmpBytes(const QImage& ABitmap) { return Encode(ABitmap, "BMP", -1); }

QByteArray JpegBytes(const QImage& ABitmap, TJPEGPixelFormat AFormat, int AQuality) {
  return Encode(JpegImage(ABitmap, AFormat), "JPEG", JpegQuality(AQuality));
}

void WriteBmp(const QImage& ABitmap, rtl::TStream& AStream) {
  if (ABitmap.format() != QImage::Format_RGB32 || ABitmap.isNull()) return Encode(ABitmap, "BMP", -1, AStream);
  // A page as Qt's writer puts it (24 bits, rows bottom-up, each to a multiple of four
  // bytes), a row at a time without a copy of the file.
  const int32_t width = ABitmap.width(), height = ABitmap.height();
  // Rounds up to a multiple of four: a width of 5 needs 15 bytes and gets 16. The padding stays
  // zero because the pixel loop writes only the first width * 3 bytes of the row.
  const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) / 4 * 4;
  const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(height);
  // 14 bytes of file header and 40 of picture header. Fields not set below stay zero, which for
  // the compression field means uncompressed pixels.
  uint8_t header[54] = {'B', 'M'};
  // BMP numbers are little-endian; shifting byte by byte gives that order on any machine.
  const auto put32 = [&header](size_t AAt, uint32_t AValue) {
    for (size_t i = 0; i < 4; ++i) header[AAt + i] = static_cast<uint8_t>(AValue >> (8 * i));
  };
  put32(2, 54 + imageBytes);
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  // A positive height declares the rows bottom-up, so it has to agree with the loop below, which
  // starts at the last row.
  put32(22, static_cast<uint32_t>(height));
  header[26] = 1;   // planes
  header[28] = 24;  // bits per pixel
  put32(34, imageBytes);
  put32(38, static_cast<uint32_t>(ABitmap.dotsPerMeterX()));
  put32(42, static_cast<uint32_t>(ABitmap.dotsPerMeterY()));
  AStream.WriteBuffer(header, sizeof header);
  std::vector<uint8_t> row(rowBytes, 0);
  for (int32_t y = height - 1; y >= 0; --y) {
    const uint8_t* pixel = ABitmap.constScanLine(y);
    uint8_t* out = row.data();
    for (int32_t x = 0; x < width; ++x, pixel += 4, out += 3) {
      // On a little-endian machine Format_RGB32 lies in memory as blue, green, red and an unused
      // byte, which is already BMP's order; the fourth byte is dropped.
      out[0] = pixel[0];
      out[1] = pixel[1];
      out[2] = pixel[2];
    }
    AStream.WriteBuffer(row.data(), rowBytes);
  }
}

void WriteJpeg(const QImage& ABitmap, TJPEGPixelFormat AFormat, int AQuality, rtl::TStream& AStream) {
  Encode(JpegImage(ABitmap, AFormat), "JPEG", JpegQuality(AQuality), AStream);
}

std::u16string ImageFileName(TkxImageType AType, const std::u16string& APrefix, const std::u16string& ADocFileName,
                             int32_t APageNum) {
  const std::u16string ext = AType == itBitmap ? u".bmp" : AType == itJPEG ? u".jpeg" : AType == itEMF ? u".emf"
                                                                                                    : u".tiff";
  const std::u16string page = Number(APageNum);
  if (!APrefix.empty()) return APrefix + u"_" + page + ext;
  // The document's name chooses no folder: only a plain file name counts.
  const std::u16string stem = DocumentStem(ADocFileName);
  if (AType == itMultiPageTIFF) return stem.empty() ? u"TEMP_" + page + ext : stem + ext;
  return stem.empty() ? u"Page_" + page + ext : stem + u"_Page_" + page + ext;
}

// The drive's ":\" goes first, while its backslash is still there to be found: "C:\a\b.pdf"
// becomes "C/a\b.pdf", then "/C/a\b.pdf", and the last step gives "/C/a/b.pdf".
std::u16string FileSpecOfPath(std::u16string APath) {
  // ":\" in any case is ":\" itself.
  if (APath.find(u":\\") != std::u16string::npos) {
    ReplaceAll(APath, u":\\", u"/");
    APath = u"/" + APath;
  }
  while (APath.find(u"\\\\") != std::u16string::npos) ReplaceAll(APath, u"\\\\", u"/");
  // Only single backslashes are left by now; double ones became one slash above, so "\\srv\x"
  // gives "/srv/x" and not "//srv/x".
  std::replace(APath.begin(), APath.end(), u'\\', u'/');
  return APath;
}

}  // namespace pdcomps
