#pragma once
// One annotation of a page. Over a dictionary (made by the factory or the three-argument
// constructor) each property is read from the annotation dictionary on demand and each
// setter writes through; a blank annotation (argument-less constructor) only holds
// values until a page writer builds a dictionary from them.
//
// Rectangles, vertices, quad points and line end points are top-down page coordinates:
// x as in PDF user space, y measured downwards from the page's top edge (AnnotPageTop).
// Objects over a dictionary convert when they read and write; blank objects hold the
// values unconverted and the page writers convert them.
#include <memory>
#include <string>

#include "engine/document/PDAction.h"
#include "engine/interactive/PDAnnotEntries.h"
#include "engine/objects/PDElement.h"
#include "engine/objects/PDTypes.h"
#include "platform/rtl/Set.h"

namespace pdcore {

class TkxPDDate;
class TkxPDDictionary;
class TkxPDExportDevice;
class TkxPDPage;
class TkxPDRect;

enum TkxPDAnnotType {
  annotText, annotLink, annotFreeText, annotLine, annotSquare, annotCircle, annotPolygon, annotPolyLine,
  annotHighlight, annotUnderline, annotSquiggly, annotStrikeOut, annotStamp, annotCaret, annotInk, annotPopup,
  annotFileAttachment, annotSound, annotMovie, annotWidget, annotScreen, annotPrinterMark, annotTrapNet,
  annotWatermark, annot3D
};

// Member n stands for the /F bit 2^n.
enum TkxPDAnnotFlag {
  afInvisible, afHidden, afPrint, afNoZoom, afNoRotate, afNoView, afReadOnly, afLocked, afToggleNoView,
  afLockedContents
};
using TkxPDAnnotFlags = rtl::Set<TkxPDAnnotFlag>;
// The /F bits that the flags cover.
inline constexpr uint32_t kxAnnotFlagBits = 0x3FF;

enum TkxAnnotBorderStyle { absSolid, absDashed, absBeveled, absInset, absUnderline };

// The /Subtype name of each kind, and the /BS /S name of each border style.
const char* AnnotSubtypeName(TkxPDAnnotType AType);
const char* BorderStyleName(TkxAnnotBorderStyle AStyle);

// The y of the page's top edge in PDF space, from which top-down coordinates count
// down: the upper side of the crop box, else of the media box, else 792; 0 without a
// page. For a box that starts at y 0 it is the page height.
double AnnotPageTop(TkxPDPage* APage);

class TkxPDAnnot;

// What the factory makes of one annotation dictionary: a new object that the caller
// owns, or the document's form field of a widget (owned by the catalog's field list),
// or nothing.
struct TkxMadeAnnot {
  std::unique_ptr<TkxPDAnnot> Owned;
  TkxPDAnnot* Shared = nullptr;
  TkxPDAnnot* Get() const { return Owned ? Owned.get() : Shared; }
};

class TkxPDAnnot : public TkxPDElement {
public:
  // Blank: a rectangle with all four sides -1 (not set), border width 1, opaque
  // (opacity 1).
  TkxPDAnnot();
  // Over an annotation dictionary that the object table owns; AParentDoc is the engine
  // document, AParentElement the page. Opacity 100.
  TkxPDAnnot(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject);
  ~TkxPDAnnot() override;

  // The object for one annotation dictionary, by its /Subtype (a missing /Subtype, or
  // an object that is no dictionary, counts as Widget). A widget gives the document's
  // form field whose dictionary is the widget or the widget's /Parent, with its parent
  // element set to AParentElement; Stamp, Ink, PrinterMark, TrapNet, Watermark, 3D,
  // unknown subtypes and widgets of no field give nothing.
  static TkxMadeAnnot MakeAnnot(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject);

  // Rewrites /Parent as a reference to the parent element's dictionary. A widget's
  // /Parent names its field and is left alone.
  void Update() override;

  void SetBaseObject(TkxPDBaseObject* AValue) { FBaseObject = AValue; }
  void SetParentDoc(TkxObject* AValue) { FParentDoc = AValue; }
  void SetParentElement(TkxPDElement* AValue) { FParentElement = AValue; }
  // The annotation dictionary; null for a blank annotation.
  TkxPDDictionary* GetDict() const;

  // The dictionary is a dictionary with /Type /Annot and a /Rect array (and its object
  // table still exists).
  bool IsValid() const;
  bool IsCurrentlyVisible(TkxObject* /*AOCContext*/) const { return false; }
  void Display(TkxPDExportDevice* /*AOutDev*/, double /*AHDPI*/, double /*AVDPI*/) {}
  void RemoveOCMD() {}
  TkxPDBaseObject* GetNormalAP() const { return nullptr; }

  // ---- Properties

  // Top-down; kept by the annotation (the caller never frees it). Over a dictionary
  // read from /Rect, or, for a field without /Rect, from the last of its /Kids that lies
  // on this page.
  TkxPDRect* GetRect();
  // With a /Rect read before, writes AValue into it (y converted when there is a page;
  // an integer entry takes the rounded value); without one only holds the values, so a
  // caller that wants /Rect written reads GetRect first. GetRect then returns AValue's
  // sides.
  void SetRect(const TkxPDRect& AValue);
  // /Contents and /NM (text strings decoded to the 8-bit code page), read once.
  const std::string& GetContents();
  void SetContents(const std::string& AValue);
  const std::string& GetName();
  void SetName(const std::string& AValue);
  // /T, read once. PDModelException::ExBadAnnotation when /T is no string.
  const std::string& GetTitle();
  void SetTitle(const std::string& AValue);
  // /M, made on the first read that finds it; null without one. Owned by the annotation.
  TkxPDDate* GetDate();
  // /C as DeviceRGB; the stored colour without /C.
  TkxPDColorValue GetColor();
  void SetColor(const TkxPDColorValue& AValue);
  // /OC; null without one. PDModelException::ExBadAnnotation when /OC is no dictionary.
  TkxPDDictionary* GetOCMD();
  // /Subtype mapped to the kind; an unknown or missing /Subtype leaves the stored kind.
  TkxPDAnnotType GetType();
  void SetType(TkxPDAnnotType AValue) { FAnnotType = AValue; }
  // The actions of /A (made once; the annotation owns them), empty without /A.
  TkxPDActionList* GetActions();
  void setActions(std::unique_ptr<TkxPDActionList> AValue) { FActions = std::move(AValue); }
  // The action the factory makes of /AA itself (null unless /AA names a type in /S).
  TkxPDAction* GetAdditionalAction();
  // The page the annotation lies on: /P's page, else the parent element when it is a
  // page; kept once found.
  TkxPDPage* GetPage();
  // /F, its ten low bits.
  TkxPDAnnotFlags GetFlags();
  void SetFlags(TkxPDAnnotFlags AValue);
  // /BS /S and /BS /W.
  TkxAnnotBorderStyle GetBorderStyle();
  void SetBorderStyle(TkxAnnotBorderStyle AValue);
  double GetBorderWidth();
  void SetBorderWidth(double AValue);
  // Held in the object only; the page writers write it as /CA. Opacity is a fraction,
  // 0 (transparent) to 1 (opaque); the writers clamp it to that range. Objects over a
  // dictionary report 100 or 0 as their kind says (see the protected constructor).
  double GetOpacity() const { return FOpacity; }
  void SetOpacity(double AValue) { FOpacity = AValue; }

  // The opacities over a dictionary (see the protected constructor).
  static constexpr double kxBoundOpacity = 100.0;
  static constexpr double kxOwnFieldsOpacity = 0.0;
  // New annotations are drawn opaque unless an opacity is set.
  static constexpr double kxNewOpacity = 1.0;

protected:
  // Over a dictionary, of kind AType, with opacity AOpacity: 100 for the kinds that run
  // the base set-up, 0 for those that set their element fields themselves.
  TkxPDAnnot(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject, TkxPDAnnotType AType,
             double AOpacity);

  // The y from which this annotation's top-down coordinates count (AnnotPageTop of its
  // page).
  double PageTop();
  // The text string under AKey (decoded to the 8-bit code page) into AField, read while
  // AField is empty.
  const std::string& TextEntry(const char* AKey, std::string& AField);

  std::unique_ptr<TkxPDRect> FPDFRect;
  TkxPDColorValue FColor;
  std::unique_ptr<TkxPDDate> FDate;
  TkxPDAnnotFlags FFlags;
  std::unique_ptr<TkxPDRect> FRect;
  TkxPDAnnotType FAnnotType = annotText;
  std::unique_ptr<TkxPDActionList> FActions;
  std::unique_ptr<TkxPDAction> FAdditionalAction;
  bool FAdditionalActionRead = false;
  std::string FTitle;
  TkxPDDictionary* FOCMD = nullptr;
  std::string FContents;
  std::string FName;
  TkxPDPage* FPage = nullptr;
  double FBorderWidth = 0;
  TkxAnnotBorderStyle FBorderStyle = absSolid;
  double FOpacity = 0;

private:
  // The /Rect array to read: the own one, else a kid's (see GetRect).
  TkxPDArray* RectArray(TkxPDDictionary& ADict);
};

}  // namespace pdcore
