#include "engine/content/PDSearchDev.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/content/PDFormDisplay.h"
#include "engine/content/PDRunFont.h"
#include "engine/content/PDState.h"
#include "engine/fonts/PDFont.h"

namespace pdcore {

namespace {

// The text render mode that paints nothing.
constexpr int kInvisibleRender = 3;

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
  Boxes();
  if (AState) {
    if (AState->GetPageHeight() < 0) AState->SetPageHeight(-AState->GetPageHeight());
    if (AState->GetPageWidth() < 0) AState->SetPageWidth(-AState->GetPageWidth());
    FPageHeight = AState->GetPageHeight();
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

void TkxSearchDevice::DrawChar(TkxPDState* AState, double X, double Y, double Dx, double Dy, uint32_t ACode,
                               const std::string& ACharName) {
  TkxPDFont* font = AState ? AState->GetFont() : nullptr;
  if (!font) return;
  TkxGlyphBoxes& boxes = Boxes();
  const TkxShownChar& shown = font->GetCurrentChar();
  FUnicode.clear();
  // A single-byte space stays a space whatever the font maps it to.
  if (!font->IsCIDFont() && shown.Processed == 1 && shown.RawCode == 32)
    FUnicode = u" ";
  else if (!boxes.BuiltInUnicode(*font, shown.RawCode, FUnicode) &&
           (!font->GetUnicode(shown.RawCode, FUnicode) || FUnicode.empty()))
    // No text known: the character stands for its code (a simple font's byte).
    FUnicode.assign(1, static_cast<char16_t>((font->IsCIDFont() || ACode != 0 ? ACode : shown.RawCode) & 0xFFFF));
  // A code that gives a control character (an unmapped symbol standing for its code)
  // has no text: it would break the line or the page of the exported text.
  if (FUnicode.size() == 1 && (FUnicode[0] < 0x20 || FUnicode[0] == 0x7F)) return;
  TkxGlyphBox box;
  if (static_cast<int>(AState->GetRender()) != kInvisibleRender)
    box = boxes.Measure(*AState, X, Y, FUnicode.front(), AState->GetCurCharW() * AState->GetHorizScaling());
  if (!Finite(box)) return;
  StateFont(*AState);
  if (FUnicode.size() == 1 || box.Empty()) {
    for (char16_t c : FUnicode) AddChar(c, box);
    return;
  }
  // A code that stands for several characters (a ligature) shares its box among them.
  const double part = box.Width / static_cast<double>(FUnicode.size());
  for (size_t i = 0; i < FUnicode.size(); ++i)
    AddChar(FUnicode[i], {box.Left + part * static_cast<double>(i), box.Top, part, box.Height});
}

void TkxSearchDevice::AddChar(char16_t AChar, const TkxGlyphBox& ABox) {
  if (FNewTJ || FTextItems.empty()) {
    FNewTJ = false;
    StartRun(AChar, ABox);
    return;
  }
  TkxFormatingTextElement& run = *FTextItems.back();
  if (FLastRunFontGeneration != FStateFontGeneration) {
    run.FFont = FStateFont;
    FLastRunFontGeneration = FStateFontGeneration;
  }
  if (!ABox.Empty()) {
    run.Add(AChar, {ABox.Left, ABox.Top, ABox.Width, ABox.Height});
  } else {
    const TkxFormatingRect& previous = run.FCharBoundingRect.back();
    run.Add(AChar, {previous.GetRight(), previous.GetTop(), kxFallbackCharWidth, previous.GetHeight()});
  }
}

void TkxSearchDevice::StartRun(char16_t AChar, const TkxGlyphBox& ABox) {
  const TkxFormatingTextElement* last = FTextItems.empty() ? nullptr : FTextItems.back().get();
  if (!FTextItems.empty()) FTextItems.back()->Finish();
  auto run = std::make_unique<TkxFormatingTextElement>();
  run->FFont = FStateFont;
  FLastRunFontGeneration = FStateFontGeneration;
  if (!ABox.Empty()) {
    run->FBoundingRect = {ABox.Left, ABox.Top + ABox.Height, 0, 0};
    run->Add(AChar, {ABox.Left, ABox.Top, ABox.Width, ABox.Height});
  } else {
    const double x = last ? last->FBoundingRect.GetRight() : 0;
    const double y = last ? last->FBoundingRect.GetTop() : 0;
    run->FBoundingRect = {x, y, 0, 0};
    run->Add(AChar, {x, y - kxFallbackCharHeight, kxFallbackCharWidth, kxFallbackCharHeight});
  }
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

void TkxSearchDevice::EndPage() {
  TkxPDExportDevice::EndPage();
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
