#include "engine/content/PDSearchDev.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/content/PDFormDisplay.h"
#include "engine/content/PDRunFont.h"
#include "engine/content/PDState.h"
#include "engine/fonts/PDCMapParser.h"
#include "engine/fonts/PDFont.h"

namespace pdcore {

namespace {

bool IsControl(char16_t AChar) { return AChar < 0x20 || (AChar >= 0x7F && AChar <= 0x9F); }

bool IdentityEncoded(const TkxPDFont& AFont) {
  return AFont.GetEncodingName() == "Identity-H" || AFont.GetEncodingName() == "Identity-V";
}

// The code a character without known text stands for.
uint32_t FallbackCode(TkxPDFont& AFont, uint32_t ACode) {
  const TkxShownChar& shown = AFont.GetCurrentChar();
  if (!AFont.IsCIDFont()) return ACode != 0 ? ACode : shown.RawCode;
  return IdentityEncoded(AFont) ? shown.CID : ACode;
}

bool Finite(const TkxGlyphBox& ABox) {
  return std::isfinite(ABox.Left) && std::isfinite(ABox.Top) && std::isfinite(ABox.Width) &&
         std::isfinite(ABox.Height);
}

}  // namespace

TkxSearchDevice::TkxSearchDevice(TkxWideStringList* AStrList) : FLines(AStrList) {
  FUseDrawChar = true;
  FUseDrawForm = true;
  // Type 3 glyphs come as characters of their own (their Unicode text from the font),
  // not as the drawings of their procedures.
  FInterpretType3Chars = false;
  FUseShadedFill = true;
  FNeedNonText = true;
  FUseTillingPatternFill = true;
  FUpsideDown = true;
  // Composite fonts are decoded through their CMaps and advance by their widths.
  FCIDToGIDNeeded = true;
}

TkxSearchDevice::~TkxSearchDevice() = default;

TkxGlyphBoxes& TkxSearchDevice::Boxes() {
  if (!FBoxes) {
    if (!FSharedBoxes) FOwnBoxes = std::make_unique<TkxGlyphBoxes>(FFontList);
    FBoxes = FSharedBoxes ? FSharedBoxes : FOwnBoxes.get();
    FBoxes->StartPage();
  }
  return *FBoxes;
}

void TkxSearchDevice::StartPage(int32_t nPage, TkxPDState* AState) {
  TkxPDExportDevice::StartPage(nPage, AState);
  FBoxes = nullptr;
  FOwnBoxes.reset();
  FSpaceFont = nullptr;
  ForgetFonts();
  Boxes();
  if (AState) {
    if (AState->GetPageHeight() < 0) AState->SetPageHeight(-AState->GetPageHeight());
    if (AState->GetPageWidth() < 0) AState->SetPageWidth(-AState->GetPageWidth());
    FPageHeight = AState->GetPageHeight();
    FPageWidth = AState->GetPageWidth();
  }
}

void TkxSearchDevice::UpdateFont(TkxPDState* AState) {
  if (AState && AState->GetFont()) Boxes().SelectFont(*AState->GetFont());
}

void TkxSearchDevice::DrawFormXObject(TkxPDState* AState, TkxPDForm* AForm) {
  if (AState && AForm) DisplayFormXObject(*this, *AState, *AForm);
}

const TkxFont& TkxSearchDevice::StateFont(const TkxPDState& AState) {
  const double size = AState.GetTransformedFontSize();
  const TkxColor& color = AState.GetFillColor();
  if (FStateFontGeneration == 0 || AState.GetFont() != FKeyFont || size != FKeySize ||
      AState.GetFillColorSpace() != FKeySpace || std::memcmp(&color, &FKeyColor, sizeof color) != 0) {
    FStateFont = GetFontFromState(AState);
    FKeyFont = AState.GetFont();
    FKeySize = size;
    FKeySpace = AState.GetFillColorSpace();
    FKeyColor = color;
    ++FStateFontGeneration;
  }
  return FStateFont;
}

bool TkxSearchDevice::CharText(TkxPDFont& AFont, uint32_t ACode) {
  const TkxShownChar& shown = AFont.GetCurrentChar();
  // A simple font's byte always gives the same text: it is decoded once per page.
  TByteTexts* texts = nullptr;
  if (!AFont.IsCIDFont() && shown.Processed == 1 && shown.RawCode < 256) {
    if (&AFont != FTextFont) {
      std::unique_ptr<TByteTexts>& known = FByteTexts[&AFont];
      if (!known) known = std::make_unique<TByteTexts>();
      FTextFont = &AFont;
      FTextBytes = known.get();
    }
    texts = FTextBytes;
    if (texts->Known.test(shown.RawCode)) {
      FUnicode = texts->Text[shown.RawCode];
      return !FUnicode.empty();
    }
  }
  DecodeText(AFont, ACode);
  if (texts) {
    texts->Text[shown.RawCode] = FUnicode;
    texts->Known.set(shown.RawCode);
  }
  return !FUnicode.empty();
}

void TkxSearchDevice::DecodeText(TkxPDFont& AFont, uint32_t ACode) {
  const TkxShownChar& shown = AFont.GetCurrentChar();
  FUnicode.clear();
  // The ToUnicode CMap names the text of every code it holds, code 32 included.
  const TkxPDCMapParser* toUnicode = AFont.GetToUnicode();
  if (!toUnicode || !toUnicode->GetUnicode(shown.RawCode, FUnicode) || FUnicode.empty()) {
    FUnicode.clear();
    if (!AFont.IsCIDFont() && shown.Processed == 1 && shown.RawCode == 32)
      // A single-byte space that no ToUnicode entry names stays a space.
      FUnicode = u" ";
    else if (!Boxes().BuiltInUnicode(AFont, shown.RawCode, FUnicode) &&
             (!AFont.GetUnicode(shown.RawCode, FUnicode) || FUnicode.empty()) &&
             !(AFont.IsCIDFont() && Boxes().ProgramUnicode(AFont, ACode, FUnicode)))
      // No text known: the character stands for its code (a simple font's byte); in an
      // identity-encoded composite font the CID, which such files take from Unicode,
      // before the glyph index.
      FUnicode.assign(1, static_cast<char16_t>(FallbackCode(AFont, ACode) & 0xFFFF));
  }
  // Control characters (C0, DEL and C1: unmapped symbols standing for their codes) are
  // no text: they would break the lines or the page of the exported text.
  FUnicode.erase(std::remove_if(FUnicode.begin(), FUnicode.end(), IsControl), FUnicode.end());
}

void TkxSearchDevice::DrawChar(TkxPDState* AState, double X, double Y, double Dx, double Dy, uint32_t ACode,
                               const std::string& ACharName) {
  TkxPDFont* font = AState ? AState->GetFont() : nullptr;
  if (!font || !CharText(*font, ACode)) return;
  // Invisible text (an OCR layer) is measured like any other: only its paint differs.
  const TkxGlyphBox box =
      Boxes().Measure(*AState, X, Y, FUnicode.front(), AState->GetCurCharW() * AState->GetHorizScaling());
  if (!Finite(box)) return;
  StateFont(*AState);
  // The pen positions and the run's measures, in page space.
  const TkxGlyphBoxes::TAffine map = TkxGlyphBoxes::TextToPage(*AState);
  const double y = Y + AState->GetRise();
  TkxTextOrigin origin{map.MapX(X, y), map.MapY(X, y), map.MapX(X + Dx, y + Dy), map.MapY(X + Dx, y + Dy)};
  const double size = std::fabs(AState->GetFontSize());
  // Spaces and word gaps are measured along the writing direction: text space's x,
  // which the horizontal scaling stretches, or for vertical writing its y, which
  // nothing but the matrices scales.
  const double along = font->WritingMode() == wmVertical
                           ? size * std::hypot(map.C, map.D)
                           : size * std::fabs(AState->GetHorizScaling()) * std::hypot(map.A, map.B);
  FEmSize = size * std::hypot(map.C, map.D);
  const double space = SpaceAdvance(*font);
  FSpaceWidth = space * along;
  FWordGap = std::clamp(0.5 * space, kxMinWordGap, kxMaxWordGap) * along;
  if (!std::isfinite(origin.X + origin.Y + origin.EndX + origin.EndY + FEmSize + FSpaceWidth + FWordGap)) return;
  if (OutsidePage(box, origin)) return;
  if (FUnicode.size() == 1 || box.Empty()) {
    for (char16_t c : FUnicode) AddChar(c, box, origin);
    return;
  }
  // A code that stands for several characters (a ligature) shares its box and its
  // advance among them.
  const double n = static_cast<double>(FUnicode.size());
  const double part = box.Width / n;
  const double stepX = (origin.EndX - origin.X) / n, stepY = (origin.EndY - origin.Y) / n;
  for (size_t i = 0; i < FUnicode.size(); ++i) {
    const double k = static_cast<double>(i);
    const TkxTextOrigin piece{origin.X + stepX * k, origin.Y + stepY * k, origin.X + stepX * (k + 1),
                              origin.Y + stepY * (k + 1)};
    AddChar(FUnicode[i], {box.Left + part * k, box.Top, part, box.Height}, piece);
  }
}

bool TkxSearchDevice::OutsidePage(const TkxGlyphBox& ABox, const TkxTextOrigin& AOrigin) const {
  if (!(FPageWidth > 0 && FPageHeight > 0)) return false;
  // A glyph without ink counts by its origin.
  const double left = ABox.Empty() ? AOrigin.X : ABox.Left;
  const double top = ABox.Empty() ? AOrigin.Y : ABox.Top;
  const double right = ABox.Empty() ? AOrigin.X : ABox.Left + ABox.Width;
  const double bottom = ABox.Empty() ? AOrigin.Y : ABox.Top + ABox.Height;
  return right < 0 || bottom < 0 || left > FPageWidth || top > FPageHeight;
}

double TkxSearchDevice::SpaceAdvance(TkxPDFont& AFont) {
  if (&AFont == FSpaceFont) return FSpaceAdvance;
  FSpaceFont = &AFont;
  double advance = AFont.IsCIDFont() ? 0 : AFont.GetCharWidth(32);
  if (AFont.GetFontType() == Type3 && AFont.GetFontMatrix()) advance *= std::fabs(AFont.GetFontMatrix()->GetM11());
  // A font without a usable space (none in its widths) takes a usual one.
  FSpaceAdvance = advance >= kxMinSpaceAdvance && advance <= kxMaxSpaceAdvance ? advance : kxDefaultSpaceAdvance;
  return FSpaceAdvance;
}

TkxFormatingRect TkxSearchDevice::CharRect(const TkxGlyphBox& ABox, const TkxTextOrigin& AOrigin,
                                           const TkxFormatingRect* APrevious) const {
  if (!ABox.Empty()) return {ABox.Left, ABox.Top, ABox.Width, ABox.Height};
  // No ink (a space, an unmeasured glyph): the character's advance on its baseline,
  // as tall as the character before it or the run's em.
  const double left = std::min(AOrigin.X, AOrigin.EndX);
  const double advance = std::fabs(AOrigin.EndX - AOrigin.X);
  const double width = advance > 0 ? advance : kxFallbackCharWidth;
  if (APrevious) return {left, APrevious->GetTop(), width, APrevious->GetHeight()};
  const double height = FEmSize > 0 ? FEmSize : kxFallbackCharHeight;
  return {left, AOrigin.Y - 0.75 * height, width, height};
}

void TkxSearchDevice::SetRunMeasures(TkxFormatingTextElement& ARun) const {
  ARun.FEmSize = FEmSize;
  ARun.FSpaceWidth = FSpaceWidth;
  ARun.FWordGap = FWordGap;
}

void TkxSearchDevice::AddChar(char16_t AChar, const TkxGlyphBox& ABox, const TkxTextOrigin& AOrigin) {
  if (FNewTJ || FTextItems.empty()) {
    FNewTJ = false;
    StartRun(AChar, ABox, AOrigin);
    return;
  }
  TkxFormatingTextElement& run = *FTextItems.back();
  if (FLastRunFontGeneration != FStateFontGeneration) {
    run.FFont = FStateFont;
    SetRunMeasures(run);
    FLastRunFontGeneration = FStateFontGeneration;
  }
  run.Add(AChar, CharRect(ABox, AOrigin, &run.FCharBoundingRect.back()), AOrigin);
}

void TkxSearchDevice::StartRun(char16_t AChar, const TkxGlyphBox& ABox, const TkxTextOrigin& AOrigin) {
  if (!FTextItems.empty()) FTextItems.back()->Finish();
  auto run = std::make_unique<TkxFormatingTextElement>();
  run->FFont = FStateFont;
  SetRunMeasures(*run);
  FLastRunFontGeneration = FStateFontGeneration;
  // The reference point is the first glyph's origin on its baseline.
  run->FBoundingRect = {AOrigin.X, AOrigin.Y, 0, 0};
  run->Add(AChar, CharRect(ABox, AOrigin, nullptr), AOrigin);
  FTextItems.push_back(std::move(run));
}

void TkxSearchDevice::NormaliseLines() {
  if (!FLines) return;
  for (int i = FLines->GetCount() - 1; i >= 0; --i) {
    TkxObject* object = FLines->kxGetObject(i);
    if (!object)
      FLines->Delete(i);
    else if (const auto* line = dynamic_cast<const TkxLine*>(object))
      FLines->Put(i, line->FText);
  }
  // A stable sort: the lines of earlier pages, all with the same key, keep their order.
  struct TEntry {
    std::u16string Text;
    TkxObject* Object;
    int32_t Key;
  };
  std::vector<TEntry> entries;
  entries.reserve(static_cast<size_t>(FLines->GetCount()));
  for (int i = 0; i < FLines->GetCount(); ++i) {
    const auto* line = dynamic_cast<const TkxLine*>(FLines->kxGetObject(i));
    entries.push_back({FLines->Get(i), FLines->kxGetObject(i), line ? line->FStartY : 0});
  }
  if (std::is_sorted(entries.begin(), entries.end(), [](const TEntry& A, const TEntry& B) { return A.Key < B.Key; }))
    return;
  std::stable_sort(entries.begin(), entries.end(), [](const TEntry& A, const TEntry& B) { return A.Key < B.Key; });
  const bool owns = FLines->GetOwnsObjects();
  FLines->SetOwnsObjects(false);
  FLines->Clear();
  FLines->SetOwnsObjects(owns);
  for (TEntry& entry : entries) FLines->AddObject(entry.Text, entry.Object);
}

void TkxSearchDevice::ForgetFonts() {
  FByteTexts.clear();
  FTextFont = nullptr;
  FTextBytes = nullptr;
}

void TkxSearchDevice::EndPage() {
  TkxPDExportDevice::EndPage();
  ForgetFonts();
  FBoxes = nullptr;
  FOwnBoxes.reset();
  if (FLines) {
    NormaliseLines();
    TkxLineAnalyzer analyzer(FTextItems, *FLines);
    analyzer.FNeedFormatting = FMaintainTableAndColumn;
    analyzer.Analyze();
  }
  FTextItems.clear();
}

// ---- Readers

std::unique_ptr<TkxWideStringList> newLines() { return std::make_unique<TkxWideStringList>(true); }

bool freeLines(std::unique_ptr<TkxWideStringList>& AList) {
  try {
    AList.reset();
    return true;
  } catch (...) {
    AList.release();
    return false;
  }
}

int32_t linesGetCount(const TkxWideStringList* AList) { return AList ? AList->GetCount() : 0; }

std::u16string linesGetText(const TkxWideStringList* AList, int32_t AIndex) {
  if (!AList || AIndex < 0 || AIndex >= AList->GetCount()) return std::u16string();
  return AList->Get(AIndex);
}

bool lineGetCharRect(const TkxWideStringList* AList, int32_t AIndex, int32_t ACharIndex, TkxIntRect& ARect) {
  if (!AList || AIndex < 0 || AIndex >= AList->GetCount()) return false;
  const auto* line = dynamic_cast<const TkxLine*>(AList->kxGetObject(AIndex));
  if (!line) return false;
  const TkxCharRect* rect = line->GetRect(ACharIndex - 1);
  if (!rect) {
    ARect = {};
    return false;
  }
  const auto clampInt = [](double AValue) {
    return static_cast<int32_t>(std::clamp(AValue, -2147483648.0, 2147483647.0));
  };
  ARect = {clampInt(std::floor(rect->Left)), clampInt(std::floor(rect->Top)), clampInt(std::ceil(rect->Right)),
           clampInt(std::ceil(rect->Bottom))};
  return true;
}

int SortByYCord(TkxWideStringList& AList, int AIndex1, int AIndex2) {
  const auto* a = dynamic_cast<const TkxLine*>(AList.kxGetObject(AIndex1));
  const auto* b = dynamic_cast<const TkxLine*>(AList.kxGetObject(AIndex2));
  const int32_t ya = a ? a->FStartY : 0;
  const int32_t yb = b ? b->FStartY : 0;
  return ya == yb ? 0 : (ya < yb ? -1 : 1);
}

}  // namespace pdcore
