#pragma once
// Loading the XObject of a Do: a form XObject is run through a nested content parser on
// the same drawing surface, an image XObject is decoded into an image item. The loader
// keeps the chain of forms being run, so that a form's Do finds its names in that form's
// resources and a form that runs itself, directly or through others, stops.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "legacy/search/kxContentStreamParser.h"
#include "legacy/search/kxPageElements.h"
#include "legacy/search/kxXObjects.h"

namespace legacy {

class TkxCustomPDFDocument;
class TkxPDFObject;
class TkxPDFStreamObject;

// Forms run at most, and bytes of form content read at most, for one page: forms that
// call each other many times over would otherwise multiply their runs without end.
inline constexpr int32_t cMaxFormRuns = 10000;
inline constexpr int64_t cMaxFormContentBytes = int64_t{256} * 1024 * 1024;

class TkxXObjectLoader {
public:
  // AExtension (not owned) is set on the parsers of forms, so that their fonts load,
  // their text decodes and their own Do operators come back here.
  TkxXObjectLoader(TkxCustomPDFDocument& ADocument, IkxContentExtension* AExtension);

  // The entry named AName (slash included) for a Do: in the resources of the innermost
  // form being run, else (or when it has none of that name) in the page's. A copy as
  // stored, usually a reference; nil when none.
  std::unique_ptr<TkxPDFObject> FindForDo(const TkxPDFContentStreamParser& AParser, std::string_view AName);

  // A new item for the XObject AXObject, nil when AXObject is nil or names nothing
  // stored. A form is run (without a bitmap in the item); an image is decoded when
  // ADecodeImages is set, otherwise the item only tells by its Kind which bitmap a
  // decode would make (0: none). A form already being run, or one nested deeper than
  // cMaxFormNesting, or beyond cMaxFormRuns or cMaxFormContentBytes, is not run. Errors
  // inside a form (filters that fail, operators short of operands) end that form only. An XObject that is neither a stream nor a
  // reference to one raises kxCstPDFDoc::EUnexpectedObjectError.
  std::unique_ptr<TkxPDFImageItem> LoadXObjectImage(TkxPDFContentStreamParser& AParser, const std::string& AName,
                                                    const TkxPDFObject* AXObject, bool ADecodeImages);

  // Forms being run right now, outermost first.
  int32_t FormDepth() const { return static_cast<int32_t>(FForms.size()); }

private:
  struct TRunningForm {
    int32_t Number;  // object number, -1 for a stream not reached through a reference
    const TkxPDFStreamObject* Stream;
  };
  void RunForm(TkxPDFContentStreamParser& AParser, const TkxPDFStreamObject& AForm, int32_t ANumber);

  TkxCustomPDFDocument& FDocument;
  IkxContentExtension* FExtension;
  std::vector<TRunningForm> FForms;
  int32_t FFormRuns = 0;
  int64_t FFormBytes = 0;
};

}  // namespace legacy
