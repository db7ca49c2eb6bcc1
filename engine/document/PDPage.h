#pragma once
// One page of a document: its boxes, size and rotation (taking inheritable attributes
// from the page tree), its resources and contents, the copy of a page into another
// document, and keeping the page dictionary consistent on save. The page also carries
// its actions, transition and thumbnail, and its annotations, form fields and
// attachments; each of these has a unit of its own that the page forwards to.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/document/PDInheritedProperty.h"
#include "engine/document/PDPageAction.h"
#include "engine/document/PDRect.h"
#include "engine/document/PDResource.h"
#include "engine/document/PDShapeItems.h"
#include "engine/document/PDTransition.h"
#include "engine/objects/PDElement.h"
#include "engine/objects/PDTypes.h"
#include "engine/objects/kxTypes.h"
#include "platform/rtl/Classes.h"

namespace pdcore {

class TkxPDAction;
class TkxPDAnnot;
class TkxPDCatalog;
class TkxPDContents;
class TkxPDContentStream;
class TkxPDDictionary;
class TkxPDExportDevice;
class TkxPDFileAttachmentAnnot;
class TkxPDFont;
class TkxPD8bitFont;
class TkxPDFormField;
class TkxPDIndirectRef;
class TkxPDMatrix;
class TkxPDPageAnnots;
class TkxPDSignature;
class TkxFont;
class TkxPDObjectCopier;

enum TRenderMode { rmUnderLay, rmOverLay };
enum TkxPathStatus { psPathBegins, psPathEnds, psNoPath };

// The size of a page that has neither a media box nor a crop box.
inline constexpr double kxDefaultPageWidth = 612.0;
inline constexpr double kxDefaultPageHeight = 792.0;

// The base document behind a parent document (AsBaseDoc under the page's name): an
// engine document's, or a base document given itself. Null otherwise.
TkxPDBaseDoc* PageBaseDoc(TkxObject* AParentDoc);

class TkxPDPage : public TkxPDElement {
public:
  // ABaseObject is the page dictionary (owned by the object table), or null for a page
  // that Assign fills; AParentElement is the page tree.
  TkxPDPage(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject);
  ~TkxPDPage() override;

  // Before a save: marks the dictionary changed, updates the resources and points
  // /Parent at the page tree's root.
  void Update() override;
  // Drops the caches (annotations, action, boxes, contents unless DoNotFreeContents,
  // resources) and the inherited attributes; the caches are rebuilt on the next request.
  void FreeResources();
  // Which of the caches a display builds the page holds: the contents and the page's own
  // resources (with their fonts, images and forms).
  struct TDisplayCaches {
    bool Contents = false;
    bool Resource = false;
  };
  TDisplayCaches GetDisplayCaches() const { return {FContents != nullptr, FResource != nullptr}; }
  // Drops the display caches that ABefore did not hold: what the display itself built.
  // Those a caller or an edit made before stay, with whatever they hold unsaved.
  void FreeDisplayCaches(const TDisplayCaches& ABefore);

  // The page's current number: while deletions have left gaps in the page tree's list,
  // the tree answers, so a page held across a deletion never reports a stale number.
  int32_t GetPageNum() const;
  void SetPageNum(int32_t AValue) { FPageNum = AValue; }
  TkxPDDictionary* GetPageDict() const;

  // ---- Boxes and geometry (points)

  // The page's own box (bound to its array), else the inherited one; null when none.
  // PDModelException::ExBadPage when the entry is there but is no array.
  TkxPDRect* GetMediaBox();
  TkxPDRect* GetCropBox();
  // The page's own box; a blank rectangle (sides -1, not valid) when absent.
  TkxPDRect* GetBleedBox();
  TkxPDRect* GetTrimBox();
  // Rewrites the page's own box, or gives the page a box of its own.
  void SetMediaBox(double ALeft, double ATop, double ARight, double ABottom);
  void SetCropBox(double ALeft, double ATop, double ARight, double ABottom);
  // The area the page shows (PDPageBoxes.cpp): the crop box within the media box; the
  // media box alone with AUseMediaBox or when the crop box leaves none of it; 612 x 792
  // for a media box that is missing or has no area. Ordered sides, in the page's units.
  std::unique_ptr<TkxPDRect> GetVisibleBox(bool AUseMediaBox = false);
  // /UserUnit: points per unit of the page's numbers (1 when absent or out of range).
  double GetUserUnit();
  // The visible box's width and height in the page's units; never swapped for rotation.
  TkxPageSize GetPageSize();
  double GetPageWidth() { return GetPageSize().Width; }
  double GetPageHeight() { return GetPageSize().Height; }
  // The page's own integer /Rotate (0 when it is no integer), else the inherited one.
  int32_t GetRotate();
  // Stores AValue modulo 360 with AValue's sign.
  void SetRotate(int32_t AValue);
  // A y measured downwards from the top of the page, in PDF space.
  double GetNativeYPos(double AY);
  // The page region to render into ABox (see the slice table of the page's design).
  void MakeBox(double AHDPI, double AVDPI, int32_t ARotate, bool AUseMediaBox, bool AUpsideDown, int32_t ASliceX,
               int32_t ASliceY, int32_t ASliceW, int32_t ASliceH, TkxPDRect* ABox, bool& ACrop);
  bool GetIsInheritedCropBox() const { return FIsInheritedCropBox; }
  bool GetIsInheritedMediaBox() const { return FIsInheritedMediaBox; }

  // ---- Contents and resources

  // Null without /Contents.
  TkxPDContents* GetContents();
  // The page's own resources, else the inherited ones; null when none.
  TkxPDResource* GetResource();
  // The resources that additions go to: GetResource, or a new indirect resources
  // dictionary that the page refers to from then on. Null only without a document.
  TkxPDResource* GetOrCreateResource();
  // Adds AResObject (an indirect object) under AResName to the page's resources of
  // that kind, giving the page a resources dictionary first when it has none.
  void AddResource(TkxPDResourceType AResType, const std::string& AResName, TkxPDBaseObject* AResObject);
  // A new simple font for writing text with AFont, named in the page's resources and
  // given its dictionary; null when the page has no resources. The resources keep it.
  TkxPDFont* GetFontObject(TkxObject* AParentDoc, TkxPDElement* AParentElement, const TkxFont& AFont);
  // The content stream that drawing writes to; not owned.
  TkxPDContentStream* GetCurrentContentStream() const { return FCurrentCS; }
  void SetCurrentContentStream(TkxPDContentStream* AValue) { FCurrentCS = AValue; }
  // /Length of the current content stream becomes the size of its data.
  void UpdatePDStreamLength();

  // ---- Drawing (PDPageDrawing.cpp). Page coordinates: x from the left edge, y down
  // from the top edge, in points; "native" ones are y-up already. Every call selects
  // overlay drawing first when no content stream is current.

  // A new current content stream beneath (underlay) or above (overlay) the content,
  // each group of streams in its own q/Q.
  void SetRenderMode(TRenderMode ARenderMode);
  void MoveTo(double AX, double AY, bool AIsNative = false);
  void LineTo(double AX, double AY, bool AIsNative = false);
  void CurveTo(double AX1, double AY1, double AX2, double AY2, double AX3, double AY3, bool AIsNative = false);
  void Rectangle(double AX1, double AY1, double AX2, double AY2);
  void ClosePath();
  void FillPath();
  void StrokePath();
  void FillAndStrokePath();
  void CloseAndStrokePath();
  void CloseFillAndStrokePath();
  void EndPath();
  void SetPenColor(uint8_t AR, uint8_t AG, uint8_t AB);
  void SetBrushColor(uint8_t AR, uint8_t AG, uint8_t AB);
  void SetPenWidth(double AValue);
  void SetOpacity(int32_t AStrokeValue, int32_t AFillValue);
  void SetTextRenderMode(TTextRenderMode AValue);
  void SetEvenOddFillMode(bool AValue);
  void SetDashPattern(TPenStyle APenStyle, TkxPenJoinStyle APenJoinStyle, TkxPenCapStyle APenCapStyle);
  void SetBrushStyle(const TBrush& ABrush);
  void InsertImage(double AX, double AY, rtl::TStream* AStream, TkxOutFormat AImageFormat, bool AInLine,
                   double AWidth, double AHeight, int32_t AAngle, TkxImageOutFormat AOutFormat);

  // Shapes after the canvas of the class library. Colours are TColor (clNone: not
  // painted), opacities percent; a null pen or brush is not used.
  void DrawLine(double AX1, double AY1, double AX2, double AY2, double APenWidth, TColor APenColor,
                int32_t AOpacityStroke, int32_t AOpacityFill);
  void DrawLine(double AX1, double AY1, double AX2, double AY2, const TPen* APen, int32_t AOpacityStroke,
                int32_t AOpacityFill);
  void DrawRectangle(double AX1, double AY1, double AX2, double AY2, double APenWidth, TColor APenColor,
                     TColor ABrushColor, int32_t AOpacityStroke, int32_t AOpacityFill);
  void DrawRectangle(double AX1, double AY1, double AX2, double AY2, const TPen* APen, const TBrush* ABrush,
                     int32_t AOpacityStroke, int32_t AOpacityFill);
  void DrawEllipse(double ACenterX, double ACenterY, double AMajorRadius, double AMinorRadius, double APenWidth,
                   TColor APenColor, TColor ABrushColor, int32_t AOpacityStroke, int32_t AOpacityFill);
  void DrawEllipse(double ACenterX, double ACenterY, double AMajorRadius, double AMinorRadius, const TPen* APen,
                   const TBrush* ABrush, int32_t AOpacityStroke, int32_t AOpacityFill);
  // A regular polygon whose first vertex lies straight above the centre.
  void DrawPolygon(double ACenterX, double ACenterY, double ASideLength, int32_t ANumOfSides, double APenWidth,
                   TColor APenColor, TColor AFillColor, int32_t AOpacityStroke, int32_t AOpacityFill);
  void DrawPolygon(const TPDPoints& ACoordinates, int32_t ANumOfSides, double APenWidth, TColor APenColor,
                   TColor AFillColor, int32_t AOpacityStroke, int32_t AOpacityFill);
  void DrawPolygon(const TPDPoints& ACoordinates, int32_t ANumOfSides, const TPen* APen, const TBrush* ABrush,
                   int32_t AOpacityStroke, int32_t AOpacityFill);
  void DrawPolyline(const TPen* APen, const TBrush* ABrush, const TPDPoints& APoints, int32_t AOpacityStroke,
                    int32_t AOpacityFill);
  void DrawPolyBezier(const TPDPoints& APoints, const TPen* APen);
  // Bounding rectangle (X1, Y1)-(X2, Y2); from the radial through (X3, Y3) to the one
  // through (X4, Y4), counter-clockwise as seen on the page.
  void DrawArc(double AX1, double AY1, double AX2, double AY2, double AX3, double AY3, double AX4, double AY4,
               const TPen* APen);
  void DrawChord(double AX1, double AY1, double AX2, double AY2, double AX3, double AY3, double AX4, double AY4,
                 const TPen* APen, const TBrush* ABrush, int32_t AOpacityStroke, int32_t AOpacityFill);
  void DrawPie(double AX1, double AY1, double AX2, double AY2, double AX3, double AY3, double AX4, double AY4,
               const TPen* APen, const TBrush* ABrush, int32_t AOpacityStroke, int32_t AOpacityFill);
  // Corner ellipses AX3 wide and AY3 high.
  void DrawRoundRect(double AX1, double AY1, double AX2, double AY2, double AX3, double AY3, const TPen* APen,
                     const TBrush* ABrush, int32_t AOpacityStroke, int32_t AOpacityFill);
  void PolyDraw(const TkxPolyDrawItem& AObject);
  void DrawPolyPolygon(const TkxPolyPolygonItem& AObject);
  void DrawPolyPolyline(TkxPolyShapeItem& AObject, bool AIsClosed);

  // Text in the font's colour: a simple font, clipped to ARect (page coordinates), or
  // shaped Unicode text in composite fonts. AFont of UniCodeTextOut ends with the name
  // of the last run's font.
  void TextOut(const std::u16string& AText, const TkxFont& AFont, double AX, double AY, TkxWritingMode AWritingMode,
               int32_t AAngle);
  void TextOut(const std::u16string& AText, const TkxFont& AFont, double AX, double AY, const TkxPDRect& AClipRect,
               TkxWritingMode AWritingMode, int32_t AAngle);
  void UniCodeTextOut(const std::u16string& AText, TkxFont& AFont, double AX, double AY,
                      TkxWritingMode AWritingMode, int32_t AAngle);
  // AText laid out in AClipRect in a simple font, in the font's colour, clipped to the
  // rectangle: the part of it right of AX and below AY is the box the lines fill.
  // Paragraphs end at CR, LF and CR LF; lines break at blanks to fit the box's width
  // (a word wider than the box stands alone), one line height of the font apart
  // (vertical text: columns of characters that fit its height, left to right). Lines
  // are aligned in the box, or justified by widening the gaps between words (a
  // paragraph's last line only when AJustifyLastLine as well). The whole, clip
  // included, is turned by AAngle degrees counter-clockwise about the point of
  // rotation, and confined to a saved state of its own.
  void TextOut(const std::u16string& AText, const TkxPDRect& AClipRect, double AX, double AY, const TkxFont& AFont,
               bool AJustify, bool AJustifyLastLine, double APointOfRotationX, double APointOfRotationY,
               TkxWritingMode AWritingMode, TkxHAlignment AHAlign, TkxVAlignment AVAlign, int32_t AAngle);
  // Unicode text as UniCodeTextOut writes it; AFont stays as given.
  void TextOutU(const std::u16string& AText, const TkxFont& AFont, double AX, double AY, TkxWritingMode AWritingMode,
                int32_t AAngle);

  // ---- Rendering

  void Display(TkxPDExportDevice* AOutDev, double AHDPI, double AVDPI, int32_t ARotate, bool AUseMediaBox,
               bool ACrop, bool APrinting, bool ARenderAnnots);
  void DisplaySlice(TkxPDExportDevice* AOutDev, double AHDPI, double AVDPI, int32_t ARotate, bool AUseMediaBox,
                    bool ACrop, int32_t ASliceX, int32_t ASliceY, int32_t ASliceW, int32_t ASliceH, bool APrinting,
                    bool ARenderAnnots);

  // ---- Copying from another document

  // The copy of AObj (an object of another document) in this page's document: a new
  // direct object, or a reference to a new indirect one; null for nothing. Objects
  // reached more than once within one copy are copied once.
  std::unique_ptr<TkxPDBaseObject> DuplicateObject(TkxPDBaseObject* AObj);
  // Makes this page (made over no dictionary) a copy of APage, with every object it
  // refers to and the resources, boxes it inherits. ACopier keeps the objects already
  // copied from APage's document, so that objects shared by several copied pages are
  // copied once; null copies with a copier of its own.
  void Assign(TkxPDPage* APage, TkxPDObjectCopier* ACopier = nullptr);

  // ---- Actions, transition and thumbnail

  // Writes AAction (the page's form of the action dictionary) as /O or /C of /AA.
  void AddAction(TkxPDAction& AAction, TkxPageActionTrigger ATriggerType);
  // The action made from /AA itself (the page keeps it); null without /AA, or when /AA
  // holds only /O and /C.
  TkxPDAction* GetActions();
  // Removes /O or /C of /AA; /AA itself stays.
  void RemoveAction(TkxPageActionTrigger ATriggerType);
  // A new direct action dictionary for AAction, destinations converted with this
  // page's height.
  std::unique_ptr<TkxPDDictionary> CreateActionDict(TkxPDAction& AAction);
  // /Dur = Duration and /Trans for the effect, replacing both.
  void SetPageTransitionEffect(float Duration, TkxPDTransitionEffect TransitionEffect);
  static std::unique_ptr<TkxPDDictionary> GetTransitionDict(float AValue, TkxPDTransitionEffect effect);
  // /Dur in seconds: 0 when absent, a real rounded (halves to even).
  // PDModelException::ExBadPage when /Dur is no number.
  int32_t GetDuration();
  void SetDuration(int32_t Value);
  // /Thumb becomes a new image of the whole of AImageStream (8-bit RGB, top row first).
  void AddThumbnail(rtl::TStream& AImageStream, long double AImageWidth, long double AImageHeight);

  // ---- Annotations, form fields and attachments

  // The page's annotation objects, made on the first request from /Annots and kept
  // until FreeResources; null when the page has no /Annots array.
  TkxPDPageAnnots* GetAnnots();
  // Frees the page's annotation objects; its form fields belong to the catalog. The
  // engine document drops its signature lists with them.
  void FreeAnnotList();
  int32_t GetFormFieldCount();
  // By index counted from 1, or the first whose field name equals AName byte for
  // byte; null when there is none.
  TkxPDFormField* GetFormField(int32_t AIndex);
  TkxPDFormField* GetFormField(const std::string& AName);
  // The file-attachment annotation of that index (from 0) in annotation order; null
  // when the index is not below GetAttachmentCount.
  TkxPDFileAttachmentAnnot* GetAttachment(int32_t AIndex);
  int32_t GetAttachmentCount();
  // The placeholder signature value dictionary that a signed save fills in, with
  // ASignature's settings (Visible included: a visible signature saves in full, an
  // invisible one incrementally) in the base document's signature settings. A
  // reference to it; null when the document cannot number new objects.
  std::unique_ptr<TkxPDIndirectRef> CreateSigDict(const TkxPDSignature& ASignature);

  // ---- Adding form fields (defined with the form-field code)

  // Writes AField, which stays the caller's, into the document on this page
  // (TkxPDFieldWriter). ExBadFormField when it cannot be written; nothing changes then.
  void AddFormField(TkxPDFormField& AField);
  // The value of the field whose widget on this page, or whose kid, has object number
  // ANumber (/V, inherited through /Parent: a string's text in the 8-bit code page or
  // a name's text); empty when there is none.
  std::string FindInAcroForms(uint32_t ANumber);

  // ---- Inserting, removing and drawing annotations (defined with the annotation code)

  // Writes a new annotation dictionary into the page from AAnnot, which stays the
  // caller's (TkxPDAnnotWriter).
  void InsertAnnotation(TkxPDAnnot& AAnnot);
  // A new file specification embedding the file that AAnnot's FileName names, and a
  // reference to it (the annotation code's CreateFileSpec).
  std::unique_ptr<TkxPDIndirectRef> CreateFileSpec(TkxPDFileAttachmentAnnot& AAnnot);
  // By position among the page's form fields, counted from 1, or by name (then its XFA
  // template and data nodes go too); nothing when the page has no such field.
  void RemoveFormField(int32_t AIndex);
  void RemoveFormField(const std::string& AFieldName);
  // By position in the annotation list, counted from 0 (rtl::EListError outside it), or
  // by object.
  void RemoveAnnot(int32_t AAnnotIndex);
  void RemoveAnnot(TkxPDAnnot* AAnnotObject);
  // Several objects at once, in one pass over each list (see RemovePageAnnots; with
  // ARemoveEmptiedParents, as flattening wants, fields left without kids go too).
  void RemoveAnnots(const std::vector<TkxPDAnnot*>& AAnnotObjects, bool ARemoveEmptiedParents = false);
  // Drawing the page's widget appearances after its content streams: all of them, the
  // signature widgets only, or one widget (or the widgets below a field) in the state
  // AValue. Each widget is drawn in a 72-dpi state of its own whose CTM places the
  // appearance in page space (ResetDevice comes first: devices compose it with the
  // page's transformation); hidden and invisible widgets and other annotations draw
  // nothing (the annotation code's PDWidgetRendering).
  void RenderAnnots(TkxPDExportDevice* AOutDev, double AHDPI, double AVDPI, TkxPDRect* APageRect);
  void RenderSign(TkxPDExportDevice* AOutDev, double AHDPI, double AVDPI, TkxPDRect* APageRect);
  void RenderField(TkxPDBaseObject* AAnnotBaseObject, const std::string& AValue, TkxPDExportDevice* AOutDev,
                   double AHDPI, double AVDPI, TkxPDRect* APageRect);
  // What the page's display draws after its content streams, in /Annots order: every
  // widget (AAllWidgets) or the merged signature widgets only (ASignatures) as above,
  // and, on a device that shows annotations, every other annotation by its normal
  // appearance as its flags allow for print (APrinting) or for the screen. ARotate is the
  // page's clockwise turn on the device, which no-rotate appearances undo.
  void DrawAnnotations(TkxPDExportDevice* AOutDev, bool AAllWidgets, bool ASignatures, bool APrinting,
                       int32_t ARotate);

  // ---- Operations without effect

  void GetDefaultCTM(TkxPDMatrix&, double, double, int32_t, bool, bool) {}
  void ProcessLinks(TkxPDExportDevice*, TkxPDCatalog*) {}
  void ReplaceContents(TkxPDContents*) {}
  template <typename TEvent>
  void EnumFontResources(const TEvent&) {}
  template <typename TEvent>
  void EnumXObjectResources(const TEvent&) {}
  template <typename TEvent>
  void EnumColorSpaceResources(const TEvent&) {}
  template <typename TEvent>
  void EnumProcSetResources(const TEvent&) {}

  // ---- Inherited attributes

  TkxPDInheritedProperty* GetInheritedProp() const { return FInheritedProp.Get(); }
  void SetInheritedProp(TkxPDInheritedPropertyRef AValue) { FInheritedProp = std::move(AValue); }

  // True: FreeResources and the destructor leave the contents object alone.
  bool DoNotFreeContents = false;

protected:
  TkxPDInheritedPropertyRef FInheritedProp;

private:
  TkxPDRect* OwnBox(const char* AKey, std::unique_ptr<TkxPDRect>& ACache, bool ABlankWhenAbsent);
  void SetOwnBox(const char* AKey, std::unique_ptr<TkxPDRect>& ACache, bool& AInheritedFlag, double ALeft,
                 double ATop, double ARight, double ABottom);
  TkxPDBaseDoc* BaseDoc() const;
  void DropDanglingContents(TkxPDDictionary& ADict);
  void DropContentsCache();

  // ---- Drawing helpers (PDPageDrawing.cpp)
  // The current content stream, overlay drawing made when there is none.
  // PDModelException::ExBadPage for a page that cannot hold one.
  TkxPDContentStream& DrawingStream();
  double NativeY(double AY, bool AIsNative);
  void ApplyPen(const TPen* APen);
  void ApplyBrush(const TBrush* ABrush);
  void ApplyColors(TColor APenColor, TColor ABrushColor);
  // Fill and stroke, fill, or stroke; with neither, a stroke or (AEndWhenNeither) the
  // end of the path.
  void Paint(bool AFill, bool AStroke, bool AEndWhenNeither);
  void PaintByPen(const TPen* APen, const TBrush* ABrush, bool AEndWhenNeither);
  void PaintByColors(TColor APenColor, TColor ABrushColor);
  void PolygonPath(const TPDPoints& APoints, size_t ACount, bool AClose);
  void EllipsePath(double ACX, double ACY, double ARX, double ARY);
  // An elliptic arc in native coordinates, angles in degrees, End above Start.
  struct TArc {
    double CX = 0, CY = 0, RX = 0, RY = 0, Start = 0, End = 0;
    TPDPoint At(double ADegrees) const;
  };
  TArc ArcOf(double AX1, double AY1, double AX2, double AY2, double AX3, double AY3, double AX4, double AY4);
  void ArcPath(const TArc& AArc);
  // Pen, brush, opacity and even-odd filling of a chord or pie, and the move to its
  // arc's start.
  TArc BeginFilledArc(double AX1, double AY1, double AX2, double AY2, double AX3, double AY3, double AX4, double AY4,
                      const TPen* APen, const TBrush* ABrush, int32_t AOpacityStroke, int32_t AOpacityFill);
  // The simple font that boxed text is written in: one made for an earlier box with the
  // same description, else a new font of the page's resources. Null without resources.
  TkxPD8bitFont* TextBoxFont(const TkxFont& AFont);

  std::unique_ptr<rtl::TMemoryStream> LMemStream;
  std::unique_ptr<TkxPDPageAnnots> FAnnotList;
  TkxPDPageAction FPageAction{this};
  TkxPDTransition FTransition{this};
  std::unique_ptr<TkxPDRect> FMediaBox;
  std::unique_ptr<TkxPDRect> FCropBox;
  std::unique_ptr<TkxPDRect> FBleedBox;
  std::unique_ptr<TkxPDRect> FTrimBox;
  TkxPDInteger* FRotate = nullptr;
  // Owned unless DoNotFreeContents, in which case whoever set it keeps the object.
  std::unique_ptr<TkxPDContents> FContents;
  std::unique_ptr<TkxPDResource> FResource;
  int32_t FPageNum = 0;
  TkxPDContentStream* FCurrentCS = nullptr;
  bool FIsInheritedCropBox = false;
  bool FIsInheritedMediaBox = false;
  TkxPathStatus FPathStatus = psNoPath;
  bool FFirstPoint = false;
  bool FCOEntryRequired = false;
};

}  // namespace pdcore
