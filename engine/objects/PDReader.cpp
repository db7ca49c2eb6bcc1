#include "engine/objects/PDReader.h"

#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseExceptions.h"
#include "engine/objects/PDBaseObject.h"
#include "engine/objects/PDXRef.h"
#include "engine/objects/kxStream.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exception.h"

namespace pdcore {

TkxPDReader::TkxPDReader(TkxPDBaseDoc* ParentDoc) : FParentDoc(ParentDoc) {}

TkxPDReader::~TkxPDReader() { Close(); }

void TkxPDReader::Close() {
  // The table reads through the whole-file stream, which reads the file.
  FXRef.reset();
  FStream.reset();
  FFile = nullptr;
  FOwnedFile.reset();
}

void TkxPDReader::LoadFromStream(rtl::TStream* Stream) {
  if (!Stream) throw PDBaseExceptions::ExInvalidStream();
  FXRef.reset();
  FStream.reset();
  if (Stream != FOwnedFile.get()) FOwnedFile.reset();
  FFile = Stream;
  FStream = std::make_unique<TkxFileStream>(FFile, 0, 0, false);
  FXRef = std::make_unique<TkxPDXRef>(FParentDoc, FStream.get());
  // Failures of single sections surface when objects are fetched.
  FXRef->GenerateTable();
}

void TkxPDReader::LoadFromFile(const std::string& Filename) {
  if (!rtl::FileExists(Filename)) throw PDBaseExceptions::ExFileNotFound();
  std::unique_ptr<rtl::TStream> file;
  try {
    file = std::make_unique<rtl::TFileStream>(Filename, rtl::fmOpenRead);
  } catch (const rtl::Exception&) {
    throw PDBaseExceptions::ExFileOpenError();
  }
  Close();
  FOwnedFile = std::move(file);
  LoadFromStream(FOwnedFile.get());
}

std::unique_ptr<TkxPDBaseObject> TkxPDReader::Fetch(uint32_t ObjectNumber) {
  if (!FXRef) return nullptr;
  std::unique_ptr<TkxPDBaseObject> object = FXRef->Fetch(ObjectNumber);
  if (!object || object->IsError()) return nullptr;
  object->SetIsWritten(false);
  return object;
}

std::unique_ptr<TkxPDBaseObject> TkxPDReader::GetTrailer() const {
  if (!FXRef || !FXRef->GetTrailorDict()) return nullptr;
  // A deep copy: changing the /ID array of one copy must not change the table's.
  return AssignedCopy(*FXRef->GetTrailorDict(), FParentDoc);
}

}  // namespace pdcore
