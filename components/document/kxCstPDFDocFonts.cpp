// The document's fonts, the embedding of installed TrueType programs, and the installed
// fonts themselves.
#include <unordered_set>

#include "components/document/kxCstPDFDoc.h"
#include "engine/document/PDDocument.h"
#include "engine/fonts/FontProcessor.h"
#include "engine/fonts/PDFont.h"
#include "engine/document/PDResource.h"
#include "platform/fonts/FontFace.h"
#include "platform/fonts/FontFallback.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePage.h"

namespace pdcomps {

// Lists the fonts a document uses, embeds installed TrueType programs and names the installed
// families. Both lists hold wrappers over engine fonts, and each wrapper carries the token from
// PageObjectsAlive. The whole-document list is cached until that token expires, while the page
// list is built anew on each call. The embedding calls convert names between wide and ANSI strings
// around one engine call. GetTrueTypeFontData and GetFonts work without the loaded document.
TkxPDFFontList* TkxCustomPDFDocument::GetFontList() {
  if (!FPDDoc) return nullptr;
  // Built once per set of engine fonts: a save, a reload or Reset frees them.
  if (FFontList && !FFontListAlive.expired()) return FFontList.get();
  // The cache check and the wrappers share this one token, so they expire together.
  FFontListAlive = PageObjectsAlive();
  FFontList = std::make_unique<TkxPDFFontList>();
  for (pdcore::TkxPDFont* font : FPDDoc->GetFontList())
    FFontList->Add(std::make_unique<TkxPDFFontObject>(font, FFontListAlive));
  return FFontList.get();
}

TkxPDFFontList* TkxCustomPDFDocument::GetFontList(int32_t APageNo) {
  if (!FPDDoc) return nullptr;
  // Destroys the list returned by the previous call, whatever page it was for. A page for which
  // the engine has no list gives an empty one, not null.
  FPageFontList = std::make_unique<TkxPDFFontList>();
  if (pdcore::TkxPDFontList* fonts = FPDDoc->GetFontList(APageNo))
    for (const auto& font : *fonts)
      if (font) FPageFontList->Add(std::make_unique<TkxPDFFontObject>(font.get(), PageObjectsAlive()));
  return FPageFontList.get();
}

std::vector<std::u16string> TkxCustomPDFDocument::EmbedUsedTrueTypeFonts(const std::u16string& AFontName,
                                                                          pdcore::TFontStyles AFontStyles) {
  std::vector<std::u16string> unembedded;
  if (FPDDoc)
    for (const std::string& name : FPDDoc->EmbedUsedTrueTypeFonts(rtl::WideToAnsi(AFontName), AFontStyles, pdcore::etFull))
      unembedded.push_back(rtl::AnsiToWide(name));
  return unembedded;
}

std::vector<std::u16string> TkxCustomPDFDocument::EmbedUsedTrueTypeFonts() {
  return EmbedUsedTrueTypeFonts(std::u16string(), pdcore::TFontStyles());
}

void TkxCustomPDFDocument::GetTrueTypeFontData(const TFont& Font, rtl::TMemoryStream& Data) {
  int32_t error = 0;
  const rtl::RefPtr<fonts::TFontFace> face = pdcore::TkxFontProcessor::FaceOf(EngineFont(Font), error);
  // Data stays as it was when the font gives no face or no program.
  if (error != 0 || !face) return;
  const std::vector<uint8_t>& program = face->FontData();
  if (program.empty()) return;
  // Sized first, because the copy writes straight into the stream's memory.
  Data.SetSize(static_cast<int64_t>(program.size()));
  std::copy(program.begin(), program.end(), Data.GetMemory());
}

std::vector<std::u16string> TkxCustomPDFDocument::GetFonts() {
  std::vector<std::u16string> lines;
  std::unordered_set<std::string> seen;
  const fonts::TInstalledFonts& installed = fonts::TInstalledFonts::Get();
  for (size_t i = 0; i < installed.Count(); ++i) {
    const std::string& family = installed[i].Family;
    // Several installed faces can share a family; only the first adds a line.
    if (family.empty() || !seen.insert(family).second) continue;
    std::string key;
    for (char c : family)
      if (c != ' ') key += c;
    // "Times New Roman" becomes "TimesNewRoman=Times New Roman".
    lines.push_back(rtl::Utf8ToWide(key) + u"=" + rtl::Utf8ToWide(family));
  }
  return lines;
}

}  // namespace pdcomps
