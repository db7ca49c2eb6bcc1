// Font wrappers and lists.
#include "components/document/kxPDFFonts.h"

#include <map>
#include <tuple>

#include "engine/fonts/PDFont.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/fonts/PD8bitFont.h"
#include "engine/fonts/PDFontObjectReaders.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/fonts/PDTextMeasure.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"

namespace pdcomps {

// The component's wide name is narrowed to the 8-bit code page, the form that the engine's font
// description holds.
pdcore::TkxFont EngineFont(const TFont& AFont) {
  return pdcore::TkxFont(rtl::WideToAnsi(AFont.Name), AFont.Size, AFont.Style, AFont.Color);
}

namespace {

// Written fonts made for descriptions without a program of their own; dropped whole when
// they grow past the bound, so that a long run over many sizes keeps a small cache.
constexpr size_t kMaxCachedFonts = 64;

// The font the engine writes for the description, with its widths and measures.
pdcore::TkxPD8bitFont& Written(const pdcore::TkxFont& AFont, std::unique_ptr<pdcore::TkxPD8bitFont>& AOwn) {
  // A description with its own program is not cached, because the key below does not tell one
  // program from another. The font then belongs to AOwn, and the returned reference lasts as long
  // as the caller's pointer does.
  if (AFont.GetStream() || !AFont.GetFileName().empty()) {
    AOwn = std::make_unique<pdcore::TkxPD8bitFont>(nullptr, nullptr, AFont);
    return *AOwn;
  }
  using TKey = std::tuple<std::string, int32_t, uint32_t, int32_t, bool>;
  // A map for each thread needs no lock, and no thread can clear fonts that another is measuring
  // with.
  thread_local std::map<TKey, std::unique_ptr<pdcore::TkxPD8bitFont>> cache;
  // The colour is left out, as it has no effect on widths or heights: red and black text of one
  // font share an entry. Anything new that changes the measures must be added here.
  const TKey key{AFont.GetName(), AFont.GetSize(), static_cast<uint32_t>(AFont.GetStyle().Bits()),
                 static_cast<int32_t>(AFont.GetEncoding()), AFont.GetEmbedProgram()};
  auto it = cache.find(key);
  if (it == cache.end()) {
    // Clearing frees the fonts returned by earlier calls on this thread, so a reference must be
    // used before the next call. With 64 fonts held, a 65th description empties the map and
    // becomes its first entry.
    if (cache.size() >= kMaxCachedFonts) cache.clear();
    it = cache.emplace(key, std::make_unique<pdcore::TkxPD8bitFont>(nullptr, nullptr, AFont)).first;
  }
  return *it->second;
}

}  // namespace

double MeasuredWidth(const pdcore::TkxFont& AFont, const std::string& AText) {
  // Declared before the call so that an uncached font outlives the measuring.
  std::unique_ptr<pdcore::TkxPD8bitFont> own;
  return Written(AFont, own).GetWidth(AText);
}

double MeasuredHeight(const pdcore::TkxFont& AFont) {
  std::unique_ptr<pdcore::TkxPD8bitFont> own;
  return Written(AFont, own).GetHeight();
}

bool CanMeasure(const pdcore::TkxFont& AFont) {
  std::unique_ptr<pdcore::TkxPD8bitFont> own;
  return Written(AFont, own).GetWritingMeasure().GetError() == 0;
}

std::u16string TkxPDFFontObject::GetFontName() const {
  const pdcore::TkxPDFont* font = GetPDFont();
  return font ? rtl::AnsiToWide(font->GetName()) : std::u16string();
}

std::string TkxPDFFontObject::GetFontType() const {
  // Indexed by the number of the engine's font kind, so the order must follow that enumeration: 5
  // gives "TrueType". A number outside the table gives an empty string.
  static constexpr const char* kNames[] = {"UnknowType", "Type1",    "Type1C",    "Type1COT",
                                           "Type3",      "TrueType", "TrueTypeOT", "CIDType0",
                                           "CIDType0C",  "CIDType0COT", "CIDType2", "CIDType2OT"};
  const pdcore::TkxPDFont* font = GetPDFont();
  if (!font) return std::string();
  const int32_t kind = static_cast<int32_t>(font->GetFontType());
  return kind >= 0 && kind < static_cast<int32_t>(std::size(kNames)) ? kNames[kind] : std::string();
}

bool TkxPDFFontObject::GetIsBold() const { return GetPDFont() && GetPDFont()->IsBold(); }
bool TkxPDFFontObject::GetIsItalic() const { return GetPDFont() && GetPDFont()->IsItalic(); }

std::string TkxPDFFontObject::GetEncodingName() const {
  return GetPDFont() ? GetPDFont()->GetEncodingName() : std::string();
}

std::string TkxPDFFontObject::GetBaseFont() const {
  // As the file writes it, subset prefix and all: a composite font's own name, else
  // its descendant's.
  const pdcore::TkxPDFont* font = GetPDFont();
  pdcore::TkxPDDictionary* dict = font ? font->GetFontDict() : nullptr;
  if (!dict) return std::string();
  // A name in the font's own dictionary wins. The descendant is looked at when that entry is
  // missing or not a name, and just the first one counts.
  if (const std::string* name = pdcore::NameOf(dict->LookUp("BaseFont"))) return *name;
  pdcore::TkxPDArray* descendants = pdcore::LookUpArray(dict, "DescendantFonts");
  pdcore::TkxPDDictionary* descendant =
      descendants && descendants->GetLength() > 0 ? pdcore::AsDictionary(descendants->Get(0)) : nullptr;
  const std::string* name = descendant ? pdcore::NameOf(descendant->LookUp("BaseFont")) : nullptr;
  return name ? *name : std::string();
}

TkxFontEmbedding TkxPDFFontObject::GetEmbeddingType() const {
  if (!GetPDFont()) return tfeNone;
  // Whatever is neither full nor subset embedding reads as not embedded.
  switch (GetPDFont()->GetEmbeddingType()) {
    case pdcore::etFull: return tfeFull;
    case pdcore::etSubset: return tfeSubset;
    default: return tfeNone;
  }
}

TkxPDFFontObject* TkxPDFFontList::GetItem(int32_t AIndex) const {
  // Negative indexes are refused before the cast, which would turn them into huge positions. The
  // list keeps ownership of the wrapper it returns.
  if (AIndex < 0 || AIndex >= GetCount())
    throw rtl::EListError(rtl::FormatMessage(rtl::consts::SListIndexError, {std::to_string(AIndex)}));
  return FItems[static_cast<size_t>(AIndex)].get();
}

}  // namespace pdcomps
