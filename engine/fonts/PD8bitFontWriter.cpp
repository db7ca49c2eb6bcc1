// The writing side of simple fonts: a font for text that the engine writes in one of the
// standard fonts (Helvetica's metrics for any other name), its dictionary and
// descriptor, and the measures that make its PDF widths match the text's real width.
#include <cmath>

#include "engine/document/PDObjectUtils.h"
#include "engine/fonts/FontProcessor.h"
#include "engine/fonts/PD8bitFont.h"
#include "engine/fonts/PDBuiltInFontMap.h"
#include "engine/fonts/PDAdobeGlyphList.h"
#include "engine/fonts/PDEncoding.h"
#include "engine/fonts/PDWrittenFace.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/kxMethods.h"
#include "platform/rtl/RtlMath.h"

namespace pdcore {

namespace {

constexpr int32_t kFirstWrittenCode = 32;
constexpr int32_t kLastWrittenCode = 255;
constexpr uint32_t kFlagFixedPitch = 1, kFlagSerif = 2, kFlagSymbolic = 4, kFlagNonsymbolic = 32,
                   kFlagItalic = 64;
constexpr double kSpacingEpsilon = 0.0001;

const char* EncodingName(kxFont::TkxFontEncoding AEncoding) {
  switch (AEncoding) {
    case kxFont::feMacRomanEncoding: return "MacRomanEncoding";
    case kxFont::feMacExpertEncoding: return "MacExpertEncoding";
    case kxFont::feStandardEncoding: return "StandardEncoding";
    case kxFont::fePDFDocEncoding: return "PDFDocEncoding";
    default: return "WinAnsiEncoding";
  }
}

}  // namespace

namespace {

// The standard fonts whose glyphs are no Latin text: written symbolic, with their own
// built-in encoding (a named encoding would map their codes to glyphs they lack).
bool SymbolicStandardFont(const std::string& AName) { return AName == "Symbol" || AName == "ZapfDingbats"; }

// The program's own name as a PDF name: its PostScript name, else family and style.
std::string ProgramName(const fonts::TFontFace& AProgram) {
  std::string name = AProgram.PostScriptName();
  if (name.empty()) name = AProgram.FamilyName() + "-" + AProgram.StyleName();
  std::string result;
  for (char c : name)
    if (c > ' ' && c < 127 && c != '/' && c != '(' && c != ')' && c != '[' && c != ']') result += c;
  return result;
}

}  // namespace

void TkxPD8bitFont::PrepareWriting() {
  if (FWritingMeasure) return;
  FWrittenFace = std::make_unique<TkxWrittenFace>(ChooseWrittenFace(FFont));
  const TkxEncodingArray* declared = FindEncoding(GetWrittenEncodingName());
  if (const fonts::TFontFace* program = FWrittenFace->Program.Get()) {
    PrepareProgram(*program, declared ? *declared : WinAnsiEncoding());
  } else {
    PrepareStandard(FWrittenFace->StandardName, declared);
  }
  FFlags = GetFontFlag();
}

void TkxPD8bitFont::PrepareStandard(const std::string& AName, const TkxEncodingArray* ADeclared) {
  std::unique_ptr<TkxBuiltInFont> metrics = TkxBuiltInFont::MakeBuiltInFont(AName);
  if (!metrics) metrics = TkxBuiltInFont::MakeBuiltInFont("Helvetica");
  FName = FBaseFont = metrics->GetName();
  // The widths follow the encoding the dictionary declares; only the symbolic fonts
  // keep their own, which no declared text encoding names.
  FEncoding = ADeclared && !SymbolicStandardFont(FName) ? *ADeclared : metrics->FDefaultBaseEnc;
  const TkxPDRect& box = metrics->GetBBox();
  FFontBox.SetValues(box.GetLeft(), box.GetTop(), box.GetRight(), box.GetBottom());
  FAscent = metrics->GetAscent();
  FDescent = metrics->GetDescent();
  // Written fonts keep glyph units; a code without a known glyph is 0 wide.
  for (size_t c = 0; c < FWidths.size(); ++c) {
    const double w = metrics->GetWidth(FEncoding[c]);
    FWidths[c] = w < 0 ? 0 : w;
  }
  // Heights and rules come from the installed face made to the standard font's metrics.
  TkxFont measured(StandardFamilyOf(FName), FFont.GetSize(), StandardStyleOf(FName), FFont.GetColor());
  FWritingMeasure = std::make_unique<TkxTextMeasure>(measured);
}

void TkxPD8bitFont::PrepareProgram(const fonts::TFontFace& AProgram, const TkxEncodingArray& AEncoding) {
  FName = FBaseFont = ProgramName(AProgram);
  FFontType = AProgram.IsTrueType() ? TrueType : Type1;
  FEncoding = AEncoding;
  const fonts::TFontMetrics& m = AProgram.Metrics();
  const double scale = m.UnitsPerEm > 0 ? 1000.0 / m.UnitsPerEm : 1;
  FFontBox.SetValues(m.XMin * scale, m.YMin * scale, m.XMax * scale, m.YMax * scale);
  FAscent = m.Ascent * scale;
  FDescent = -m.Descent * scale;
  // A viewer finds a code's glyph through its name: by the Unicode value for TrueType
  // outlines, by the name itself in a CFF program's charset; no glyph: the missing one.
  for (size_t c = 0; c < FWidths.size(); ++c) {
    const std::string& name = FEncoding[c];
    if (name.empty()) {
      FWidths[c] = 0;
      continue;
    }
    uint32_t glyph = AProgram.IsTrueType() ? 0 : AProgram.GlyphIndexByName(name);
    if (glyph == 0) {
      const int32_t value = GetScalarCode(name, false);
      glyph = value > 0 ? AProgram.GlyphIndex(static_cast<char32_t>(value)) : 0;
    }
    FWidths[c] = AProgram.AdvanceWidth(glyph) * scale;
  }
  FWritingMeasure = AProgram.FileName().empty()
                        ? std::make_unique<TkxTextMeasure>(FFont)
                        : std::make_unique<TkxTextMeasure>(FFont, AProgram.FileName(), AProgram.FaceIndex());
}

uint32_t TkxPD8bitFont::GetFontFlag() const {
  const fonts::TFontFace* program = FWrittenFace ? FWrittenFace->Program.Get() : nullptr;
  if (!program) {
    const std::string name = FWrittenFace ? FWrittenFace->StandardName : StandardFontOf(FFont.GetName(), FFont.GetStyle());
    if (SymbolicStandardFont(name)) return kFlagSymbolic;
    uint32_t flags = kFlagNonsymbolic;
    if (StandardFamilyOf(name) == "Courier") flags |= kFlagFixedPitch;
    if (StandardFamilyOf(name) == "Times") flags |= kFlagSerif;
    if (StandardStyleOf(name).Contains(fsItalic)) flags |= kFlagItalic;
    return flags;
  }
  const fonts::TFontMetrics& m = program->Metrics();
  uint32_t flags = kFlagNonsymbolic;
  if (m.FixedPitch) flags |= kFlagFixedPitch;
  if (m.FamilyKind == fonts::TFamilyKind::Roman) flags |= kFlagSerif;
  if (m.Italic || m.ItalicAngle != 0) flags |= kFlagItalic;
  return flags;
}

int32_t TkxPD8bitFont::WrittenItalicAngle() const {
  const fonts::TFontFace* program = FWrittenFace ? FWrittenFace->Program.Get() : nullptr;
  return program ? static_cast<int32_t>(rtl::PascalRound(program->Metrics().ItalicAngle)) : 0;
}

bool TkxPD8bitFont::WritesProgram() {
  PrepareWriting();
  return static_cast<bool>(FWrittenFace->Program);
}

const TkxTextMeasure& TkxPD8bitFont::GetWritingMeasure() {
  PrepareWriting();
  return *FWritingMeasure;
}

double TkxPD8bitFont::GetWidth(const std::string& AText) {
  PrepareWriting();
  double sum = 0;
  for (char c : AText) sum += FWidths[static_cast<uint8_t>(c)];
  return sum * FFont.GetSize() / 1000;
}

double TkxPD8bitFont::GetHeight() { return GetWritingMeasure().Height(); }

double TkxPD8bitFont::GetPDFCharSpacing(const std::string& AText) {
  if (AText.empty()) return 0;
  PrepareWriting();
  double sum = 0;
  for (char c : AText) sum += FWidths[static_cast<uint8_t>(c)];
  sum = sum * FFont.GetSize() / 1000;
  const double d = GetWidth(AText) - sum;
  return std::fabs(d) < kSpacingEpsilon ? 0 : d / static_cast<double>(AText.size());
}

std::string WrittenFontDictKey(const TkxFont& ADescription) {
  // By the font written, not the name asked for: "Arial" and "Helvetica" both write
  // Helvetica, and one dictionary serves both.
  const std::string identity = ChooseWrittenFace(ADescription).Identity;
  if (identity.empty()) return identity;
  return identity + '\0' + std::to_string(static_cast<int32_t>(ADescription.GetEncoding()));
}

double TkxPD8bitFont::GetWrittenWidth(uint8_t ACode) {
  PrepareWriting();
  return FWidths[ACode];
}

void TkxPD8bitFont::CreateFontDict() {
  if (GetFontDict()) return;
  TkxPDBaseDoc* doc = AsBaseDoc(GetParentDoc());
  if (!doc) return;
  PrepareWriting();
  auto descriptor = std::make_unique<TkxPDDictionary>(doc);
  descriptor->Add("Type", std::make_unique<TkxPDName>("FontDescriptor"));
  descriptor->Add("FontName", std::make_unique<TkxPDName>(FName));
  descriptor->Add("Flags", std::make_unique<TkxPDInteger>(static_cast<int32_t>(FFlags)));
  auto bbox = std::make_unique<TkxPDArray>(doc);
  for (double v : {FFontBox.GetLeft(), FFontBox.GetTop(), FFontBox.GetRight(), FFontBox.GetBottom()})
    bbox->Add(std::make_unique<TkxPDReal>(v));
  descriptor->Add("FontBBox", std::move(bbox));
  descriptor->Add("ItalicAngle", std::make_unique<TkxPDInteger>(WrittenItalicAngle()));
  descriptor->Add("Ascent", std::make_unique<TkxPDReal>(FAscent));
  descriptor->Add("Descent", std::make_unique<TkxPDReal>(FDescent));
  descriptor->Add("StemV", std::make_unique<TkxPDReal>(0));
  descriptor->Add("MissingWidth", std::make_unique<TkxPDInteger>(0));
  TkxPDDictionary* descriptorDict =
      static_cast<TkxPDDictionary*>(AddNewObject(*doc, std::move(descriptor)));
  if (const fonts::TFontFace* program = FWrittenFace->Program.Get())
    EmbedFontProgram(*doc, *descriptorDict, program->FontData(), program->IsTrueType());

  auto font = std::make_unique<TkxPDDictionary>(doc);
  font->Add("Type", std::make_unique<TkxPDName>("Font"));
  font->Add("Subtype", std::make_unique<TkxPDName>(FFontType == Type1 ? "Type1" : "TrueType"));
  font->Add("Name", std::make_unique<TkxPDName>(FTag));
  font->Add("BaseFont", std::make_unique<TkxPDName>(FName));
  if (!SymbolicStandardFont(FName)) font->Add("Encoding", std::make_unique<TkxPDName>(GetWrittenEncodingName()));
  font->Add("FirstChar", std::make_unique<TkxPDInteger>(kFirstWrittenCode));
  font->Add("LastChar", std::make_unique<TkxPDInteger>(kLastWrittenCode));
  font->Add("Widths", WrittenWidths());
  font->Add("FontDescriptor", std::make_unique<TkxPDIndirectRef>(descriptorDict->GetObjNumber(), 0));
  FBaseObject = AddNewObject(*doc, std::move(font));
}

std::string TkxPD8bitFont::GetWrittenEncodingName() const { return EncodingName(FFont.GetEncoding()); }

std::unique_ptr<TkxPDArray> TkxPD8bitFont::WrittenWidths() {
  PrepareWriting();
  auto widths = std::make_unique<TkxPDArray>(AsBaseDoc(GetParentDoc()));
  for (int32_t c = kFirstWrittenCode; c <= kLastWrittenCode; ++c)
    widths->Add(std::make_unique<TkxPDReal>(FWidths[static_cast<size_t>(c)]));
  return widths;
}

}  // namespace pdcore
