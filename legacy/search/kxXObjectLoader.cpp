#include "legacy/search/kxXObjectLoader.h"

#include <algorithm>

#include "legacy/kxCstPDFDoc.h"
#include "legacy/kxPDFObjects.h"
#include "legacy/kxPDFResStrs.h"
#include "legacy/kxPDFTypes.h"
#include "legacy/kxPDFUtils.h"
#include "legacy/search/kxElementBuilder.h"
#include "legacy/search/kxImageDecoder.h"
#include "legacy/search/kxXObjects.h"
#include "platform/rtl/Exception.h"

namespace legacy {

namespace {

double NumberOr(const TkxPDFObject* AObject, double ADefault) {
  double LValue = ADefault;
  NumberValue(AObject, LValue);
  return LValue;
}

// The form's /Matrix; entries that are not numbers stay 0, and a form without one has
// the zero matrix, which the form parse takes as no transformation.
TkxMatrix6 FormMatrixOf(TkxCustomPDFDocument& ADocument, const TkxPDFDictObject& AForm) {
  TkxMatrix6 m;
  TkxPDFObject* value = AForm.GetValue("/Matrix");
  const auto* array = AsKind<TkxPDFArrayObject>(ADocument.Objects ? ADocument.Objects->ResolveDirect(value) : value);
  if (!array) return m;
  float* fields[6] = {&m.M11, &m.M12, &m.M21, &m.M22, &m.Dx, &m.Dy};
  for (int32_t i = 0; i < 6; ++i) {
    TkxPDFObject* item = array->GetItem(i);
    *fields[i] = ToFloat32(NumberOr(ADocument.Objects ? ADocument.Objects->ResolveDirect(item) : item, 0));
  }
  return m;
}

// A form runs in the graphics state of its Do.
void InheritState(const TkxPDFContentStreamParser& AFrom, TkxPDFContentStreamParser& ATo) {
  ATo.FillBrush = AFrom.FillBrush;
  ATo.StrokePen = AFrom.StrokePen;
  ATo.Font = AFrom.Font;
  ATo.FillAlpha = AFrom.FillAlpha;
  ATo.StrokeAlpha = AFrom.StrokeAlpha;
  ATo.CharSpacing = AFrom.CharSpacing;
  ATo.WordSpacing = AFrom.WordSpacing;
  ATo.Leading = AFrom.Leading;
  ATo.TextRise = AFrom.TextRise;
  ATo.RenderingMode = AFrom.RenderingMode;
  ATo.Widths = AFrom.Widths;
  ATo.DefaultWidth = AFrom.DefaultWidth;
  ATo.FirstCode = AFrom.FirstCode;
  ATo.LineWidth = AFrom.LineWidth;
  ATo.FontResourceName = AFrom.FontResourceName;
  ATo.FontSubtype = AFrom.FontSubtype;
  ATo.FontBaseName = AFrom.FontBaseName;
  ATo.FontBold = AFrom.FontBold;
  ATo.FontItalic = AFrom.FontItalic;
  ATo.FontEmbeddedSubset = AFrom.FontEmbeddedSubset;
  ATo.FontInstalled = AFrom.FontInstalled;
  ATo.NegativeFontSize = AFrom.NegativeFontSize;
  ATo.FillSpace = AFrom.FillSpace;
  ATo.StrokeSpace = AFrom.StrokeSpace;
}

}  // namespace

TkxXObjectLoader::TkxXObjectLoader(TkxCustomPDFDocument& ADocument, IkxContentExtension* AExtension)
    : FDocument(ADocument), FExtension(AExtension) {}

std::unique_ptr<TkxPDFObject> TkxXObjectLoader::FindForDo(const TkxPDFContentStreamParser& AParser,
                                                          std::string_view AName) {
  // Inside a form its own resources come first; a form without the name (old files
  // leave a form's resources to the page) falls back to the page's.
  if (!FForms.empty())
    if (auto found = FindXObject(FDocument, FForms.back().Stream, AName)) return found;
  const int32_t page = AParser.PageNumber;
  if (page < 1 || page > FDocument.GetPageCount()) return nullptr;
  const TkxPDFIndirectObject* pageObject = FDocument.Pages[static_cast<size_t>(page - 1)];
  return pageObject ? FindXObject(FDocument, pageObject->Value.get(), AName) : nullptr;
}

std::unique_ptr<TkxPDFImageItem> TkxXObjectLoader::LoadXObjectImage(TkxPDFContentStreamParser& AParser,
                                                                    const std::string& AName,
                                                                    const TkxPDFObject* AXObject, bool ADecodeImages) {
  if (!AXObject) return nullptr;
  int32_t number = -1;
  std::unique_ptr<TkxPDFIndirectObject> owned;
  const TkxPDFStreamObject* stream = ResolveXObjectStream(FDocument, AXObject, number, owned);
  if (!stream) return nullptr;
  auto item = std::make_unique<TkxPDFImageItem>();
  TkxPDFObject* subtypeValue = stream->Dict->GetValue("/Subtype");
  const auto* subtype =
      AsKind<TkxPDFNameObject>(FDocument.Objects ? FDocument.Objects->ResolveDirect(subtypeValue) : subtypeValue);
  if (subtype && subtype->Text == "/Form") {
    RunForm(AParser, *stream, number);
    return item;
  }
  if (ADecodeImages) {
    DecodeImageXObject(FDocument, *stream, *item);
    if (ItemHasBitmap(*item)) item->Name = AName;
  } else {
    const TkxImagePlan plan = PlanImage(FDocument, *stream);
    item->Width = plan.Width;
    item->Height = plan.Height;
    item->Kind = plan.Kind;
  }
  return item;
}

void TkxXObjectLoader::RunForm(TkxPDFContentStreamParser& AParser, const TkxPDFStreamObject& AForm,
                               int32_t ANumber) {
  // A form that is being run already (it runs itself, directly or through others), or
  // forms nested too deep, are not run again.
  if (static_cast<int32_t>(FForms.size()) >= cMaxFormNesting || FFormRuns >= cMaxFormRuns ||
      FFormBytes >= cMaxFormContentBytes)
    return;
  for (const TRunningForm& f : FForms)
    if (f.Stream == &AForm || (ANumber >= 0 && f.Number == ANumber)) return;

  std::unique_ptr<rtl::TMemoryStream> content;
  if (AForm.Data) {
    AForm.Data->SetPosition(0);
    try {
      content = FDocument.DecodeForReading(*AForm.Data, AForm.Dict->GetValue("/Filter"));
    } catch (const rtl::Exception&) {
      return;  // a form whose filters fail shows nothing
    }
  } else {
    content = std::make_unique<rtl::TMemoryStream>();
  }
  ++FFormRuns;
  FFormBytes += content->GetSize();
  TkxPDFContentStreamParser form(*content);
  content.reset();
  // The font side reads the form's fonts from this document before the parse starts.
  form.Document = &FDocument;
  form.FormMatrix = FormMatrixOf(FDocument, *AForm.Dict);
  form.PageNumber = AParser.PageNumber;
  form.PageWidth = AParser.PageWidth;
  form.PageHeight = AParser.PageHeight;
  form.SetSurface(&AParser.Surface());
  form.SetExtension(FExtension);
  InheritState(AParser, form);
  // The text of a form is page text: a page parse that builds text elements builds them
  // inside its forms too.
  if (!AParser.ElementsDisabled && (AParser.ElementKinds & cElementText) != 0) {
    form.Elements = AParser.Elements;
    form.ElementKinds = cElementText;
    form.ElementsInForm = true;
  }
  struct TScope {
    IkxContentExtension* Extension;
    TkxPDFContentStreamParser& Parser;
    bool Ended = false;
    ~TScope() {
      // The font side forgets what it kept for this parser when the parse did not end.
      if (Extension && !Ended) Extension->EndParse(Parser);
    }
  } scope{FExtension, form};
  if (FExtension) {
    std::unique_ptr<TkxPDFObject> ownedResources, ownedFonts;
    // A form without resources of its own uses the page's (as files before PDF 1.2 do).
    TkxPDFObject* ownResources = AForm.Dict->GetValue("/Resources");
    if (!ownResources && AParser.PageNumber >= 1 && AParser.PageNumber <= FDocument.GetPageCount())
      if (const TkxPDFIndirectObject* page = FDocument.Pages[static_cast<size_t>(AParser.PageNumber - 1)])
        if (const auto* pageDict = AsKind<TkxPDFDictObject>(page->Value.get()))
          ownResources = pageDict->GetValue("/Resources");
    TkxPDFDictObject* resources = FDocument.ResolveDictObj(ownResources, false, ownedResources);
    TkxPDFDictObject* fonts = resources ? FDocument.ResolveDictObj(resources->GetValue("/Font"), false, ownedFonts) : nullptr;
    FExtension->LoadPageFonts(form, fonts);
  }

  struct TGuard {
    TkxXObjectLoader& Loader;
    TkxDrawingSurface& Surface;
    uint32_t State;
    ~TGuard() {
      Loader.FForms.pop_back();
      Surface.Restore(State);
    }
  };
  FForms.push_back(TRunningForm{ANumber, &AForm});
  TGuard guard{*this, AParser.Surface(), AParser.Surface().Save()};
  try {
    form.ParseFormContent(&FDocument);
    scope.Ended = true;
  } catch (const rtl::Exception&) {
    // A damaged form (too few operands, a number that is none) ends its own parse: what
    // it showed so far stays, and the page around it goes on.
  }
}

}  // namespace legacy
