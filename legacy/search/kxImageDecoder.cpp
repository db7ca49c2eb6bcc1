/*
 * Turns an image XObject into a 24-bit RGB bitmap, or passes its JPEG bytes on undecoded. Plan
 * reads the dictionary and settles size, depth, palette and route without touching the samples;
 * PlanImage returns the public part and DecodeImageXObject follows the route. Samples run through
 * the document's filters, then through one of the two palette expansions when the colour space is
 * indexed, and BuildSampleBitmap paints the rows. Fax data is decoded by its own functions and
 * painted without a palette. Depth and colour flag must describe the expanded bytes, not the
 * original ones, by the time painting starts.
 */
#include "legacy/search/kxImageDecoder.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "legacy/kxCstPDFDoc.h"
#include "legacy/kxFilters.h"
#include "legacy/kxPDFObjects.h"
#include "legacy/kxPDFUtils.h"
#include "legacy/kxUtils.h"
#include "legacy/search/kxImageDecoderCCITT.h"
#include "platform/rtl/Exception.h"

namespace legacy {

namespace {

// Bytes of expanded samples made at most: three per pixel of the largest image taken.
constexpr int64_t cMaxExpandedBytes = cMaxImagePixels * 3;

// The two /K values the fax route tells apart. A filter written as a single name is taken with
// exactly these values, while a filter array treats every value other than -1 as Group 3.
constexpr int32_t cKGroup4 = -1;
constexpr int32_t cKGroup3 = 0;

// How the /Filter entry decodes the samples.
enum class TRoute : uint8_t {
  rNone,          // no bitmap
  rSamples,       // decoded (or copied) samples, expanded through the palette
  rJPEG,          // the raw stream is JPEG data
  rDecodedJPEG,   // the data decoded through the filters is JPEG data
  rCCITT,         // CCITT fax data, after the filters before it
};

// The lookup table of an indexed colour space. Present guarantees that Stream or Text is set. Both
// pointers are borrowed from the document's objects, so a palette must not outlive them.
struct TPalette {
  bool Present = false;
  // Stays 0 when the entry is no integer. It is consulted for palettes held in a string, not for
  // those in a stream.
  int32_t HighIndex = 0;
  bool OneComponent = false;               // the base space has one component
  const TkxPDFStreamObject* Stream = nullptr;
  const TkxPDFStringObject* Text = nullptr;
};

// Everything needed to decode one image. Public is what PlanImage gives to callers; its Kind is
// copied from the outer Kind at the very end of Plan, after the size check may have reset it.
struct TFullPlan {
  TkxImagePlan Public;
  TRoute Route = TRoute::rNone;
  uint8_t Kind = 0;
  int32_t K = 0;
  size_t FiltersBeforeCCITT = 0;  // filters of an array that run before the CCITT step
  TPalette Palette;
};

TkxPDFObject* Resolved(TkxCustomPDFDocument& ADocument, TkxPDFObject* AObject) {
  return ADocument.Objects ? ADocument.Objects->ResolveDirect(AObject) : AObject;
}

// On false AValue is left untouched, so callers put their default in it beforehand and may ignore
// the result. That is how /Width falls back to 0 and /K to 0.
bool IntegerOf(TkxCustomPDFDocument& ADocument, TkxPDFObject* AObject, int32_t& AValue) {
  TkxPDFObject* v = Resolved(ADocument, AObject);
  if (const auto* i = AsKind<TkxPDFIntegerObject>(v)) {
    AValue = i->Value;
    return true;
  }
  if (const auto* l = AsKind<TkxPDFInt64Object>(v)) {
    // Clamping keeps a huge number huge: 4294967297 becomes 2147483647 and fails the size check,
    // where plain truncation would turn it into 1.
    AValue = static_cast<int32_t>(std::clamp<int64_t>(l->Value, INT32_MIN, INT32_MAX));
    return true;
  }
  return false;
}

// Anything but a name gives an empty string, so callers can compare with a slashed name without
// checking the object's kind first.
std::string NameText(const TkxPDFObject* AObject) {
  const auto* n = AsKind<TkxPDFNameObject>(AObject);
  return n ? n->Text : std::string();
}

// The /N of an ICC-based space's stream, 0 when it has none.
int32_t IccComponents(TkxCustomPDFDocument& ADocument, const TkxPDFArrayObject& ASpace) {
  const auto* stream = AsKind<TkxPDFStreamObject>(Resolved(ADocument, ASpace.GetItem(1)));
  int32_t n = 0;
  if (stream) IntegerOf(ADocument, stream->Dict->GetValue("/N"), n);
  return n;
}

// /Indexed with a base of /DeviceRGB or a reference to a named family ([/ICCBased …]).
TPalette PaletteOf(TkxCustomPDFDocument& ADocument, const TkxPDFArrayObject& ASpace) {
  TPalette p;
  // The array holds family, base, highest index and lookup table, in that order; with fewer than
  // four items there is nothing to look colours up in.
  if (ASpace.Count() < 4 || NameText(ASpace.GetItem(0)) != "/Indexed") return p;
  TkxPDFObject* base = ASpace.GetItem(1);
  if (NameText(base) == "/DeviceRGB") {
    p.Present = true;
  } else if (base && base->IsReference()) {
    const auto* family = AsKind<TkxPDFArrayObject>(Resolved(ADocument, base));
    if (family && family->Count() > 0 && family->GetItem(0)->IsName()) {
      p.Present = true;
      // One component means that each palette entry is one grey byte instead of three colour
      // bytes, which changes both the expansion and the painting in SamplesBitmap.
      p.OneComponent = NameText(family->GetItem(0)) == "/ICCBased" && IccComponents(ADocument, *family) == 1;
    }
  }
  if (!p.Present) return p;
  IntegerOf(ADocument, ASpace.GetItem(2), p.HighIndex);
  TkxPDFObject* lookup = ASpace.GetItem(3);
  if (lookup && lookup->IsReference()) {
    TkxPDFObject* target = Resolved(ADocument, lookup);
    p.Stream = AsKind<TkxPDFStreamObject>(target);
    p.Text = AsKind<TkxPDFStringObject>(target);
  } else {
    p.Text = AsKind<TkxPDFStringObject>(lookup);
  }
  // Until here Present meant that the base was accepted. It now also requires a usable lookup
  // table, so SamplesBitmap can use Text whenever Stream is null.
  p.Present = p.Stream || p.Text;
  return p;
}

// /K of a /DecodeParms dictionary, 0 without one.
int32_t KOf(TkxCustomPDFDocument& ADocument, TkxPDFObject* AParms) {
  int32_t k = 0;
  if (const auto* d = AsKind<TkxPDFDictObject>(Resolved(ADocument, AParms))) IntegerOf(ADocument, d->GetValue("/K"), k);
  return k;
}

// Finds /K where /DecodeParms may be a dictionary or an array running parallel to the filters. For
// a filter array a first item that is a filled dictionary is used, otherwise the second item:
// [null, dictionary with /K -1] gives -1. Without any parameters the result is 0, which means
// Group 3.
int32_t CCITTK(TkxCustomPDFDocument& ADocument, const TkxPDFDictObject& ADict, bool AArrayFilter) {
  TkxPDFObject* parms = Resolved(ADocument, ADict.GetValue("/DecodeParms"));
  const auto* array = AsKind<TkxPDFArrayObject>(parms);
  if (!array) return KOf(ADocument, parms);
  const auto* first = AsKind<TkxPDFDictObject>(Resolved(ADocument, array->GetItem(0)));
  if (!AArrayFilter) return first ? KOf(ADocument, array->GetItem(0)) : 0;
  if (first && first->Count() > 0) return KOf(ADocument, array->GetItem(0));
  return KOf(ADocument, array->GetItem(1));
}

TFullPlan Plan(TkxCustomPDFDocument& ADocument, const TkxPDFStreamObject& AImage) {
  TFullPlan plan;
  const TkxPDFDictObject& dict = *AImage.Dict;
  TkxImagePlan& pub = plan.Public;
  IntegerOf(ADocument, dict.GetValue("/Width"), pub.Width);
  IntegerOf(ADocument, dict.GetValue("/Height"), pub.Height);
  if (!IntegerOf(ADocument, dict.GetValue("/BitsPerComponent"), pub.BitsPerComponent)) {
    // Without the entry only an image mask (one bit per pixel) is well formed.
    const auto* mask = AsKind<TkxPDFBooleanObject>(Resolved(ADocument, dict.GetValue("/ImageMask")));
    pub.BitsPerComponent = mask && mask->Value ? 1 : 8;
  }
  // The product is formed in 64 bits because 65536 by 65536 would wrap to 0 in 32 bits and pass
  // the limit.
  pub.SizeAccepted = pub.Width > 0 && pub.Height > 0 &&
                     int64_t{pub.Width} * int64_t{pub.Height} <= cMaxImagePixels;

  TkxPDFObject* space = Resolved(ADocument, dict.GetValue("/ColorSpace"));
  // Gray later decides whether an unindexed 8-bit image has one byte per pixel or three.
  if (NameText(space) == "/DeviceGray") pub.Gray = true;
  if (const auto* spaceArray = AsKind<TkxPDFArrayObject>(space)) plan.Palette = PaletteOf(ADocument, *spaceArray);

  // The filter as written, a reference not followed.
  const TkxPDFObject* filter = dict.GetValue("/Filter");
  if (!filter) {
    plan.Route = TRoute::rSamples;
    plan.Kind = cImageFromSamples;
  } else if (const auto* name = AsKind<TkxPDFNameObject>(filter)) {
    if (name->Text == "/FlateDecode" || name->Text == "/LZWDecode") {
      plan.Route = TRoute::rSamples;
      plan.Kind = cImageFromSamples;
    } else if (name->Text == "/DCTDecode") {
      plan.Route = TRoute::rJPEG;
      plan.Kind = cImageJPEG;
    } else if (name->Text == "/CCITTFaxDecode") {
      plan.K = CCITTK(ADocument, dict, false);
      // With any other /K the route stays rNone, and the image keeps its size but gets no bitmap.
      if (plan.K == cKGroup4 || plan.K == cKGroup3) {
        plan.Route = TRoute::rCCITT;
        plan.Kind = cImageFromSamples;
      }
    }
  } else if (const auto* array = AsKind<TkxPDFArrayObject>(filter); array && array->Count() > 0) {
    const std::string first = NameText(array->GetItem(0));
    const std::string last = NameText(array->GetItem(array->Count() - 1));
    if (first == "/DCTDecode") {
      plan.Route = TRoute::rDecodedJPEG;
      plan.Kind = cImageJPEG;
    } else if (last == "/CCITTFaxDecode") {
      plan.K = CCITTK(ADocument, dict, true);
      plan.Route = TRoute::rCCITT;
      plan.Kind = cImageFromSamples;
      // For [/ASCII85Decode /CCITTFaxDecode] this is 1: the document's filters undo the first
      // step, and the fax decoder gets the result.
      plan.FiltersBeforeCCITT = static_cast<size_t>(array->Count() - 1);
      if (plan.K != cKGroup4) plan.K = cKGroup3;
    } else if (first == "/FlateDecode" || first == "/RunLengthDecode") {
      // A second filter of /DCTDecode counts as wrapped JPEG only when there is neither a palette
      // nor a grey space; otherwise the whole chain is decoded to samples.
      const bool jpeg = !plan.Palette.Present && !pub.Gray && array->Count() > 1 &&
                        NameText(array->GetItem(1)) == "/DCTDecode";
      plan.Route = jpeg ? TRoute::rDecodedJPEG : TRoute::rSamples;
      plan.Kind = cImageFromSamples;
    }
  }
  // The JPEG routes are exempt because they hand the bytes on and allocate no bitmap from these
  // dimensions.
  if (!pub.SizeAccepted && plan.Route != TRoute::rJPEG && plan.Route != TRoute::rDecodedJPEG) {
    plan.Route = TRoute::rNone;
    plan.Kind = 0;
  }
  pub.Kind = plan.Kind;
  return plan;
}

std::unique_ptr<rtl::TMemoryStream> RawCopy(const TkxPDFStreamObject& AStream) {
  // A stream object without data gives an empty stream rather than null, so callers can
  // dereference the result unchecked.
  if (!AStream.Data) return std::make_unique<rtl::TMemoryStream>();
  return MemoryStreamOf(ReadWholeStream(*AStream.Data));
}

std::unique_ptr<rtl::TMemoryStream> DecodedThrough(TkxCustomPDFDocument& ADocument, const TkxPDFStreamObject& AStream,
                                                   const TkxPDFObject* AFilters) {
  if (!AStream.Data) return std::make_unique<rtl::TMemoryStream>();
  // The data stream is shared with other readers of the document and may stand anywhere, so
  // decoding starts by rewinding it.
  AStream.Data->SetPosition(0);
  return ADocument.DecodeForReading(*AStream.Data, AFilters);
}

// The stream decoded through the first ACount filters of its /Filter array.
std::unique_ptr<rtl::TMemoryStream> DecodedThroughFirst(TkxCustomPDFDocument& ADocument,
                                                        const TkxPDFStreamObject& AStream, size_t ACount) {
  const auto* array = AsKind<TkxPDFArrayObject>(AStream.Dict->GetValue("/Filter"));
  // A count of 0 also covers a filter written as a single name: the fax step is then the only one,
  // and it needs the raw bytes.
  if (!array || ACount == 0) return RawCopy(AStream);
  TkxPDFArrayObject first;
  // The filters are cloned because the temporary array owns its items, while the originals stay
  // with the dictionary.
  for (size_t i = 0; i < ACount; ++i)
    if (const TkxPDFObject* f = array->GetItem(static_cast<int32_t>(i))) first.Add(f->Clone());
  return DecodedThrough(ADocument, AStream, &first);
}

// The samples through the palette, or as they are.
QImage SamplesBitmap(TkxCustomPDFDocument& ADocument, const TFullPlan& APlan, rtl::TMemoryStream& ASamples) {
  const TkxImagePlan& pub = APlan.Public;
  const TPalette& pal = APlan.Palette;
  if (!pal.Present) return BuildSampleBitmap(ASamples, pub.Height, !pub.Gray, pub.BitsPerComponent, pub.Width);
  std::unique_ptr<rtl::TMemoryStream> expanded;
  int32_t bits = pub.BitsPerComponent;
  if (pal.Stream) {
    auto palette = DecodedThrough(ADocument, *pal.Stream, pal.Stream->Dict->GetValue("/Filter"));
    // The depth goes in by value and comes back by reference: one-bit indices return as three full
    // bytes per pixel with bits set to 8, and otherwise bits keeps its value.
    expanded = ExpandIndexedSamples(ASamples, *palette, bits, pal.OneComponent && bits == 8, pub.Width, bits);
  } else {
    expanded = ExpandIndexedStringPalette(ASamples, pal.Text->Content(), pal.Text->IsHex, pal.HighIndex, pub.Width);
    // One-bit indices into a two-entry hex palette have been expanded to whole RGB bytes, so they
    // are painted at depth 8.
    if (pal.HighIndex == 1) bits = 8;
  }
  // This must mirror the one-component condition passed to the expansion above. It tests the
  // original depth because bits may have changed: one-bit indices with a one-component base arrive
  // here with bits at 8 but three bytes per pixel, and testing bits would paint them as grey.
  const bool colour = !(pal.Stream && pal.OneComponent && pub.BitsPerComponent == 8);
  return BuildSampleBitmap(*expanded, pub.Height, colour, bits, pub.Width);
}

}  // namespace

TkxImagePlan PlanImage(TkxCustomPDFDocument& ADocument, const TkxPDFStreamObject& AImage) {
  return Plan(ADocument, AImage).Public;
}

void DecodeImageXObject(TkxCustomPDFDocument& ADocument, const TkxPDFStreamObject& AImage, TkxPDFImageItem& AItem) {
  const TFullPlan plan = Plan(ADocument, AImage);
  const TkxImagePlan& pub = plan.Public;
  // The size is set before anything can throw, so it survives a failed decode. Kind is assigned
  // last, and only when a bitmap or JPEG data was produced.
  AItem.Width = pub.Width;
  AItem.Height = pub.Height;
  try {
    switch (plan.Route) {
      case TRoute::rNone: return;
      case TRoute::rSamples: {
        auto samples = DecodedThrough(ADocument, AImage, AImage.Dict->GetValue("/Filter"));
        AItem.Bitmap = SamplesBitmap(ADocument, plan, *samples);
        break;
      }
      case TRoute::rJPEG: AItem.JPEGData = AImage.Data ? ReadWholeStream(*AImage.Data) : std::string(); break;
      case TRoute::rDecodedJPEG:
        AItem.JPEGData = ReadWholeStream(*DecodedThrough(ADocument, AImage, AImage.Dict->GetValue("/Filter")));
        break;
      case TRoute::rCCITT: {
        auto encoded = DecodedThroughFirst(ADocument, AImage, plan.FiltersBeforeCCITT);
        // The two fax layouts differ: Group 4 output is painted as packed bits, Group 3 output as
        // one grey byte per pixel.
        if (plan.K == cKGroup4) {
          auto bits = DecodeCCITTGroup4(*encoded, pub.Height, pub.Width);
          AItem.Bitmap = BuildSampleBitmap(*bits, pub.Height, false, 1, pub.Width);
        } else {
          auto bytes = DecodeCCITTGroup3(*encoded, pub.Height, pub.Width);
          AItem.Bitmap = BuildSampleBitmap(*bytes, pub.Height, false, 8, pub.Width);
        }
        break;
      }
    }
  } catch (const rtl::Exception&) {
    // Damaged sample data or an unknown filter inside a chain: the image has no bitmap,
    // the page around it is still read.
    AItem.Bitmap = QImage();
    AItem.JPEGData.clear();
    return;
  }
  if (!AItem.Bitmap.isNull() || !AItem.JPEGData.empty()) AItem.Kind = plan.Kind;
}

// Paints rows of samples into an RGB image. A size out of range gives a null image, a depth other
// than 1 or 8 an all-black one. Rows start at byte boundaries: ten pixels take 2 bytes at one bit,
// 10 as grey bytes and 30 in colour.
QImage BuildSampleBitmap(rtl::TStream& ASamples, int32_t AHeight, bool AColor, int32_t ABitsPerComponent,
                         int32_t AWidth) {
  if (AWidth <= 0 || AHeight <= 0 || int64_t{AWidth} * int64_t{AHeight} > cMaxImagePixels) return QImage();
  QImage image(AWidth, AHeight, QImage::Format_RGB888);
  if (image.isNull()) return image;
  // A new QImage has uninitialised pixels, so the fill is what shows wherever the data ends early.
  image.fill(Qt::black);
  const size_t width = static_cast<size_t>(AWidth);
  size_t rowBytes = 0;
  if (ABitsPerComponent == 1) rowBytes = (width + 7) / 8;
  else if (ABitsPerComponent == 8) rowBytes = AColor ? width * 3 : width;
  else return image;
  ASamples.SetPosition(0);
  std::vector<uint8_t> row(rowBytes);
  for (int32_t y = 0; y < AHeight; ++y) {
    const int64_t got = ASamples.Read(row.data(), static_cast<int64_t>(rowBytes));
    if (got <= 0) break;
    // Each row is fetched through scanLine because QImage pads rows to four bytes: three pixels
    // take 9 bytes in a 12-byte row.
    uchar* line = image.scanLine(y);
    if (ABitsPerComponent == 8 && AColor) {
      // Samples are already in the red, green, blue order of Format_RGB888, and got is at most one
      // row, so the copy stays within the line.
      std::memcpy(line, row.data(), static_cast<size_t>(got));
    } else if (ABitsPerComponent == 8) {
      for (size_t x = 0; x < static_cast<size_t>(got); ++x) std::memset(line + 3 * x, row[x], 3);
    } else {
      // The last byte of a row may hold padding: at width 10 two bytes carry 16 bits, of which 10
      // are painted.
      const size_t pixels = std::min(width, static_cast<size_t>(got) * 8);
      // The leftmost pixel is the highest bit: x = 10 tests mask 0x20 of byte 1. Clear bits need
      // no write because the image is already black.
      for (size_t x = 0; x < pixels; ++x)
        if (row[x >> 3] & (0x80u >> (x & 7))) std::memset(line + 3 * x, 0xFF, 3);
    }
    // A short row means the data has ended; the pixels read so far stay and the rest remains
    // black.
    if (got < static_cast<int64_t>(rowBytes)) break;
  }
  return image;
}

namespace {

// Appends APalette's entry bytes [AOffset, AOffset + ACount); bytes beyond it as 0.
void AppendEntry(std::string& AOut, const std::vector<uint8_t>& APalette, size_t AOffset, size_t ACount) {
  for (size_t i = 0; i < ACount; ++i) {
    const size_t at = AOffset + i;
    // Writing zeros for a missing entry keeps the output length right, so the pixels after it do
    // not shift.
    AOut.push_back(at < APalette.size() ? static_cast<char>(APalette[at]) : '\0');
  }
}

std::vector<uint8_t> BytesOf(rtl::TStream& AStream) {
  const std::string s = ReadWholeStream(AStream);
  return std::vector<uint8_t>(s.begin(), s.end());
}

// One bit per index, rows of AWidth at byte boundaries: entry 1 for a set bit, entry 0
// for a clear one, each three bytes.
void ExpandBits(const std::vector<uint8_t>& AIndices, int32_t AWidth, const std::vector<uint8_t>& APalette,
                std::string& AOut) {
  if (AWidth <= 0) return;
  const size_t rowBytes = (static_cast<size_t>(AWidth) + 7) / 8;
  // Stepping by whole row bytes skips the padding bits: at width 10 the second row starts at byte
  // 2, not at bit 10.
  for (size_t rowStart = 0; rowStart < AIndices.size(); rowStart += rowBytes) {
    for (size_t x = 0; x < static_cast<size_t>(AWidth); ++x) {
      const size_t at = rowStart + (x >> 3);
      if (at >= AIndices.size()) return;
      const bool set = (AIndices[at] & (0x80u >> (x & 7))) != 0;
      AppendEntry(AOut, APalette, set ? 3 : 0, 3);
    }
    // The limit is tested once per row, so the output may pass it by part of a row; StreamOf cuts
    // off the excess.
    if (static_cast<int64_t>(AOut.size()) >= cMaxExpandedBytes) return;
  }
}

std::unique_ptr<rtl::TMemoryStream> StreamOf(std::string& AData) {
  // Shortens the caller's string in place, which is fine for the callers here because they discard
  // it afterwards.
  if (static_cast<int64_t>(AData.size()) > cMaxExpandedBytes) AData.resize(static_cast<size_t>(cMaxExpandedBytes));
  return MemoryStreamOf(AData);
}

}  // namespace

// Replaces each index by its palette entry. An 8-bit index of 2 takes byte 2 of a one-component
// palette, or bytes 6 to 8 of a three-component one. ABitsOut is written for one-bit indices
// alone, so the caller must set it beforehand.
std::unique_ptr<rtl::TMemoryStream> ExpandIndexedSamples(rtl::TStream& AIndices, rtl::TStream& APalette,
                                                         int32_t ABitsPerComponent, bool AOneComponent, int32_t AWidth,
                                                         int32_t& ABitsOut) {
  const std::vector<uint8_t> indices = BytesOf(AIndices);
  const std::vector<uint8_t> palette = BytesOf(APalette);
  std::string out;
  if (ABitsPerComponent == 8 && AOneComponent) {
    for (size_t i = 0; i < indices.size() && static_cast<int64_t>(out.size()) < cMaxExpandedBytes; ++i)
      AppendEntry(out, palette, indices[i], 1);
  } else if (ABitsPerComponent == 1) {
    ExpandBits(indices, AWidth, palette, out);
    ABitsOut = 8;
  } else {
    // The reservation is capped at the output limit, so a large index stream does not claim three
    // times its size up front.
    out.reserve(std::min<size_t>(indices.size() * 3, static_cast<size_t>(cMaxExpandedBytes)));
    for (size_t i = 0; i < indices.size() && static_cast<int64_t>(out.size()) < cMaxExpandedBytes; ++i)
      AppendEntry(out, palette, size_t{indices[i]} * 3, 3);
  }
  return StreamOf(out);
}

// The same replacement for a palette held in a string. A hex text of "FF0000 00FF00" becomes six
// bytes, making entry 0 red and entry 1 green.
std::unique_ptr<rtl::TMemoryStream> ExpandIndexedStringPalette(rtl::TStream& AIndices, std::string_view APaletteText,
                                                               bool AHex, int32_t AHighIndex, int32_t AWidth) {
  const std::vector<uint8_t> indices = BytesOf(AIndices);
  std::string text;
  text.reserve(APaletteText.size());
  // Line breaks are dropped; a hex palette drops every other blank as well.
  for (const char c : APaletteText)
    if (c != '\r' && c != '\n' && !(AHex && (c == ' ' || c == '\t' || c == '\f' || c == '\0'))) text.push_back(c);
  std::string out;
  if (AHex) {
    // Six digits per entry, a pair per byte.
    std::vector<uint8_t> palette;
    palette.reserve(text.size() / 2);
    // The bound leaves out an unpaired last digit, so substr always yields two characters.
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
      uint8_t b = 0;
      HexPairToByte(std::string_view(text).substr(i, 2), b);
      palette.push_back(b);
    }
    // A highest index of 1 means that the indices are packed bits, so the width is needed to find
    // row starts; at 255 every byte is an index.
    if (AHighIndex == 1) {
      ExpandBits(indices, AWidth, palette, out);
    } else if (AHighIndex == 255) {
      for (size_t i = 0; i < indices.size() && static_cast<int64_t>(out.size()) < cMaxExpandedBytes; ++i)
        AppendEntry(out, palette, size_t{indices[i]} * 3, 3);
    }
  } else {
    // In a literal string the characters are the palette bytes themselves, three per entry.
    const std::vector<uint8_t> palette(text.begin(), text.end());
    for (size_t i = 0; i < indices.size() && static_cast<int64_t>(out.size()) < cMaxExpandedBytes; ++i)
      AppendEntry(out, palette, size_t{indices[i]} * 3, 3);
  }
  return StreamOf(out);
}

}  // namespace legacy
