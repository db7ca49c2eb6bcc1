#pragma once
// A file specification: a plain string (the file name) or a file specification
// dictionary of a loaded document, or values held in memory only.
#include <string>

#include "engine/objects/PDElement.h"

namespace pdcore {

class TkxPDDictionary;
class TkxStream;

enum TkxPDFileSystem { fsNone, fsURL };

class TkxPDFileSpec : public TkxPDElement {
public:
  // No object, empty name and description, fsNone.
  TkxPDFileSpec();
  // Over a file specification string or dictionary (null allowed); the /EF dictionary is
  // looked up once here.
  explicit TkxPDFileSpec(TkxPDBaseObject* AFileSpecObj);
  ~TkxPDFileSpec() override = default;

  // /F of a dictionary, or the string itself; the field otherwise.
  const std::string& GetFileName();
  void SetFileName(const std::string& AValue);
  const std::string& GetDescription();
  void SetDescription(const std::string& AValue);
  bool GetIsVolatile();
  void SetIsVolatile(bool AValue);
  TkxPDFileSystem GetFileSystem();
  void SetFileSystem(TkxPDFileSystem AValue);
  bool GetIsEmbedded();
  void SetIsEmbedded(bool AValue) { FIsEmbedded = AValue; }
  // The decoded data of /EF /F; null without one. The stream belongs to its stream
  // object (or to whoever set it).
  TkxStream* GetEmbeddedFileStream();
  void SetEmbeddedFileStream(TkxStream* AValue) { FEmbeddedStream = AValue; }

private:
  // The wrapped object when it is a dictionary, else null.
  TkxPDDictionary* Dict() const;

  std::string FFileName;
  bool FIsVolatile = false;
  std::string FDescription;
  bool FIsEmbedded = false;
  TkxStream* FEmbeddedStream = nullptr;  // not owned
  TkxPDBaseObject* FEFObj = nullptr;     // not owned
  TkxPDFileSystem FFileSystem = fsNone;
};

}  // namespace pdcore
