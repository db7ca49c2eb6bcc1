/*
 * Turns images into TIFF directories, LZW-compressed strip by strip, through a TTiffOutput that
 * joins a libtiff handle to a TTiffFrameFile. A single page uses an output that lives for one
 * call, while a multi-page file keeps its output in FMulti between calls. A page counts only once
 * its directory is written and the frame file has committed it. Any failure is thrown as an
 * exception and ends the output, with libtiff's own messages, collected by the error handler, in
 * the text where libtiff refused.
 */
#include "engine/render/kxTiffProcessor.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "engine/render/RenderResStrings.h"
#include "engine/render/TiffFrameFile.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlMath.h"

namespace pdcore {
namespace {

// An inch is 0.0254 metres, so dots per metre times this gives dots per inch: 11811 × 0.0254 =
// 299.9994, which DpiOf rounds to 300.
constexpr double cInchesPerMetre = 0.0254;
// The resolution written for an image that does not say.
constexpr double cDefaultDpi = 96;

// An image may have an alpha channel and still be opaque, and then needs no fourth sample.
// Converting to ARGB32 puts alpha in the top byte of each pixel whatever the format was; the
// search ends at the first row with another value than 0xFF.
bool IsOpaque(const QImage& AImage) {
  if (!AImage.hasAlphaChannel()) return true;
  const QImage argb = AImage.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < argb.height(); ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(argb.constScanLine(y));
    if (std::any_of(row, row + argb.width(), [](uint32_t APixel) { return (APixel >> 24) != 0xFF; })) return false;
  }
  return true;
}

double DpiOf(int ADotsPerMetre) {
  return ADotsPerMetre > 0 ? static_cast<double>(rtl::PascalRound(ADotsPerMetre * cInchesPerMetre)) : cDefaultDpi;
}

}  // namespace

// One TIFF file that libtiff writes over a frame file.
class TTiffOutput {
public:
  explicit TTiffOutput(const std::string& AName) : FFile(AName) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    // Handlers set on the handle rather than globally bring each message to the output it belongs
    // to.
    TIFFOpenOptionsSetErrorHandlerExtR(options, &TTiffOutput::OnError, this);
    TIFFOpenOptionsSetWarningHandlerExtR(options, &TTiffOutput::OnWarning, this);
    // Opening for writing touches no disk file: the header libtiff writes here lands in the frame
    // file's pending bytes.
    FTiff = TIFFClientOpenExt(AName.c_str(), "w", &FFile, TTiffFrameFile::ReadProc, TTiffFrameFile::WriteProc,
                              TTiffFrameFile::SeekProc, TTiffFrameFile::CloseProc, TTiffFrameFile::SizeProc,
                              TTiffFrameFile::MapProc, TTiffFrameFile::UnmapProc, options);
    TIFFOpenOptionsFree(options);
    // The destructor does not run for a constructor that throws, but FTiff is null here and leaves
    // nothing to close.
    if (!FTiff) Fail();
  }

  ~TTiffOutput() {
    // Whatever libtiff still wants to write belongs to no finished page.
    FFile.Discard();
    // Closing may still call the frame file's procedures and OnError, so it has to happen here,
    // while the members are alive.
    if (FTiff) TIFFClose(FTiff);
  }

  TTiffOutput(const TTiffOutput&) = delete;
  TTiffOutput& operator=(const TTiffOutput&) = delete;

  // Writes the page as the next directory and commits it.
  void WritePage(const QImage& APage, bool AMultiPage, uint32_t AIndex) {
    // Only Format_Grayscale8 is taken as grey; an image in another format is written as RGB or
    // RGBA even if its pixels are all grey.
    const bool grey = APage.format() == QImage::Format_Grayscale8;
    const bool alpha = !grey && !IsOpaque(APage);
    const QImage pixels = APage.convertToFormat(grey    ? QImage::Format_Grayscale8
                                                : alpha ? QImage::Format_RGBA8888
                                                        : QImage::Format_RGB888);
    const uint16_t samples = grey ? 1 : alpha ? 4 : 3;
    const uint32_t width = static_cast<uint32_t>(pixels.width()), height = static_cast<uint32_t>(pixels.height());
    TIFFSetField(FTiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(FTiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(FTiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(FTiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(FTiff, TIFFTAG_PHOTOMETRIC, grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    if (alpha) {
      // RGBA8888 holds colours not multiplied by alpha, and the tag has to say so for readers to
      // blend them correctly.
      const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
      TIFFSetField(FTiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    TIFFSetField(FTiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(FTiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(FTiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(FTiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    TIFFSetField(FTiff, TIFFTAG_XRESOLUTION, static_cast<float>(DpiOf(APage.dotsPerMeterX())));
    TIFFSetField(FTiff, TIFFTAG_YRESOLUTION, static_cast<float>(DpiOf(APage.dotsPerMeterY())));
    TIFFSetField(FTiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    if (AMultiPage) {
      TIFFSetField(FTiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
      // The page count is not known while pages are still coming; 0 says so.
      TIFFSetField(FTiff, TIFFTAG_PAGENUMBER, static_cast<uint16_t>(std::min<uint32_t>(AIndex, 0xFFFF)), uint16_t{0});
    }
    // libtiff derives the default from the bytes of a row, so width, bits and samples must be set
    // before. At least 1 is needed, or the strip loop would not advance.
    const uint32_t rowsPerStrip = std::max<uint32_t>(1, TIFFDefaultStripSize(FTiff, 0));
    TIFFSetField(FTiff, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);

    const size_t rowBytes = size_t{width} * samples;
    std::vector<uint8_t> strip(rowBytes * std::min(rowsPerStrip, height));
    // The last strip takes the rows left over: 100 rows at 42 per strip give 42, 42 and 16. Rows
    // are copied one by one because QImage pads scan lines to 4 bytes: 5 RGB pixels are 15 bytes
    // in a line of 16.
    for (uint32_t first = 0, index = 0; first < height; first += rowsPerStrip, ++index) {
      const uint32_t rows = std::min(rowsPerStrip, height - first);
      for (uint32_t r = 0; r < rows; ++r)
        std::copy_n(pixels.constScanLine(static_cast<int>(first + r)), rowBytes, strip.data() + r * rowBytes);
      if (TIFFWriteEncodedStrip(FTiff, index, strip.data(), static_cast<tmsize_t>(rows * rowBytes)) < 0) Fail();
    }
    // Writes the tags and starts an empty directory, which is why every page sets all its tags
    // again. Commit must come after it, as the directory and the link to it belong to the page.
    if (!TIFFWriteDirectory(FTiff)) Fail();
    FFile.Commit();
  }

private:
  [[noreturn]] void Fail() {
    FFile.Discard();
    throw ExTiffError(rtl::FormatMessage(SErrTiffWrite, {FFile.GetTargetName(), FErrors.empty() ? "libtiff failed" : FErrors}));
  }

  static int OnError(TIFF*, void* AUserData, const char* AModule, const char* AFormat, va_list AArgs) {
    auto* self = static_cast<TTiffOutput*>(AUserData);
    char text[512];
    // Messages are cut at 511 characters; several are joined with semicolons.
    std::vsnprintf(text, sizeof text, AFormat, AArgs);
    if (!self->FErrors.empty()) self->FErrors += "; ";
    self->FErrors += text;
    // A non-zero result marks the message as handled, so libtiff's global handler is not called
    // too.
    return 1;
  }

  static int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

  TTiffFrameFile FFile;
  TIFF* FTiff = nullptr;
  std::string FErrors;
};

TkxTiffProcessor::TkxTiffProcessor() = default;

TkxTiffProcessor::~TkxTiffProcessor() = default;

void TkxTiffProcessor::InitialiseTiff() {}

void TkxTiffProcessor::CreateSinglePageTiff(const QImage& APage, const std::string& ATFilename) {
  // Checked before an output exists, so an empty page leaves a file of that name alone.
  if (APage.isNull()) throw ExTiffError(SErrTiffEmptyPage);
  TTiffOutput output(ATFilename);
  output.WritePage(APage, false, 0);
}

void TkxTiffProcessor::CreateMultiPageTiff(const QImage& APage, const std::string& ATFilename, int32_t AIndexNo,
                                           int32_t APageNum) {
  if (AIndexNo == 0) {
    // The earlier output ends before the new page is looked at, so even an empty first page closes
    // it; the cleared name then makes later pages fail with SErrTiffNotStarted.
    FMulti.reset();
    FMultiName.clear();
    FMultiPages = 0;
    if (APage.isNull()) throw ExTiffError(SErrTiffEmptyPage);
    FMulti = std::make_unique<TTiffOutput>(ATFilename);
    FMultiName = ATFilename;
  } else if (!FMulti) {
    if (FMultiName.empty()) throw ExTiffError(SErrTiffNotStarted);
    throw ExTiffError(rtl::FormatMessage(SErrTiffStopped, {FMultiName}));
  }
  try {
    if (APage.isNull()) throw ExTiffError(SErrTiffEmptyPage);
    // Pages are numbered by the count of those written, not by AIndexNo: calls with 0, 5 and 9
    // give 0, 1 and 2.
    FMulti->WritePage(APage, true, FMultiPages);
    ++FMultiPages;
  } catch (...) {
    // FMultiName stays, so the next page is refused with SErrTiffStopped and the file's name.
    FMulti.reset();
    throw;
  }
}

void TkxTiffProcessor::SaveMultiPageTiff() {
  // Nothing is left to write, since each page was committed when it was added; this only closes
  // the output.
  FMulti.reset();
  FMultiName.clear();
}

}  // namespace pdcore
