// Form fields by number and name.
#include <QHash>
#include <QString>

#include <unordered_map>

#include "components/document/kxCstPDFDoc.h"
#include "engine/document/PDDocument.h"
#include "engine/document/PDPage.h"
#include "engine/interactive/PDFormCheckBox.h"
#include "platform/rtl/CodePage.h"

namespace pdcomps {

namespace {

// The name of a "name=value" line and its value; a line without "=" is all name.
std::u16string LineName(const std::u16string& ALine) { return ALine.substr(0, ALine.find(u'=')); }

// Splits at the first "=", so "a=b=c" gives "b=c"; a line without "=" gives an empty value.
std::u16string LineValue(const std::u16string& ALine) {
  const size_t equals = ALine.find(u'=');
  return equals == std::u16string::npos ? std::u16string() : ALine.substr(equals + 1);
}

// The key under which the list's own comparison, which ignores letter case, finds a name.
QString CaseKey(const std::u16string& AName) { return QString::fromStdU16String(AName).toCaseFolded(); }

// A check box takes only one of its two option texts, compared exactly after conversion to ANSI.
// Other kinds of field take whatever value is given.
bool Accepts(pdcore::TkxPDFormField& AField, const std::u16string& AValue) {
  auto* checkBox = dynamic_cast<pdcore::TkxPDFormCheckBox*>(&AField);
  if (!checkBox) return true;
  const std::string value = rtl::WideToAnsi(AValue);
  return value == checkBox->GetOption(0) || value == checkBox->GetOption(1);
}

}  // namespace

// Visits the fields page by page and numbers them from 1 across the whole document: with three
// fields on page 1, the second field of page 2 has index 2 and number 5. The visitor returns true
// to stop the walk.
void TkxCustomPDFDocument::ForEachFormField(const TkxFieldVisitor& AVisit) {
  if (!FPDDoc) return;
  int32_t number = 0;
  const int32_t pages = FPDDoc->GetPageCount();
  for (int32_t pageNo = 1; pageNo <= pages; ++pageNo) {
    pdcore::TkxPDPage* page = FPDDoc->GetPage(pageNo);
    const int32_t count = page ? page->GetFormFieldCount() : 0;
    for (int32_t i = 1; i <= count; ++i) {
      // Counted before the null check, so a field the engine cannot give still uses up its number
      // and the numbering agrees with GetFormFieldCount.
      ++number;
      pdcore::TkxPDFormField* field = page->GetFormField(i);
      if (field && AVisit(pageNo, i, *field, number)) return;
    }
  }
}

int32_t TkxCustomPDFDocument::GetFormFieldCount() {
  // Cleared before the document check, so the stored count is zero too when there is no document.
  FFormFieldCount = 0;
  if (!FPDDoc) return 0;
  const int32_t pages = FPDDoc->GetPageCount();
  for (int32_t pageNo = 1; pageNo <= pages; ++pageNo)
    if (pdcore::TkxPDPage* page = FPDDoc->GetPage(pageNo)) FFormFieldCount += page->GetFormFieldCount();
  return FFormFieldCount;
}

// Finds the first field whose name matches in exact letter case; 0 means none, as numbers start at
// 1.
int32_t TkxCustomPDFDocument::GetFieldIndexOf(const std::u16string& FieldName) {
  int32_t found = 0;
  ForEachFormField([&](int32_t, int32_t, pdcore::TkxPDFormField& AField, int32_t ANumber) {
    if (AField.GetFieldNameW() != FieldName) return false;
    found = ANumber;
    return true;
  });
  return found;
}

// Neither this nor SetFormFields waits for a GetFormFieldCount: the walk
// reads the pages afresh anyway.
std::optional<std::vector<std::u16string>> TkxCustomPDFDocument::GetFormFieldValues() {
  // No document gives nullopt, while a document without fields gives an empty list.
  if (!FPDDoc) return std::nullopt;
  std::vector<std::u16string> lines;
  ForEachFormField([&](int32_t, int32_t, pdcore::TkxPDFormField& AField, int32_t) {
    lines.push_back(AField.GetFieldNameW() + u"=" + AField.GetValue());
    return false;
  });
  return lines;
}

void TkxCustomPDFDocument::SetFormFields(const std::vector<std::u16string>& Data) {
  if (Data.empty()) return;
  // One walk: the fields by name, and the value of each name's first line.
  std::unordered_map<std::u16string, std::vector<pdcore::TkxPDFormField*>> fields;
  ForEachFormField([&](int32_t, int32_t, pdcore::TkxPDFormField& AField, int32_t) {
    // Several fields can share a name, and each of them gets the value.
    fields[AField.GetFieldNameW()].push_back(&AField);
    return false;
  });
  // Fields are matched by exact name but values by case-folded name. With the lines "Name=A" and
  // "name=B", the fields Name and name both receive A, because the first line of a folded name
  // wins.
  QHash<QString, std::u16string> firstValues;
  for (const std::u16string& line : Data) {
    const QString key = CaseKey(LineName(line));
    if (!firstValues.contains(key)) firstValues.insert(key, LineValue(line));
  }
  for (const std::u16string& line : Data) {
    const std::u16string name = LineName(line);
    const auto named = fields.find(name);
    // Lines that name no field are passed over.
    if (named == fields.end()) continue;
    const std::u16string value = firstValues.value(CaseKey(name));
    for (pdcore::TkxPDFormField* field : named->second)
      if (Accepts(*field, value)) field->SetValue(value);
  }
}

void TkxCustomPDFDocument::RemoveFormField(int32_t FieldNo) {
  int32_t pageNo = 0, index = 0;
  ForEachFormField([&](int32_t APageNo, int32_t AIndex, pdcore::TkxPDFormField&, int32_t ANumber) {
    if (ANumber != FieldNo) return false;
    pageNo = APageNo;
    index = AIndex;
    return true;
  });
  // Pages count from 1, so 0 means that no field has this number. It also covers a missing
  // document, since the walk then visits nothing, and so guards the use of FPDDoc below.
  if (!pageNo) return;
  // The wrappers over the document's fields stand on what the removal frees.
  RetirePageObjects();
  FPDDoc->RemoveFormField(pageNo, index);
}

void TkxCustomPDFDocument::RemoveFormField(const std::u16string& FieldName) {
  if (!FPDDoc) return;
  const int32_t pages = FPDDoc->GetPageCount();
  for (int32_t pageNo = 1; pageNo <= pages; ++pageNo) {
    pdcore::TkxPDPage* page = FPDDoc->GetPage(pageNo);
    // Runs backwards, so on the first page that has the name its last field goes: with matches at
    // 1 and 3, field 3 is removed. GetFieldIndexOf, in contrast, reports the first.
    for (int32_t i = page ? page->GetFormFieldCount() : 0; i >= 1; --i) {
      pdcore::TkxPDFormField* field = page->GetFormField(i);
      if (!field || field->GetFieldNameW() != FieldName) continue;
      RetirePageObjects();
      FPDDoc->RemoveFormField(pageNo, i);
      // One call removes one field; others of the same name stay.
      return;
    }
  }
}

}  // namespace pdcomps
