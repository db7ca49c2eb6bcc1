#include "legacy/search/kxPageTextLines.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <utility>

#include "legacy/kxPDFResStrs.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlMath.h"

namespace legacy {

namespace {

// round(AValue), halves to even, as a count between 0 and ALimit (NaN gives 0).
int64_t RoundedCount(double AValue, int64_t ALimit) {
  if (!(AValue > 0)) return 0;
  if (AValue >= static_cast<double>(ALimit)) return ALimit;
  return std::max<int64_t>(0, rtl::PascalRound(AValue));
}

// TJ spaces before a character: round(|adjustment| / 25) div 7.
int64_t TJSpaces(double AAdjustment) {
  return RoundedCount(std::fabs(AAdjustment) / cTJUnitsPerStep, cMaxGapSpaces * cTJStepsPerSpace) / cTJStepsPerSpace;
}

// The run's text with its TJ spaces; ACharOfByte, when given, gets one entry per byte.
void AppendRunText(const TkxPDFTextElement& ARun, std::string& AOut, std::vector<int32_t>* ACharOfByte) {
  const rtl::WideString& LText = ARun.Text;
  for (size_t k = 0; k < LText.size(); ++k) {
    // Entry k follows the character before this one (entry 0 belongs to none).
    if (k > 0 && k < ARun.TJAdjustments.size()) {
      const int64_t LSpaces = TJSpaces(ARun.TJAdjustments[k]);
      AOut.append(static_cast<size_t>(LSpaces), ' ');
      if (ACharOfByte) ACharOfByte->insert(ACharOfByte->end(), static_cast<size_t>(LSpaces), static_cast<int32_t>(k));
    }
    const size_t LBefore = AOut.size();
    AppendAnsiChar(AOut, LText[k]);
    if (ACharOfByte) ACharOfByte->insert(ACharOfByte->end(), AOut.size() - LBefore, static_cast<int32_t>(k));
  }
}

// NaN positions (never made by the parser, but kept out of the ordering) sort last.
bool PositionBefore(double A, double B) {
  if (std::isnan(A)) return false;
  if (std::isnan(B)) return true;
  return A < B;
}
bool SamePosition(double A, double B) { return A == B || (std::isnan(A) && std::isnan(B)); }

std::unique_ptr<TkxPDFTextElement> NewLineElement(const TkxPDFTextElement& ARun) {
  auto LLine = std::make_unique<TkxPDFTextElement>();
  LLine->Text = ARun.RawText;
  LLine->Font = ARun.Font;
  LLine->PageNumber = ARun.PageNumber;
  LLine->X = ARun.X;
  LLine->Y = ARun.Y;
  LLine->Color = ARun.Color;
  LLine->CharSpacing = ARun.CharSpacing;
  LLine->WordSpacing = ARun.WordSpacing;
  LLine->UseWidths = ARun.UseWidths;
  LLine->TJAdjustments = ARun.TJAdjustments;
  LLine->CTM = ARun.CTM;
  LLine->WorldTransform = ARun.WorldTransform;
  LLine->FontResourceName = ARun.FontResourceName;
  LLine->FontSize = ARun.FontSize;
  LLine->CharWidths = ARun.CharWidths;
  LLine->ParseSerial = ARun.ParseSerial;
  return LLine;
}

// The run's text height on the page.
double TextHeight(const TkxPDFTextElement& ARun) {
  const double LSize = std::fabs(ARun.FontSize != 0 ? ARun.FontSize : static_cast<double>(ARun.Font.Size));
  return LSize * std::hypot(ARun.WorldTransform.m21(), ARun.WorldTransform.m22());
}

// ARun stands where AKept was drawn again. A run without widths does not move the text
// position, so the next string its parse shows has the same origin without being a
// repeat.
bool DrawnAgain(const TkxPDFTextElement& AKept, const TkxPDFTextElement& ARun, double ATolerance) {
  if (std::fabs(AKept.X - ARun.X) > ATolerance || std::fabs(AKept.Y - ARun.Y) > ATolerance) return false;
  return !(AKept.CharWidths.empty() && AKept.ParseSerial == ARun.ParseSerial && AKept.WorldTransform == ARun.WorldTransform);
}

// Leaves out the runs that repeat the text of a run kept before them at (nearly) the same
// place. ARuns is sorted by Y, so the runs a repeat can match lie in a short window
// behind it; they are found among the kept runs of the same text.
void DropRepeatedRuns(std::vector<std::unique_ptr<TkxPDFTextElement>>& ARuns) {
  std::unordered_map<rtl::WideString, std::vector<const TkxPDFTextElement*>> LKept;
  size_t LOut = 0;
  for (size_t i = 0; i < ARuns.size(); ++i) {
    const TkxPDFTextElement& LRun = *ARuns[i];
    const double LTolerance = cRepeatedRunTolerance * TextHeight(LRun);
    bool LRepeat = false;
    if (!LRun.Text.empty() && std::isfinite(LRun.X) && std::isfinite(LRun.Y) && std::isfinite(LTolerance)) {
      std::vector<const TkxPDFTextElement*>& LSame = LKept[LRun.Text];
      for (auto it = LSame.rbegin(); it != LSame.rend() && (*it)->Y >= LRun.Y - LTolerance; ++it)
        if (DrawnAgain(**it, LRun, LTolerance)) {
          LRepeat = true;
          break;
        }
      if (!LRepeat) LSame.push_back(&LRun);
    }
    if (!LRepeat) ARuns[LOut++] = std::move(ARuns[i]);
  }
  ARuns.resize(LOut);
}

}  // namespace

const TkxPDFTextLine& TkxPDFTextLines::Line(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count())
    throw rtl::EListError(rtl::FormatMessage(resstrs::SListIndexOutOfBounds, {std::to_string(AIndex)}));
  return FLines[static_cast<size_t>(AIndex)];
}

TkxPDFTextLine& TkxPDFTextLines::Add(std::string AText, std::unique_ptr<TkxPDFTextElement> AElement) {
  FLines.push_back(TkxPDFTextLine{std::move(AText), std::move(AElement), {}});
  return FLines.back();
}

void AppendAnsiChar(std::string& AOut, char16_t AChar) {
  static constexpr const char* cLigatures[] = {"ff", "fi", "fl", "ffi", "ffl", "st", "st"};
  uint8_t LByte = 0;
  if (rtl::WideCharToAnsi(AChar, LByte))
    AOut.push_back(static_cast<char>(LByte));
  else if (AChar >= 0xFB00 && AChar <= 0xFB06)
    AOut.append(cLigatures[AChar - 0xFB00]);
  else
    AOut.push_back('?');
}

std::string TextWithTJSpaces(const TkxPDFPageElementList& AElements, int32_t AIndex) {
  const auto* LRun = dynamic_cast<const TkxPDFTextElement*>(AElements.GetItem(AIndex));
  std::string LText;
  if (LRun) AppendRunText(*LRun, LText, nullptr);
  return LText;
}

std::unique_ptr<TkxPDFTextLines> BuildPageTextLines(TkxPDFPageElementList& AElements) {
  std::vector<std::unique_ptr<TkxPDFTextElement>> LRuns;
  LRuns.reserve(static_cast<size_t>(AElements.Count()));
  while (!AElements.IsEmpty()) {
    std::unique_ptr<TkxPDFPageElement> LElement = AElements.Extract(AElements.Count() - 1);
    if (auto* LText = dynamic_cast<TkxPDFTextElement*>(LElement.get())) {
      LElement.release();
      LRuns.emplace_back(LText);
    }
  }
  std::reverse(LRuns.begin(), LRuns.end());
  // Top to bottom, then left to right among runs of exactly the same Y; runs at the same
  // place stay in the order the content showed them.
  std::stable_sort(LRuns.begin(), LRuns.end(), [](const auto& A, const auto& B) {
    if (!SamePosition(A->Y, B->Y)) return PositionBefore(A->Y, B->Y);
    return PositionBefore(A->X, B->X);
  });
  DropRepeatedRuns(LRuns);

  auto LLines = std::make_unique<TkxPDFTextLines>();
  bool LFirstLine = true;
  double LPreviousY = 0;
  for (size_t i = 0; i < LRuns.size();) {
    const TkxPDFTextElement& LFirst = *LRuns[i];
    std::string LText(static_cast<size_t>(RoundedCount(LFirst.X / cPointsPerChar, cMaxGapSpaces)), ' ');
    std::vector<TkxLineRun> LLineRuns;
    size_t j = i;
    for (; j < LRuns.size() && SamePosition(LRuns[j]->Y, LFirst.Y); ++j) {
      if (!LLineRuns.empty()) {
        const TkxPDFTextElement& LPrevious = *LLineRuns.back().Element;
        const double LGap = LRuns[j]->X - (LPrevious.X + cPointsPerChar * LPrevious.CharCount);
        LText.append(static_cast<size_t>(RoundedCount(LGap / cPointsPerChar, cMaxGapSpaces)), ' ');
      }
      TkxLineRun LRun;
      LRun.Offset = static_cast<int32_t>(LText.size());
      AppendRunText(*LRuns[j], LText, &LRun.CharOfByte);
      LRun.Element = std::move(LRuns[j]);
      LLineRuns.push_back(std::move(LRun));
    }
    const TkxPDFTextElement& LLead = *LLineRuns.front().Element;
    const double LGap = LFirstLine ? LLead.Y : LLead.Y - LPreviousY;
    // round(), not a count: the gap may be negative (no spacer lines) or NaN.
    const int64_t LSpacers = RoundedCount(LGap / cPointsPerLine, cMaxSpacerLines);
    for (int64_t k = 0; k < LSpacers; ++k) LLines->Add(std::string(), nullptr);
    TkxPDFTextLine& LLine = LLines->Add(std::move(LText), NewLineElement(LLead));
    LLine.Runs = std::move(LLineRuns);
    LPreviousY = LLine.Element->Y;
    LFirstLine = false;
    i = j;
  }
  return LLines;
}

}  // namespace legacy
