#pragma once
// The legacy content-stream interpreter of the text search: reads a page's or a form's
// decoded content token by token, keeps the graphics and text state, and hands each
// operator to its handler. The transformation and clip live in the drawing surface; the
// rest of the state lives here.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QTransform>

#include "legacy/search/kxColorSpaces.h"
#include "legacy/search/kxContentOperators.h"
#include "legacy/search/kxContentPath.h"
#include "legacy/search/kxContentTokenizer.h"
#include "legacy/search/kxDrawingSurface.h"
#include "legacy/search/kxGraphicalState.h"
#include "legacy/search/kxGraphicsTypes.h"
#include "legacy/search/kxOperandStack.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Classes.h"

namespace legacy {

class TkxCustomPDFDocument;
class TkxPDFDictObject;
class TkxPDFObject;
class TkxPDFPageElementList;
class TkxPDFContentStreamParser;

// States that q saves at most; a q beyond it saves nothing and its Q restores nothing.
inline constexpr int32_t cMaxGraphicsStateDepth = 256;

// Kind flags of a page parse.
inline constexpr uint8_t cElementText = 1;
inline constexpr uint8_t cElementImages = 2;
inline constexpr uint8_t cElementPaths = 4;
inline constexpr uint8_t cElementWidgets = 8;

// What the font, XObject and element units add to the parser. Without an extension Tf
// only records the resource name and size, shown strings decode to no text, Do takes its
// name and draws nothing, and no elements are built.
class IkxContentExtension {
public:
  virtual ~IkxContentExtension() = default;
  // At the start of a page parse, with the page's /Font dictionary (nil when none).
  virtual void LoadPageFonts(TkxPDFContentStreamParser& AParser, TkxPDFDictObject* AFonts) = 0;
  // Tf, with the size and resource name already taken (ASize made positive).
  virtual void SelectFont(TkxPDFContentStreamParser& AParser, const std::string& AResourceName, double ASize) = 0;
  // The Unicode text of a string or TJ-array token as written; fills the parser's
  // TJAdjustments and differences-in-effect flag.
  virtual rtl::WideString DecodeText(TkxPDFContentStreamParser& AParser, std::string_view AToken) = 0;
  virtual bool HasGlyphWidths(TkxPDFContentStreamParser& AParser) = 0;
  // Do, and in element mode the text-showing operators and l, c, v, re (whose kinds the
  // page parse asked for); true when handled, with the operands taken. False lets the
  // parser draw as usual.
  virtual bool HandleOperator(TkxPDFContentStreamParser& AParser, TkxContentOp AOp, bool APageLoop) = 0;
  // After the token loop.
  virtual void EndParse(TkxPDFContentStreamParser& AParser) = 0;
};

class TkxPDFContentStreamParser {
public:
  // The empty parser: no content, elements disabled.
  TkxPDFContentStreamParser();
  // Copies all of AStream (from position 0) into the parser; the caller keeps AStream.
  explicit TkxPDFContentStreamParser(rtl::TStream& AStream);
  // The same over bytes in memory.
  static std::unique_ptr<TkxPDFContentStreamParser> CreateFromBytes(std::string AContent);

  // The surface drawn on; without one the parser uses a surface of its own.
  void SetSurface(TkxDrawingSurface* ASurface) { FSurface = ASurface ? ASurface : &FOwnSurface; }
  TkxDrawingSurface& Surface() { return *FSurface; }
  void SetExtension(IkxContentExtension* AExtension) { FExtension = AExtension; }

  // Runs a whole page; the caller has set the page number, width and height. AElements
  // is handed to the element builders.
  void ParsePageContent(TkxCustomPDFDocument* ADocument, uint8_t AKinds, TkxPDFPageElementList* AElements);
  // Runs a form XObject's content: drawing only, "F" is an operand.
  void ParseFormContent(TkxCustomPDFDocument* ADocument);

  // Tokenizer and operand stack.
  const std::string& ReadToken() { return FTokens.ReadToken(); }
  char ReadChar() { return FTokens.ReadChar(); }
  char PeekChar() const { return FTokens.PeekChar(); }
  char SkipWhitespace() { return FTokens.SkipWhitespace(); }
  void SkipInlineImage();
  void PushOperand(std::string_view AToken) { FOperands.PushOperand(AToken); }
  const std::string& PopOperand() { return FOperands.PopOperand(); }
  // The operand on top as a number or integer (ends the parse with EConvertError if it is none).
  double PopNumber();
  int32_t PopInteger();
  void ClearOperands() { FOperands.ClearOperands(); }
  const TkxOperandStack& Operands() const { return FOperands; }
  int32_t OperandCount() const { return FOperands.Count(); }

  // Operators of the graphics and text state.
  void SaveState();
  void RestoreState();
  void ConcatMatrix();
  void BeginText();
  void EndText();
  void SetTextMatrix();
  void MoveText(bool ASetLeading);
  void NextLine();
  void SetHorizontalScale();
  void ShowText(TkxContentOp AOp);
  void ApplyExtGState();
  void SetGray(bool AFill);
  void SetRGB(bool AFill);
  void SetCMYK(bool AFill);
  // Path painting and clipping.
  void PaintPath(TkxContentOp AOp);
  void EndPath();
  void SetColorSpace(bool AFill);
  void SetSpaceColor(bool AFill, bool APatternOperator);
  // The colour byte of an alpha (round(alpha × 255)).
  static uint8_t AlphaByte(double AAlpha) { return ColorComponentByte(AAlpha); }

  // Context set by the caller.
  TkxCustomPDFDocument* Document = nullptr;
  int32_t PageNumber = 0;
  int32_t PageWidth = 0;
  int32_t PageHeight = 0;
  // Where a page parse puts the flipped content space, set by a caller that knows the
  // page box and rotation; without it the translation (0, PageHeight).
  bool HasPageSetup = false;
  QTransform PageSetup;
  bool ElementsDisabled = true;
  TkxPDFPageElementList* Elements = nullptr;
  uint8_t ElementKinds = 0;
  // A form run inside a page-element parse builds the elements of ElementKinds too.
  bool ElementsInForm = false;

  // The graphics and text state.
  bool WorldEstablished = false;
  QTransform TextMatrix;
  TkxMatrix6 TransformCopy;
  TkxARGB FillBrush = cOpaqueBlack;
  TkxPen StrokePen;
  TkxFontState Font;
  double FillAlpha = 1.0;
  double StrokeAlpha = 1.0;
  double CharSpacing = 0;
  double WordSpacing = 0;
  double Leading = 0;
  double TextRise = 0;
  // Tz as a factor (1 for 100 %).
  double HorizontalScale = 1.0;
  int32_t RenderingMode = 0;
  std::vector<int32_t> Widths;
  int32_t DefaultWidth = 0;
  int32_t FirstCode = 0;
  std::vector<double> TJAdjustments;
  float LineWidth = 0;
  // Set by Tf through the font unit.
  std::string FontResourceName;
  std::string FontSubtype;
  std::string FontBaseName;
  bool FontBold = false;
  bool FontItalic = false;
  bool FontEmbeddedSubset = false;
  bool FontInstalled = false;
  bool NegativeFontSize = false;
  bool DifferencesInEffect = false;
  // A form XObject's /Matrix; a widget's rectangle and appearance matrix.
  TkxMatrix6 FormMatrix;
  double WidgetRect[4] = {0, 0, 0, 0};  // x1, y1, x2, y2
  bool HasAppearanceMatrix = false;
  TkxMatrix6 AppearanceMatrix;
  bool CheckBoxMapping = false;
  // The path operators' state, and the colour spaces that sc, scn, SC and SCN follow.
  TkxContentPath Path;
  TkxColorSpaceFlags FillSpace;
  TkxColorSpaceFlags StrokeSpace;
  bool Separation = false;
  bool PatternOperator = false;

  int32_t StateDepth() const { return static_cast<int32_t>(FStates.size()); }
  bool InTextObject() const { return FTokens.InTextObject; }

private:
  void Preamble();
  void SetPageTransform(uint8_t AKinds);
  void Dispatch(bool APageLoop);
  void RunOperator(TkxContentOp AOp, bool APageLoop);
  bool PathOperator(TkxContentOp AOp, bool APageLoop);
  bool ElementMode(TkxContentOp AOp, bool APageLoop) const;
  void PopOperands(int32_t ACount);
  void DrawTextRun(const rtl::WideString& AText);
  void DrawTextGlyphs(const rtl::WideString& AText);
  void DrawGlyphString();
  int32_t WidthOfByte(uint8_t AByte) const;
  QTransform ContentMatrix(bool AReplace);
  void BakeHorizontalScale();
  void UnbakeHorizontalScale();
  TkxPDFDictObject* PageResource(std::string_view AKey, std::unique_ptr<TkxPDFObject>& AOwnedResources,
                                 std::unique_ptr<TkxPDFObject>& AOwned);

  TkxContentTokenizer FTokens;
  TkxOperandStack FOperands;
  std::vector<TkxGraphicalState> FStates;
  int32_t FSkippedSaves = 0;  // q beyond the depth limit, matched by Q that restore nothing
  // Beside each saved state: the horizontal scaling and how much of it the world
  // transform holds.
  std::vector<std::pair<double, double>> FSavedScales;
  double FScaleInWorld = 1.0;
  uint32_t FTextObjectState = 0;
  TkxDrawingSurface FOwnSurface;
  TkxDrawingSurface* FSurface = &FOwnSurface;
  IkxContentExtension* FExtension = nullptr;
};

}  // namespace legacy
