// Adding and wrapping form fields, and signatures.
#include <utility>

#include "components/document/kxExPDFDoc.h"
#include "components/document/kxPDFResStrs.h"
#include "engine/document/PDDocument.h"
#include "engine/document/PDPage.h"
#include "engine/document/PDRect.h"
#include "engine/fonts/Font.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Format.h"

namespace pdcomps {

namespace {

// Stands in for an empty FieldName in the last AddSignature overload, where the other overloads
// end up too.
constexpr const char* kxDefaultSignatureName = "Signature";

// ASCII letters folded, as the name lookups compare.
std::u16string LowerAscii(std::u16string AText) {
  // Only A to Z move, so "NAME" becomes "name" while accented capitals keep their case and match
  // only themselves.
  for (char16_t& c : AText)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return AText;
}

}  // namespace

pdcore::TkxSigDisplayOptions SigDisplayOptionsOf(TkxDisplayTextOptions AOptions) {
  // Pairs by name instead of a cast, so the two enums may differ in order. An option without a row
  // here is dropped without notice.
  constexpr std::pair<TkxDisplayTextOption, pdcore::TkxSigDisplayOption> kMap[] = {
      {dtoReason, pdcore::sdoReason}, {dtoName, pdcore::sdoName}, {dtoDate, pdcore::sdoDate},
      {dtoLabels, pdcore::sdoLabels}, {dtoLocation, pdcore::sdoLocation}};
  pdcore::TkxSigDisplayOptions options;
  for (const auto& [member, engine] : kMap)
    if (AOptions.Contains(member)) options.Include(engine);
  return options;
}

void TkxExPDFDocument::AddFormField(TkxPDFFormField& AFormField, int32_t APageNumber) {
  if (!FPDDoc) return;
  // Called for its check alone, before the field is touched; the engine takes the page number, not
  // the page.
  CheckedPage(APageNumber);
  pdcore::TkxPDFormField* field = AFormField.GetPDFormField();
  if (!field) return;
  AFormField.SetMeasurementUnit(muPoints);
  FPDDoc->AddFormField(field, APageNumber);
}

// Returns the wrapper of the field that the walk numbers FieldNo, or null when there is none;
// unlike FieldByName, an unknown field is no error here. AMake runs inside the walk, so an
// exception derived from std::exception that it throws also ends as null.
template <typename TWrapper, typename TMake>
std::unique_ptr<TWrapper> TkxExPDFDocument::FieldByNumber(int32_t FieldNo, TMake AMake) {
  std::unique_ptr<TWrapper> result;
  try {
    ForEachFormField([&](int32_t APageNo, int32_t, pdcore::TkxPDFormField& AField, int32_t ANumber) {
      if (ANumber != FieldNo) return false;
      result = AMake(AField, APageNo);
      return true;
    });
  } catch (const std::exception&) {
    // A damaged field on the way reads as no field.
    return nullptr;
  }
  return result;
}

// Null comes back only when there is no document; a name that matches nothing throws
// EFieldNotFound. Nothing is caught here, so an exception raised during the walk reaches the
// caller.
template <typename TWrapper, typename TMake>
std::unique_ptr<TWrapper> TkxExPDFDocument::FieldByName(const std::u16string& FieldName, TMake AMake) {
  if (!FPDDoc) return nullptr;
  const std::u16string wanted = LowerAscii(FieldName);
  std::unique_ptr<TWrapper> result;
  ForEachFormField([&](int32_t APageNo, int32_t, pdcore::TkxPDFormField& AField, int32_t) {
    if (LowerAscii(AField.GetFieldNameW()) != wanted) return false;
    result = AMake(AField, APageNo);
    // A matching field that yields no wrapper does not end the search, so a later field of the
    // same name can still be returned.
    return result != nullptr;
  });
  if (!result) throw EFieldNotFound(rtl::FormatMessage(kxPDFResStrs::SFieldNameError, {rtl::WideToAnsi(FieldName)}));
  return result;
}

// The wrapper gets the field's bare address together with the PageObjectsAlive token, since
// flattening and similar removals free engine fields while wrappers may still be held.
std::unique_ptr<TkxFormField> TkxExPDFDocument::MakeFormField(pdcore::TkxPDFormField& AField, int32_t APageNo) {
  return std::make_unique<TkxFormField>(&AField, APageNo, PageObjectsAlive());
}

// The result may be null, and the callers allow for it: the page list skips the field, and the
// look-up by name goes on searching.
std::unique_ptr<TkxPDFFormField> TkxExPDFDocument::MakePDFFormField(pdcore::TkxPDFormField& AField, int32_t APageNo) {
  return MakeBoundFormField(AField, APageNo, PageObjectsAlive());
}

std::unique_ptr<TkxFormField> TkxExPDFDocument::GetFormField(int32_t FieldNo) {
  return FieldByNumber<TkxFormField>(FieldNo, [this](auto& F, int32_t P) { return MakeFormField(F, P); });
}

std::unique_ptr<TkxFormField> TkxExPDFDocument::GetFormField(const std::u16string& FieldName) {
  return FieldByName<TkxFormField>(FieldName, [this](auto& F, int32_t P) { return MakeFormField(F, P); });
}

std::unique_ptr<TkxPDFFormField> TkxExPDFDocument::GetPDFFormField(int32_t FieldNo) {
  return FieldByNumber<TkxPDFFormField>(FieldNo, [this](auto& F, int32_t P) { return MakePDFFormField(F, P); });
}

// A page number outside 1 to the page count gives an empty list, not an exception.
std::vector<std::unique_ptr<TkxPDFFormField>> TkxExPDFDocument::GetPDFFormFieldsOfPage(int32_t APageNo) {
  std::vector<std::unique_ptr<TkxPDFFormField>> fields;
  pdcore::TkxPDPage* page = FPDDoc && APageNo >= 1 && APageNo <= FPDDoc->GetPageCount() ? FPDDoc->GetPage(APageNo)
                                                                                          : nullptr;
  const int32_t count = page ? page->GetFormFieldCount() : 0;
  // The engine counts a page's fields from 1. Fields without a wrapper are left out, so list
  // positions can shift: if the second of three has none, index 1 of the result holds the third
  // field.
  for (int32_t i = 1; i <= count; ++i)
    if (pdcore::TkxPDFormField* field = page->GetFormField(i))
      if (auto wrapper = MakePDFFormField(*field, APageNo)) fields.push_back(std::move(wrapper));
  return fields;
}

std::unique_ptr<TkxPDFFormField> TkxExPDFDocument::GetPDFFormField(const std::u16string& FieldName) {
  return FieldByName<TkxPDFFormField>(FieldName, [this](auto& F, int32_t P) { return MakePDFFormField(F, P); });
}

// ---- Signatures

void TkxExPDFDocument::AddSignature(const std::string& PFXFileName, const std::string& PFXPassword,
                                    const std::string& Reason, const std::string& Location,
                                    const std::string& ContactInfo, int32_t PageNumber, const std::string& FieldName) {
  // A time stamp of 0, default bounds, no display options and no font: the default bounds select
  // the zero-size area in the full overload.
  AddSignature(PFXFileName, PFXPassword, 0, Reason, Location, ContactInfo, PageNumber, FieldName, TkxRect{},
               TkxDisplayTextOptions(), clWhite, nullptr);
}

void TkxExPDFDocument::AddSignature(const std::string& PFXFileName, const std::string& PFXPassword, double TimeStamp,
                                    const std::string& Reason, const std::string& Location,
                                    const std::string& ContactInfo, int32_t PageNumber, const std::string& FieldName) {
  AddSignature(PFXFileName, PFXPassword, TimeStamp, Reason, Location, ContactInfo, PageNumber, FieldName, TkxRect{},
               TkxDisplayTextOptions(), clWhite, nullptr);
}

void TkxExPDFDocument::AddSignature(const std::string& PFXFileName, const std::string& PFXPassword,
                                    const std::string& Reason, const std::string& Location,
                                    const std::string& ContactInfo, int32_t PageNumber, const std::string& FieldName,
                                    const TkxRect& FieldBounds, TkxDisplayTextOptions DisplayTextOptions,
                                    TColor BackgroundColor, const TFont* Font) {
  AddSignature(PFXFileName, PFXPassword, 0, Reason, Location, ContactInfo, PageNumber, FieldName, FieldBounds,
               DisplayTextOptions, BackgroundColor, Font);
}

// The other overloads end here, so a change to the signing call belongs in this one. Without a
// document it returns silently, and nothing is signed.
void TkxExPDFDocument::AddSignature(const std::string& PFXFileName, const std::string& PFXPassword, double TimeStamp,
                                    const std::string& Reason, const std::string& Location,
                                    const std::string& ContactInfo, int32_t PageNumber, const std::string& FieldName,
                                    const TkxRect& FieldBounds, TkxDisplayTextOptions DisplayTextOptions,
                                    TColor BackgroundColor, const TFont* Font) {
  const pdcore::TkxSigDisplayOptions options = SigDisplayOptionsOf(DisplayTextOptions);
  const pdcore::TkxPDColorValue background = FieldColorValue(BackgroundColor, false);
  if (!FPDDoc) return;
  pdcore::TkxPDPage* page = CheckedPage(PageNumber);
  std::unique_ptr<pdcore::TkxPDRect> area;
  // Bounds equal to a default-built rectangle count as none given, even when the caller passed
  // them on purpose.
  if (FieldBounds == TkxRect{}) {
    const double h = page->GetPageHeight();
    // Left equals right and top equals bottom, so the area has no width or height: on a page 842
    // points high it is (0, 842, 0, 842).
    area = std::make_unique<pdcore::TkxPDRect>(0, h, 0, h);
  } else {
    // The caller's bounds are in the document's current measurement unit, so each side is
    // converted to points on its own; the order left, top, right, bottom is the one the
    // rectangle's constructor takes.
    const TkxMeasurementUnit unit = GetMeasurementUnit();
    area = std::make_unique<pdcore::TkxPDRect>(
        ConvertToPDFUnit(unit, FieldBounds.Left), ConvertToPDFUnit(unit, FieldBounds.Top),
        ConvertToPDFUnit(unit, FieldBounds.Right), ConvertToPDFUnit(unit, FieldBounds.Bottom));
  }
  // Stays null when the caller gives no font, and the engine is then handed a null pointer.
  std::unique_ptr<pdcore::TkxFont> font;
  if (Font) font = std::make_unique<pdcore::TkxFont>(rtl::WideToAnsi(Font->Name), Font->Size, Font->Style, Font->Color);
  // The area and the font belong to this method and are freed when it returns; the engine receives
  // only a reference and a bare pointer to them.
  FPDDoc->AddSignature(PFXFileName, PFXPassword, PageNumber, *area, FieldName.empty() ? std::string(kxDefaultSignatureName) : FieldName,
                       Reason, Location, ContactInfo, TimeStamp, options, background, font.get());
}

}  // namespace pdcomps
