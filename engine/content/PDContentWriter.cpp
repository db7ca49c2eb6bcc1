// The content writer of the page drawing API: operators appended to the stream data.
#include "engine/content/PDContentStream.h"

#include "engine/document/PDPage.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/document/PDResource.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDStream.h"
#include "engine/objects/kxMethods.h"

namespace pdcore {

namespace {

std::string Num(double AValue) { return FloatToStringLocale(AValue); }

}  // namespace

void TkxPDContentStream::WriteText(const std::string& AText) {
  TkxPDStream* stream = GetStream();
  if (!stream || AText.empty()) return;
  stream->Write(AText);
  if (TkxPDDictionary* dict = stream->GetDict()) dict->SetIsChanged(true);
  stream->SetIsChanged(true);
}

void TkxPDContentStream::WriteLine(const std::string& AText) { WriteText(AText + "\r\n"); }

std::string TkxPDContentStream::Point(double AX, double AY) const {
  double x = AX;
  double y = AY;
  if (auto* page = dynamic_cast<TkxPDPage*>(FParentElement)) {
    TkxPDRect* box = page->GetCropBox();
    if (!box) box = page->GetMediaBox();
    if (box) {
      x += box->GetLeft();
      y += box->GetTop();
    }
  }
  return Num(x) + " " + Num(y);
}

void TkxPDContentStream::MoveTo(double AX, double AY) { WriteLine(Point(AX, AY) + " m"); }

void TkxPDContentStream::LineTo(double AX, double AY) { WriteLine(Point(AX, AY) + " l"); }

void TkxPDContentStream::CurveTo(double AX1, double AY1, double AX2, double AY2, double AX3, double AY3) {
  WriteLine(Point(AX1, AY1) + " " + Point(AX2, AY2) + " " + Point(AX3, AY3) + " c");
}

void TkxPDContentStream::Rectangle(double AX, double AY, double AWidth, double AHeight) {
  WriteLine(Point(AX, AY) + " " + Num(AWidth) + " " + Num(AHeight) + " re");
}

void TkxPDContentStream::ClosePath() { WriteLine("h"); }
void TkxPDContentStream::StrokePath() { WriteLine("S"); }
void TkxPDContentStream::CloseAndStrokePath() { WriteLine("s"); }
void TkxPDContentStream::EndPath() { WriteLine("n"); }
void TkxPDContentStream::FillPath() { WriteLine(FEvenOddFillMode ? "f*" : "f"); }
void TkxPDContentStream::FillAndStrokePath() { WriteLine(FEvenOddFillMode ? "B*" : "B"); }
void TkxPDContentStream::CloseFillAndStrokePath() { WriteLine(FEvenOddFillMode ? "b*" : "b"); }

void TkxPDContentStream::SetPenColor(uint8_t AR, uint8_t AG, uint8_t AB) {
  WriteLine(ColorToPDFColor(AR, AG, AB) + " RG");
}

void TkxPDContentStream::SetBrushColor(uint8_t AR, uint8_t AG, uint8_t AB) {
  WriteLine(ColorToPDFColor(AR, AG, AB) + " rg");
}

void TkxPDContentStream::SetPenWidth(double AWidth) { WriteLine(Num(AWidth) + " w"); }

void TkxPDContentStream::SetTextRenderMode(int32_t AMode) { WriteLine(IntegerToString(AMode) + " Tr"); }

void TkxPDContentStream::SetOpacity(int32_t AStrokePercent, int32_t AFillPercent) {
  auto* page = dynamic_cast<TkxPDPage*>(FParentElement);
  TkxPDBaseDoc* doc = PageBaseDoc(FParentDoc);
  if (!page || !doc) return;
  if (FOpacityState.empty() || AStrokePercent != FStrokeOpacity || AFillPercent != FFillOpacity) {
    TkxPDResource* resources = page->GetOrCreateResource();
    if (!resources) return;
    auto dict = std::make_unique<TkxPDDictionary>(doc);
    dict->Add("Type", std::make_unique<TkxPDName>("ExtGState"));
    dict->Add("ca", std::make_unique<TkxPDReal>(AFillPercent / 100.0));
    dict->Add("CA", std::make_unique<TkxPDReal>(AStrokePercent / 100.0));
    TkxPDBaseObject* state = AddNewObject(*doc, std::move(dict));
    const std::string name = resources->GetResourceName(resExtGState);
    page->AddResource(resExtGState, name, state);
    FOpacityState = name;
    FStrokeOpacity = AStrokePercent;
    FFillOpacity = AFillPercent;
  }
  WriteLine("/" + TkxPDName::GetEncodedName(FOpacityState) + " gs");
}

void TkxPDContentStream::SetDashPattern() {
  static const char* const kDashes[] = {"[]0", "[16 8]0", "[3 4]0", "[8 4 2 4]0", "[8 4 2 4 2 8]0"};
  std::string text;
  if (FPenStyle >= psSolid && FPenStyle <= psDashDotDot) text = std::string(kDashes[FPenStyle]) + " d ";
  switch (FPenJoinStyle) {
    case pjsBevel: text += "2 j "; break;
    case pjsMiter: text += "0 j "; break;
    case pjsRound: text += "1 j "; break;
    case pjsNone: break;
  }
  switch (FPenCapStyle) {
    case pcsRound: text += "1 J "; break;
    case pcsSquare: text += "2 J "; break;
    case pcsFlat: text += "0 J "; break;
    case pcsNone: break;
  }
  WriteText(text);
}

}  // namespace pdcore
