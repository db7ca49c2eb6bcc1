#pragma once
// The document catalog: entry to the page tree, the outline root, the viewer
// preferences, page layout and mode, the XMP metadata, the document actions and the
// interactive form (its field objects and its XFA data).
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/objects/PDElement.h"
#include "engine/objects/PDTypes.h"

namespace rtl {
class TMemoryStream;
}

namespace pdcore {

class TkxPDPageTree;
class TkxPDPage;
class TkxPDBookmark;
class TkxPDDestination;
class TkxPDAction;
class TkxPDViewerPref;
class TkxPDXFADocument;
class TkxPDFormField;
class TkxPDArray;
class TkxPDDictionary;
class TkxFont;
struct TkxPDOutlineFlag;

// Field trees nested deeper than this are not walked further.
inline constexpr int32_t kxMaxFieldDepth = 64;
// Default-appearance font sizes above this read as the default size.
inline constexpr int32_t kxMaxDAFontSize = 10000;

class TkxPDCatalog : public TkxPDElement {
public:
  TkxPDCatalog(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject);
  ~TkxPDCatalog() override;

  // Page tree, viewer preferences, XFA data, in this order, when made.
  void Update() override;

  // ---- Pages and outlines
  TkxPDPageTree* GetPageTree();
  TkxPDPage* GetPage(int32_t APageNumber);
  // The element over /Outlines; a document without one gets an empty one.
  TkxPDBookmark* GetBookmarkRoot();
  // On a document without /Outlines: a new outline root holding one item with ATitle
  // and the destination (or the action), and that item, a child of GetBookmarkRoot.
  // A document that has /Outlines is not changed: the result is GetBookmarkRoot.
  TkxPDBookmark* CreateNewBookmark(const std::string& ATitle, TkxPDDestination* ADestination,
                                   TkxPDOutlineFlag& AOutlineFlag);
  TkxPDBookmark* CreateNewBookmark(const std::string& ATitle, TkxPDAction* AAction, TkxPDOutlineFlag& AOutlineFlag);
  // [page-reference /Kind numbers...] of a destination; the caller owns the array.
  std::unique_ptr<TkxPDArray> CreateDestArray(TkxPDDestination& ADestination);
  // The catalog's form of the action dictionary; the caller owns it.
  std::unique_ptr<TkxPDDictionary> CreateActionDict(TkxPDAction& AAction);

  // ---- Viewer settings
  // Made on first request; a missing /ViewerPreferences is added empty.
  TkxPDViewerPref* GetViewerPref();
  TkxPDLayoutMode GetPageLayout();
  void SetPageLayout(TkxPDLayoutMode AValue);
  TkxPDPageMode GetPageMode();
  void SetPageMode(TkxPDPageMode AValue);
  // The /PageLayout and /PageMode names; empty for lmNone and pmNone.
  static const char* LayoutModeName(TkxPDLayoutMode AValue);
  static const char* PageModeName(TkxPDPageMode AValue);

  // ---- Metadata
  // The whole decoded /Metadata stream in a new memory stream (the caller owns it);
  // null without one.
  std::unique_ptr<rtl::TMemoryStream> GetMetadata();
  // A new /Metadata stream (/Type /Metadata /Subtype /XML) holding AMetadata.
  void SetXMPMetadata(const std::string& AMetadata);

  // ---- Document actions
  // atBeforeDocOpen sets /OpenAction to any action; the other triggers take JavaScript
  // actions only (PDModelException::ExBadAction "Java Script Action required").
  void AddAction(TkxPDAction& AAction, TkxDocActionTrigger ATriggerType);
  void RemoveAction(TkxDocActionTrigger ATriggerType);

  // ---- Interactive form
  // The /AcroForm dictionary, kept once found; null without one (looked up again on
  // the next call, as adding a field makes one).
  TkxPDBaseObject* GetAcroFormFieldDict();
  // The field object of a field or widget dictionary (or a reference to one), made by
  // the first call's walk of /Fields; null when none matches.
  TkxPDFormField* GetAcroFormField(TkxPDBaseObject* AFormFieldObj);
  // Walks /Fields of the form dictionary ADict into the field list.
  void ProcessAcroFormField(TkxPDBaseObject* ADict);
  // A field dictionary just added to /Fields joins the field list (with field objects
  // for it and its kids), when the list has been built; the list built later finds it
  // in /Fields.
  void AddFormFieldDict(TkxPDBaseObject* AFieldDict);
  // The font description that a /DA text names (the Tf font operand, else the first
  // token); the caller owns it. A size that is not a number gives the default size.
  static std::unique_ptr<TkxFont> GetDefaultAppearance(const std::string& ADAValue, TkxPDBaseObject* AFontDict);
  // Takes a removed field out of the field list and the look-up by dictionary; the
  // catalog keeps owning it, so whoever holds it may still use it.
  void ForgetFormField(const TkxPDFormField* AField);
  // The same for several fields, in one pass over the lists.
  void ForgetFormFields(const std::unordered_set<const TkxPDFormField*>& AFields);
  // The field of a widget that /Fields does not reach: the widget's /Parent when the
  // widget has no name of its own, else the widget itself, with what it inherits from
  // its ancestors and the form. Made once per field and owned by the catalog, but no
  // member of the field list; null when the field has no kind.
  TkxPDFormField* GetUnlistedField(TkxPDBaseObject* AWidget);
  // The fields found by the last walk, in walk order (owned by the catalog).
  const std::vector<TkxPDFormField*>& GetFormFieldList() const { return FFormFieldList; }
  bool GetHasFormFieldList() const { return FFormFieldListBuilt; }

  // ---- XFA
  // Made on first request; null when the form has no /XFA array.
  TkxPDXFADocument* GetPDXFADoc();
  // Removes /AcroForm /XFA.
  void RemoveXFA();

  TkxPDDictionary* GetCatalogDict() const;

private:
  // One field dictionary and its kids; AValues are what the node inherits. Indirect
  // nodes already walked (listed in AVisited) are not walked again.
  void ProcessField(TkxPDFormField* AField, TkxPDBaseObject* ANode, TkxFormFieldVals AValues, int32_t ADepth,
                    std::unordered_set<uint32_t>& AVisited);
  void AddFormObject(std::unique_ptr<TkxPDFormField> AField);
  // What a field inherits from ANode (flags, default value and appearance, fonts, name).
  static void InheritNode(TkxPDDictionary& ANode, TkxFormFieldVals& AValues);
  // A field object over ANode with AValues, owned by the catalog; null when ANode has
  // no field kind.
  TkxPDFormField* MakeField(TkxPDDictionary& ANode, const TkxFormFieldVals& AValues);
  // What every field inherits from the form dictionary: /DA and /DR /Font.
  static TkxFormFieldVals FormValues(TkxPDDictionary& AForm);
  TkxPDBookmark* InsertNewBookmark(const std::string& ATitle, TkxPDDestination* ADestination,
                                   const TkxPDOutlineFlag& AOutlineFlag, TkxPDAction* AAction);
  TkxPDBaseDoc* BaseDoc() const;

  std::unique_ptr<TkxPDPageTree> FPageTree;
  std::unique_ptr<TkxPDBookmark> FBookmarkRoot;
  TkxPDLayoutMode FPageLayout = lmNone;
  TkxPDPageMode FPageMode = pmNone;
  std::unique_ptr<TkxPDViewerPref> FViewerPref;
  TkxPDBaseObject* FAcroFormFields = nullptr;
  bool FAcroFormLookedUp = false;
  std::unique_ptr<TkxPDXFADocument> FPDXFADoc;
  bool FXFALookedUp = false;
  std::vector<TkxPDFormField*> FFormFieldList;
  bool FFormFieldListBuilt = false;
  // The first field of FFormFieldList with each dictionary object number.
  std::unordered_map<uint32_t, TkxPDFormField*> FFieldByNumber;
  // Fields made for widgets outside /Fields, by the AnnotDictKey of their dictionary.
  std::unordered_map<uint64_t, TkxPDFormField*> FUnlistedByKey;
  std::vector<std::unique_ptr<TkxPDFormField>> FFormObjectRef;
};

}  // namespace pdcore
