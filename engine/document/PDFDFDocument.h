#pragma once
// An FDF file of a document's form-field values: one object holding /Fields (each
// field's fully qualified name and value, push buttons left out), /Version and the
// source PDF file's name, and a trailer with the source's file identifiers. Strings are
// PDF text strings (UTF-16BE where they are not plain ASCII) and are never encrypted.
// An export into a file goes through a temporary file renamed over the target, so a
// failed export leaves an existing file as it was.
#include <memory>
#include <string>

#include "engine/objects/PDElement.h"

namespace rtl {
class TStream;
}

namespace pdcore {

class TkxPDArray;
class TkxPDDictionary;

class TkxPDFDFDocument : public TkxPDElement {
public:
  // Into the file AFDFDocumentPath; AParentDoc is the engine document.
  TkxPDFDFDocument(TkxObject* AParentDoc, const std::string& AFDFDocumentPath);
  // Into AStream from its current position; freed with the object when AIsOwned.
  TkxPDFDFDocument(TkxObject* AParentDoc, rtl::TStream* AStream, bool AIsOwned);
  ~TkxPDFDFDocument() override;
  TkxPDFDFDocument(const TkxPDFDFDocument&) = delete;
  TkxPDFDFDocument& operator=(const TkxPDFDFDocument&) = delete;

  // Writes the FDF file; true. PDBaseExceptions::ExFileCreateError when the file cannot
  // be written (an existing one is then unchanged).
  bool ExportToFDFDocument();

  // The bytes of the FDF file.
  std::string FDFText();

private:
  std::unique_ptr<TkxPDArray> CreateFieldsArray();
  std::string WriteFDFBody();
  std::string WriteFDFTriler();

  std::string FHeader;
  bool FIsOwned = false;
  std::unique_ptr<TkxPDDictionary> FTrailer;
  rtl::TStream* FStream = nullptr;
  std::string FFileName;
};

}  // namespace pdcore
