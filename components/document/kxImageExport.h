#pragma once
// Image export's options and file names, and the writers of one exported picture: BMP
// files carry the resolution they were rendered at, JPEG files the quality asked for.
// Every file goes to its place through a safe replacement, so an export that stops or
// fails leaves only complete files. An existing file of the same name is replaced
// without asking.
#include <QImage>
#include <cstdint>
#include <string>

namespace rtl {
class TStream;
}

namespace pdcomps {

enum TkxImageType { itBitmap, itJPEG, itEMF, itSinglePageTIFF, itMultiPageTIFF };
enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum TJPEGPixelFormat { jf24Bit, jf8Bit };
enum TJPEGScale { jsFullSize, jsHalf, jsQuarter, jsEighth };
using TJPEGQualityRange = uint8_t;  // 1..100; 0 keeps the encoder's default

// The JPEG quality that 0 stands for.
inline constexpr int kxDefaultJPEGQuality = 75;

class TkxImageProperties {
public:
  TPixelFormat GetBMPpixelformat() const { return FPixelFormat; }
  void SetBMPpixelformat(TPixelFormat AValue) { FPixelFormat = AValue; }
  bool GetBMPMonochrome() const { return FMonoChrome; }
  void SetBMPMonochrome(bool AValue) { FMonoChrome = AValue; }
  TJPEGPixelFormat GetJPEGpixelformat() const { return FJPixelFormat; }
  void SetJPEGpixelformat(TJPEGPixelFormat AValue) { FJPixelFormat = AValue; }
  // Kept for the callers that set them: scale and smoothing are decoding options.
  TJPEGScale GetJPEGScale() const { return FScale; }
  void SetJPEGScale(TJPEGScale AValue) { FScale = AValue; }
  bool GetJPEGSmoothing() const { return FSmoothing; }
  void SetJPEGSmoothing(bool AValue) { FSmoothing = AValue; }
  TJPEGQualityRange GetJPEGCompressionQuality() const { return FCompresssionQuality; }
  void SetJPEGCompressionQuality(TJPEGQualityRange AValue) { FCompresssionQuality = AValue; }
  int32_t GetxDPI() const { return FxDPI; }
  void SetxDPI(int32_t AValue) { FxDPI = AValue; }
  int32_t GetyDPI() const { return FyDPI; }
  void SetyDPI(int32_t AValue) { FyDPI = AValue; }

private:
  TPixelFormat FPixelFormat = pfDevice;
  bool FMonoChrome = false;
  TJPEGPixelFormat FJPixelFormat = jf24Bit;
  TJPEGScale FScale = jsFullSize;
  bool FSmoothing = false;
  TJPEGQualityRange FCompresssionQuality = 0;
  int32_t FxDPI = 96;
  int32_t FyDPI = 96;
};

// A BMP file's resolution field for ADPI: pixels per metre, rounded, plus one.
uint32_t BmpPelsPerMeter(double ADPI);
// Sets the bitmap's resolution fields (its dots per metre, which the BMP writer puts
// into the header) to BmpPelsPerMeter of each resolution, in full.
void SetBmpDPI(QImage& ABitmap, double AXDPI, double AYDPI);
// The bitmap in the pixel format asked for (pfDevice keeps it; AMonochrome makes it one
// bit per pixel).
QImage BitmapInFormat(const QImage& ABitmap, TPixelFormat AFormat, bool AMonochrome);

// The bitmap as BMP or JPEG file bytes; AQuality 0 is kxDefaultJPEGQuality.
QByteArray BmpBytes(const QImage& ABitmap);
QByteArray JpegBytes(const QImage& ABitmap, TJPEGPixelFormat AFormat, int AQuality);
// The same written on to AStream as they are encoded; the stream's errors, or
// rtl::EWriteError when the encoder fails.
void WriteBmp(const QImage& ABitmap, rtl::TStream& AStream);
void WriteJpeg(const QImage& ABitmap, TJPEGPixelFormat AFormat, int AQuality, rtl::TStream& AStream);

// The file name (without folder) of page APageNum: "prefix_N.ext", "name_Page_N.ext"
// (the document's file name without folder, every ".pdf" and surrounding blanks) or
// "Page_N.ext"; a multi-page TIFF is "prefix_N.tiff", "name.tiff" or "TEMP_N.tiff". A
// name from the document that is no plain file name falls back to the form without it.
std::u16string ImageFileName(TkxImageType AType, const std::u16string& APrefix, const std::u16string& ADocFileName,
                             int32_t APageNum);

// A Windows path in the slash form of PDF file specifications (C:\a\b.pdf: /C/a/b.pdf).
std::u16string FileSpecOfPath(std::u16string APath);

}  // namespace pdcomps
