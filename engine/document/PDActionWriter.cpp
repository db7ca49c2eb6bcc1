/*
 * Builds a new action dictionary from an action object, taking the values from its accessors where
 * the kind has them and copying the wrapped dictionary's entries where it has not.
 * CreateActionDict switches on the type; Typed supplies the specific class when the action is a
 * plain one, and StringFor keeps the original form of unchanged strings. Destinations pass through
 * SidesOf, which converts a copy of the coordinates, and DestArray, which lays out the array for
 * both actions and outline items. Only the new dictionary or array receives entries.
 */
#include "engine/document/PDActionWriter.h"
#include "engine/document/PDObjectUtils.h"

#include <string>

#include "engine/document/PDAction.h"
#include "engine/document/PDDestination.h"
#include "engine/document/PDFormActions.h"
#include "engine/document/PDGoToActions.h"
#include "engine/document/PDJavaScriptAction.h"
#include "engine/document/PDLaunchAction.h"
#include "engine/document/PDNavContext.h"
#include "engine/document/PDRect.h"
#include "engine/document/PDURIAction.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDString.h"

namespace pdcore {

namespace {

// The /Flags of a form submission per format.
constexpr int32_t kSubmitFlagsHTML = 4;
constexpr int32_t kSubmitFlagsFDF = 0;
constexpr int32_t kSubmitFlagsXML = 32;

// A plain copy of a destination's rectangle, so the conversion has something to change other than
// the destination itself.
struct TSides {
  double Left, Top, Right, Bottom;
};

// The destination's sides, Top and Bottom turned into user space when AHeight > 0
// (they are given as distances below the page's top edge). The destination keeps its
// own values.
TSides SidesOf(TkxPDDestination& ADest, double AHeight) {
  const TkxPDRect& rect = *ADest.GetRect();
  TSides sides{rect.GetLeft(), rect.GetTop(), rect.GetRight(), rect.GetBottom()};
  // With a height of 792, a Top of 92 becomes 700 and a Bottom of 292 becomes 500. A height of 0
  // leaves both as given. Left and Right never change, which also protects the zoom that FitZoom
  // carries in Right.
  if (AHeight > 0) {
    sides.Top = AHeight - sides.Top;
    sides.Bottom = AHeight - sides.Bottom;
  }
  return sides;
}

void AddReals(TkxPDArray& AArray, std::initializer_list<double> AValues) {
  for (double value : AValues) AArray.Add(std::make_unique<TkxPDReal>(value));
}

// [p /Name numbers] with FitR's numbers in AFitRectOrder's order.
std::unique_ptr<TkxPDArray> DestArray(TkxPDDestination& ADest, std::unique_ptr<TkxPDBaseObject> APageEntry,
                                      const TSides& ASides, bool APdfFitRectOrder, bool AEmptyForNone,
                                      TkxPDBaseDoc* ADoc) {
  auto array = std::make_unique<TkxPDArray>(ADoc);
  const TkxPageDisplayOptions option = ADest.GetDisplayOption();
  // Without a display option the result is either an empty array or, for callers that pass false,
  // an array with the page entry alone.
  if (option == TkxPageDisplayOptions::None && AEmptyForNone) return array;
  // A missing page entry is filled with a null object, so that the display name stays at index 1,
  // where GetDest looks for it.
  array->Add(APageEntry ? std::move(APageEntry) : std::make_unique<TkxPDNull>());
  if (option == TkxPageDisplayOptions::None) return array;
  array->Add(TkxPDName::FromDecoded(TkxPDDestination::NameOfDisplayOption(option)));
  const TSides& s = ASides;
  // Each option writes only the sides it uses, from index 2 on. For FitRect with Left 10, Top 700,
  // Right 300, Bottom 500, the PDF order gives 10 500 300 700, the order GetDest reads back.
  switch (option) {
    case TkxPageDisplayOptions::FitZoom: AddReals(*array, {s.Left, s.Top, s.Right}); break;
    case TkxPageDisplayOptions::FitHeight:
    case TkxPageDisplayOptions::FitBoundingBoxHeight: AddReals(*array, {s.Top}); break;
    case TkxPageDisplayOptions::FitWidth:
    case TkxPageDisplayOptions::FitBoundingBoxWidth: AddReals(*array, {s.Left}); break;
    case TkxPageDisplayOptions::FitRect:
      if (APdfFitRectOrder)
        AddReals(*array, {s.Left, s.Bottom, s.Right, s.Top});
      else
        AddReals(*array, {s.Left, s.Top, s.Right, s.Bottom});
      break;
    // The remaining options take no numbers and end after the name.
    default: break;
  }
  return array;
}

std::unique_ptr<TkxPDString> Literal(const std::string& AValue) {
  return std::make_unique<TkxPDString>(AValue, false);
}

// The string to write for AValue read from entry AKey of the action's dictionary: that
// string itself (its form kept, so hex text stays what it stands for) when it holds
// AValue, else a literal string.
std::unique_ptr<TkxPDBaseObject> StringFor(TkxPDAction& AAction, const char* AKey, const std::string& AValue) {
  // Validity is tested before the base object is touched; an invalid or free-standing action gets
  // a literal string.
  TkxPDBaseObject* base = AAction.IsValid() ? AAction.GetBaseObject() : nullptr;
  if (base && base->IsDict()) {
    TkxPDBaseObject* value = static_cast<TkxPDDictionary*>(base)->LookUp(AKey);
    // A name changed only in memory no longer equals the entry, and an entry that is a dictionary
    // is no string; both end in the literal below.
    if (value && value->IsString() && static_cast<TkxPDString*>(value)->GetString() == AValue) {
      auto copy = value->Clone();
      // The clone may carry the number of the object it came from. Marked direct, it belongs to
      // the new dictionary as a value of its own.
      copy->SetObjNumber(kxDirectObjNumber);
      copy->SetGenNumber(0);
      return copy;
    }
  }
  return Literal(AValue);
}

// The action as its own kind: itself, or a view of its dictionary made by the factory
// when it is a plain action of that type (as the /Next chain holds).
template <typename T>
T* Typed(TkxPDAction& AAction, std::unique_ptr<TkxPDAction>& AView) {
  // AView stays empty when the action already has the wanted class.
  if (auto* typed = dynamic_cast<T*>(&AAction)) return typed;
  TkxPDBaseObject* base = AAction.GetBaseObject();
  // AView owns the new object, so the returned pointer is good only as long as the caller keeps
  // it. A free-standing plain action has no dictionary to view, so the result is null and callers
  // need a fallback.
  AView = TkxPDAction::MakeAction(AAction.GetParentDoc(), AAction.GetParentElement(), base);
  return dynamic_cast<T*>(AView.get());
}

int32_t SubmitFlags(TkxFormSubmitFormat AFormat) {
  switch (AFormat) {
    case fsfHTML: return kSubmitFlagsHTML;
    case fsfFDF: return kSubmitFlagsFDF;
    case fsfXML: return kSubmitFlagsXML;
  }
  // Reached only by a value outside the enum, which is then treated as HTML.
  return kSubmitFlagsHTML;
}

}  // namespace

std::unique_ptr<TkxPDBaseObject> TkxPDActionWriter::PageEntryOf(TkxPDDestination& ADest) {
  // The page itself comes first because its object number is current; the entry kept by GetDest is
  // the second choice.
  if (TkxPDBaseObject* page = NavPageObject(ADest.GetPage()))
    return std::make_unique<TkxPDIndirectRef>(page->GetObjNumber(), page->GetGenNumber());
  TkxPDBaseObject* ref = ADest.GetPageRefObject();
  // Only an indirect reference is copied. Anything else, such as a page number, ends as a null
  // object.
  if (ref && ref->IsIndirectRef()) return ref->Clone();
  return std::make_unique<TkxPDNull>();
}

std::unique_ptr<TkxPDArray> TkxPDActionWriter::CreateActionDestArray(TkxPDDestination& ADest,
                                                                     std::unique_ptr<TkxPDBaseObject> APageEntry,
                                                                     double AConvertHeight, TkxPDBaseDoc* ADoc) {
  // An action's array uses the PDF order for FitRect and is empty when there is no display option.
  return DestArray(ADest, std::move(APageEntry), SidesOf(ADest, AConvertHeight), true, true, ADoc);
}

std::unique_ptr<TkxPDArray> TkxPDActionWriter::CreateOutlineDestArray(TkxPDDestination& ADest, bool AConvert,
                                                                      TkxPDBaseDoc* ADoc) {
  // A height of 0 tells SidesOf not to convert.
  const double height = AConvert ? NavPageHeight(ADest.GetPage()) : 0.0;
  return DestArray(ADest, PageEntryOf(ADest), SidesOf(ADest, height), false, false, ADoc);
}

std::unique_ptr<TkxPDDictionary> TkxPDActionWriter::CreateActionDict(TkxPDAction& AAction,
                                                                     TkxActionDictVariant AVariant,
                                                                     const TkxPDPage* ACallingPage,
                                                                     TkxPDBaseDoc* ADoc) {
  // The document is settled first because the nested dictionaries and arrays are created with it
  // too.
  TkxPDBaseDoc* doc = ADoc ? ADoc : AsBaseDoc(AAction.GetParentDoc());
  if (!doc && ACallingPage) doc = AsBaseDoc(NavPageDoc(ACallingPage));
  auto dict = std::make_unique<TkxPDDictionary>(doc);
  dict->Add("Type", TkxPDName::FromDecoded("Action"));
  const auto addName = [&](const char* AKey, const char* AName) { dict->Add(AKey, TkxPDName::FromDecoded(AName)); };
  // Owns the object that Typed may create, so it has to outlive the switch that uses the pointer.
  std::unique_ptr<TkxPDAction> view;

  // The height that turns the destination into user space: the destination's own
  // page's; in the page variant the calling page's when the destination names no page
  // (and always for GoToR, whose page is in another file); 0 (no conversion) without a
  // page.
  const auto heightFor = [&](TkxPDDestination& ADest) {
    // In the page variant, a GoTo without a page called from a page 842 high turns a Top of 42
    // into 800; the catalog variant asks NavPageHeight about the destination's missing page
    // instead.
    if (AVariant == advPage && (!ADest.GetPage() || AAction.GetType() == actionGoToR))
      return NavPageHeight(ACallingPage);
    return NavPageHeight(ADest.GetPage());
  };

  // GetType throws when /S is not a name, in which case no dictionary is returned.
  switch (AAction.GetType()) {
    case actionGoTo: {
      addName("S", "GoTo");
      if (TkxPDDestination* dest = AAction.GetDest())
        dict->Add("D", CreateActionDestArray(*dest, PageEntryOf(*dest), heightFor(*dest), doc));
      else
        dict->Add("D", std::make_unique<TkxPDArray>(doc));
      break;
    }
    case actionGoToR: {
      addName("S", "GoToR");
      auto* remote = Typed<TkxPDGoToRemoteAction>(AAction, view);
      TkxPDDestination* dest = AAction.GetDest();
      // The target page lies in another file, so element 0 is a page number, not a reference; 0
      // stands in when there is no typed action.
      const int32_t pageNum = remote ? remote->GetPageNum() : 0;
      if (dest) {
        const double height = AVariant == advOutlineItem ? 0.0 : heightFor(*dest);
        dict->Add("D", CreateActionDestArray(*dest, std::make_unique<TkxPDInteger>(pageNum), height, doc));
      } else {
        dict->Add("D", std::make_unique<TkxPDArray>(doc));
      }
      // StringFor reuses the existing /F only if it is a string equal to the current name, so a
      // file specification dictionary is replaced by a literal string.
      dict->Add("F", remote ? StringFor(AAction, "F", remote->GetFileName()) : Literal(std::string()));
      dict->Add("NewWindow", std::make_unique<TkxPDBoolean>(remote && remote->GetOpenInNewWindow()));
      break;
    }
    case actionLaunch: {
      addName("S", "Launch");
      auto* launch = Typed<TkxPDLaunchAction>(AAction, view);
      dict->Add("NewWindow", std::make_unique<TkxPDBoolean>(launch && launch->GetOpenInNewWindow()));
      // Application, directory, operation and parameters go into the nested /Win dictionary. /F
      // and /O are written in every case, /D and /P only when they are not empty.
      auto win = std::make_unique<TkxPDDictionary>(doc);
      win->Add("F", Literal(launch ? launch->GetApplicationToLaunch() : std::string()));
      if (launch && !launch->GetDefaultDirectory().empty()) win->Add("D", Literal(launch->GetDefaultDirectory()));
      // Anything but ltPrint, a missing typed action included, is written as "open".
      win->Add("O", Literal(launch && launch->GetLaunchActionType() == ltPrint ? "print" : "open"));
      if (launch && !launch->GetApplicationParameter().empty())
        win->Add("P", Literal(launch->GetApplicationParameter()));
      dict->Add("Win", std::move(win));
      break;
    }
    case actionURI: {
      addName("S", "URI");
      auto* uri = Typed<TkxPDURIAction>(AAction, view);
      dict->Add("URI", uri ? StringFor(AAction, "URI", uri->GetURI()) : Literal(std::string()));
      dict->Add("IsMap", std::make_unique<TkxPDBoolean>(uri && uri->GetTrackMousePointer()));
      break;
    }
    case actionSubmitForm: {
      addName("S", "SubmitForm");
      auto* submit = Typed<TkxPDSubmitFormAction>(AAction, view);
      dict->Add("F", Literal(submit ? submit->GetURL() : std::string()));
      dict->Add("Flags", std::make_unique<TkxPDInteger>(SubmitFlags(submit ? submit->GetFormat() : fsfHTML)));
      break;
    }
    case actionResetForm:
      addName("S", "ResetForm");
      dict->Add("Flags", std::make_unique<TkxPDInteger>(0));
      break;
    case actionJavaScript: {
      addName("S", "JavaScript");
      auto* script = Typed<TkxPDJavaScriptAction>(AAction, view);
      dict->Add("JS", script ? StringFor(AAction, "JS", script->GetJavaScript()) : Literal(std::string()));
      break;
    }
    default: {
      // The kinds without accessors of their own: what the action's dictionary says.
      TkxPDBaseObject* base = AAction.IsValid() ? AAction.GetBaseObject() : nullptr;
      if (base && base->IsDict()) {
        const auto& source = *static_cast<TkxPDDictionary*>(base);
        // /S comes over with the other entries, as this branch adds none itself. /Type is skipped
        // because it was added at the start.
        for (int32_t i = 0; i < source.GetLength(); ++i) {
          const std::string key = source.GetKey(i);
          if (key == "Type") continue;
          // Takes the entry as it is stored, so a reference is cloned as a reference and the
          // object it points to is not copied into the new dictionary.
          TkxPDBaseObject* value = source.GetValueRefObj(i);
          if (value) dict->Add(key, value->Clone());
        }
      }
      break;
    }
  }
  return dict;
}

}  // namespace pdcore
