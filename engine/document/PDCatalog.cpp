/*
 * Reads and edits the root dictionary of a PDF document and wraps its larger entries in objects
 * that are built on first request and then kept. Setters write straight into the dictionary, and
 * new outlines and metadata go into the base document as objects of their own, which the
 * dictionary then refers to by number. For the form, a walk of /Fields passes inherited values
 * down from parent to kid: InheritNode merges a node, MakeField builds the field object, and
 * ProcessField descends. FFormObjectRef owns the field objects, while the walk list and the two
 * maps hold plain pointers to them, so leaving a list does not free a field. GetAcroFormField
 * starts the walk when it has not been done, and AddFormFieldDict has no effect before it.
 */
#include "engine/document/PDCatalog.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "engine/document/PDAction.h"
#include "engine/document/PDActionWriter.h"
#include "engine/document/PDBookmark.h"
#include "engine/document/PDDestination.h"
#include "engine/document/PDJavaScriptAction.h"
#include "engine/document/PDModelException.h"
#include "engine/document/PDModelResStrings.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/document/PDPage.h"
#include "engine/document/PDPageTree.h"
#include "engine/document/PDViewerPref.h"
#include "engine/document/PDXFADocument.h"
#include "engine/fonts/Font.h"
#include "engine/interactive/PDFieldEntries.h"
#include "engine/interactive/PDFormField.h"
#include "engine/interactive/PDPageAnnots.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDStream.h"
#include "engine/objects/PDString.h"
#include "engine/objects/kxMethods.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlMath.h"

namespace pdcore {

namespace {

// One row of a table that is searched both ways: by name when reading the catalog, by mode when
// writing it. A mode may have several rows, but a name should have one, as the first match wins.
template <typename E>
struct TModeName {
  E Mode;
  const char* Name;
};

// The "none" mode has no row here, so ModeName turns it into an empty name and WriteModeName then
// removes the entry.
constexpr TModeName<TkxPDLayoutMode> kLayoutNames[] = {
    {lmSinglePage, "SinglePage"},       {lmOneColumn, "OneColumn"},     {lmTwoColumnLeft, "TwoColumnLeft"},
    {lmTwoColumnRight, "TwoColumnRight"}, {lmTwoPageLeft, "TwoPageLeft"}, {lmTwoPageRight, "TwoPageRight"},
};

// Names are written by the first entry of their mode; files written by earlier versions
// carry the thumbnail mode under the last name, which is read only.
constexpr TModeName<TkxPDPageMode> kPageModeNames[] = {
    {pmUseNone, "UseNone"},     {pmUseThumbs, "UseThumbs"}, {pmUseBookmarks, "UseOutlines"},
    {pmFullScreen, "FullScreen"}, {pmOCVisible, "UseOC"},     {pmAttachmentsVisible, "UseAttachments"},
    {pmUseThumbs, "UseThumb"},
};

// The /AA keys of the document triggers, in the order of TkxDocActionTrigger
// (atBeforeDocOpen has none: it is /OpenAction).
constexpr const char* kTriggerKeys[] = {"WC", "WS", "DS", "WP", "DP", ""};

// Null stands for both a missing object and one that is not a name. The pointer leads into the
// name object, so it must not be kept past that object's life.
const std::string* NameValue(TkxPDBaseObject* AObject) {
  return AObject && AObject->IsName() ? &static_cast<TkxPDName*>(AObject)->GetValue() : nullptr;
}

// The mode named under AKey (names compared exactly); ANone when absent or unknown.
template <typename E, size_t N>
E ReadModeName(TkxPDDictionary* ACatalog, const char* AKey, const TModeName<E> (&ATable)[N], E ANone) {
  // A null catalog is treated like a missing entry, so callers need not check it first.
  const std::string* name = NameValue(ACatalog ? ACatalog->LookUp(AKey) : nullptr);
  if (name)
    for (const auto& entry : ATable)
      if (*name == entry.Name) return entry.Mode;
  return ANone;
}

template <typename E, size_t N>
const char* ModeName(E AValue, const TModeName<E> (&ATable)[N]) {
  // The search runs from the top, so the order of rows decides what is written: pmUseThumbs gives
  // "UseThumbs", although "UseThumb" is also read as that mode.
  for (const auto& entry : ATable)
    if (entry.Mode == AValue) return entry.Name;
  return "";
}

// No mode is the absence of the entry: an empty name is not a mode.
void WriteModeName(TkxPDDictionary& ACatalog, const char* AKey, const char* AName) {
  // Testing the first character is enough to recognise the empty name that ModeName returns for a
  // mode without a row.
  if (*AName)
    ACatalog.SetKeyValue(AKey, std::make_unique<TkxPDName>(AName));
  else
    ACatalog.Remove(AKey);
}

TkxPDString* StringValue(TkxPDBaseObject* AObject) {
  return AObject && AObject->IsString() ? static_cast<TkxPDString*>(AObject) : nullptr;
}

// Default-appearance colour components are numbers from 0 to 1.
int32_t ColorByte(const std::string& AToken) {
  double value = 0;
  // Text that is not a number counts as 0, so a malformed colour operand does not stop the reading
  // of a form.
  try {
    value = StringToFloatLocale(AToken);
  } catch (const rtl::EConvertError&) {
    return 0;
  }
  // Written as a negated comparison so that a NaN, for which every ordering test is false, also
  // ends up as 0 and never reaches the rounding.
  if (!(value > 0)) return 0;
  if (value >= 1) return 255;
  // Here the value lies strictly between 0 and 1, so the result fits a byte: 0.2 gives 0.2 * 255 =
  // 51.
  return static_cast<int32_t>(rtl::PascalRound(value * 255));
}

TColor RGBColor(int32_t AR, int32_t AG, int32_t AB) {
  // Red sits in the lowest byte and blue in the third: (255, 128, 0) gives 0x0080FF. The parts
  // must already be within 0 to 255, or they would spill into their neighbours; ColorByte ensures
  // that. The shifts are done on unsigned values.
  return static_cast<TColor>(static_cast<uint32_t>(AR) | static_cast<uint32_t>(AG) << 8 |
                             static_cast<uint32_t>(AB) << 16);
}

}  // namespace

TkxPDCatalog::TkxPDCatalog(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject) {
  // These members are inherited, so they are assigned in the body and not in an initializer list.
  FParentDoc = AParentDoc;
  FParentElement = AParentElement;
  FBaseObject = ABaseObject;
  BindTable(AsBaseDoc(AParentDoc));
}

TkxPDCatalog::~TkxPDCatalog() = default;

TkxPDBaseDoc* TkxPDCatalog::BaseDoc() const { return AsBaseDoc(FParentDoc); }

// Null when there is no base object or it does not lead to a dictionary. Methods that use the
// result directly test it first.
TkxPDDictionary* TkxPDCatalog::GetCatalogDict() const { return FBaseObject ? AsDictionary(GetBaseObject()) : nullptr; }

void TkxPDCatalog::Update() {
  // The tree is looked at even when nobody asked for pages: a page listed twice must be
  // saved as two page objects.
  GetPageTree()->Update();
  // The members are tested directly, not through their getters: GetViewerPref would add an empty
  // /ViewerPreferences to a document merely because it is being saved.
  if (FViewerPref) FViewerPref->Update();
  if (FPDXFADoc) FPDXFADoc->Update();
}

// ---- Pages and outlines

TkxPDPageTree* TkxPDCatalog::GetPageTree() {
  if (!FPageTree) {
    TkxPDDictionary* catalog = GetCatalogDict();
    // The page tree object is made even without a catalog or a /Pages entry, then over a null
    // object, so this method does not return null.
    FPageTree = std::make_unique<TkxPDPageTree>(FParentDoc, this, catalog ? catalog->LookUp("Pages") : nullptr);
  }
  return FPageTree.get();
}

TkxPDPage* TkxPDCatalog::GetPage(int32_t APageNumber) { return GetPageTree()->GetPage(APageNumber); }

TkxPDBookmark* TkxPDCatalog::GetBookmarkRoot() {
  if (FBookmarkRoot) return FBookmarkRoot.get();
  TkxPDDictionary* catalog = GetCatalogDict();
  if (!catalog) return nullptr;
  // An /Outlines entry that does not lead to a dictionary is handled like a missing one: it is
  // replaced below by a new, empty outline root.
  if (TkxPDDictionary* outlines = LookUpDict(catalog, "Outlines")) {
    FBookmarkRoot = std::make_unique<TkxPDBookmark>(FParentDoc, nullptr, outlines);
    return FBookmarkRoot.get();
  }
  TkxPDBaseDoc* doc = BaseDoc();
  if (!doc) return nullptr;
  // The new dictionary has to become a numbered object of the document first, because the catalog
  // entry is a reference made from that number.
  TkxPDBaseObject* outlines = AddNewObject(*doc, std::make_unique<TkxPDDictionary>(doc));
  catalog->SetKeyValue("Outlines", std::make_unique<TkxPDIndirectRef>(outlines->GetObjNumber(), 0));
  FBookmarkRoot = std::make_unique<TkxPDBookmark>(FParentDoc, nullptr, outlines);
  return FBookmarkRoot.get();
}

TkxPDBookmark* TkxPDCatalog::CreateNewBookmark(const std::string& ATitle, TkxPDDestination* ADestination,
                                               TkxPDOutlineFlag& AOutlineFlag) {
  return InsertNewBookmark(ATitle, ADestination, AOutlineFlag, nullptr);
}

TkxPDBookmark* TkxPDCatalog::CreateNewBookmark(const std::string& ATitle, TkxPDAction* AAction,
                                               TkxPDOutlineFlag& AOutlineFlag) {
  return InsertNewBookmark(ATitle, nullptr, AOutlineFlag, AAction);
}

TkxPDBookmark* TkxPDCatalog::InsertNewBookmark(const std::string& ATitle, TkxPDDestination* ADestination,
                                               const TkxPDOutlineFlag& AOutlineFlag, TkxPDAction* AAction) {
  TkxPDDictionary* catalog = GetCatalogDict();
  if (!catalog) return FBookmarkRoot.get();
  // Any /Outlines entry stops the insertion, and the title, destination, action and flags are then
  // ignored. Callers get the root and not a new item, so they must not take the result for the
  // bookmark they asked for.
  if (catalog->LookUp("Outlines")) return GetBookmarkRoot();
  TkxPDBaseDoc* doc = BaseDoc();
  if (!doc) return FBookmarkRoot.get();

  // The item is registered before it is filled, since the outline root needs its number for /First
  // and /Last. The plain pointer stays usable because the document now holds the dictionary.
  auto* item = static_cast<TkxPDDictionary*>(AddNewObject(*doc, std::make_unique<TkxPDDictionary>(doc)));
  item->Add("Title", std::make_unique<TkxPDString>(ATitle, false));
  // Style bits: italic is 1 and bold is 2, so a bold italic title is stored as 3.
  item->Add("F", std::make_unique<TkxPDInteger>((AOutlineFlag.Italic ? 1 : 0) + (AOutlineFlag.Bold ? 2 : 0)));
  if (ADestination) {
    // A destination without a display option writes no /Dest, and the action is not consulted
    // either, so the item then has only its title and style.
    if (ADestination->GetDisplayOption() != TkxPageDisplayOptions::None)
      item->Add("Dest", CreateDestArray(*ADestination));
  } else if (AAction) {
    item->Add("A", CreateActionDict(*AAction));
  }

  auto outlines = std::make_unique<TkxPDDictionary>(doc);
  // The single item is both first and last, which is why both references carry the same number and
  // /Count is 1.
  outlines->Add("First", std::make_unique<TkxPDIndirectRef>(item->GetObjNumber(), 0));
  outlines->Add("Last", std::make_unique<TkxPDIndirectRef>(item->GetObjNumber(), 0));
  outlines->Add("Count", std::make_unique<TkxPDInteger>(1));
  TkxPDBaseObject* outlinesObj = AddNewObject(*doc, std::move(outlines));
  catalog->SetKeyValue("Outlines", std::make_unique<TkxPDIndirectRef>(outlinesObj->GetObjNumber(), 0));
  // The item hangs under the outline root like any other, so that siblings can be
  // added before and after it and the root's /Count follows.
  item->Add("Parent", std::make_unique<TkxPDIndirectRef>(outlinesObj->GetObjNumber(), 0));

  // The wrapper is made only after the dictionaries are fully linked, because the item is returned
  // by asking this root for its first child.
  FBookmarkRoot = std::make_unique<TkxPDBookmark>(FParentDoc, nullptr, outlinesObj);
  return FBookmarkRoot->GetFirstChild();
}

std::unique_ptr<TkxPDArray> TkxPDCatalog::CreateDestArray(TkxPDDestination& ADestination) {
  if (ADestination.GetDisplayOption() != TkxPageDisplayOptions::None) {
    // A null result from the writer falls through to the short form below, so the caller gets an
    // array in either case.
    if (auto array = TkxPDActionWriter::CreateOutlineDestArray(ADestination, false, BaseDoc())) return array;
  }
  auto array = std::make_unique<TkxPDArray>(BaseDoc());
  std::unique_ptr<TkxPDBaseObject> page = TkxPDActionWriter::PageEntryOf(ADestination);
  // The short form holds just the page entry. Without a page a null object takes its place, so the
  // array still has a first element.
  array->Add(page ? std::move(page) : std::make_unique<TkxPDNull>());
  return array;
}

std::unique_ptr<TkxPDDictionary> TkxPDCatalog::CreateActionDict(TkxPDAction& AAction) {
  return TkxPDActionWriter::CreateActionDict(AAction, advCatalog, nullptr, BaseDoc());
}

// ---- Viewer settings

TkxPDViewerPref* TkxPDCatalog::GetViewerPref() {
  if (!FViewerPref) {
    TkxPDDictionary* catalog = GetCatalogDict();
    TkxPDDictionary* prefs = LookUpDict(catalog, "ViewerPreferences");
    if (catalog && !prefs) {
      catalog->SetKeyValue("ViewerPreferences", std::make_unique<TkxPDDictionary>(BaseDoc()));
      // Ownership of the new dictionary went to the catalog in the call above, so the stored one
      // is fetched again to be wrapped.
      prefs = LookUpDict(catalog, "ViewerPreferences");
    }
    FViewerPref = std::make_unique<TkxPDViewerPref>(FParentDoc, this, prefs);
  }
  return FViewerPref.get();
}

const char* TkxPDCatalog::LayoutModeName(TkxPDLayoutMode AValue) { return ModeName(AValue, kLayoutNames); }

const char* TkxPDCatalog::PageModeName(TkxPDPageMode AValue) { return ModeName(AValue, kPageModeNames); }

TkxPDLayoutMode TkxPDCatalog::GetPageLayout() {
  // lmNone means both "not read yet" and "no such entry". A known mode is therefore cached, while
  // a missing or unknown one is looked up again on each call.
  if (FPageLayout == lmNone) FPageLayout = ReadModeName(GetCatalogDict(), "PageLayout", kLayoutNames, lmNone);
  return FPageLayout;
}

void TkxPDCatalog::SetPageLayout(TkxPDLayoutMode AValue) {
  TkxPDDictionary* catalog = GetCatalogDict();
  if (!catalog) return;
  // Cached only once a catalog is known to exist, so the cached mode and the dictionary entry
  // change together.
  FPageLayout = AValue;
  WriteModeName(*catalog, "PageLayout", LayoutModeName(AValue));
}

TkxPDPageMode TkxPDCatalog::GetPageMode() {
  // Cached in the same way as the page layout: pmNone is looked up again, any other mode is kept.
  if (FPageMode == pmNone) FPageMode = ReadModeName(GetCatalogDict(), "PageMode", kPageModeNames, pmNone);
  return FPageMode;
}

void TkxPDCatalog::SetPageMode(TkxPDPageMode AValue) {
  TkxPDDictionary* catalog = GetCatalogDict();
  if (!catalog) return;
  FPageMode = AValue;
  WriteModeName(*catalog, "PageMode", PageModeName(AValue));
}

// ---- Metadata

std::unique_ptr<rtl::TMemoryStream> TkxPDCatalog::GetMetadata() {
  TkxPDDictionary* catalog = GetCatalogDict();
  TkxPDStream* stream = catalog ? AsStream(catalog->LookUp("Metadata")) : nullptr;
  if (!stream) return nullptr;
  // All of the decoded data: /Length counts the encoded bytes.
  const std::string bytes = ReadStreamData(*stream);
  auto result = std::make_unique<rtl::TMemoryStream>();
  // An empty metadata stream gives an empty memory stream, which callers can tell from the null
  // that stands for no metadata at all.
  if (!bytes.empty()) result->Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  // Writing leaves the position at the end, where a reader would find no data.
  result->SetPosition(0);
  return result;
}

void TkxPDCatalog::SetXMPMetadata(const std::string& AMetadata) {
  TkxPDDictionary* catalog = GetCatalogDict();
  TkxPDBaseDoc* doc = BaseDoc();
  if (!catalog || !doc) return;
  // The number is taken before the stream is built because it is needed twice: by the stream
  // itself and, after the stream has been moved into the document, by the reference in the
  // catalog.
  const uint32_t number = NewObjectNumber(*doc);
  std::unique_ptr<TkxPDStream> stream = MakeDataStream(doc, number, AMetadata);
  stream->GetDict()->Add("Type", std::make_unique<TkxPDName>("Metadata"));
  stream->GetDict()->Add("Subtype", std::make_unique<TkxPDName>("XML"));
  doc->AddToCollection(std::move(stream));
  catalog->SetKeyValue("Metadata", std::make_unique<TkxPDIndirectRef>(number, 0));
}

// ---- Document actions

void TkxPDCatalog::AddAction(TkxPDAction& AAction, TkxDocActionTrigger ATriggerType) {
  if (ATriggerType == atBeforeDocOpen) {
    if (TkxPDDictionary* catalog = GetCatalogDict()) catalog->SetKeyValue("OpenAction", CreateActionDict(AAction));
    return;
  }
  auto* script = dynamic_cast<TkxPDJavaScriptAction*>(&AAction);
  // Both the declared type and the class must be JavaScript, as the script text is read through
  // the class. The check comes before any change, so a rejected action leaves the document as it
  // was.
  if (AAction.GetType() != actionJavaScript || !script)
    throw PDModelException::ExBadAction(ErrJavaScriptActionRequired);
  TkxPDDictionary* catalog = GetCatalogDict();
  if (!catalog) return;
  auto action = std::make_unique<TkxPDDictionary>(BaseDoc());
  action->Add("S", std::make_unique<TkxPDName>("JavaScript"));
  action->Add("JS", std::make_unique<TkxPDString>(script->GetJavaScript(), false));
  const char* key = kTriggerKeys[static_cast<size_t>(ATriggerType)];
  // An existing /AA is changed in place so that actions of other triggers survive; only the entry
  // of this trigger is replaced.
  if (TkxPDDictionary* aa = LookUpDict(catalog, "AA")) {
    aa->SetKeyValue(key, std::move(action));
    // The edit went into the nested dictionary and not through the catalog's own SetKeyValue, so
    // the catalog is marked as changed explicitly.
    catalog->SetIsChanged(true);
  } else {
    auto newAA = std::make_unique<TkxPDDictionary>(BaseDoc());
    newAA->Add(key, std::move(action));
    catalog->SetKeyValue("AA", std::move(newAA));
  }
}

void TkxPDCatalog::RemoveAction(TkxDocActionTrigger ATriggerType) {
  if (ATriggerType == atBeforeDocOpen) return;
  if (TkxPDDictionary* aa = LookUpDict(GetCatalogDict(), "AA")) {
    aa->Remove(kTriggerKeys[static_cast<size_t>(ATriggerType)]);
    if (TkxPDDictionary* catalog = GetCatalogDict()) catalog->SetIsChanged(true);
  }
}

// ---- Interactive form

TkxPDBaseObject* TkxPDCatalog::GetAcroFormFieldDict() {
  // A found dictionary is returned from the cache, but a null one is searched for again, since an
  // /AcroForm may be added later.
  if (!FAcroFormLookedUp || !FAcroFormFields) {
    FAcroFormLookedUp = true;
    TkxPDDictionary* catalog = GetCatalogDict();
    FAcroFormFields = catalog ? AsDictionary(catalog->LookUp("AcroForm")) : nullptr;
  }
  return FAcroFormFields;
}

TkxPDFormField* TkxPDCatalog::GetAcroFormField(TkxPDBaseObject* AFormFieldObj) {
  // The flag stays false while the form or its /Fields array is missing, so the walk is tried
  // again on later calls until it succeeds.
  if (!FFormFieldListBuilt) ProcessAcroFormField(GetAcroFormFieldDict());
  if (!FFormFieldListBuilt || !AFormFieldObj) return nullptr;
  // Objects without a number share kxDirectObjNumber, so that value identifies nothing and is
  // refused.
  auto find = [this](uint32_t ANumber) -> TkxPDFormField* {
    if (ANumber == kxDirectObjNumber) return nullptr;
    auto it = FFieldByNumber.find(ANumber);
    return it == FFieldByNumber.end() ? nullptr : it->second;
  };
  // Direct field dictionaries have no number of their own: they match only themselves.
  if (AFormFieldObj->IsDirectObject())
    for (TkxPDFormField* field : FFormFieldList)
      if (field->GetBaseObject() == AFormFieldObj) return field;
  if (TkxPDFormField* field = find(AFormFieldObj->GetObjNumber())) return field;
  // A reference to a widget finds the field of the widget it names.
  TkxPDBaseObject* target = AFormFieldObj;
  if (AFormFieldObj->IsIndirectRef() && BaseDoc()) target = BaseDoc()->GetObject(AFormFieldObj->GetObjNumber());
  if (TkxPDDictionary* dict = AsDictionary(target)) {
    // LookupRefObj gives the entry as stored, so a reference yields the number of the parent. For
    // example, widget 12 with /Parent 7 0 R is not in the map itself, but field 7 is found. Only
    // one level up is tried.
    if (TkxPDBaseObject* parent = dict->LookupRefObj("Parent")) return find(parent->GetObjNumber());
  }
  return nullptr;
}

TkxPDFormField* TkxPDCatalog::GetUnlistedField(TkxPDBaseObject* AWidget) {
  TkxPDDictionary* widget = AsDictionary(AWidget);
  if (!widget) return nullptr;
  // A widget without a name of its own belongs to its /Parent; a named one is its field.
  TkxPDDictionary* parent = LookUpDict(widget, "Parent");
  // The test against the widget itself covers a dictionary that names itself as its /Parent.
  TkxPDDictionary* node = parent && parent != widget && !widget->LookUp("T") ? parent : widget;
  const uint64_t key = AnnotDictKey(node);
  // The key belongs to the field's dictionary and not to the widget, so several unnamed widgets of
  // one parent share one field object.
  if (auto it = FUnlistedByKey.find(key); it != FUnlistedByKey.end()) return it->second;
  // What the field inherits: the form's defaults, then each ancestor's from the top.
  std::vector<TkxPDDictionary*> chain{node};
  // The climb ends at the top, at the depth limit, or at a dictionary already in the chain, so a
  // /Parent loop cannot run forever.
  for (TkxPDDictionary* up = LookUpDict(node, "Parent");
       up && chain.size() <= static_cast<size_t>(kxMaxFieldDepth) &&
       std::find(chain.begin(), chain.end(), up) == chain.end();
       up = LookUpDict(up, "Parent"))
    chain.push_back(up);
  TkxPDDictionary* form = AsDictionary(GetAcroFormFieldDict());
  TkxFormFieldVals values = form ? FormValues(*form) : TkxFormFieldVals{};
  // The chain starts at the field and ends at the top ancestor, so it is applied backwards: nearer
  // nodes override farther ones, and names join in reading order, as in "address.city".
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) InheritNode(**it, values);
  TkxPDFormField* field = MakeField(*node, values);
  // A failed attempt is not remembered, so a widget whose field has no kind is tried anew on the
  // next call.
  if (field) FUnlistedByKey.emplace(key, field);
  return field;
}

TkxFormFieldVals TkxPDCatalog::FormValues(TkxPDDictionary& AForm) {
  TkxFormFieldVals values;
  if (TkxPDString* da = StringValue(AForm.LookUp("DA"))) values.DAValue = da->GetString();
  if (TkxPDDictionary* resources = LookUpDict(&AForm, "DR")) values.FontDict = LookUpDict(resources, "Font");
  return values;
}

void TkxPDCatalog::AddFormFieldDict(TkxPDBaseObject* AFieldDict) {
  TkxPDDictionary* form = AsDictionary(GetAcroFormFieldDict());
  if (!FFormFieldListBuilt || !form || !AFieldDict) return;
  std::unordered_set<uint32_t> visited;
  // The new field's own number is marked as visited, so a /Kids entry that leads back to it does
  // not make it a second time.
  if (AFieldDict->IsIndirectRef() || !AFieldDict->IsDirectObject()) visited.insert(AFieldDict->GetObjNumber());
  ProcessField(nullptr, AFieldDict, FormValues(*form), 0, visited);
}

void TkxPDCatalog::ProcessAcroFormField(TkxPDBaseObject* ADict) {
  TkxPDDictionary* form = AsDictionary(ADict);
  if (!form) return;
  const TkxFormFieldVals values = FormValues(*form);
  TkxPDArray* fields = LookUpArray(form, "Fields");
  if (!fields) return;

  // Emptied only once a /Fields array is known to exist, so a failed call keeps the former list.
  // Field objects of an earlier walk stay alive in FFormObjectRef, and pointers to them remain
  // valid.
  FFormFieldList.clear();
  FFieldByNumber.clear();
  FFormFieldListBuilt = true;
  // One set serves the whole walk, so a field reachable from two top-level entries is processed
  // only at the first. Direct dictionaries have no number to record and are held in check by the
  // depth limit.
  std::unordered_set<uint32_t> visited;
  for (int32_t i = 0; i < fields->GetLength(); ++i) {
    TkxPDBaseObject* element = fields->GetRefObj(i);
    if (element && element->IsIndirectRef() && !visited.insert(element->GetObjNumber()).second) continue;
    ProcessField(nullptr, fields->Get(i), values, 0, visited);
  }
}

void TkxPDCatalog::InheritNode(TkxPDDictionary& ANode, TkxFormFieldVals& AValues) {
  // A value present on this node replaces the inherited one; a missing entry, or one of the wrong
  // type, leaves it as it was.
  if (TkxPDBaseObject* flag = ANode.LookUp("F"); flag && flag->IsInteger())
    AValues.FFlag = static_cast<TkxPDInteger*>(flag)->GetValue();
  if (TkxPDString* dv = StringValue(ANode.LookUp("DV"))) AValues.DefaultValue = dv->GetString();
  if (TkxPDString* da = StringValue(ANode.LookUp("DA"))) AValues.DAValue = da->GetString();
  if (TkxPDDictionary* resources = LookUpDict(&ANode, "DR"))
    if (TkxPDDictionary* fonts = LookUpDict(resources, "Font")) AValues.FontDict = fonts;
  if (TkxPDString* title = StringValue(ANode.LookUp("T"))) {
    const std::string partial = DecodeTextStringAnsi(*title);
    // Unlike the other values, names accumulate: "address" followed by "city" gives
    // "address.city". A node without /T adds nothing, not even a dot. FullName is built alike from
    // the Unicode text.
    AValues.FieldName = AValues.FieldName.empty() ? partial : AValues.FieldName + "." + partial;
    const std::u16string decoded = DecodePDFTextString(*title);
    AValues.FullName = AValues.FullName.empty() ? decoded : AValues.FullName + u"." + decoded;
  }
}

TkxPDFormField* TkxPDCatalog::MakeField(TkxPDDictionary& ANode, const TkxFormFieldVals& AValues) {
  std::unique_ptr<TkxPDFormField> made = TkxPDFormField::MakeFormField(FParentDoc, this, &ANode, AValues);
  if (!made) return nullptr;
  made->SetFullQualifiedName(AValues.FieldName);
  made->SetFullName(AValues.FullName);
  made->SetFont(GetDefaultAppearance(AValues.DAValue, AValues.FontDict));
  // The plain pointer is taken before ownership moves to FFormObjectRef, which leaves the
  // unique_ptr empty.
  TkxPDFormField* field = made.get();
  AddFormObject(std::move(made));
  return field;
}

// AValues is passed by value on purpose: each node changes its own copy, so siblings start from
// what their parent held and do not see each other's names or defaults.
void TkxPDCatalog::ProcessField(TkxPDFormField* AField, TkxPDBaseObject* ANode, TkxFormFieldVals AValues,
                                int32_t ADepth, std::unordered_set<uint32_t>& AVisited) {
  TkxPDDictionary* node = AsDictionary(ANode);
  if (!node || ADepth > kxMaxFieldDepth) return;
  InheritNode(*node, AValues);

  TkxPDFormField* field = AField;
  // A kid without a name of its own is a widget of the field above it, whatever else it
  // holds; a named kid of a field is a field of the kind it inherits.
  const bool named = node->LookUp("T") != nullptr;
  // With no field above, a node needs its own /FT; below a field, it needs a name. For example, a
  // top node with /T "address" but no /FT makes no field, yet its kid with /T "city" and /FT
  // becomes "address.city".
  if (!(AField && !named) && (node->LookUp("FT") || (AField && named))) {
    if (TkxPDFormField* made = MakeField(*node, AValues)) {
      field = made;
      FFormFieldList.push_back(field);
      // emplace keeps an existing entry, so the first field with a given number stays the one that
      // is found.
      if (uint32_t number = node->GetObjNumber(); number != kxDirectObjNumber) FFieldByNumber.emplace(number, field);
    }
  }

  TkxPDArray* kids = LookUpArray(node, "Kids");
  if (!kids) return;
  for (int32_t i = 0; i < kids->GetLength(); ++i) {
    // A kid met before (a /Kids loop, or a kid shared by two parents) is walked once.
    TkxPDBaseObject* element = kids->GetRefObj(i);
    if (element && element->IsIndirectRef() && !AVisited.insert(element->GetObjNumber()).second) continue;
    // When this node made no field of its own, the kids still get the field from above, so unnamed
    // widgets at deeper levels are recognised as its widgets.
    ProcessField(field, kids->Get(i), AValues, ADepth + 1, AVisited);
  }
}

std::unique_ptr<TkxFont> TkxPDCatalog::GetDefaultAppearance(const std::string& ADAValue, TkxPDBaseObject*) {
  auto font = std::make_unique<TkxFont>();
  std::vector<std::string> tokens;
  // Splits at single blanks and always yields at least one token, so front() below is valid.
  // "/Helv 12 Tf 0 g" gives five tokens.
  for (size_t start = 0;;) {
    const size_t space = ADAValue.find(' ', start);
    tokens.push_back(ADAValue.substr(start, space == std::string::npos ? std::string::npos : space - start));
    if (space == std::string::npos) break;
    start = space + 1;
  }
  if (ADAValue.empty()) return font;

  // The font operand of Tf names the font; a DA that sets a colour first still does.
  std::string fontToken = tokens.front();
  for (size_t i = 2; i < tokens.size(); ++i) {
    if (tokens[i] == "Tf" && !tokens[i - 2].empty() && tokens[i - 2][0] == '/') {
      fontToken = tokens[i - 2];
      break;
    }
  }
  TFontStyles style;
  // The style is read from the whole token before the name is cut at the first comma or hyphen:
  // "/Arial,Bold" sets bold and gives the name "Arial" after a blank that replaces the slash.
  if (fontToken.find("Bold") != std::string::npos) style.Include(fsBold);
  if (fontToken.find("Italic") != std::string::npos) style.Include(fsItalic);
  for (char& c : fontToken)
    if (c == '/') c = ' ';
  font->SetName(fontToken.substr(0, fontToken.find_first_of(",-")));
  font->SetStyle(style);

  // Operators follow their operands, so the values are read backwards from the operator. Starting
  // at 1 guarantees one operand, and rg asks for three. The loop does not stop at a match, so the
  // last colour or size in the text wins.
  for (size_t i = 1; i < tokens.size(); ++i) {
    if (tokens[i] == "Tf") {
      // A size that is not a number keeps the default size.
      double size = kxDefaultFontSize;
      try {
        size = StringToFloatLocale(tokens[i - 1]);
      } catch (const rtl::EConvertError&) {
        size = kxDefaultFontSize;
      }
      // Auto size (0) and sizes no field can have give the default size too.
      int64_t rounded = size >= 0 && size <= kxMaxDAFontSize ? rtl::PascalRound(size) : 0;
      // Sizes that round to 0 land here as well as out-of-range ones: 0.3 and -5 both give the
      // default size, as does anything above kxMaxDAFontSize.
      if (rounded == 0) rounded = kxDefaultFontSize;
      font->SetSize(static_cast<int32_t>(rounded));
    } else if (tokens[i] == "rg" && i >= 3) {
      font->SetColor(RGBColor(ColorByte(tokens[i - 3]), ColorByte(tokens[i - 2]), ColorByte(tokens[i - 1])));
    } else if (tokens[i] == "g") {
      const int32_t gray = ColorByte(tokens[i - 1]);
      font->SetColor(RGBColor(gray, gray, gray));
    }
  }
  return font;
}

void TkxPDCatalog::ForgetFormField(const TkxPDFormField* AField) { ForgetFormFields({AField}); }

void TkxPDCatalog::ForgetFormFields(const std::unordered_set<const TkxPDFormField*>& AFields) {
  if (AFields.empty()) return;
  // Both containers are filtered by pointer, with the set giving quick look-ups, so forgetting
  // many fields costs about as much as forgetting one.
  std::erase_if(FFormFieldList, [&](const TkxPDFormField* AField) { return AFields.count(AField) > 0; });
  std::erase_if(FFieldByNumber, [&](const auto& AEntry) { return AFields.count(AEntry.second) > 0; });
}

// A field made by the walk is new: no scan of the list for it, which made reading a
// form quadratic in its fields.
void TkxPDCatalog::AddFormObject(std::unique_ptr<TkxPDFormField> AField) {
  if (AField) FFormObjectRef.push_back(std::move(AField));
}

// ---- XFA

TkxPDXFADocument* TkxPDCatalog::GetPDXFADoc() {
  // A separate flag records the attempt, because null is a valid outcome: a form without XFA data
  // is then not examined again on later calls.
  if (!FXFALookedUp) {
    FPDXFADoc = TkxPDXFADocument::FromCatalog(FParentDoc, this);
    FXFALookedUp = true;
  }
  return FPDXFADoc.get();
}

void TkxPDCatalog::RemoveXFA() {
  if (TkxPDDictionary* form = AsDictionary(GetAcroFormFieldDict())) {
    form->Remove("XFA");
    if (TkxPDDictionary* catalog = GetCatalogDict()) catalog->SetIsChanged(true);
  }
}

}  // namespace pdcore
