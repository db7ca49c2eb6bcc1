#include "components/document/kxImageExport.h"

#include <QBuffer>
#include <QImageWriter>
#include <algorithm>

#include "components/document/kxAttachmentFiles.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/RtlMath.h"

namespace pdcomps {

namespace {

constexpr double kxInchesPerMetre = 39.370079;

QByteArray Encode(const QImage& AImage, const char* AFormat, int AQuality) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, AFormat);
  if (AQuality >= 0) writer.setQuality(AQuality);
  if (!writer.write(AImage)) return {};
  return bytes;
}

bool IsBlank(char16_t AChar) { return AChar <= u' '; }

// The document's file name without folder, every ".pdf" (any case) and surrounding blanks.
std::u16string DocumentStem(const std::u16string& AFileName) {
  std::u16string name = SafeAttachmentName(AFileName);
  for (size_t at = 0; at + 4 <= name.size();) {
    const std::u16string_view part(name.data() + at, 4);
    const bool pdf = part[0] == u'.' && (part[1] | 0x20) == u'p' && (part[2] | 0x20) == u'd' &&
                     (part[3] | 0x20) == u'f';
    if (pdf)
      name.erase(at, 4);
    else
      ++at;
  }
  const auto first = std::find_if_not(name.begin(), name.end(), IsBlank);
  const auto last = std::find_if_not(name.rbegin(), name.rend(), IsBlank).base();
  return first < last ? std::u16string(first, last) : std::u16string();
}

std::u16string Number(int32_t AValue) { return rtl::Utf8ToWide(std::to_string(AValue)); }

void ReplaceAll(std::u16string& AText, std::u16string_view AFrom, std::u16string_view ATo) {
  for (size_t at = AText.find(AFrom); at != std::u16string::npos; at = AText.find(AFrom, at + ATo.size()))
    AText.replace(at, AFrom.size(), ATo);
}

}  // namespace

uint32_t BmpPelsPerMeter(double ADPI) {
  const int64_t value = rtl::PascalRound(std::max(0.0, ADPI) * kxInchesPerMetre) + 1;
  return static_cast<uint32_t>(std::min<int64_t>(value, INT32_MAX));
}

void SetBmpDPI(QImage& ABitmap, double AXDPI, double AYDPI) {
  if (ABitmap.isNull()) return;
  ABitmap.setDotsPerMeterX(static_cast<int>(BmpPelsPerMeter(AXDPI)));
  ABitmap.setDotsPerMeterY(static_cast<int>(BmpPelsPerMeter(AYDPI)));
}

QImage BitmapInFormat(const QImage& ABitmap, TPixelFormat AFormat, bool AMonochrome) {
  if (AMonochrome || AFormat == pf1bit) return ABitmap.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
  switch (AFormat) {
    case pf4bit:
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
  const QImage image = AFormat == jf8Bit ? ABitmap.convertToFormat(QImage::Format_Grayscale8) : ABitmap;
  return Encode(image, "JPEG", AQuality > 0 ? std::min(AQuality, 100) : kxDefaultJPEGQuality);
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

std::u16string FileSpecOfPath(std::u16string APath) {
  // ":\" in any case is ":\" itself.
  if (APath.find(u":\\") != std::u16string::npos) {
    ReplaceAll(APath, u":\\", u"/");
    APath = u"/" + APath;
  }
  while (APath.find(u"\\\\") != std::u16string::npos) ReplaceAll(APath, u"\\\\", u"/");
  std::replace(APath.begin(), APath.end(), u'\\', u'/');
  return APath;
}

}  // namespace pdcomps
