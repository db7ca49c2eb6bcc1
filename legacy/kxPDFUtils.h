#pragma once
// Filter names and filter chains, the PNG row predictor of cross-reference streams,
// random resource names, hex text strings, line breaking, word extraction, rectangles,
// and the reader's exception classes.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "legacy/kxPDFObjects.h"
#include "legacy/kxUtils.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exception.h"

namespace legacy {

#define LEGACY_PDFUTILS_EXCEPTION(Name) \
  class Name : public rtl::Exception {  \
  public:                               \
    using rtl::Exception::Exception;    \
  };
LEGACY_PDFUTILS_EXCEPTION(EUnexpectedError)
LEGACY_PDFUTILS_EXCEPTION(ETrailerError)
LEGACY_PDFUTILS_EXCEPTION(EStringReadError)
LEGACY_PDFUTILS_EXCEPTION(EArrayReadError)
LEGACY_PDFUTILS_EXCEPTION(ENameReadError)
LEGACY_PDFUTILS_EXCEPTION(EDictionaryReadError)
LEGACY_PDFUTILS_EXCEPTION(EStreamReadError)
LEGACY_PDFUTILS_EXCEPTION(EInvalidObjectNo)
LEGACY_PDFUTILS_EXCEPTION(EEndStreamError)
LEGACY_PDFUTILS_EXCEPTION(EBooleanError)
LEGACY_PDFUTILS_EXCEPTION(ENullObjectError)
LEGACY_PDFUTILS_EXCEPTION(EOffsetError)
LEGACY_PDFUTILS_EXCEPTION(EInvalidHeader)
LEGACY_PDFUTILS_EXCEPTION(EUnsupportedVersion)
LEGACY_PDFUTILS_EXCEPTION(EInvalidPermission)
LEGACY_PDFUTILS_EXCEPTION(EUnexpectedObjectError)
LEGACY_PDFUTILS_EXCEPTION(EUnsupportedFilterError)
LEGACY_PDFUTILS_EXCEPTION(EUnexpectedFilterObject)
LEGACY_PDFUTILS_EXCEPTION(EInvalidIndex)
// Raised by the PNG row predictor; belongs with the document component's exceptions
// (parent: the base exception) but lives here beside its only raiser.
LEGACY_PDFUTILS_EXCEPTION(EImproperPNGAlgorithm)
#undef LEGACY_PDFUTILS_EXCEPTION

enum TkxDecodeFilter : uint8_t {
  ftASCIIHexDecode = 0,
  ftASCII85Decode = 1,
  ftFlateDecode = 2,
  ftRunLengthDecode = 3,
  ftLZWDecode = 4,
  ftCCITTFaxDecode = 5,
  ftDCTDecode = 6,
};
using TkxDecodeFilters = std::vector<TkxDecodeFilter>;

inline constexpr std::array<std::string_view, 7> FilterNames = {
    "/ASCIIHexDecode", "/ASCII85Decode", "/FlateDecode", "/RunLengthDecode",
    "/LZWDecode",      "/CCITTFaxDecode", "/DCTDecode"};

// Exact names (and "/A85"); any other raises EUnsupportedFilterError with the name.
TkxDecodeFilter FilterFromName(std::string_view AName);
// A name gives one filter, an array of names its filters in order; nil gives none; any
// other kind (also inside the array) raises EUnexpectedFilterObject with its kind name.
TkxDecodeFilters FiltersOf(const TkxPDFObject* AFilterObj);
// Decodes a string by one filter: DCT passes unchanged, CCITT fax raises
// EUnsupportedFilterError. Trailing CR and LF are removed first for the text filters
// (ASCIIHex, ASCII85) and RunLength; ASCIIHex data gets its ">" when missing.
std::string DecodeStringBy(TkxDecodeFilter AFilter, std::string_view AText);
// The same for a memory stream, whose content is replaced by the decoded data (CCITT fax
// and DCT leave it unchanged).
void DecodeStreamBy(TkxDecodeFilter AFilter, rtl::TMemoryStream& AStream);
// A new stream: a copy of AStream run through the filters of AFilterObj in order (nil:
// the copy alone), DCT and CCITT fax passing unchanged. Output that stops short of the
// whole raises EDecodedDataCut (kxFilters.h).
std::unique_ptr<rtl::TMemoryStream> DecodeStream(rtl::TStream& AStream, const TkxPDFObject* AFilterObj);
// Told the message of a cut that lenient decoding went past.
using TkxDecodeCutEvent = std::function<void(const std::string& AMessage)>;
// DecodeStream for readers that can live with part of a stream (text search, fonts,
// the reader's own structure streams): a filter whose output stops short hands on what
// it decoded, the later filters run over that, and AOnCut (when set) is told. Nothing
// that is saved as a stream's content may come from here.
std::unique_ptr<rtl::TMemoryStream> DecodeStreamLenient(rtl::TStream& AStream, const TkxPDFObject* AFilterObj,
                                                        const TkxDecodeCutEvent& AOnCut);

// PNG row predictor with one byte per pixel and AColumns bytes per row: each row is a
// type byte and AColumns bytes; a last short row is decoded as far as it goes. An
// unknown type byte raises EImproperPNGAlgorithm.
std::unique_ptr<rtl::TMemoryStream> DecodePNGPredictor(rtl::TStream& ASource, int32_t AColumns);

// "/FLWFnt", "/FLWImg", "/GS" followed by a random number 0 … 2^31-2.
std::string NewFontResourceName();
std::string NewImageResourceName();
std::string NewExtGStateName();

// Index of AName in ATable[0 … AHighIndex], -1 when absent.
template <size_t N>
int IndexOfName(const std::array<std::string_view, N>& ATable, int AHighIndex, std::string_view AName) {
  for (int i = 0; i <= AHighIndex && i < static_cast<int>(N); ++i)
    if (ATable[static_cast<size_t>(i)] == AName) return i;
  return -1;
}

// The entries 0 to 3, each an integer or real; else EUnexpectedObjectError.
void RectFromArray(const TkxPDFArrayObject& AArray, TkxRect& ARect);

// A new reference to an indirect object.
std::unique_ptr<TkxPDFIndirectReference> MakeReference(const TkxPDFIndirectObject& AObject);

// Hex text of a string: with a leading FEFF UTF-16BE (at most 999 digits after it),
// otherwise bytes through the code page.
rtl::WideString HexTextToWide(std::string_view AHex);

// Width in pixels of a text in the caller's font.
using TkxTextMeasure = std::function<double(std::string_view)>;
// Breaks AText into ALines for a box AWidth wide (AFirstWidth left on the first line);
// returns the width used, rounded.
int32_t WrapText(std::string_view AText, std::vector<std::string>& ALines, bool AFitWidth,
                 const TkxTextMeasure& AMeasure, double AFirstWidth, double AWidth);

// Positions are 1-based, as in the texts they come from.
std::string NextWord(std::string_view AText, int32_t AIndex);
// AStart: index of the blank in front of the word, 0 when the word begins the text.
std::string LastWordBefore(std::string_view AText, int32_t AIndex, int32_t& AStart);
std::string WordsBefore(std::string_view AText, int32_t AIndex, int32_t ACount);

}  // namespace legacy
