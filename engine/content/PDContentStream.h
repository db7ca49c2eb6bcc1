#pragma once
// One content stream: a page's content stream, a form XObject's stream, a Type 3 glyph
// procedure or a tiling-pattern cell. The interpreter runs its operators against an
// output device; the writer appends path and colour operators for the page drawing API.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/PDContentOperand.h"
#include "engine/content/PDImage.h"
#include "engine/content/PDOperatorTable.h"
#include "engine/content/PDTextOperators.h"
#include "engine/document/PDMatrix.h"
#include "engine/fonts/PDCMap.h"
#include "engine/fonts/kxShaping.h"
#include "engine/objects/PDElement.h"

namespace pdcore {

class TkxContentReader;
class TkxPDFont;
class TkxPDExportDevice;
class TkxPDForm;
class TkxPDGState;
class TkxPDRect;
class TkxPDPage;
class TkxPDResource;
class TkxPDState;
class TkxPDStream;
class TkxFont;
class TkxPD8bitFont;
class TkxPDCIDFont;
class TkxTextMeasure;
}  // namespace pdcore
namespace image {
struct TBitmap;
}
namespace rtl {
class TStream;
}
namespace pdcore {

enum TkxClip { clipNone, clipNormal, clipEO };

enum TkxPenJoinStyle { pjsBevel, pjsMiter, pjsRound, pjsNone };
enum TkxPenCapStyle { pcsRound, pcsSquare, pcsFlat, pcsNone };
// The pen styles of the class library, in its order.
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame, psUserStyle, psAlternate };
// The brush styles of the class library, in its order.
enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
// How InsertImage stores an image (the kind of data it is given is the image unit's
// TkxOutFormat).
enum TkxImageOutFormat { iofBMP, iofCCITT3, iofCCITT4 };

class TkxPDContentStream : public TkxPDElement {
public:
  // ABaseObject is the stream object (owned by the object table); AParentElement the
  // page, or the resources of a form.
  TkxPDContentStream(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject);
  ~TkxPDContentStream() override;

  // Same document, parent element and stream object (no state, no operands).
  std::unique_ptr<TkxPDContentStream> Clone() const;
  TkxPDStream* GetStream() const;

  // ---- Interpreting

  // Runs the stream as content of page APageNum: the state (made for the resolution,
  // rotation and crop box when the stream has none yet) goes to the device with
  // SetDefaultCTM and UpdateAll, then every operator. An error ends the stream
  // quietly; what was drawn stays drawn. The state and the operands left over stay
  // with the stream.
  void Display(TkxPDExportDevice* AExportDev, double AHDPI, double AVDPI, int32_t APageNum, int32_t ARotate,
               TkxPDRect* ABox, TkxPDRect* ACropBox);
  // Runs the stream in AState (the caller's; not freed, and never restored below) with
  // AResources: a form XObject, a glyph procedure, a pattern cell. Errors reach the
  // caller; so does PDContentException::ExContentLimit for a stream that is running
  // already (it draws itself) or nested too deeply.
  void DispalyObject(TkxPDExportDevice* AExportDev, TkxPDState* AState, TkxPDResource* AResources);

  // The current state; null before the first run.
  TkxPDState* GetCurrentState() const { return FState; }
  TkxPDExportDevice* GetExportDevice() const { return FExportDev; }
  TkxPDResource* GetPageResource() const { return FPageResource; }
  int32_t GetPageNum() const { return FPageNum; }
  // The state's CTM when Display started; null before.
  const TkxPDMatrix* GetBaseMatrix() const { return FHasBaseMatrix ? &FBaseMatrix : nullptr; }
  // The device must receive UpdateFont before the next string is shown.
  bool GetFontChanged() const { return FFontChanged; }
  void SetFontChanged(bool AValue) { FFontChanged = AValue; }
  // The stream is a tiling pattern's cell: patterns it selects are inner patterns.
  bool GetIsPatternStream() const { return FIsPatternStream; }
  void SetIsPatternStream(bool AValue) { FIsPatternStream = AValue; }
  TkxTextRunState& GetTextRunState() { return FTextRun; }
  // Operands left on the stack.
  int32_t GetNumArgs() const { return FOperands ? FOperands->NumArgs : 0; }

  // ---- Page contents hand-over (TkxPDContents)

  // Drops the state and the leftover operands of an earlier display.
  void FreeState();
  // A new state for the first stream of a page.
  void SetState(std::unique_ptr<TkxPDState> AState);
  // Continues APrevious: a copy of its state (same saves below), its leftover operands
  // (its stack becomes empty), its pending clip and its pending font update.
  void ContinueFrom(TkxPDContentStream& APrevious);

  // ---- The interpreter core

  // The operator of that name (exact, case-sensitive).
  static bool FindOperator(std::string_view AName, TkxOperator& AOperator);
  static bool CheckArg(const TkxOperand& AObj, TkxArgCheck AKind);
  // Runs one operator over the operands on the stack (count and kind rules applied).
  void ExecuteOp(const TkxOperator* AOperator, const TkxArgumentList& AArgs, int32_t ANumArgs);

  // ---- Writing (page drawing API)

  // The bytes written so far appended to the stream object's data.
  void WriteText(const std::string& AText);
  // Path construction: points whose y the page has turned into PDF space, relative to the
  // page's crop box (else media box) as the page is shown: the box's lower-left corner
  // is added, and on pages turned by 90, 180 or 270 degrees the point is turned with it.
  void MoveTo(double AX, double AY);
  void LineTo(double AX, double AY);
  void CurveTo(double AX1, double AY1, double AX2, double AY2, double AX3, double AY3);
  // Two opposite corners, the upper one first.
  void Rectangle(double AX1, double AY1, double AX2, double AY2);
  // Adds the box's lower-left corner (no turning).
  void TranslateXY(double& AX, double& AY) const;
  // A point of the shown page in user space: TranslateXY, then the page's turn.
  void PageToUser(double& AX, double& AY) const;
  // The page's turn, 0, 90, 180 or 270 (other values count as 0).
  int32_t PageRotation() const;
  // "a b c d e f cm" turning drawing at the origin to the shown page's axes at the
  // user-space point (AX, AY); empty on an upright page.
  std::string RotationPrefix(double AX, double AY) const;
  // Brush styles change nothing; hatch patterns have no resource names of their own.
  void SetBrushStyle(TBrushStyle) {}
  static std::string GetPattern(TBrushStyle ABrushStyle);
  // Painting.
  void ClosePath();
  void StrokePath();
  void CloseAndStrokePath();
  void EndPath();
  void FillPath();
  void FillAndStrokePath();
  void CloseFillAndStrokePath();
  // Colours: each byte divided by 255, four decimals.
  void SetPenColor(uint8_t AR, uint8_t AG, uint8_t AB);
  void SetBrushColor(uint8_t AR, uint8_t AG, uint8_t AB);
  void SetPenWidth(double AWidth);
  void SetTextRenderMode(int32_t AMode);
  // Stroke and fill opacity in percent: a graphics-state resource of the page with /CA
  // and /ca (the previous call's when the values are the same), selected with "gs".
  void SetOpacity(int32_t AStrokePercent, int32_t AFillPercent);
  // Dash pattern of PenStyle, then line join and cap, without a line end.
  void SetDashPattern();

  // ---- Images

  // Places the bitmap in AStream (BMP data; image::EBmpError for anything else, before
  // anything is written) with its upper-left corner at (AX, AY), AWidth × AHeight points,
  // turned by AAngle degrees: an image XObject, or an inline image whose dictionary
  // describes the data written. AOutFormat stores it as 8-bit RGB or as CCITT fax data.
  void InsertImage(double AX, double AY, rtl::TStream* AStream, TkxOutFormat AImageFormat, bool AInLine,
                   double AWidth, double AHeight, int32_t AAngle, TkxImageOutFormat AOutFormat);
  // The bitmap's samples: red, green, blue per pixel, top row first, no row padding.
  static std::string GetPDFBitmapStream(const image::TBitmap& ABitmap);
  // The bitmap in black and white (luminance threshold), Group 3 one-dimensional for
  // iofCCITT3, else Group 4.
  static std::string GetBitmapAsCCITTStream(const image::TBitmap& ABitmap, TkxImageOutFormat AFormat);

  // ---- Text

  // Text in a simple font at (AX, AY) (y bottom-up, the top of the first line), one text
  // object per line (per character when vertical), with underline and strike-out.
  void TextOut(const std::u16string& AText, const TkxFont& AFont, double AX, double AY,
               TkxWritingMode AWritingMode, int32_t AAngle);
  // The same inside the clip rectangle (left, bottom, width, height in user space).
  void TextOut(const std::u16string& AText, const TkxFont& AFont, double AX, double AY, const TkxPDRect& AClipRect,
               TkxWritingMode AWritingMode, int32_t AAngle);
  // Shaped Unicode text: runs of one font each in a composite font of the page.
  void UniCodeTextOut(const std::u16string& AText, TkxFont& AFont, double AX, double AY,
                      TkxWritingMode AWritingMode, int32_t AAngle);
  // One shaped run (its text and glyphs) in the composite font of AFont; AIsComplex is
  // not used. The glyphs stay the caller's.
  void TextOutEx(const std::u16string& AText, const TkxFont& AFont, double AX, double AY, bool AIsComplex,
                 std::vector<TkxGlyphInfo>& AGlyphs, TkxWritingMode AWritingMode, int32_t AAngle);
  // The escaped lines of AText: parentheses and backslashes escaped, a tab as eight
  // blanks, backspace and form feed dropped; lines end at LF, CR LF or a lone CR.
  static std::u16string StringToEscapeWideString(const std::u16string& AText, int32_t& ALineCount,
                                                 std::vector<std::u16string>& ALines);

  bool GetEvenOddFillMode() const { return FEvenOddFillMode; }
  void SetEvenOddFillMode(bool AValue) { FEvenOddFillMode = AValue; }
  TPenStyle GetPenStyle() const { return FPenStyle; }
  void SetPenStyle(TPenStyle AValue) { FPenStyle = AValue; }
  TkxPenJoinStyle GetPenJoinStyle() const { return FPenJoinStyle; }
  void SetPenJoinStyle(TkxPenJoinStyle AValue) { FPenJoinStyle = AValue; }
  TkxPenCapStyle GetPenCapStyle() const { return FPenCapStyle; }
  void SetPenCapStyle(TkxPenCapStyle AValue) { FPenCapStyle = AValue; }

protected:
  friend const std::array<TkxOperator, kxOperatorCount>& OperatorTable();

  // ---- Handlers of the operator table (graphics state, PDGraphicsOperators.cpp)
  void OpSave(const TkxArgumentList& Args, int32_t NumArgs);
  void OpRestore(const TkxArgumentList& Args, int32_t NumArgs);
  void OpConcat(const TkxArgumentList& Args, int32_t NumArgs);
  void OpSetLineWidth(const TkxArgumentList& Args, int32_t NumArgs);
  void OpSetLineCap(const TkxArgumentList& Args, int32_t NumArgs);
  void OpSetLineJoin(const TkxArgumentList& Args, int32_t NumArgs);
  void OpSetMiterLimit(const TkxArgumentList& Args, int32_t NumArgs);
  void OpSetDash(const TkxArgumentList& Args, int32_t NumArgs);
  void OpSetFlat(const TkxArgumentList& Args, int32_t NumArgs);
  void OpSetRenderingIntent(const TkxArgumentList& Args, int32_t NumArgs);
  void OpSetExtGState(const TkxArgumentList& Args, int32_t NumArgs);
  void OpBeginMarkedContent(const TkxArgumentList& Args, int32_t NumArgs);
  void OpEndMarkedContent(const TkxArgumentList& Args, int32_t NumArgs);
  void OpMarkPoint(const TkxArgumentList& Args, int32_t NumArgs);
  void OpBeginIgnoreUndef(const TkxArgumentList& Args, int32_t NumArgs);
  void OpEndIgnoreUndef(const TkxArgumentList& Args, int32_t NumArgs);
  // ---- Paths, painting and clipping (PDPathOperators.cpp)
  void OpMoveTo(const TkxArgumentList& Args, int32_t NumArgs);
  void OpLineTo(const TkxArgumentList& Args, int32_t NumArgs);
  void OpCurveTo(const TkxArgumentList& Args, int32_t NumArgs);
  void OpCurveTo1(const TkxArgumentList& Args, int32_t NumArgs);
  void OpCurveTo2(const TkxArgumentList& Args, int32_t NumArgs);
  void OpClosePath(const TkxArgumentList& Args, int32_t NumArgs);
  void OpRectangle(const TkxArgumentList& Args, int32_t NumArgs);
  void OpStroke(const TkxArgumentList& Args, int32_t NumArgs);
  void OpCloseStroke(const TkxArgumentList& Args, int32_t NumArgs);
  void OpFill(const TkxArgumentList& Args, int32_t NumArgs);
  void OpEOFill(const TkxArgumentList& Args, int32_t NumArgs);
  void OpFillStroke(const TkxArgumentList& Args, int32_t NumArgs);
  void OpEOFillStroke(const TkxArgumentList& Args, int32_t NumArgs);
  void OpCloseFillStroke(const TkxArgumentList& Args, int32_t NumArgs);
  void OpCloseEOFillStroke(const TkxArgumentList& Args, int32_t NumArgs);
  void OpEndPath(const TkxArgumentList& Args, int32_t NumArgs);
  void OpClip(const TkxArgumentList& Args, int32_t NumArgs);
  void OpEOClip(const TkxArgumentList& Args, int32_t NumArgs);
  // ---- Colour (PDColorOperators.cpp)
  void OpSetFillGray(const TkxArgumentList& Args, int32_t NumArgs);
  void OpSetStrokeGray(const TkxArgumentList& Args, int32_t NumArgs);
  void OpSetFillRGBColor(const TkxArgumentList& Args, int32_t NumArgs);
  void OpSetStrokeRGBColor(const TkxArgumentList& Args, int32_t NumArgs);
  void OpSetFillCMYKColor(const TkxArgumentList& Args, int32_t NumArgs);
  void OpSetStrokeCMYKColor(const TkxArgumentList& Args, int32_t NumArgs);
  void OpSetFillColorSpace(const TkxArgumentList& Args, int32_t NumArgs);
  void OpSetStrokeColorSpace(const TkxArgumentList& Args, int32_t NumArgs);
  void OpSetFillColor(const TkxArgumentList& Args, int32_t NumArgs);
  void OpSetStrokeColor(const TkxArgumentList& Args, int32_t NumArgs);
  void OpSetFillColorN(const TkxArgumentList& Args, int32_t NumArgs);
  void OpSetStrokeColorN(const TkxArgumentList& Args, int32_t NumArgs);
  // ---- External objects and shadings (PDXObjectOperators.cpp)
  void OpXObject(const TkxArgumentList& Args, int32_t NumArgs);
  void OpShFill(const TkxArgumentList& Args, int32_t NumArgs);
  // ---- Inline images (PDInlineImage.cpp)
  void OpBeginImage(const TkxArgumentList& Args, int32_t NumArgs);
  void OpImageData(const TkxArgumentList& Args, int32_t NumArgs) {}
  void OpEndImage(const TkxArgumentList& Args, int32_t NumArgs) {}
  // ---- Text (PDTextOperators.cpp)
  void OpBeginText(const TkxArgumentList& Args, int32_t NumArgs);
  void OpEndText(const TkxArgumentList& Args, int32_t NumArgs);
  void OpSetCharSpacing(const TkxArgumentList& Args, int32_t NumArgs);
  void OpSetWordSpacing(const TkxArgumentList& Args, int32_t NumArgs);
  void OpSetHorizScaling(const TkxArgumentList& Args, int32_t NumArgs);
  void OpSetTextLeading(const TkxArgumentList& Args, int32_t NumArgs);
  void OpSetFont(const TkxArgumentList& Args, int32_t NumArgs);
  void OpSetTextRender(const TkxArgumentList& Args, int32_t NumArgs);
  void OpSetTextRise(const TkxArgumentList& Args, int32_t NumArgs);
  void OpTextMove(const TkxArgumentList& Args, int32_t NumArgs);
  void OpTextMoveSet(const TkxArgumentList& Args, int32_t NumArgs);
  void OpSetTextMatrix(const TkxArgumentList& Args, int32_t NumArgs);
  void OpTextNextLine(const TkxArgumentList& Args, int32_t NumArgs);
  void OpShowText(const TkxArgumentList& Args, int32_t NumArgs);
  void OpShowSpaceText(const TkxArgumentList& Args, int32_t NumArgs);
  void OpMoveShowText(const TkxArgumentList& Args, int32_t NumArgs);
  void OpMoveSetShowText(const TkxArgumentList& Args, int32_t NumArgs);
  void OpSetCharWidth(const TkxArgumentList& Args, int32_t NumArgs);
  void OpSetCacheDevice(const TkxArgumentList& Args, int32_t NumArgs);
  // Showing one string (Tj ' "), and the strings and position adjustments of a TJ
  // array.
  void ShowText(const TkxOperand& AString);
  void ShowSpacedText(const TkxOperand& AArray);

  // Pattern fills and strokes of the original design: nothing calls them.
  void DoPatternFill(bool) {}
  void DoPatternStroke() {}

  // The operand stack (present once the stream has run or been handed operands).
  std::unique_ptr<TkxOperandStack> FOperands;
  bool FFontChanged = false;

private:
  // Reads the stream's decoded data within the page's budget and runs it.
  void Run();
  void StartContentParsing(TkxContentReader& AReader);
  // Clips with the path when a clip is pending, then clears the path.
  void DoEndPath();
  // The paint of a painting operator: nothing without a current point; paints only a
  // drawable path; ends the path in both cases.
  void Paint(bool AClose, bool AFill, bool AEvenOdd, bool AStroke);
  void SaveState();
  void RestoreState();
  // Restores the saves a nested run (a form, a glyph procedure) left open, so that
  // their clips and matrices end with it, as the peers do.
  void UnwindSaves();
  // The entries of an ExtGState that its operators also set: line parameters, dash, font.
  void ApplyGStateEntries(TkxPDGState& AGState);
  // Has the device draw AForm; an error inside the form ends the form only.
  void DrawForm(TkxPDForm* AForm);
  TkxOperandStack& Operands();
  // The state to go on with becomes current.
  void Continue(std::shared_ptr<TkxPDState> AState);

  // ---- Text showing (PDTextOperators.cpp, PDTextShow.cpp)
  // True when the state has a font; the device first gets a pending UpdateFont.
  bool BeginShowing();
  // One string operand (literal or hexadecimal) shown in the current font.
  void ShowString(const TkxOperand& AString);
  // The bytes of one string: its glyphs, or its Type 3 glyph procedures.
  void DoShowText(const std::string& ABytes);
  void ShowGlyphs(const std::string& ABytes, bool ADraw);
  void ShowType3Glyphs(const std::string& ABytes);
  void RunCharProc(TkxPDFont& AFont, TkxPDStream& AProc, const TkxPDMatrix& AGlyphMatrix);

  void WriteLine(const std::string& AText);
  std::string Point(double AX, double AY) const;

  TkxPDExportDevice* FExportDev = nullptr;
  std::shared_ptr<TkxPDState> FStateRef;
  TkxPDState* FState = nullptr;
  // The state DispalyObject was given: restores never go below it.
  const TkxPDState* FRootState = nullptr;
  double FhDPI = 0;
  double FvDPI = 0;
  int32_t FRotate = 0;
  TkxPDRect* FBox = nullptr;
  TkxPDRect* FCropBox = nullptr;
  int32_t FPageNum = 0;
  TkxPDMatrix FBaseMatrix;
  bool FHasBaseMatrix = false;
  TkxContentReader* FReader = nullptr;
  uint32_t FUpdateLevel = 0;
  TkxPDResource* FPageResource = nullptr;
  TkxClip FClip = clipNone;
  int32_t FIgnoreUndef = 0;
  // Saves beyond kxMaxSaveNesting not made, to be matched by restores.
  int32_t FIgnoredSaves = 0;
  bool FIsNestedCall = false;
  bool FIsPatternStream = false;
  TkxTextRunState FTextRun;

  // Writer.
  bool FEvenOddFillMode = false;
  TPenStyle FPenStyle = psSolid;
  TkxPenJoinStyle FPenJoinStyle = pjsNone;
  TkxPenCapStyle FPenCapStyle = pcsNone;
  std::string FOpacityState;  // resource name of the last SetOpacity

  // ---- Text writing (PDTextWriter.cpp)
  // The font resource of the page for a simple font: one that an earlier call wrote
  // with the same name and encoding on any page, else a new one. Empty when none.
  std::string SimpleFontResource(TkxPD8bitFont& AFont);
  std::string WrittenFontKey(const TkxPD8bitFont& AFont) const;
  std::string ResourceNameFor(TkxPDPage& APage, TkxPDResource& AResources, TkxPD8bitFont& AFont,
                              TkxPDDictionary& ADict);
  // The same for a composite font (by its PostScript name); AResources' object for it.
  TkxPDCIDFont* CompositeFontResource(TkxPDCIDFont& AFont, std::string& AName);
  // The page's turn as a saved state opening the text, and the point where text at
  // (AX, AY) of the shown page starts in the coordinates written.
  std::string OpenPlacement(double& AX, double& AY) const;
  // Underline and strike-out of AFont's style from (AX, AY), AWidth long.
  std::string Decorations(const TkxFont& AFont, const TkxTextMeasure& AMeasure, double AX, double AY,
                          double AWidth) const;
  void CallMeForScript(const std::u16string& AText, int32_t ARunIndex, int32_t ARunCount, bool AIsComplex,
                       std::vector<TkxGlyphInfo>& AGlyphs);
  void FlushSameFontText(bool AIsComplex);
  void WriteSimpleText(const std::u16string& AText, const TkxFont& AFont, double AX, double AY,
                       const TkxPDRect* AClipRect, TkxWritingMode AWritingMode, int32_t AAngle);

  // Shaped output in progress (UniCodeTextOut): the pen, the mode and angle, the font
  // (the caller's), and the runs of one font not yet written.
  double Fx = 0, Fy = 0;
  TkxWritingMode FWritingMode = wmHorizontal;
  int32_t FAngle = 0;
  TkxFont* FFont = nullptr;
  std::u16string FSameFontText;
  std::vector<TkxGlyphInfo> FTempGlyphInfoList;
  // The composite fonts this stream's shaped text was measured with, by program and
  // size: opening and measuring a program costs more than writing a line.
  std::vector<std::shared_ptr<TkxPDCIDFont>> FWritingFonts;
  TkxPDCIDFont& WritingFont(const TkxFont& AFont, const std::string& AFileName, int32_t AFaceIndex);
  // The same for simple fonts of installed programs, by name, size, style and encoding.
  std::vector<std::shared_ptr<TkxPD8bitFont>> FSimpleWritingFonts;
  TkxPD8bitFont& SimpleWritingFont(const TkxFont& AFont);
};

}  // namespace pdcore
