/*
 * Turns each device call into a TDeviceCall at the end of Calls, holding a name, one line of text
 * and, for some calls, the same data as fields. Every override goes through Add, which opens the
 * entry; AddPainting and AddColor then append path, matrix and colour to its text. Values are
 * copied out of the state at the moment of the call, since the state goes on changing. Most
 * overrides only record; a few also pass the call to the base class, and DrawFormXObject may run
 * the form, whose calls then land in the same list.
 */
#include "tests/support/CommandLogDevice.h"

#include <cstdio>
#include <sstream>

#include "engine/content/PDColorSpace.h"
#include "engine/content/PDFormDisplay.h"
#include "engine/content/PDImage.h"
#include "engine/content/PDPattern.h"
#include "engine/content/PDState.h"
#include "engine/content/PDXObject.h"

namespace testsupport {

using namespace pdcore;

namespace {

// The table is indexed by the enumerator's value, so its order must follow TkxColorSpaceMode; a
// mode added to the enum needs its name at the same position here.
const char* ModeName(TkxColorSpaceMode AMode) {
  static const char* const kNames[] = {"DeviceGray", "CalGray", "DeviceRGB", "CalRGB",  "DeviceCMYK", "Lab",
                                       "ICCBased",   "Indexed", "Separation", "DeviceN", "Pattern"};
  return kNames[static_cast<int>(AMode)];
}

// Writes the six numbers in the order of a PDF matrix operand, so the identity reads [1 0 0 1 0
// 0].
std::string MatrixText(const TkxPDMatrix& AMatrix) {
  return "[" + LogNumber(AMatrix.GetM11()) + " " + LogNumber(AMatrix.GetM12()) + " " + LogNumber(AMatrix.GetM21()) +
         " " + LogNumber(AMatrix.GetM22()) + " " + LogNumber(AMatrix.GetDx()) + " " + LogNumber(AMatrix.GetDy()) + "]";
}

// The path as segments: the stored points of each subpath, control points grouped with
// their curve's end point.
std::vector<TLoggedSegment> PathOf(const TkxPDPath& APath) {
  std::vector<TLoggedSegment> segments;
  for (int32_t s = 0; s < APath.SubPathCount(); ++s) {
    const TkxPDSubPath& sub = *APath.GetSubPath(s);
    // Point 0 is the subpath's start and must exist; the loop therefore begins at 1.
    segments.push_back({'M', {{sub.X(0), sub.Y(0)}}});
    for (int32_t i = 1; i < sub.PointCount();) {
      // The curve flag is tested on the first control point, and the two points after it belong to
      // the same curve, hence the step of 3. Five stored points with the flag on point 2 give M, L
      // and one C made of points 2, 3 and 4.
      if (sub.Curve(i)) {
        segments.push_back({'C', {{sub.X(i), sub.Y(i)}, {sub.X(i + 1), sub.Y(i + 1)}, {sub.X(i + 2), sub.Y(i + 2)}}});
        i += 3;
      } else {
        segments.push_back({'L', {{sub.X(i), sub.Y(i)}}});
        i += 1;
      }
    }
    if (sub.IsClosed()) segments.push_back({'Z', {}});
  }
  return segments;
}

// Joins the segments with single blanks, as in "M 0 0 L 10 0 Z"; an empty path gives an empty
// text.
std::string PathText(const std::vector<TLoggedSegment>& ASegments) {
  std::string text;
  for (const TLoggedSegment& segment : ASegments) {
    if (!text.empty()) text += ' ';
    text += segment.Kind;
    for (const auto& [x, y] : segment.Points) text += " " + LogNumber(x) + " " + LogNumber(y);
  }
  return text;
}

}  // namespace

std::string LogNumber(double AValue) {
  char buffer[64];
  std::snprintf(buffer, sizeof(buffer), "%.6f", AValue);
  // The text has six decimals at this point, and the dot stops the loop below from eating the
  // zeros of a whole number: 10 goes from "10.000000" to "10." and then to "10", while 1.5 ends as
  // "1.5".
  std::string text = buffer;
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  // A tiny negative value such as -0.0000001 rounds to "-0.000000" and is stripped to "-0";
  // without this line it would differ from a plain zero when logs are compared.
  if (text == "-0") text = "0";
  return text;
}

TCommandLogDevice::TCommandLogDevice(bool ARunForms) : FRunForms(ARunForms) {}

// The pointers lead into Calls itself, so they hold only until the next logged call or other
// change to that vector, which may move its elements.
std::vector<const TDeviceCall*> TCommandLogDevice::Only(std::initializer_list<std::string_view> ANames) const {
  std::vector<const TDeviceCall*> result;
  for (const TDeviceCall& call : Calls)
    for (std::string_view name : ANames)
      if (call.Name == name) {
        result.push_back(&call);
        // Leaving the inner loop keeps a call from being listed twice when ANames repeats a name.
        break;
      }
  return result;
}

std::vector<std::string> TCommandLogDevice::Names() const {
  std::vector<std::string> names;
  for (const TDeviceCall& call : Calls) names.push_back(call.Name);
  return names;
}

// Every line ends in a line break, the last one included, so an expected text needs it too.
std::string TCommandLogDevice::Log() const {
  std::string log;
  for (const TDeviceCall& call : Calls) log += call.Text + "\n";
  return log;
}

// Returns the new entry for the caller to fill in. The reference lasts only until the next Add,
// which may move the vector's elements.
TDeviceCall& TCommandLogDevice::Add(std::string AName, std::string AText) {
  TDeviceCall& call = Calls.emplace_back();
  // This must come before the move below, which takes the contents of AName. With no arguments the
  // line is the bare name, without a blank after it.
  call.Text = AText.empty() ? AName : AName + " " + AText;
  call.Name = std::move(AName);
  return call;
}

void TCommandLogDevice::AddColor(TDeviceCall& ACall, TkxPDState* AState, bool AFill) {
  TkxPDColorSpace* space = AFill ? AState->GetFillColorSpace() : AState->GetStrokeColorSpace();
  const TkxColor& color = AFill ? AState->GetFillColor() : AState->GetStrokeColor();
  // Without a colour space there is no component count to ask for, so four components are logged
  // under the name "none".
  const int32_t count = space ? space->GetNoOfComps() : 4;
  ACall.Space = space ? ModeName(space->GetMode()) : "none";
  for (int32_t i = 0; i < count; ++i) ACall.Color.push_back(ColToDbl(color.Comps[static_cast<size_t>(i)]));
  TkxRGB rgb;
  if (AFill) AState->GetFillRGB(rgb);
  else AState->GetStrokeRGB(rgb);
  ACall.R = ColToDbl(rgb.R);
  ACall.G = ColToDbl(rgb.G);
  ACall.B = ColToDbl(rgb.B);
  // Both conditions count: a pattern held by the state while the space is of another mode doesn't
  // make this a pattern call.
  ACall.WithPattern = (AFill ? AState->GetFillPattern() : AState->GetStrokePattern()) != nullptr &&
                      space && space->GetMode() == csPattern;
  std::string comps;
  for (double value : ACall.Color) comps += (comps.empty() ? "" : " ") + LogNumber(value);
  // R, G and B stay out of the text and are found only in the fields. For a gray black the line
  // gains " DeviceGray(0)".
  ACall.Text += " " + ACall.Space + "(" + comps + ")" + (ACall.WithPattern ? " pattern" : "");
}

// Builds its line in steps, for example "Fill ctm=[1 0 0 1 0 0] path=M 0 0 L 10 0 Z
// DeviceGray(0)". The colour comes last because AddColor appends to whatever text is already
// there. Nothing in between logs another call, so the reference stays valid.
void TCommandLogDevice::AddPainting(const char* AName, TkxPDState* AState, bool AFill) {
  TDeviceCall& call = Add(AName);
  call.Path = PathOf(AState->GetPath());
  call.CTM.Assign(AState->GetCTM());
  call.Text += " ctm=" + MatrixText(call.CTM) + " path=" + PathText(call.Path);
  AddColor(call, AState, AFill);
}

void TCommandLogDevice::SetDefaultCTM(const TkxPDMatrix& AMatrix) {
  TkxPDExportDevice::SetDefaultCTM(AMatrix);
  Add("SetDefaultCTM", MatrixText(AMatrix));
}
// The answer is 0 for any argument; the test device only notes that it was asked.
int32_t TCommandLogDevice::FindGlyphStream(uint16_t a) {
  Add("FindGlyphStream", std::to_string(a));
  return 0;
}
void TCommandLogDevice::WriteFromStoredMetafile(int32_t A, int32_t I) {
  Add("WriteFromStoredMetafile", std::to_string(A) + " " + std::to_string(I));
}
bool TCommandLogDevice::CheckPageSlice(TkxPDPage*, double AHDPI, double AVDPI, int32_t ARotate, bool AUseMediaBox,
                                       bool ACrop, double ASliceX, double ASliceY, double ASliceW, double ASliceH) {
  // The page itself isn't logged, and the two flags appear as 0 or 1. The result is true whatever
  // the slice.
  Add("CheckPageSlice", LogNumber(AHDPI) + " " + LogNumber(AVDPI) + " " + std::to_string(ARotate) + " " +
                            std::to_string(AUseMediaBox) + " " + std::to_string(ACrop) + " " + LogNumber(ASliceX) +
                            " " + LogNumber(ASliceY) + " " + LogNumber(ASliceW) + " " + LogNumber(ASliceH));
  return true;
}
void TCommandLogDevice::StartPage(int32_t nPage, TkxPDState* AState) {
  TDeviceCall& call = Add("StartPage", std::to_string(nPage) + " ctm=" + MatrixText(AState->GetCTM()));
  call.CTM.Assign(AState->GetCTM());
  // The page size is kept in fields only; the line shows just the page number and the CTM.
  call.PageWidth = AState->GetPageWidth();
  call.PageHeight = AState->GetPageHeight();
}
void TCommandLogDevice::EndPage() { Add("EndPage"); }
void TCommandLogDevice::Dump() { Add("Dump"); }
void TCommandLogDevice::ConvertDevToUser(double Dx, double Dy, double& Ux, double& Uy) {
  // The base class does the conversion and this override sets no result itself; only the input
  // point is logged, not the outcome.
  TkxPDExportDevice::ConvertDevToUser(Dx, Dy, Ux, Uy);
  Add("ConvertDevToUser", LogNumber(Dx) + " " + LogNumber(Dy));
}
void TCommandLogDevice::ConvertUserToDev(double Ux, double Uy, double& Dx, double& Dy) {
  TkxPDExportDevice::ConvertUserToDev(Ux, Uy, Dx, Dy);
  Add("ConvertUserToDev", LogNumber(Ux) + " " + LogNumber(Uy));
}
void TCommandLogDevice::SaveState(TkxPDState*) { Add("SaveState"); }
void TCommandLogDevice::RestoreState(TkxPDState* AState) {
  TDeviceCall& call = Add("RestoreState", "ctm=" + MatrixText(AState->GetCTM()));
  call.CTM.Assign(AState->GetCTM());
}
void TCommandLogDevice::UpdateAll(TkxPDState* AState) {
  // Logged before the base class runs, so that any update calls it makes on this device follow
  // this entry.
  Add("UpdateAll");
  TkxPDExportDevice::UpdateAll(AState);
}
void TCommandLogDevice::UpdateCTM(TkxPDState* AState, const TkxPDMatrix& ACTM) {
  // Two matrices are written: first the argument, then the state's CTM at the time of the call.
  // The CTM field holds the second.
  TDeviceCall& call = Add("UpdateCTM", MatrixText(ACTM) + " ctm=" + MatrixText(AState->GetCTM()));
  call.CTM.Assign(AState->GetCTM());
}
void TCommandLogDevice::UpdateLineDash(TkxPDState* AState) {
  TkxDashArray dash;
  int32_t count = 0;
  double phase = 0;
  AState->GetLineDash(dash, count, phase);
  std::string text = "[";
  // A length above 1 means a number already follows the bracket, so a blank is due. Dashes 3 and 2
  // with phase 0 give "[3 2] 0", and an empty array gives "[] 0".
  for (float value : dash) text += (text.size() > 1 ? " " : "") + LogNumber(value);
  Add("UpdateLineDash", text + "] " + LogNumber(phase));
}
void TCommandLogDevice::UpdateFlatness(TkxPDState* AState) { Add("UpdateFlatness", LogNumber(AState->GetFlatness())); }
void TCommandLogDevice::UpdateLineJoin(TkxPDState* AState) {
  Add("UpdateLineJoin", std::to_string(AState->GetLineJoin()));
}
void TCommandLogDevice::UpdateLineCap(TkxPDState* AState) { Add("UpdateLineCap", std::to_string(AState->GetLineCap())); }
void TCommandLogDevice::UpdateMiterLimit(TkxPDState* AState) {
  Add("UpdateMiterLimit", LogNumber(AState->GetMiterLimit()));
}
void TCommandLogDevice::UpdateLineWidth(TkxPDState* AState) {
  Add("UpdateLineWidth", LogNumber(AState->GetLineWidth()));
}
void TCommandLogDevice::UpdateStrokeAdjust(TkxPDState* AState) {
  Add("UpdateStrokeAdjust", std::to_string(AState->GetStrokeAdjust()));
}
void TCommandLogDevice::UpdateFillColorSpace(TkxPDState* AState) {
  TkxPDColorSpace* space = AState->GetFillColorSpace();
  Add("UpdateFillColorSpace", space ? ModeName(space->GetMode()) : "none");
}
void TCommandLogDevice::UpdateStrokeColorSpace(TkxPDState* AState) {
  TkxPDColorSpace* space = AState->GetStrokeColorSpace();
  Add("UpdateStrokeColorSpace", space ? ModeName(space->GetMode()) : "none");
}
void TCommandLogDevice::UpdateFillColor(TkxPDState* AState) { AddColor(Add("UpdateFillColor"), AState, true); }
void TCommandLogDevice::UpdateStrokeColor(TkxPDState* AState) { AddColor(Add("UpdateStrokeColor"), AState, false); }
// Only the fact of the call is kept, not the blend mode. The overprint, transfer and soft mask
// calls below are treated the same way.
void TCommandLogDevice::UpdateBlendMode(TkxPDState*) { Add("UpdateBlendMode"); }
void TCommandLogDevice::UpdateFillOpacity(TkxPDState* AState) {
  Add("UpdateFillOpacity", LogNumber(AState->GetFillOpacity()));
}
void TCommandLogDevice::UpdateStrokeOpacity(TkxPDState* AState) {
  Add("UpdateStrokeOpacity", LogNumber(AState->GetStrokeOpacity()));
}
void TCommandLogDevice::UpdateFillOverPrint(TkxPDState*) { Add("UpdateFillOverPrint"); }
void TCommandLogDevice::UpdateStrokeOverPrint(TkxPDState*) { Add("UpdateStrokeOverPrint"); }
void TCommandLogDevice::UpdateTransfer(TkxPDState*) { Add("UpdateTransfer"); }
void TCommandLogDevice::ClearSoftMask(TkxPDState*) { Add("ClearSoftMask"); }
void TCommandLogDevice::UpdateFont(TkxPDState* AState) { Add("UpdateFont", LogNumber(AState->GetFontSize())); }
void TCommandLogDevice::UpdateTextMatrix(TkxPDState* AState) {
  Add("UpdateTextMatrix", MatrixText(AState->GetTextMatrix()));
}
void TCommandLogDevice::UpdateCharSpace(TkxPDState* AState) { Add("UpdateCharSpace", LogNumber(AState->GetCharSpace())); }
void TCommandLogDevice::UpdateRender(TkxPDState* AState) { Add("UpdateRender", LogNumber(AState->GetRender())); }
void TCommandLogDevice::UpdateRise(TkxPDState* AState) { Add("UpdateRise", LogNumber(AState->GetRise())); }
void TCommandLogDevice::UpdateWordSpace(TkxPDState* AState) { Add("UpdateWordSpace", LogNumber(AState->GetWordSpace())); }
void TCommandLogDevice::UpdateHorizScaling(TkxPDState* AState) {
  Add("UpdateHorizScaling", LogNumber(AState->GetHorizScaling()));
}
void TCommandLogDevice::UpdateTextPos(TkxPDState* AState) {
  Add("UpdateTextPos", LogNumber(AState->GetLineX()) + " " + LogNumber(AState->GetLineY()));
}
void TCommandLogDevice::UpdateTextShift(TkxPDState*, double AShift) { Add("UpdateTextShift", LogNumber(AShift)); }
void TCommandLogDevice::Stroke(TkxPDState* AState) { AddPainting("Stroke", AState, false); }
void TCommandLogDevice::Fill(TkxPDState* AState) { AddPainting("Fill", AState, true); }
void TCommandLogDevice::EvenOddFill(TkxPDState* AState) { AddPainting("EvenOddFill", AState, true); }
// Clipping goes through the same helper as painting, so clips carry a colour too: the fill colour
// for these two, the stroke colour for ClipToStrokePath.
void TCommandLogDevice::Clip(TkxPDState* AState) { AddPainting("Clip", AState, true); }
void TCommandLogDevice::EvenOddClip(TkxPDState* AState) { AddPainting("EvenOddClip", AState, true); }
void TCommandLogDevice::ClipToStrokePath(TkxPDState* AState) { AddPainting("ClipToStrokePath", AState, false); }
void TCommandLogDevice::DoPathShade(TkxPDState* AState) {
  TDeviceCall& call = Add("DoPathShade", AState->GetFillPattern() ? AState->GetFillPattern()->GetTag() : "none");
  // The matrix is kept in the field but not in the text, unlike ProcessShadingPattern, which
  // writes it to both and takes it from its argument instead of the state.
  call.CTM.Assign(AState->GetCTM());
}
void TCommandLogDevice::ProcessShadingPattern(TkxPDState*, TkxPDPattern* AShadingPattern, const TkxPDMatrix& ACTM,
                                              bool IsSCN) {
  TDeviceCall& call = Add("ProcessShadingPattern", (AShadingPattern ? AShadingPattern->GetTag() : std::string("none")) +
                                                       " ctm=" + MatrixText(ACTM) + " " + std::to_string(IsSCN));
  call.CTM.Assign(ACTM);
}
void TCommandLogDevice::BeginStringOp(TkxPDState*) { Add("BeginStringOp"); }
void TCommandLogDevice::EndStringOp(TkxPDState*) { Add("EndStringOp"); }
void TCommandLogDevice::BeginString(TkxPDState*, const std::string& AStr) { Add("BeginString", AStr); }
void TCommandLogDevice::EndString(TkxPDState*) { Add("EndString"); }
void TCommandLogDevice::DrawChar(TkxPDState*, double X, double Y, double Dx, double Dy, uint32_t ACode,
                                 const std::string& ACharName) {
  Add("DrawChar", LogNumber(X) + " " + LogNumber(Y) + " " + LogNumber(Dx) + " " + LogNumber(Dy) + " " +
                      std::to_string(ACode) + " " + ACharName);
}
void TCommandLogDevice::DrawString(const std::string& AStr, TkxPDState*) { Add("DrawString", AStr); }
bool TCommandLogDevice::BeginType3Char(TkxPDState*, double X, double Y, double Dx, double Dy, uint32_t ACode,
                                       const uint16_t*, int32_t ALen) {
  // The Unicode values aren't logged, only how many there are. The result is false for every
  // glyph.
  Add("BeginType3Char", LogNumber(X) + " " + LogNumber(Y) + " " + LogNumber(Dx) + " " + LogNumber(Dy) + " " +
                            std::to_string(ACode) + " " + std::to_string(ALen));
  return false;
}
void TCommandLogDevice::EndType3Char(TkxPDState*) { Add("EndType3Char"); }
void TCommandLogDevice::EndTextObject(TkxPDState*) { Add("EndTextObject"); }
void TCommandLogDevice::DrawImage(TkxPDState* AState, TkxPDImage* AImage) {
  // An inline image is logged as "inline" in place of its tag name, as in "DrawImage inline 20x10"
  // followed by the CTM.
  TDeviceCall& call = Add("DrawImage", std::string(AImage->GetIsInlineImage() ? "inline " : AImage->GetTagName() + " ") +
                                           std::to_string(AImage->GetWidth()) + "x" +
                                           std::to_string(AImage->GetHeight()) + " ctm=" + MatrixText(AState->GetCTM()));
  call.CTM.Assign(AState->GetCTM());
}
void TCommandLogDevice::DrawFormXObject(TkxPDState* AState, TkxPDForm* AForm) {
  const bool mask = AState->GetGSSMaskOwned();
  // The entry is added before the form runs, so the form's own calls follow it in the log. A
  // missing form is logged as "none".
  Add("DrawFormXObject", (AForm ? AForm->GetTagName() : std::string("none")) + (mask ? " softmask" : ""));
  // A form drawn while the state reports a soft mask is marked in the log but not run, even with
  // FRunForms set, so its content doesn't mix with the page's calls.
  if (FRunForms && AForm && !mask) DisplayFormXObject(*this, *AState, *AForm);
}
void TCommandLogDevice::ResetDevice(TkxPDState*) { Add("ResetDevice"); }
void TCommandLogDevice::RawTextOut(TkxPDState*, double X, double Y, const std::string& AText) {
  // The text comes last and unchanged, so everything after the second number belongs to it, blanks
  // included.
  Add("RawTextOut", LogNumber(X) + " " + LogNumber(Y) + " " + AText);
}

}  // namespace testsupport
