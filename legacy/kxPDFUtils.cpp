/*
 * Helpers for reading PDF data: they turn a /Filter entry into a chain of filters and run data
 * through it, undo the PNG row predictor, and handle hex text, line breaking, words and
 * rectangles. FiltersOf gives the chain; DecodeThrough loads the stream into one string and hands
 * it to DecodeStringBy filter by filter. DecodeStream and DecodeStreamLenient differ only in
 * whether that loop gets a callback pointer. No state outlives a call except the random generator
 * behind the resource names, which a mutex guards.
 */
#include "legacy/kxPDFUtils.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <random>

#include "legacy/kxFilters.h"
#include "legacy/kxPDFResStrs.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlMath.h"

namespace legacy {

TkxDecodeFilter FilterFromName(std::string_view AName) {
  // The index found becomes the enum value, so FilterNames and TkxDecodeFilter must stay in the
  // same order: "/FlateDecode" is entry 2 and ftFlateDecode is 2.
  for (size_t i = 0; i < FilterNames.size(); ++i)
    if (FilterNames[i] == AName) return static_cast<TkxDecodeFilter>(i);
  if (AName == "/A85") return ftASCII85Decode;
  throw EUnsupportedFilterError(rtl::FormatMessage(resstrs::SUnsupportedFilterName, {AName}));
}

// References are not followed: a caller holding an indirect reference must resolve it first, or it
// counts as an object of the wrong kind.
TkxDecodeFilters FiltersOf(const TkxPDFObject* AFilterObj) {
  TkxDecodeFilters filters;
  if (!AFilterObj) return filters;
  if (const auto* name = AsKind<TkxPDFNameObject>(AFilterObj)) {
    filters.push_back(FilterFromName(name->Text));
    return filters;
  }
  const auto* array = AsKind<TkxPDFArrayObject>(AFilterObj);
  if (!array)
    throw EUnexpectedFilterObject(rtl::FormatMessage(resstrs::SUnexpectedFilterObject, {AFilterObj->KindName()}));
  for (int32_t i = 0; i < array->Count(); ++i) {
    const auto* element = AsKind<TkxPDFNameObject>(array->GetItem(i));
    if (!element)
      throw EUnexpectedFilterObject(
          rtl::FormatMessage(resstrs::SUnexpectedFilterObject, {KindNameOf(array->GetItem(i))}));
    filters.push_back(FilterFromName(element->Text));
  }
  return filters;
}

namespace {

// Line ends after the data are not part of text-encoded or run-length data; binary
// data (Flate, LZW) keeps every byte.
bool StripsLineEnds(TkxDecodeFilter AFilter) {
  return AFilter == ftASCIIHexDecode || AFilter == ftASCII85Decode || AFilter == ftRunLengthDecode;
}

// Gives a shorter view of the caller's buffer, not a copy. Blanks stay, so "41 \r\n" becomes "41
// ".
std::string_view WithoutTrailingLineEnds(std::string_view AText) {
  while (!AText.empty() && (AText.back() == '\r' || AText.back() == '\n')) AText.remove_suffix(1);
  return AText;
}

}  // namespace

std::string DecodeStringBy(TkxDecodeFilter AFilter, std::string_view AText) {
  // Must come before the check for ">": with "4142>\r\n" the last character would otherwise be a
  // line feed, and a second marker would be added.
  if (StripsLineEnds(AFilter)) AText = WithoutTrailingLineEnds(AText);
  switch (AFilter) {
    case ftASCIIHexDecode: {
      if (!AText.empty() && AText.back() == '>') return TkxAsciiHexFilter().DecodeString(AText);
      std::string marked(AText);
      marked.push_back('>');
      return TkxAsciiHexFilter().DecodeString(marked);
    }
    case ftASCII85Decode: return TkxAscii85Filter().DecodeString(AText);
    case ftFlateDecode: return TkxFlateFilter().DecodeString(AText);
    case ftRunLengthDecode: return TkxRLEFilter().DecodeString(AText);
    case ftLZWDecode: return TkxLZWFilter().DecodeString(AText);
    case ftDCTDecode: return std::string(AText);
    // CCITT fax ends here as well as values outside the enum. Callers that let fax data through
    // have to sort it out before the call.
    default: throw EUnsupportedFilterError(resstrs::SUnsupportedFilter);
  }
}

void DecodeStreamBy(TkxDecodeFilter AFilter, rtl::TMemoryStream& AStream) {
  if (AFilter == ftCCITTFaxDecode || AFilter == ftDCTDecode) return;
  if (AFilter > ftDCTDecode) throw EUnsupportedFilterError(resstrs::SUnsupportedFilter);
  // Decoding finishes before the stream is cleared, so an exception from a filter leaves the old
  // content in place.
  const std::string decoded = DecodeStringBy(AFilter, ReadWholeStream(AStream));
  AStream.Clear();
  if (!decoded.empty()) AStream.Write(decoded.data(), static_cast<int64_t>(decoded.size()));
  AStream.SetPosition(0);
}

namespace {

// A null AOnCut means strict: the cut is thrown on. A pointer to an empty function still means
// lenient, only without a report, which is why the pointer and the function are tested separately.
std::unique_ptr<rtl::TMemoryStream> DecodeThrough(rtl::TStream& AStream, const TkxPDFObject* AFilterObj,
                                                  const TkxDecodeCutEvent* AOnCut) {
  std::string data = ReadWholeStream(AStream);
  for (TkxDecodeFilter filter : FiltersOf(AFilterObj)) {
    // Image data stay encoded here, so [ /ASCII85Decode /DCTDecode ] yields the bytes of the JPEG
    // file.
    if (filter == ftDCTDecode || filter == ftCCITTFaxDecode) continue;
    try {
      data = DecodeStringBy(filter, data);
    } catch (EDecodedDataCut& e) {
      if (AOnCut == nullptr) throw;
      // The partial output takes the place of the data, and the loop goes on with the next filter
      // as if this one had finished.
      data = e.TakePartial();
      if (*AOnCut) (*AOnCut)(e.GetMessage());
    }
  }
  return MemoryStreamOf(data);
}

}  // namespace

std::unique_ptr<rtl::TMemoryStream> DecodeStream(rtl::TStream& AStream, const TkxPDFObject* AFilterObj) {
  return DecodeThrough(AStream, AFilterObj, nullptr);
}

std::unique_ptr<rtl::TMemoryStream> DecodeStreamLenient(rtl::TStream& AStream, const TkxPDFObject* AFilterObj,
                                                        const TkxDecodeCutEvent& AOnCut) {
  return DecodeThrough(AStream, AFilterObj, &AOnCut);
}

// Each row is rebuilt from the row above and from its own bytes already decoded. With 3 columns
// the bytes 2 1 2 3 | 2 1 1 1 give 1 2 3 and then 2 3 4, as type 2 adds the byte above. A column
// count below 1 is taken as 1.
std::unique_ptr<rtl::TMemoryStream> DecodePNGPredictor(rtl::TStream& ASource, int32_t AColumns) {
  const std::string in = ReadWholeStream(ASource);
  // A row never holds more bytes than the data; this bounds what a hostile /Columns costs.
  const size_t columns = std::min<size_t>(static_cast<size_t>(std::max<int32_t>(AColumns, 1)), in.size());
  std::string out;
  out.reserve(in.size());
  // The first row has no row above it and is predicted from zeros.
  std::vector<uint8_t> above(columns, 0), row(columns, 0);
  size_t pos = 0;
  while (pos < in.size()) {
    const auto type = static_cast<uint8_t>(in[pos++]);
    if (type > 4) throw EImproperPNGAlgorithm(resstrs::SImproperPNGAlgorithm);
    // Smaller than columns only for a last row that is cut short; it is 0 when the data end right
    // after a type byte.
    const size_t n = std::min(columns, in.size() - pos);
    for (size_t i = 0; i < n; ++i) {
      const auto raw = static_cast<uint8_t>(in[pos + i]);
      const int left = i > 0 ? row[i - 1] : 0;
      const int up = above[i];
      const int upperLeft = i > 0 ? above[i - 1] : 0;
      int predicted = 0;
      switch (type) {
        case 1: predicted = left; break;
        case 2: predicted = up; break;
        // The sum is taken in int, so it can't wrap: 200 and 100 give 150.
        case 3: predicted = (left + up) / 2; break;
        case 4: {
          const int p = left + up - upperLeft;
          const int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upperLeft);
          // The Paeth choice: the neighbour closest to p wins, and ties go to left, then up. Left
          // 10, up 20 and upper left 10 give p = 20 with distances 10, 0 and 10, so up is taken.
          predicted = (pa <= pb && pa <= pc) ? left : (pb <= pc ? up : upperLeft);
          break;
        }
        default: break;
      }
      // The cast keeps the sum modulo 256, as the encoder's subtraction did: 250 + 10 gives 4. The
      // value has to be stored now because the next byte reads it as its left neighbour.
      row[i] = static_cast<uint8_t>(raw + predicted);
    }
    out.append(reinterpret_cast<const char*>(row.data()), n);
    pos += n;
    // The row just decoded becomes the one above; the other buffer is overwritten by the next row,
    // so nothing is copied.
    std::swap(above, row);
  }
  return MemoryStreamOf(out);
}

namespace {

// The three name functions share one generator, seeded once per process. Drawing a number changes
// its state, hence the lock.
std::string RandomSuffix() {
  static std::mutex lock;
  static std::mt19937 generator{std::random_device{}()};
  std::lock_guard<std::mutex> guard(lock);
  return std::to_string(std::uniform_int_distribution<int32_t>(0, 2147483646)(generator));
}

}  // namespace

std::string NewFontResourceName() { return "/FLWFnt" + RandomSuffix(); }
std::string NewImageResourceName() { return "/FLWImg" + RandomSuffix(); }
std::string NewExtGStateName() { return "/GS" + RandomSuffix(); }

void RectFromArray(const TkxPDFArrayObject& AArray, TkxRect& ARect) {
  double values[4];
  for (int32_t i = 0; i < 4; ++i) {
    const TkxPDFObject* item = AArray.GetItem(i);
    if (const auto* integer = AsKind<TkxPDFIntegerObject>(item)) values[i] = integer->Value;
    else if (const auto* real = AsKind<TkxPDFRealObject>(item)) values[i] = real->Value;
    else throw EUnexpectedObjectError(resstrs::SUnexpectedObject);
  }
  // Assigned only after all four entries were converted, so ARect keeps its old value when one
  // raises. The corners are taken in the order given, without sorting.
  ARect = TkxRect{values[0], values[1], values[2], values[3]};
}

// Copies the identity the object has in the document, not the NewNumber it gets in a save.
std::unique_ptr<TkxPDFIndirectReference> MakeReference(const TkxPDFIndirectObject& AObject) {
  return std::make_unique<TkxPDFIndirectReference>(AObject.DocumentId, AObject.ObjectNumber, AObject.Generation);
}

rtl::WideString HexTextToWide(std::string_view AHex) {
  // Letter case is ignored, so "feff" marks UTF-16 too.
  auto upperStartsFEFF = [](std::string_view AText) {
    if (AText.size() < 4) return false;
    for (size_t i = 0; i < 4; ++i)
      if (static_cast<char>(AnsiUpperByte(static_cast<uint8_t>(AText[i]))) != "FEFF"[i]) return false;
    return true;
  };
  if (!upperStartsFEFF(AHex)) return rtl::AnsiToWide(HexTextToBytes(AHex));
  constexpr size_t cMaxDigits = 999;
  // Also bounds the output: 999 hex digits make 249 full units, and the 3 digits over are dropped.
  const std::string_view body = AHex.substr(4, cMaxDigits);
  rtl::WideString out;
  unsigned value = 0;
  int digits = 0;
  for (size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (c == '.') {
      out.push_back(u'.');
      continue;
    }
    // A further mark is skipped only at the start of a unit; within one, the same digits are data.
    // The loop's own step adds the fourth character to the 3 here.
    if (digits == 0 && upperStartsFEFF(body.substr(i))) {
      i += 3;
      continue;
    }
    uint8_t nibble;
    // A leading zero lets the pair converter read a single digit. Characters that are not hex
    // digits, such as blanks, are passed over without ending the unit.
    const char pair[2] = {'0', c};
    if (!HexPairToByte(std::string_view(pair, 2), nibble)) continue;
    value = value * 16 + nibble;
    // Four digits make one UTF-16 unit: "0041" adds up to 65, the letter A. An incomplete unit at
    // the end is never output.
    if (++digits == 4) {
      out.push_back(static_cast<char16_t>(value));
      value = 0;
      digits = 0;
    }
  }
  return out;
}

// Lines already in ALines are continued, so a paragraph can be built by several calls. A word
// wider than the box either widens the box (AFitWidth) or is cut into pieces.
int32_t WrapText(std::string_view AText, std::vector<std::string>& ALines, bool AFitWidth,
                 const TkxTextMeasure& AMeasure, double AFirstWidth, double AWidth) {
  const auto result = static_cast<int32_t>(rtl::PascalRound(AWidth));
  if (AWidth <= 0 || !AMeasure) return result;
  // AFirstWidth counts only while the first line is being filled. What the last line already holds
  // is taken off next.
  double room = ALines.size() > 1 ? AWidth : AFirstWidth;
  if (!ALines.empty()) room -= AMeasure(ALines.back());
  else ALines.emplace_back();

  auto isBreak = [](char c) { return c == '\0' || c == '\n' || c == '\r' || c == ' ' || c == '(' || c == ')'; };
  size_t start = 0;
  while (start < AText.size()) {
    // A segment runs up to and including its break character, so "ab cd" gives "ab " and "cd".
    size_t end = start;
    while (end + 1 < AText.size() && !isBreak(AText[end])) ++end;
    const std::string_view raw = AText.substr(start, end - start + 1);
    start = end + 1;
    std::string segment(raw);
    // Parentheses are stored escaped for a PDF literal string, but the width is measured on the
    // unescaped text. A parenthesis always ends its segment, so looking at the last character is
    // enough.
    if (segment.back() == '(' || segment.back() == ')') segment.insert(segment.size() - 1, 1, '\\');
    const double width = AMeasure(raw);
    if (width > 0) {
      if (width <= room) {
        ALines.back() += segment;
        room -= width;
      } else if (width > AWidth && AFitWidth) {
        ALines.clear();
        // Starts over with the box as wide as this word. The recursion ends because width is
        // strictly larger than AWidth each time and the text has finitely many words.
        return WrapText(AText, ALines, AFitWidth, AMeasure, width, width);
      } else {
        if (width > AWidth) {
          // Cut into the longest prefixes that fit, at least one character each.
          while (segment.size() > 1 && AMeasure(segment) > AWidth) {
            // At least one character is taken even if it is wider than the box; otherwise the loop
            // would never shorten the segment.
            size_t take = 1;
            while (take < segment.size() && AMeasure(std::string_view(segment).substr(0, take + 1)) <= AWidth) ++take;
            if (take >= segment.size()) break;
            ALines.push_back(segment.substr(0, take));
            segment.erase(0, take);
          }
        }
        ALines.push_back(segment);
        room = AWidth - AMeasure(segment);
      }
    }
    // Tested outside the width check, so a newline that measures 0 still opens a line.
    if (raw.back() == '\n') {
      ALines.emplace_back();
      room = AWidth;
    }
  }
  return result;
}

namespace {
// NUL is no gap here; NextWord tests for it separately, while the backward searches treat it as
// part of a word.
bool IsWordGap(char c) { return c == '\r' || c == '\n' || c == ' '; }
}  // namespace

std::string NextWord(std::string_view AText, int32_t AIndex) {
  size_t i = AIndex < 1 ? 0 : static_cast<size_t>(AIndex - 1);  // 1-based
  while (i < AText.size() && (AText[i] == '\0' || IsWordGap(AText[i]))) ++i;
  const size_t from = i;
  while (i < AText.size() && AText[i] != '\0' && !IsWordGap(AText[i])) ++i;
  // The min keeps substr from throwing when AIndex lies beyond the text; the result is then empty.
  return std::string(AText.substr(std::min(from, AText.size()), i - std::min(from, AText.size())));
}

std::string LastWordBefore(std::string_view AText, int32_t AIndex, int32_t& AStart) {
  // 0-based position of the character before the 1-based AIndex.
  int64_t j = std::min<int64_t>(int64_t{AIndex} - 2, static_cast<int64_t>(AText.size()) - 1);
  while (j >= 0 && IsWordGap(AText[static_cast<size_t>(j)])) --j;
  const int64_t end = j;
  while (j >= 0 && !IsWordGap(AText[static_cast<size_t>(j)])) --j;
  // j stands on the blank before the word, 0-based, so j + 1 is that blank's 1-based index. For
  // "ab cd" and AIndex 6 the word is "cd" and AStart is 3.
  AStart = j < 0 ? 0 : static_cast<int32_t>(j + 1);
  return end < 0 ? std::string() : std::string(AText.substr(static_cast<size_t>(j + 1), static_cast<size_t>(end - j)));
}

std::string WordsBefore(std::string_view AText, int32_t AIndex, int32_t ACount) {
  std::string result;
  int64_t j = std::min<int64_t>(int64_t{AIndex} - 2, static_cast<int64_t>(AText.size()) - 1);
  for (int32_t k = 0; k < ACount; ++k) {
    while (j >= 0 && IsWordGap(AText[static_cast<size_t>(j)])) --j;
    if (j < 0) break;
    const int64_t end = j;
    while (j >= 0 && !IsWordGap(AText[static_cast<size_t>(j)])) --j;
    std::string word(AText.substr(static_cast<size_t>(j + 1), static_cast<size_t>(end - j)));
    // Built from right to left with one blank for each gap, whatever its length. A word that does
    // not begin the text keeps a blank in front: one word before index 6 of "ab cd" is " cd", two
    // are "ab cd".
    result = (j < 0 ? word : " " + word) + result;
  }
  return result;
}

}  // namespace legacy
