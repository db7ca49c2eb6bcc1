/*
 * Exports the form field values of a PDF document as an FDF file or stream. The text is built in
 * memory first: a header, one object with the fields and the reference to the PDF, and a trailer
 * that points to that object. Fields are collected by walking the pages and their form fields, and
 * each value is turned into a PDF object according to the field's type. The finished text then
 * goes to the given stream or, without one, to the file path.
 */
#include "engine/document/PDFDFDocument.h"

#include <unordered_set>

#include "engine/document/PDDocument.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/document/PDPage.h"
#include "engine/interactive/PDFieldEntries.h"
#include "engine/interactive/PDFormField.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDString.h"
#include "engine/objects/PDWriter.h"
#include "engine/objects/kxMethods.h"
#include "engine/objects/kxStream.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePage.h"

namespace pdcore {

namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr double kFDFVersion = 1.2;
// Indexed directly by TkxPDVersion, so the order must follow that enumeration. The assertion below
// stops the build when the length no longer fits v17.
constexpr const char* kVersionNames[] = {"", "", "1.2", "1.3", "1.4", "1.5", "1.6", "1.7"};
static_assert(sizeof kVersionNames / sizeof kVersionNames[0] == v17 + 1);

// The folder part of a path ("/" and "\" both separate), with its separator.
std::string FolderOf(const std::string& APath) {
  const size_t at = APath.find_last_of("/\\");
  return at == std::string::npos ? std::string() : APath.substr(0, at + 1);
}

// An object's text as the object output writes it, without a document (so unencrypted).
std::string ObjectText(TkxPDBaseObject& AObject) {
  TkxMemoryStream out(new rtl::TMemoryStream, 0, 0, false, true);
  AObject.SaveToStream(&out, false, nullptr);
  std::string text(static_cast<size_t>(out.GetSize()), '\0');
  // The size was taken while the stream still stood at its end of writing; the reset makes the
  // read start at the first byte.
  out.Reset();
  out.GetChars(reinterpret_cast<uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
  return text;
}

std::unique_ptr<TkxPDBaseObject> TextValue(const std::u16string& AText) { return TextStringObject(AText); }

// /V of one field, or null for none.
std::unique_ptr<TkxPDBaseObject> FieldValue(TkxPDFormField& AField) {
  TkxPDDictionary* dict = AField.GetDict();
  // The raw entry is needed besides GetValue because only it shows whether several items are
  // stored as an array.
  TkxPDBaseObject* stored = dict ? dict->LookUp("V") : nullptr;
  switch (AField.GetFormFieldType()) {
    case ftCheckBox:
    case ftRadio: {
      // A button without a value is off; an empty name is no state.
      const std::string state = rtl::WideToAnsi(AField.GetValue());
      return TkxPDName::FromDecoded(state.empty() ? "Off" : state);
    }
    case ftListBox:
    case ftComboBox:
      // Several selected items stay several.
      if (stored && stored->IsArray()) {
        auto values = std::make_unique<TkxPDArray>();
        const auto& items = static_cast<TkxPDArray&>(*stored);
        // Items that are no strings are left out. The others are decoded and encoded again, so the
        // result does not depend on how the PDF had stored them.
        for (int32_t i = 0; i < items.GetLength(); ++i)
          if (TkxPDBaseObject* item = items.Get(i); item && item->IsString())
            values->Add(TextValue(DecodeTextString(static_cast<TkxPDString&>(*item))));
        return values;
      }
      return TextValue(AField.GetValue());
    case ftText: return TextValue(AField.GetValue());
    // Null means that no /V is written: a signature field still gets an entry with its name, while
    // push buttons are already left out by CreateFieldsArray.
    case ftSignature:
    case ftButton: return nullptr;
  }
  return nullptr;
}

}  // namespace

TkxPDFDFDocument::TkxPDFDFDocument(TkxObject* AParentDoc, const std::string& AFDFDocumentPath)
    : FIsOwned(true), FFileName(AFDFDocumentPath) {
  FParentDoc = AParentDoc;
}

// With AIsOwned true the destructor deletes the stream, so the caller must not; with false the
// stream has to outlive the export.
TkxPDFDFDocument::TkxPDFDFDocument(TkxObject* AParentDoc, rtl::TStream* AStream, bool AIsOwned)
    : FIsOwned(AIsOwned), FStream(AStream) {
  FParentDoc = AParentDoc;
}

TkxPDFDFDocument::~TkxPDFDFDocument() {
  if (FIsOwned) delete FStream;
}

std::unique_ptr<TkxPDArray> TkxPDFDFDocument::CreateFieldsArray() {
  auto fields = std::make_unique<TkxPDArray>();
  auto* document = dynamic_cast<TkxPDDocument*>(FParentDoc);
  // A parent that is null or of another class gives an empty array, so the FDF still has its
  // Fields entry.
  if (!document) return fields;
  // A field with widgets on several pages is one field.
  std::unordered_set<TkxPDFormField*> written;
  // Pages and form fields both count from 1 here. Only fields reached through a page are exported.
  for (int32_t number = 1; number <= document->GetPageCount(); ++number) {
    TkxPDPage* page = document->GetPage(number);
    if (!page) continue;
    for (int32_t i = 1; i <= page->GetFormFieldCount(); ++i) {
      TkxPDFormField* field = page->GetFormField(i);
      // The insert comes last, so it runs only for fields that will be written; its second result
      // is false when the field was met on an earlier page or widget.
      if (!field || field->GetFormFieldType() == ftButton || !written.insert(field).second) continue;
      auto entry = std::make_unique<TkxPDDictionary>();
      // The full name: partial names of fields below others are not unique.
      entry->Add("T", TextValue(field->GetFullName()));
      if (std::unique_ptr<TkxPDBaseObject> value = FieldValue(*field)) entry->Add("V", std::move(value));
      fields->Add(std::move(entry));
    }
  }
  return fields;
}

std::string TkxPDFDFDocument::WriteFDFBody() {
  auto body = std::make_unique<TkxPDDictionary>();
  body->Add("Fields", CreateFieldsArray());
  auto* document = dynamic_cast<TkxPDDocument*>(FParentDoc);
  const TkxPDVersion version = document ? document->GetVersion() : v10;
  body->Add("Version", std::make_unique<TkxPDString>(kVersionNames[version], false));
  std::string source = document ? document->GetFileName() : std::string();
  // A PDF beside the FDF is named without its folder, so the pair can be moved together:
  // "/a/b/form.pdf" exported to "/a/b/form.fdf" gives "form.pdf". In another folder the path stays
  // as it is.
  if (!source.empty() && FolderOf(source) == FolderOf(FFileName)) source = source.substr(FolderOf(source).size());
  body->Add("F", std::make_unique<TkxPDString>(source, false));
  // File names are UTF-8 on this platform.
  body->Add("UF", TextStringObject(rtl::Utf8ToWide(source)));
  TkxPDDictionary root;
  root.Add("FDF", std::move(body));
  // Object number 1 and generation 0 must match the Root reference made in WriteFDFTriler.
  return "1 0 obj" + std::string(kLineEnd) + ObjectText(root) + kLineEnd + "endobj" + kLineEnd;
}

std::string TkxPDFDFDocument::WriteFDFTriler() {
  FTrailer = std::make_unique<TkxPDDictionary>();
  FTrailer->Add("Root", std::make_unique<TkxPDIndirectRef>(1, 0));
  TkxPDBaseDoc* doc = AsBaseDoc(FParentDoc);
  TkxPDDictionary* trailer = doc ? AsDictionary(doc->GetTrailer()) : nullptr;
  // The identifiers as the PDF stores them, hexadecimal or literal.
  if (TkxPDArray* id = LookUpArray(trailer, "ID"); id && id->GetLength() >= 2) {
    auto* first = id->Get(0);
    auto* second = id->Get(1);
    if (first && first->IsString() && second && second->IsString() &&
        !static_cast<TkxPDString*>(first)->GetString().empty()) {
      auto ids = std::make_unique<TkxPDArray>();
      for (TkxPDBaseObject* value : {first, second}) {
        const auto& text = static_cast<TkxPDString&>(*value);
        // New strings are made because the array owns its items while the originals stay with the
        // PDF. The hex flag goes along with the stored value, so hex digits are written as digits
        // and not as literal text.
        ids->Add(std::make_unique<TkxPDString>(text.GetString(), text.IsHexString()));
      }
      FTrailer->Add("ID", std::move(ids));
    }
  }
  return "trailer" + std::string(kLineEnd) + ObjectText(*FTrailer) + kLineEnd;
}

std::string TkxPDFDFDocument::FDFText() {
  FHeader = "%FDF-" + FloatToStringLocale(kFDFVersion) + kLineEnd;
  return FHeader + WriteFDFBody() + WriteFDFTriler() + "%%EOF";
}

bool TkxPDFDFDocument::ExportToFDFDocument() {
  // The values are read before anything is written.
  const std::string text = FDFText();
  auto write = [&text](rtl::TStream* AStream) { AStream->WriteBuffer(text.data(), static_cast<int64_t>(text.size())); };
  // A stream has priority over the file name. The file path goes through the writer's own saving
  // routine, which calls the same lambda with the stream to fill.
  if (FStream)
    write(FStream);
  else
    TkxPDWriter::SaveToFileSafely(FFileName, write);
  return true;
}

}  // namespace pdcore
