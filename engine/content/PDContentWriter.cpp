// The content writer of the page drawing API: operators appended to the stream data.
#include "engine/content/PDContentStream.h"

#include <algorithm>
#include <cmath>


#include "engine/document/PDPage.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/document/PDResource.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDStream.h"
#include "engine/objects/kxMethods.h"

namespace pdcore {

namespace {

// Coordinates, sizes and pen widths go through this. The Locale helpers are shared with the rest
// of the engine, so numbers in the stream are formatted in one place.
std::string Num(double AValue) { return FloatToStringLocale(AValue); }
std::string Fixed3(double AValue) { return FloatToStrFLocale(AValue, rtl::ffFixed, 15, 3); }

}  // namespace

// Without a stream, or for empty text, nothing is appended and nothing is marked as changed.
// Otherwise the stream and its dictionary are both marked after the append.
void TkxPDContentStream::WriteText(const std::string& AText) {
  TkxPDStream* stream = GetStream();
  if (!stream || AText.empty()) return;
  stream->Write(AText);
  if (TkxPDDictionary* dict = stream->GetDict()) dict->SetIsChanged(true);
  stream->SetIsChanged(true);
}

// The line end also separates the last operator from the next one, so callers pass operators
// without trailing white space.
void TkxPDContentStream::WriteLine(const std::string& AText) { WriteText(AText + "\r\n"); }

namespace {

// The box drawing is measured from: the crop box, else the media box.
TkxPDRect* DrawingBox(TkxPDPage& APage) {
  TkxPDRect* box = APage.GetCropBox();
  return box ? box : APage.GetMediaBox();
}

}  // namespace

// The smaller coordinate of each pair is used because a box may name its corners in either order.
// When the parent element is not a page, or the page has no box, the point stays as it is.
void TkxPDContentStream::TranslateXY(double& AX, double& AY) const {
  auto* page = dynamic_cast<TkxPDPage*>(FParentElement);
  TkxPDRect* box = page ? DrawingBox(*page) : nullptr;
  if (!box) return;
  AX += std::min(box->GetLeft(), box->GetRight());
  AY += std::min(box->GetTop(), box->GetBottom());
}

int32_t TkxPDContentStream::PageRotation() const {
  auto* page = dynamic_cast<TkxPDPage*>(FParentElement);
  if (!page) return 0;
  // The remainder keeps its sign, so -90 gives -90 and then 270, while 450 gives 90. An angle such
  // as 45 passes through and is returned as 0.
  int32_t r = page->GetRotate() % 360;
  if (r < 0) r += 360;
  return r == 90 || r == 180 || r == 270 ? r : 0;
}

// With a box from (0, 0) to (612, 792), the shown point (100, 50) becomes (562, 100) at 90
// degrees, (512, 742) at 180 and (50, 692) at 270. An upright page only gets the box's offset.
void TkxPDContentStream::PageToUser(double& AX, double& AY) const {
  const int32_t r = PageRotation();
  auto* page = dynamic_cast<TkxPDPage*>(FParentElement);
  TkxPDRect* box = page ? DrawingBox(*page) : nullptr;
  if (r == 0 || !box) {
    TranslateXY(AX, AY);
    return;
  }
  // (AX, AY) is measured on the page as shown, from its lower-left corner.
  const double left = std::min(box->GetLeft(), box->GetRight());
  const double right = std::max(box->GetLeft(), box->GetRight());
  const double bottom = std::min(box->GetTop(), box->GetBottom());
  const double top = std::max(box->GetTop(), box->GetBottom());
  // Copies are needed because AX is overwritten before AY is worked out from the old x.
  const double u = AX, v = AY;
  switch (r) {
    case 90: AX = right - v; AY = bottom + u; break;
    case 180: AX = right - u; AY = top - v; break;
    default: AX = left + v; AY = top - u; break;  // 270
  }
}

// At 90 degrees c is 0 and s is 1, giving the matrix 0 1 -1 0: the shown x axis runs up the
// user-space y axis, matching PageToUser. The point must already be in user space, since it is
// written unchanged as the translation. The cm stays in force until the enclosing saved state is
// restored.
std::string TkxPDContentStream::RotationPrefix(double AX, double AY) const {
  const int32_t r = PageRotation();
  if (r == 0) return std::string();
  // The shown page's x axis in user space.
  const double c = r == 180 ? -1 : 0, s = r == 90 ? 1 : r == 270 ? -1 : 0;
  return Fixed3(c) + " " + Fixed3(s) + " " + Fixed3(-s) + " " + Fixed3(c) + " " + FloatToStringF(AX) + " " +
         FloatToStringF(AY) + " cm\r\n";
}

// The parameters are copies, so turning them leaves the caller's values alone. Path methods must
// pass page points here only once, or the box offset would be added twice.
std::string TkxPDContentStream::Point(double AX, double AY) const {
  PageToUser(AX, AY);
  return Num(AX) + " " + Num(AY);
}

void TkxPDContentStream::MoveTo(double AX, double AY) { WriteLine(Point(AX, AY) + " m"); }

void TkxPDContentStream::LineTo(double AX, double AY) { WriteLine(Point(AX, AY) + " l"); }

void TkxPDContentStream::CurveTo(double AX1, double AY1, double AX2, double AY2, double AX3, double AY3) {
  WriteLine(Point(AX1, AY1) + " " + Point(AX2, AY2) + " " + Point(AX3, AY3) + " c");
}

// With the box at the origin, corners (10, 100) and (60, 70) on an upright page give "10 70 50 30
// re". Width and height are differences, so only the corner needs the box offset.
void TkxPDContentStream::Rectangle(double AX1, double AY1, double AX2, double AY2) {
  if (PageRotation() == 0) {
    // The upper corner comes first: the lower-left corner is (X1, Y2).
    double x = AX1, y = AY2;
    TranslateXY(x, y);
    WriteLine(Num(x) + " " + Num(y) + " " + Num(AX2 - AX1) + " " + Num(AY1 - AY2) + " re");
    return;
  }
  // Both corners turned with the page, so the sides lie along the shown page's axes.
  double x1 = AX1, y1 = AY1, x2 = AX2, y2 = AY2;
  // Which corner ends up lower left depends on the turn, hence the minimum and absolute values. On
  // a 612 by 792 page turned by 90, corners (10, 100) and (60, 70) become (512, 10) and (542, 60),
  // written as "512 10 30 50 re": the sides swap.
  PageToUser(x1, y1);
  PageToUser(x2, y2);
  WriteLine(Num(std::min(x1, x2)) + " " + Num(std::min(y1, y2)) + " " + Num(std::fabs(x2 - x1)) + " " +
            Num(std::fabs(y2 - y1)) + " re");
}

std::string TkxPDContentStream::GetPattern(TBrushStyle ABrushStyle) {
  switch (ABrushStyle) {
    case bsHorizontal: return "PH";
    case bsVertical: return "PV";
    case bsFDiagonal: return "PFD";
    case bsBDiagonal: return "PBD";
    case bsCross: return "PC";
    case bsDiagCross: return "PDC";
    default: return std::string();
  }
}

void TkxPDContentStream::ClosePath() { WriteLine("h"); }
void TkxPDContentStream::StrokePath() { WriteLine("S"); }
void TkxPDContentStream::CloseAndStrokePath() { WriteLine("s"); }
void TkxPDContentStream::EndPath() { WriteLine("n"); }
// The fill mode is read when the operator is written, so it must be set before the painting call.
// The starred operators use the even-odd rule, the plain ones the nonzero winding rule.
void TkxPDContentStream::FillPath() { WriteLine(FEvenOddFillMode ? "f*" : "f"); }
void TkxPDContentStream::FillAndStrokePath() { WriteLine(FEvenOddFillMode ? "B*" : "B"); }
void TkxPDContentStream::CloseFillAndStrokePath() { WriteLine(FEvenOddFillMode ? "b*" : "b"); }

// Upper-case RG sets the stroking colour and lower-case rg, in SetBrushColor, the filling colour.
void TkxPDContentStream::SetPenColor(uint8_t AR, uint8_t AG, uint8_t AB) {
  WriteLine(ColorToPDFColor(AR, AG, AB) + " RG");
}

void TkxPDContentStream::SetBrushColor(uint8_t AR, uint8_t AG, uint8_t AB) {
  WriteLine(ColorToPDFColor(AR, AG, AB) + " rg");
}

void TkxPDContentStream::SetPenWidth(double AWidth) { WriteLine(Num(AWidth) + " w"); }

void TkxPDContentStream::SetTextRenderMode(int32_t AMode) { WriteLine(IntegerToString(AMode) + " Tr"); }

// Nothing is written unless the parent is a page with a document and resources. Percentages are
// not clamped: 50 becomes 0.5, and values outside 0 to 100 are passed on as they are.
void TkxPDContentStream::SetOpacity(int32_t AStrokePercent, int32_t AFillPercent) {
  auto* page = dynamic_cast<TkxPDPage*>(FParentElement);
  TkxPDBaseDoc* doc = PageBaseDoc(FParentDoc);
  if (!page || !doc) return;
  TkxPDResource* resources = page->GetOrCreateResource();
  if (!resources) return;
  const double fill = AFillPercent / 100.0, stroke = AStrokePercent / 100.0;
  // The last state is used again while it is there with the same alphas; one that has
  // gone from the resources is replaced, so a call never leaves the opacity unset.
  if (!FOpacityState.empty()) {
    // Asked of the dictionary itself: the resources' cached states outlive an entry
    // taken out of it.
    TkxPDDictionary* states = LookUpDict(AsDictionary(resources->GetBaseObject()), "ExtGState");
    TkxPDDictionary* state = states ? AsDictionary(states->LookUp(FOpacityState)) : nullptr;
    // An alpha may be stored as a real or an integer, so both are read. A missing or non-numeric
    // entry yields -1, which equals no percentage of zero or more and so leads to a new state.
    auto alpha = [state](const char* AKey) {
      TkxPDBaseObject* value = state ? state->LookUp(AKey) : nullptr;
      if (value && value->IsReal()) return static_cast<TkxPDReal*>(value)->GetValue();
      if (value && value->IsInteger()) return static_cast<double>(static_cast<TkxPDInteger*>(value)->GetValue());
      return -1.0;
    };
    if (state && alpha("CA") == stroke && alpha("ca") == fill) {
      // Only the resource is reused. The operator is written again because an earlier gs ends with
      // the saved state it was written in.
      WriteLine("/" + TkxPDName::GetEncodedName(FOpacityState) + " gs");
      return;
    }
  }
  // The state object is added to the document first, then registered on the page under the new
  // name, and only then remembered and selected, so the gs names an entry the page has been given.
  const std::string name = resources->GetResourceName(resExtGState);
  auto dict = std::make_unique<TkxPDDictionary>(doc);
  dict->Add("Type", std::make_unique<TkxPDName>("ExtGState"));
  dict->Add("ca", std::make_unique<TkxPDReal>(fill));
  dict->Add("CA", std::make_unique<TkxPDReal>(stroke));
  TkxPDBaseObject* state = AddNewObject(*doc, std::move(dict));
  page->AddResource(resExtGState, name, state);
  FOpacityState = name;
  WriteLine("/" + TkxPDName::GetEncodedName(FOpacityState) + " gs");
}

void TkxPDContentStream::SetDashPattern() {
  static const char* const kDashes[] = {"[]0", "[16 8]0", "[3 4]0", "[8 4 2 4]0", "[8 4 2 4 2 8]0"};
  std::string text;
  // The enum values psSolid to psDashDotDot, 0 to 4, index the table directly, so the two orders
  // must stay aligned. Other styles write no d operator and leave the current dash in force.
  if (FPenStyle >= psSolid && FPenStyle <= psDashDotDot) text = std::string(kDashes[FPenStyle]) + " d ";
  // The enum order differs from PDF's numbers, where 0 is miter, 1 round and 2 bevel, so a cast
  // would not do. pjsNone keeps the current join.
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
  // Each part ends with a blank, so the next operator can follow on the same line. A dashed pen
  // with round joins and flat caps gives "[16 8]0 d 1 j 0 J ".
  WriteText(text);
}

}  // namespace pdcore
