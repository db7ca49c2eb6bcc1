#pragma once
// The legacy tokenizer and object parser: reads PDF syntax from the document file or the
// decoded data of an object stream, builds the legacy objects and, once the document's
// decryptor is installed, decrypts strings and stream data as it reads them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "legacy/kxClasses.h"
#include "legacy/kxPDFObjects.h"

namespace legacy {

class TkxPDFDecrypt;

enum TkxPDFVersion : uint8_t { pvPDF10, pvPDF11, pvPDF12, pvPDF13, pvPDF14, pvPDF15, pvPDF16 };

class TkxPDFStreamReader : public TkxRandomAccessFilter {
public:
  // ASource nil raises EInvalidStream. The source is not owned.
  TkxPDFStreamReader(int32_t ADocumentId, rtl::TStream* ASource);

  int32_t DocumentId;
  const TkxPDFDecrypt* Decryptor = nullptr;  // not owned
  int32_t CurrentObjectNumber = 0;
  int32_t CurrentGeneration = 0;

  using TkxRandomAccessFilter::ReadString;

  void SkipWhitespace();
  bool IsAtLineEnd();
  // The next token, consumed together with the white space after it.
  void ReadToken(std::string& AToken);
  // The next token (up to a name delimiter), not consumed.
  void PeekToken(std::string& AToken);
  // The next object; nil when the next byte closes a container.
  std::unique_ptr<TkxPDFObject> ReadObject();
  std::unique_ptr<TkxPDFStringObject> ReadString();
  std::unique_ptr<TkxPDFArrayObject> ReadArray();
  std::unique_ptr<TkxPDFNameObject> ReadName();
  std::unique_ptr<TkxPDFDictObject> ReadDictionary();
  // The body of the stream whose dictionary was just read, the length corrected by a
  // search for "endstream" when it is wrong.
  std::unique_ptr<rtl::TMemoryStream> ReadStreamData(int64_t ALength, int32_t AObjectNumber, int32_t AGeneration);
  // The byte offset after the last "startxref".
  int32_t FindStartXRef();
  // The trailer dictionary after the next "trailer" keyword.
  std::unique_ptr<TkxPDFDictObject> ReadTrailer();
  TkxPDFVersion ReadHeader();

  int64_t GetPosition() const { return FPos; }
  void SetPosition(int64_t APos) { Seek(APos, rtl::soBeginning); }

private:
  int FDepth = 0;  // nesting of arrays and dictionaries being read
  // Positions of every "endstream" in the data, found once on first need, so that
  // correcting stream lengths never rescans the data.
  std::vector<int64_t> FEndStreams;
  bool FEndStreamsIndexed = false;

  const std::vector<int64_t>& EndStreams();

  bool Matches(int64_t APos, const char* AWord, size_t ALength);
  std::unique_ptr<TkxPDFObject> ReadNumberOrReference();
  void EnterContainer();
};

}  // namespace legacy
