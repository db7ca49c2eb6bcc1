/*
 * Answers questions about one page from its dictionary first and from the inherited attributes
 * second, and keeps the boxes, contents, resources and annotations it builds in caches tied to
 * that dictionary. Edits write the dictionary and mark it changed; Update tidies it before a save.
 * Rendering turns a device slice into a rectangle in page units and hands it to the contents.
 * Assign binds the page to a different dictionary, so the caches have to go before the switch, and
 * afterwards it writes out the boxes that the source page inherited.
 */
#include "engine/document/PDPage.h"

#include <cmath>

#include "engine/document/PDPageTree.h"
#include "engine/content/PDColorSpace.h"
#include "engine/content/PDContentStream.h"
#include "engine/content/PDContents.h"
#include "engine/content/PDExportDevice.h"
#include "engine/content/PDGState.h"
#include "engine/content/PDXObject.h"
#include "engine/document/PDActionWriter.h"
#include "engine/document/PDDocument.h"
#include "engine/document/PDModelException.h"
#include "engine/document/PDObjectCopier.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/document/PDThumbnail.h"
#include "engine/fonts/PD8bitFont.h"
#include "engine/fonts/PDFont.h"
#include "engine/interactive/PDPageAnnots.h"
#include "engine/interactive/PDSignatureField.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDStream.h"

namespace pdcore {

int32_t TkxPDPage::GetPageNum() const {
  // A parent that is no page tree cannot correct the number, so the stored one is returned as it
  // stands.
  if (const auto* tree = dynamic_cast<const TkxPDPageTree*>(FParentElement)) return tree->CurrentNumberOf(*this, FPageNum);
  return FPageNum;
}

namespace {

// The order is that of a PDF rectangle: x and y of one corner, then of the opposite one.
// BoxArray(0, 0, 612, 792) gives [0 0 612 792], so "top" is the second number, which is the
// smaller y in an ordinary box.
std::unique_ptr<TkxPDArray> BoxArray(double ALeft, double ATop, double ARight, double ABottom) {
  auto array = std::make_unique<TkxPDArray>();
  array->Add(std::make_unique<TkxPDReal>(ALeft));
  array->Add(std::make_unique<TkxPDReal>(ATop));
  array->Add(std::make_unique<TkxPDReal>(ARight));
  array->Add(std::make_unique<TkxPDReal>(ABottom));
  return array;
}

}  // namespace

TkxPDBaseDoc* PageBaseDoc(TkxObject* AParentDoc) { return AsBaseDoc(AParentDoc); }

TkxPDPage::TkxPDPage(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject) {
  FParentDoc = AParentDoc;
  FParentElement = AParentElement;
  FBaseObject = ABaseObject;
  // BaseDoc reads FParentDoc, so the fields above must be set before this call.
  BindTable(BaseDoc());
}

TkxPDPage::~TkxPDPage() {
  // Freeing runs annotation and document code. An exception leaving a destructor would end the
  // program, so it stops here.
  try {
    FreeResources();
  } catch (...) {
  }
}

TkxPDBaseDoc* TkxPDPage::BaseDoc() const { return PageBaseDoc(FParentDoc); }

TkxPDDictionary* TkxPDPage::GetPageDict() const { return AsDictionary(GetBaseObject()); }

// Annotations go first, while the rest of the page still stands, and contents go before the
// resources their streams draw with. FRotate points into the page dictionary and is only
// forgotten, not deleted. The inherited attributes are not fetched again here: until
// SetInheritedProp supplies them, the getters see just the page's own entries.
void TkxPDPage::FreeResources() {
  FreeAnnotList();
  FPageAction.FreeAction();
  DropContentsCache();
  FMediaBox.reset();
  FCropBox.reset();
  FResource.reset();
  FInheritedProp = TkxPDInheritedPropertyRef();
  FBleedBox.reset();
  FTrimBox.reset();
  LMemStream.reset();
  FRotate = nullptr;
}

// ABefore is the state from GetDisplayCaches taken before the display. With Contents false and
// Resource true, the contents are dropped and the resources stay; with Contents true, nothing is
// dropped. A current content stream also keeps everything, because drawing still writes to it.
void TkxPDPage::FreeDisplayCaches(const TDisplayCaches& ABefore) {
  // Contents kept from before keep the resources too: their streams' state still points
  // at the fonts and resources of the display.
  if (ABefore.Contents || FCurrentCS) return;
  // Contents the display built are the page's own, whatever DoNotFreeContents says of
  // contents set from outside; they go before the resources their streams draw with.
  FContents.reset();
  if (!ABefore.Resource) FResource.reset();
}

void TkxPDPage::Update() {
  TkxPDDictionary* dict = GetPageDict();
  if (!dict) return;
  dict->SetIsChanged(true);
  dict->SetIsWritten(false);
  DropDanglingContents(*dict);
  if (FResource) FResource->Update();
  TkxPDBaseObject* root = FParentElement ? FParentElement->GetBaseObject() : nullptr;
  // A direct root has no object number to refer to, so /Parent then stays as it is.
  if (root && !root->IsDirectObject()) {
    dict->Remove("Parent");
    dict->Add("Parent", std::make_unique<TkxPDIndirectRef>(root->GetObjNumber(), root->GetGenNumber()));
  }
}

void TkxPDPage::DropContentsCache() {
  // Letting go of the pointer without deleting it leaves the object to whoever set it. Either way
  // FContents ends up null, and the next GetContents builds from the dictionary again.
  if (DoNotFreeContents)
    (void)FContents.release();
  else
    FContents.reset();
}

void TkxPDPage::DropDanglingContents(TkxPDDictionary& ADict) {
  // A reference to an object the file does not have means no content; written as it
  // stands it would name whatever object the save numbers so.
  TkxPDBaseObject* stored = ADict.LookupRefObj("Contents");
  // LookupRefObj gives the entry as stored, LookUp the object it leads to. An entry that is stored
  // but resolves to nothing is therefore a dangling reference, while no stored entry means there
  // is nothing to drop.
  if (!stored) return;
  TkxPDBaseObject* contents = ADict.LookUp("Contents");
  if (!contents) {
    ADict.Remove("Contents");
    DropContentsCache();
    return;
  }
  if (!contents->IsArray()) return;
  auto* array = static_cast<TkxPDArray*>(contents);
  // Going backwards keeps the indexes still to be visited valid after a removal. In [5 0 R, 9 0 R,
  // 7 0 R] with object 9 missing, index 1 is removed and index 0 is still the reference to 5. The
  // cached contents were built from the longer array, so they are dropped too.
  for (int32_t i = array->GetLength() - 1; i >= 0; --i) {
    TkxPDBaseObject* element = array->GetRefObj(i);
    if (element && element->IsIndirectRef() && !array->Get(i)) {
      array->Remove(i);
      DropContentsCache();
    }
  }
}

// ---- Boxes

TkxPDRect* TkxPDPage::OwnBox(const char* AKey, std::unique_ptr<TkxPDRect>& ACache, bool ABlankWhenAbsent) {
  // The cache answers before the dictionary does, so an entry written directly into the dictionary
  // after the first request is not noticed until FreeResources.
  if (ACache) return ACache.get();
  TkxPDDictionary* dict = GetPageDict();
  TkxPDBaseObject* entry = dict ? dict->LookUp(AKey) : nullptr;
  if (entry) {
    if (!entry->IsArray()) throw PDModelException::ExBadPage();
    ACache = std::make_unique<TkxPDRect>(static_cast<TkxPDArray*>(entry));
    return ACache.get();
  }
  if (ABlankWhenAbsent) {
    // This blank rectangle is bound to no array: changing its sides does not give the page such an
    // entry.
    ACache = std::make_unique<TkxPDRect>();
    return ACache.get();
  }
  return nullptr;
}

TkxPDRect* TkxPDPage::GetMediaBox() {
  if (TkxPDRect* own = OwnBox("MediaBox", FMediaBox, false)) return own;
  if (!FInheritedProp) return nullptr;
  // The flag records that the page had no box of its own when asked, even if the inherited
  // attributes have none either. SetOwnBox lowers it again once the page gets its own array.
  FIsInheritedMediaBox = true;
  return FInheritedProp->GetMediaBox();
}

TkxPDRect* TkxPDPage::GetCropBox() {
  if (TkxPDRect* own = OwnBox("CropBox", FCropBox, false)) return own;
  if (!FInheritedProp) return nullptr;
  FIsInheritedCropBox = true;
  return FInheritedProp->GetCropBox();
}

TkxPDRect* TkxPDPage::GetBleedBox() { return OwnBox("BleedBox", FBleedBox, true); }

TkxPDRect* TkxPDPage::GetTrimBox() { return OwnBox("TrimBox", FTrimBox, true); }

void TkxPDPage::SetOwnBox(const char* AKey, std::unique_ptr<TkxPDRect>& ACache, bool& AInheritedFlag,
                          double ALeft, double ATop, double ARight, double ABottom) {
  // Only the page's own box is edited in place, which keeps pointers handed out earlier valid. An
  // inherited box is never written to, because other pages may take theirs from it; such a page
  // gets a new array below.
  if (TkxPDRect* own = OwnBox(AKey, ACache, false)) {
    own->SetLeft(ALeft);
    own->SetRight(ARight);
    own->SetTop(ATop);
    own->SetBottom(ABottom);
    if (TkxPDDictionary* dict = GetPageDict()) dict->SetIsChanged(true);
    return;
  }
  TkxPDDictionary* dict = GetPageDict();
  if (!dict) return;
  dict->Add(AKey, BoxArray(ALeft, ATop, ARight, ABottom));
  // The array now belongs to the dictionary, so it is looked up again and the rectangle is bound
  // to the stored one. Later changes through the rectangle then reach the page.
  ACache = std::make_unique<TkxPDRect>(static_cast<TkxPDArray*>(dict->LookUp(AKey)));
  AInheritedFlag = false;
}

void TkxPDPage::SetMediaBox(double ALeft, double ATop, double ARight, double ABottom) {
  SetOwnBox("MediaBox", FMediaBox, FIsInheritedMediaBox, ALeft, ATop, ARight, ABottom);
}

void TkxPDPage::SetCropBox(double ALeft, double ATop, double ARight, double ABottom) {
  SetOwnBox("CropBox", FCropBox, FIsInheritedCropBox, ALeft, ATop, ARight, ABottom);
}

int32_t TkxPDPage::GetRotate() {
  TkxPDDictionary* dict = GetPageDict();
  TkxPDBaseObject* entry = dict ? dict->LookUp("Rotate") : nullptr;
  if (entry) {
    // A value of the wrong kind counts as no rotation and hides the inherited one; FRotate is not
    // bound to it.
    if (!entry->IsInteger()) return 0;
    FRotate = static_cast<TkxPDInteger*>(entry);
    return FRotate->GetValue();
  }
  FRotate = nullptr;
  return FInheritedProp ? FInheritedProp->GetRotate() : 0;
}

void TkxPDPage::SetRotate(int32_t AValue) {
  TkxPDDictionary* dict = GetPageDict();
  if (!dict) return;
  // The remainder keeps the sign: 450 is stored as 90, -90 as -90 and 720 as 0. Readers that need
  // 0 to 359 have to normalise it themselves, as GetNativeYPos does.
  const int32_t value = AValue % 360;
  TkxPDBaseObject* entry = dict->LookUp("Rotate");
  if (entry && entry->IsInteger()) {
    static_cast<TkxPDInteger*>(entry)->SetValue(value);
    dict->SetIsChanged(true);
  } else {
    // A /Rotate that is no integer is replaced: the page's rotation is what was set.
    dict->SetKeyValue("Rotate", std::make_unique<TkxPDInteger>(value));
  }
  // Replacing the entry may free the integer FRotate points at, so the pointer is cleared and
  // GetRotate binds it afresh.
  FRotate = nullptr;
}

double TkxPDPage::GetNativeYPos(double AY) {
  // -90 turns the page as 270 does, as the content writer takes it.
  const int32_t rotate = (GetRotate() % 360 + 360) % 360;
  const TkxPageSize size = GetPageSize();
  // GetPageSize ignores rotation, so for a quarter turn the edge that runs down the shown page is
  // the width. On a 612 x 792 page, AY = 100 gives 692 unrotated and 512 at 90 degrees.
  const double height = rotate == 90 || rotate == 270 ? size.Width : size.Height;
  if (height == 0) return 0;
  // Signed: a point below the bottom edge stays below it, never mirrored back onto the page.
  return height - AY;
}

// Maps a slice in device pixels to a rectangle in page units, undoing the rotation. In every case
// the result's top is the smaller y and its left the smaller x, given positive resolutions. A null
// ABox does nothing.
void TkxPDPage::MakeBox(double AHDPI, double AVDPI, int32_t ARotate, bool AUseMediaBox, bool AUpsideDown,
                        int32_t ASliceX, int32_t ASliceY, int32_t ASliceW, int32_t ASliceH, TkxPDRect* ABox,
                        bool& ACrop) {
  if (!ABox) return;
  const std::unique_ptr<TkxPDRect> chosen = GetVisibleBox(AUseMediaBox);
  const TkxPDRect& r = *chosen;
  // A negative width or height asks for the whole visible box; Display passes -1 for all four.
  // ACrop is raised here unless the media box was asked for, and is otherwise left as it came in.
  if (ASliceW < 0 || ASliceH < 0) {
    ABox->Assign(&r);
    if (!AUseMediaBox) ACrop = true;
    return;
  }
  // Page units covered by one pixel: at 144 dpi this is 0.5, so a slice from x = 100 with width
  // 200 spans 50 to 150 units from the box's edge.
  const double sx = 72.0 / AHDPI;
  const double sy = 72.0 / AVDPI;
  // Integer sums as the device computes them, without signed overflow.
  const double x0 = ASliceX;
  const double x1 = static_cast<double>(static_cast<int64_t>(ASliceX) + ASliceW);
  const double y0 = ASliceY;
  const double y1 = static_cast<double>(static_cast<int64_t>(ASliceY) + ASliceH);
  double left, right, top, bottom;
  // At 90 and 270 degrees the device's x axis runs along the page's height, so the x values give
  // top and bottom and the y values give left and right. Each scale stays with its device axis,
  // which matters when the two resolutions differ.
  switch (ARotate) {
    case 90:
      if (AUpsideDown) {
        left = r.GetLeft() + sy * y0;
        right = r.GetLeft() + sy * y1;
      } else {
        // With a 612 x 792 box at 72 dpi, the slice at 0, 0 of 100 x 50 pixels becomes left 562,
        // right 612, top 0, bottom 100.
        left = r.GetRight() - sy * y1;
        right = r.GetRight() - sy * y0;
      }
      top = r.GetTop() + sx * x0;
      bottom = r.GetTop() + sx * x1;
      break;
    case 180:
      left = r.GetRight() - sx * x1;
      right = r.GetRight() - sx * x0;
      if (AUpsideDown) {
        top = r.GetTop() + sy * y0;
        bottom = r.GetTop() + sy * y1;
      } else {
        top = r.GetBottom() - sy * y1;
        bottom = r.GetBottom() - sy * y0;
      }
      break;
    case 270:
      if (AUpsideDown) {
        left = r.GetRight() - sy * y1;
        right = r.GetRight() - sy * y0;
      } else {
        left = r.GetLeft() + sy * y0;
        right = r.GetLeft() + sy * y1;
      }
      top = r.GetBottom() - sx * x1;
      bottom = r.GetBottom() - sx * x0;
      break;
    // Also taken by angles that are no quarter turn, which are treated as unrotated.
    default:
      left = r.GetLeft() + sx * x0;
      right = r.GetLeft() + sx * x1;
      if (AUpsideDown) {
        // Here device y is counted from the larger y of the box: on a page 792 high at 72 dpi,
        // rows 0 to 50 become top 742 and bottom 792.
        top = r.GetBottom() - sy * y1;
        bottom = r.GetBottom() - sy * y0;
      } else {
        top = r.GetTop() + sy * y0;
        bottom = r.GetTop() + sy * y1;
      }
      break;
  }
  ABox->SetValues(left, top, right, bottom);
}

// ---- Contents and resources

TkxPDContents* TkxPDPage::GetContents() {
  // Only a found entry is cached. A page without /Contents is looked up again on each call, so
  // contents added later are picked up.
  if (FContents) return FContents.get();
  TkxPDDictionary* dict = GetPageDict();
  TkxPDBaseObject* contents = dict ? dict->LookUp("Contents") : nullptr;
  if (contents) FContents = std::make_unique<TkxPDContents>(FParentDoc, this, contents);
  return FContents.get();
}

TkxPDResource* TkxPDPage::GetResource() {
  if (FResource) return FResource.get();
  TkxPDDictionary* dict = GetPageDict();
  TkxPDBaseObject* own = dict ? dict->LookUp("Resources") : nullptr;
  if (own && own->IsDict()) {
    FResource = std::make_unique<TkxPDResource>(FParentDoc, this, own);
    return FResource.get();
  }
  // Inherited resources are returned without being stored in FResource. FResource therefore stands
  // for the page's own resources alone, which Update and FreeDisplayCaches rely on.
  return FInheritedProp ? FInheritedProp->GetResource() : nullptr;
}

TkxPDResource* TkxPDPage::GetOrCreateResource() {
  if (TkxPDResource* resources = GetResource()) return resources;
  TkxPDDictionary* page = GetPageDict();
  TkxPDBaseDoc* doc = BaseDoc();
  if (!page || !doc) return nullptr;
  // The dictionary has to be numbered before the page can refer to it. The object table owns it
  // from here on; FResource only wraps it.
  TkxPDBaseObject* dict = AddNewObject(*doc, std::make_unique<TkxPDDictionary>(doc));
  FResource = std::make_unique<TkxPDResource>(FParentDoc, this, dict);
  page->SetKeyValue("Resources", std::make_unique<TkxPDIndirectRef>(dict->GetObjNumber(), 0));
  return FResource.get();
}

void TkxPDPage::AddResource(TkxPDResourceType AResType, const std::string& AResName, TkxPDBaseObject* AResObject) {
  TkxPDDictionary* page = GetPageDict();
  if (!page || !AResObject) return;
  TkxPDResource* resources = GetOrCreateResource();
  if (!resources) return;
  TkxPDDictionary* resourceDict = AsDictionary(resources->GetBaseObject());
  if (!resourceDict) return;
  // Kinds other than these four leave here, before an empty category dictionary is added for them.
  const char* key = nullptr;
  switch (AResType) {
    case resExtGState:
    case resColorSpace:
    case resXObject:
    case resFont:
      key = TkxPDResource::ResourceKey(AResType);
      break;
    default:
      return;
  }
  TkxPDDictionary* sub = LookUpDict(resourceDict, key);
  if (!sub) {
    // Ownership of the new dictionary moves into the resources, so the pointer to work with comes
    // from a second look-up.
    resourceDict->SetKeyValue(key, std::make_unique<TkxPDDictionary>(resourceDict->GetParentDoc()));
    sub = LookUpDict(resourceDict, key);
    if (!sub) return;
  }
  // The wrapper object serves this session, while the entry written below is what gets saved. For
  // a colour space, XObject or font, no wrapper is added when none can be made from the object,
  // but the entry is written all the same.
  switch (AResType) {
    case resExtGState:
      (void)resources->LookUpGState(AResName);
      resources->AddExtGState(std::make_unique<TkxPDGState>(FParentDoc, resources, AResObject, AResName));
      break;
    case resColorSpace:
      (void)resources->LookUpColorSpace(AResName);
      if (auto space = TkxPDColorSpace::MakeColorSpace(AResObject, AResName))
        resources->AddColorSpace(std::move(space));
      break;
    case resXObject:
      (void)resources->LookUpXObject(AResName);
      if (auto xobject = TkxPDXObject::MakeXObject(FParentDoc, resources, AResObject, AResName))
        resources->AddXObject(xobject.release());
      break;
    case resFont:
      (void)resources->LookUpFont(AResName);
      if (auto font = TkxPDFont::MakeFont(FParentDoc, resources, AResName, AResObject))
        resources->AddFont(std::move(font));
      break;
    default:
      break;
  }
  // The caller keeps a direct object, so the dictionary gets a clone of it. An indirect one is
  // stored as a reference, so the object itself stays single.
  if (AResObject->IsDirectObject())
    sub->SetKeyValue(AResName, AResObject->Clone());
  else
    sub->SetKeyValue(AResName, std::make_unique<TkxPDIndirectRef>(AResObject->GetObjNumber(), AResObject->GetGenNumber()));
  page->SetIsChanged(true);
}

TkxPDFont* TkxPDPage::GetFontObject(TkxObject* AParentDoc, TkxPDElement* AParentElement, const TkxFont& AFont) {
  auto font = std::make_unique<TkxPD8bitFont>(AParentDoc, AParentElement, AFont);
  TkxPDResource* resources = GetResource();
  if (!font->GetTag().empty() || !resources) return nullptr;
  const std::string name = resources->GetResourceName(resFont);
  font->SetTag(name);
  // The move below empties the unique_ptr, so the plain pointer is taken first. The resources own
  // the font afterwards, and the result is not the caller's to delete.
  TkxPDFont* result = font.get();
  resources->AddFont(std::move(font));
  // AddResource needs a dictionary to enter under the name, so it must be created first. Without
  // one, the font is known to the resource object but not written to the page's dictionary.
  result->CreateFontDict();
  if (TkxPDDictionary* dict = result->GetFontDict()) AddResource(resFont, name, dict);
  return result;
}

void TkxPDPage::UpdatePDStreamLength() {
  if (!FCurrentCS) return;
  TkxPDStream* stream = FCurrentCS->GetStream();
  TkxPDDictionary* dict = stream ? stream->GetDict() : nullptr;
  // The dictionary and the data are separate parts of the stream; if either is absent there is
  // nothing to measure or nowhere to store it, and the call does nothing.
  if (!dict || !stream->GetStream()) return;
  dict->SetKeyValue("Length", std::make_unique<TkxPDInteger>(static_cast<int32_t>(stream->GetStream()->GetSize())));
}

// ---- Rendering

void TkxPDPage::Display(TkxPDExportDevice* AOutDev, double AHDPI, double AVDPI, int32_t ARotate, bool AUseMediaBox,
                        bool ACrop, bool APrinting, bool ARenderAnnots) {
  DisplaySlice(AOutDev, AHDPI, AVDPI, ARotate, AUseMediaBox, ACrop, -1, -1, -1, -1, APrinting, ARenderAnnots);
}

void TkxPDPage::DisplaySlice(TkxPDExportDevice* AOutDev, double AHDPI, double AVDPI, int32_t ARotate,
                             bool AUseMediaBox, bool ACrop, int32_t ASliceX, int32_t ASliceY, int32_t ASliceW,
                             int32_t ASliceH, bool APrinting, bool ARenderAnnots) {
  if (!AOutDev) return;
  if (!AOutDev->CheckPageSlice(this, AHDPI, AVDPI, ARotate, AUseMediaBox, ACrop, ASliceX, ASliceY, ASliceW, ASliceH))
    return;
  int32_t rotate = ARotate % 360 + GetRotate() % 360;
  if (rotate >= 360) rotate -= 360;
  if (rotate < 0) rotate += 360;
  // The page's numbers are user units: the resolution takes them to points.
  const double unit = GetUserUnit();
  TkxPDRect box;
  bool crop = ACrop;
  // Multiplying the resolution by the user unit makes each pixel cover fewer page units: at 72 dpi
  // with a unit of 2, MakeBox works with 144 dpi and half a unit per pixel.
  MakeBox(AHDPI * unit, AVDPI * unit, rotate, AUseMediaBox, AOutDev->GetUpsideDown(), ASliceX, ASliceY, ASliceW,
          ASliceH, &box, crop);
  // The box follows the slice and can reach past the page's edge; the clip stays the visible area
  // whatever the slice.
  const std::unique_ptr<TkxPDRect> clip = GetVisibleBox(AUseMediaBox);
  // A page without /Contents is drawn as one whose contents are empty: a white page
  // with its annotations.
  TkxPDContents none(FParentDoc, this, nullptr);
  TkxPDContents* contents = GetContents();
  (contents ? contents : &none)->Display(AOutDev, AHDPI * unit, AVDPI * unit, FPageNum, rotate, &box, clip.get(),
                                         ARenderAnnots, APrinting);
}

// ---- Actions, transition and thumbnail

void TkxPDPage::AddAction(TkxPDAction& AAction, TkxPageActionTrigger ATriggerType) {
  FPageAction.AddAction(AAction, ATriggerType);
}

TkxPDAction* TkxPDPage::GetActions() { return FPageAction.GetActions(); }

void TkxPDPage::RemoveAction(TkxPageActionTrigger ATriggerType) { FPageAction.RemoveAction(ATriggerType); }

std::unique_ptr<TkxPDDictionary> TkxPDPage::CreateActionDict(TkxPDAction& AAction) {
  return TkxPDActionWriter::CreateActionDict(AAction, advPage, this, BaseDoc());
}

void TkxPDPage::SetPageTransitionEffect(float Duration, TkxPDTransitionEffect TransitionEffect) {
  FTransition.SetPageTransitionEffect(Duration, TransitionEffect);
}

std::unique_ptr<TkxPDDictionary> TkxPDPage::GetTransitionDict(float AValue, TkxPDTransitionEffect effect) {
  return TkxPDTransition::GetTransitionDict(AValue, effect);
}

int32_t TkxPDPage::GetDuration() { return FTransition.GetDuration(); }

void TkxPDPage::SetDuration(int32_t Value) { FTransition.SetDuration(Value); }

void TkxPDPage::AddThumbnail(rtl::TStream& AImageStream, long double AImageWidth, long double AImageHeight) {
  TkxPDThumbnail::AddThumbnail(*this, AImageStream, AImageWidth, AImageHeight);
}

// ---- Annotations, form fields and attachments

TkxPDPageAnnots* TkxPDPage::GetAnnots() {
  if (FAnnotList) return FAnnotList.get();
  TkxPDDictionary* dict = GetPageDict();
  TkxPDBaseObject* annots = dict ? dict->LookUp("Annots") : nullptr;
  // The missing list is not remembered, so an /Annots array added later is found on the next
  // request.
  if (!annots || !annots->IsArray()) return nullptr;
  FAnnotList = std::make_unique<TkxPDPageAnnots>(FParentDoc, this, dict);
  return FAnnotList.get();
}

void TkxPDPage::FreeAnnotList() {
  // Without a list here, the document's signature lists are left alone, so freeing an untouched
  // page does not cost the document its lists.
  if (!FAnnotList) return;
  // The document's signature lists point at this page's fields: they go first.
  if (auto* document = dynamic_cast<TkxPDDocument*>(FParentDoc)) document->ReleaseFieldLists();
  FAnnotList.reset();
}

// Even a count builds the annotation list when there is none yet. This holds for the form-field
// and attachment getters below as well, and a page without /Annots gives 0 or null.
int32_t TkxPDPage::GetFormFieldCount() {
  TkxPDPageAnnots* annots = GetAnnots();
  return annots ? annots->GetFormFieldCount() : 0;
}

TkxPDFormField* TkxPDPage::GetFormField(int32_t AIndex) {
  TkxPDPageAnnots* annots = GetAnnots();
  return annots ? annots->GetFormField(AIndex) : nullptr;
}

TkxPDFormField* TkxPDPage::GetFormField(const std::string& AName) {
  TkxPDPageAnnots* annots = GetAnnots();
  return annots ? annots->GetFormField(AName) : nullptr;
}

TkxPDFileAttachmentAnnot* TkxPDPage::GetAttachment(int32_t AIndex) {
  TkxPDPageAnnots* annots = GetAnnots();
  return annots ? annots->GetAttachment(AIndex) : nullptr;
}

int32_t TkxPDPage::GetAttachmentCount() {
  TkxPDPageAnnots* annots = GetAnnots();
  return annots ? annots->GetAttachmentCount() : 0;
}

std::unique_ptr<TkxPDIndirectRef> TkxPDPage::CreateSigDict(const TkxPDSignature& ASignature) {
  // Visible is passed on only when a reference came back, so a failed call does not change it
  // here.
  std::unique_ptr<TkxPDIndirectRef> ref = TkxPDSignatureField::CreateSigDictionary(FParentDoc, ASignature);
  if (ref)
    if (TkxPDBaseDoc* doc = BaseDoc()) doc->GetSignature()->Visible = ASignature.Visible;
  return ref;
}

// ---- Copying

std::unique_ptr<TkxPDBaseObject> TkxPDPage::DuplicateObject(TkxPDBaseObject* AObj) {
  TkxPDBaseDoc* target = BaseDoc();
  if (!AObj || !target) return nullptr;
  // The source document is read from the object itself, which only dictionaries, arrays and
  // streams with a dictionary can tell; for other kinds it stays null.
  TkxPDBaseDoc* source = nullptr;
  if (AObj->IsDict()) source = static_cast<TkxPDDictionary*>(AObj)->GetParentDoc();
  else if (AObj->IsArray()) source = static_cast<TkxPDArray*>(AObj)->GetParentDoc();
  else if (AObj->IsStream() && static_cast<TkxPDStream*>(AObj)->GetDict())
    source = static_cast<TkxPDStream*>(AObj)->GetDict()->GetParentDoc();
  // The copier lives for this one call, so two calls that reach the same shared object make two
  // copies of it. Assign accepts a copier from outside to avoid that.
  TkxPDObjectCopier copier(target, source);
  return copier.Copy(AObj);
}

void TkxPDPage::Assign(TkxPDPage* APage, TkxPDObjectCopier* ACopier) {
  TkxPDBaseDoc* target = BaseDoc();
  TkxPDDictionary* sourceDict = APage ? APage->GetPageDict() : nullptr;
  if (!target || !sourceDict) return;
  std::unique_ptr<TkxPDObjectCopier> own;
  if (!ACopier) {
    own = std::make_unique<TkxPDObjectCopier>(target, PageBaseDoc(APage->GetParentDoc()));
    ACopier = own.get();
  }
  // Copying comes before anything of this page is touched, so a source that yields no usable copy
  // leaves the page as it was. Nodes of the page tree copy as nothing; Update supplies /Parent
  // later.
  std::unique_ptr<TkxPDBaseObject> ref = ACopier->Copy(sourceDict);
  if (!ref || !ref->IsIndirectRef()) {
    // A page dictionary standing directly in its /Kids: give the copy a number.
    if (!ref || !ref->IsDict()) return;
    TkxPDBaseObject* added = AddNewObject(*target, std::move(ref));
    ref = std::make_unique<TkxPDIndirectRef>(added->GetObjNumber(), 0);
  }
  // The caches and FRotate point into the old dictionary, so they must go before FBaseObject
  // changes.
  FreeResources();
  FBaseObject = target->GetObject(ref->GetObjNumber());
  BindTable(target);
  TkxPDDictionary* dict = GetPageDict();
  if (!dict) return;
  // The copy stands alone: what the source page inherited becomes its own.
  TkxPDRect* media = APage->GetMediaBox();
  // A box the copy already carries wins. If the source neither has nor inherits one, the default
  // size is written, so the copy has a media box in every case.
  if (!dict->LookUp("MediaBox")) {
    if (media)
      dict->Add("MediaBox", BoxArray(media->GetLeft(), media->GetTop(), media->GetRight(), media->GetBottom()));
    else
      dict->Add("MediaBox", BoxArray(0, 0, kxDefaultPageWidth, kxDefaultPageHeight));
  }
  // With an inherited media box of 0 0 595 842 and no crop box anywhere, the copy gets both
  // entries with those numbers. When the source has neither box, no /CropBox is written.
  if (!dict->LookUp("CropBox")) {
    TkxPDRect* crop = APage->GetCropBox();
    if (!crop) crop = media;
    if (crop) dict->Add("CropBox", BoxArray(crop->GetLeft(), crop->GetTop(), crop->GetRight(), crop->GetBottom()));
  }
}

}  // namespace pdcore
