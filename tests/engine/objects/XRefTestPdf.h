#pragma once
// Small PDF files built in the tests of the cross-reference table and the reader: a
// good document in each cross-reference form (classic table, /Prev chain, hybrid
// /XRefStm, cross-reference stream with /W and /Index, object streams), which the tests
// then damage, and a test document that resolves references through a reader.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDBaseObject.h"
#include "engine/objects/PDCollection.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDReader.h"
#include "engine/objects/PDXRef.h"
#include "platform/rtl/Classes.h"

namespace xreftest {

// Writes a PDF file object by object and remembers where each definition starts.
class TPdfBuilder {
 public:
  TPdfBuilder() { Data = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n"; }

  std::string Data;
  std::map<uint32_t, uint32_t> Offsets;  // object number -> offset of its latest definition

  uint32_t Here() const { return static_cast<uint32_t>(Data.size()); }

  void Object(uint32_t ANum, const std::string& ABody, uint32_t AGen = 0) {
    Offsets[ANum] = Here();
    Data += std::to_string(ANum) + " " + std::to_string(AGen) + " obj\n" + ABody + "\nendobj\n";
  }
  // A stream body with /Length of AData (or ALength when given).
  static std::string Stream(const std::string& ADictEntries, const std::string& AData, int64_t ALength = -1) {
    return "<< " + ADictEntries + " /Length " + std::to_string(ALength < 0 ? int64_t(AData.size()) : ALength) +
           " >>\nstream\n" + AData + "\nendstream";
  }

  // A classic section listing the given objects (grouped into consecutive runs; 0 is
  // listed as the free head when present); returns its offset.
  uint32_t ClassicXRef(const std::vector<uint32_t>& ANums, const std::string& ATrailerEntries) {
    const uint32_t at = Here();
    Data += "xref\n";
    size_t i = 0;
    while (i < ANums.size()) {
      size_t j = i;
      while (j + 1 < ANums.size() && ANums[j + 1] == ANums[j] + 1) ++j;
      Data += std::to_string(ANums[i]) + " " + std::to_string(j - i + 1) + "\n";
      for (size_t k = i; k <= j; ++k)
        Data += ANums[k] == 0 ? "0000000000 65535 f \n" : Line(Offsets.at(ANums[k]), 0, 'n');
      i = j + 1;
    }
    Data += "trailer\n<< " + ATrailerEntries + " >>\n";
    return at;
  }
  void StartXRef(uint32_t AOffset) { Data += "startxref\n" + std::to_string(AOffset) + "\n%%EOF\n"; }

  static std::string Line(uint32_t AOffset, uint32_t AGen, char AType) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%010u %05u %c\r\n", AOffset, AGen, AType);
    return buf;
  }

  struct TRow {
    uint32_t Type, Field2, Field3;
  };
  // A cross-reference stream object (uncompressed data) with widths AW; returns its offset.
  uint32_t XRefStream(uint32_t ANum, const std::vector<TRow>& ARows, const int (&AW)[3], const std::string& AEntries) {
    std::string data;
    for (const TRow& row : ARows) {
      const uint32_t fields[3] = {row.Type, row.Field2, row.Field3};
      for (int f = 0; f < 3; ++f)
        for (int b = AW[f] - 1; b >= 0; --b) data += static_cast<char>((fields[f] >> (8 * b)) & 0xFF);
    }
    const uint32_t at = Here();
    Object(ANum, Stream("/Type /XRef /W [" + std::to_string(AW[0]) + " " + std::to_string(AW[1]) + " " +
                            std::to_string(AW[2]) + "] " + AEntries,
                        data));
    return at;
  }
  // An object stream body holding the given objects, in order.
  static std::string ObjectStream(const std::vector<std::pair<uint32_t, std::string>>& AObjects) {
    std::string header, body;
    for (const auto& [num, text] : AObjects) {
      header += std::to_string(num) + " " + std::to_string(body.size()) + " ";
      body += text + "\n";
    }
    return Stream("/Type /ObjStm /N " + std::to_string(AObjects.size()) + " /First " + std::to_string(header.size()),
                  header + body);
  }
};

inline const char* kCatalog = "<< /Type /Catalog /Pages 2 0 R >>";
inline const char* kPages = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
inline const char* kPage = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>";
inline const char* kContent = "BT /F1 12 Tf 72 720 Td (Hello) Tj ET";
inline const char* kInfo = "<< /Producer (xref test) >>";

inline void WriteBaseObjects(TPdfBuilder& B) {
  B.Object(1, kCatalog);
  B.Object(2, kPages);
  B.Object(3, kPage);
  B.Object(4, TPdfBuilder::Stream("", kContent));
  B.Object(5, kInfo);
}

// Objects 1 to 5 behind one classic table.
inline std::string ClassicPdf() {
  TPdfBuilder b;
  WriteBaseObjects(b);
  const uint32_t x = b.ClassicXRef({0, 1, 2, 3, 4, 5}, "/Size 6 /Root 1 0 R /Info 5 0 R");
  b.StartXRef(x);
  return b.Data;
}

// ClassicPdf with an incremental update: page 3 gets /Rotate 90, object 6 is new.
// AUpdateAt receives the offset of the update's section, APrevAt that of the first.
inline std::string PrevChainPdf(uint32_t* APrevAt = nullptr, uint32_t* AUpdateAt = nullptr) {
  TPdfBuilder b;
  WriteBaseObjects(b);
  const uint32_t first = b.ClassicXRef({0, 1, 2, 3, 4, 5}, "/Size 6 /Root 1 0 R /Info 5 0 R");
  b.StartXRef(first);
  b.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Rotate 90 >>");
  b.Object(6, "<< /Note (added) >>");
  const uint32_t second = b.ClassicXRef({0, 3, 6}, "/Size 7 /Root 1 0 R /Info 5 0 R /Prev " + std::to_string(first));
  b.StartXRef(second);
  if (APrevAt) *APrevAt = first;
  if (AUpdateAt) *AUpdateAt = second;
  return b.Data;
}

// Objects 1 to 5 uncompressed behind a cross-reference stream (object 6) with /W [1 2 1]
// and no /Index.
inline std::string XRefStreamPdf() {
  TPdfBuilder b;
  WriteBaseObjects(b);
  std::vector<TPdfBuilder::TRow> rows = {{0, 0, 255}};
  for (uint32_t n = 1; n <= 5; ++n) rows.push_back({1, b.Offsets[n], 0});
  const uint32_t at = b.Here();
  rows.push_back({1, at, 0});
  b.XRefStream(6, rows, {1, 2, 1}, "/Size 7 /Root 1 0 R /Info 5 0 R");
  b.StartXRef(at);
  return b.Data;
}

// Objects 1, 2, 3 and 5 in object stream 6; the content stream 4 and the streams
// uncompressed; cross-reference stream 7 with /Index in two pairs and /W [1 4 2].
inline std::string ObjectStreamPdf() {
  TPdfBuilder b;
  b.Object(4, TPdfBuilder::Stream("", kContent));
  b.Object(6, TPdfBuilder::ObjectStream({{1, kCatalog}, {2, kPages}, {3, kPage}, {5, kInfo}}));
  const uint32_t at = b.Here();
  std::vector<TPdfBuilder::TRow> rows = {
      {0, 0, 65535},        {2, 6, 0}, {2, 6, 1}, {2, 6, 2}, {1, b.Offsets[4], 0}, {2, 6, 3},
      {1, b.Offsets[6], 0}, {1, at, 0}};
  b.XRefStream(7, rows, {1, 4, 2}, "/Size 8 /Index [0 4 4 4] /Root 1 0 R /Info 5 0 R");
  b.StartXRef(at);
  return b.Data;
}

// A hybrid file: the classic table lists only the uncompressed objects; its /XRefStm
// names the stream that lists objects 1, 2, 3 and 5 inside object stream 6.
inline std::string HybridPdf(int32_t AXRefStmDelta = 0) {
  TPdfBuilder b;
  b.Object(4, TPdfBuilder::Stream("", kContent));
  b.Object(6, TPdfBuilder::ObjectStream({{1, kCatalog}, {2, kPages}, {3, kPage}, {5, kInfo}}));
  const uint32_t stm = b.Here();
  std::vector<TPdfBuilder::TRow> rows = {{0, 0, 65535}, {2, 6, 0}, {2, 6, 1}, {2, 6, 2}, {0, 0, 0}, {2, 6, 3}};
  b.XRefStream(7, rows, {1, 2, 1}, "/Size 6");
  const uint32_t x = b.ClassicXRef(
      {0, 4, 6, 7}, "/Size 8 /Root 1 0 R /Info 5 0 R /XRefStm " + std::to_string(int64_t(stm) + AXRefStmDelta));
  b.StartXRef(x);
  return b.Data;
}

// A base document that resolves references through a reader it loads, as the engine's
// base document does (objects are kept once the catalog is known).
class TReaderDoc : public pdcore::TkxPDBaseDoc {
 public:
  TReaderDoc() : Reader(this) {}
  // Objects read from the file hold windows of it: they go before the reader does.
  ~TReaderDoc() override {
    FCollection.reset();
    FGarbageStreamRef.clear();
    FCatalog.reset();
    FEncrypt.reset();
  }
  void Load(const std::string& AData) {
    Memory = std::make_unique<rtl::TMemoryStream>();
    Memory->Write(AData.data(), static_cast<int64_t>(AData.size()));
    Reader.LoadFromStream(Memory.get());
  }
  pdcore::TkxPDXRef* GetReaderXRef() const override { return Reader.GetXRef(); }

  // Declared first: the reader reads it until it is destroyed.
  std::unique_ptr<rtl::TMemoryStream> Memory;
  pdcore::TkxPDReader Reader;

 protected:
  std::unique_ptr<pdcore::TkxPDBaseObject> FetchObject(uint32_t ObjectNumber) override {
    return Reader.Fetch(ObjectNumber);
  }
};

// A file whose table lists object 6 at the start of the body of object 7 (ABodyKind
// '[' an array, '<' a dictionary, '(' a string, of about ABodyBytes), so that "6 0 obj"
// is found nowhere; the catalog refers to object 6 ARefs times.
inline std::string MisplacedOffsetPdf(char ABodyKind, int ARefs, size_t ABodyBytes) {
  TPdfBuilder b;
  std::string refs;
  for (int i = 0; i < ARefs; ++i) refs += "6 0 R ";
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R /Refs [" + refs + "] >>");
  b.Object(2, kPages);
  b.Object(3, kPage);
  b.Object(4, TPdfBuilder::Stream("", kContent));
  b.Object(5, kInfo);
  std::string body;
  while (body.size() < ABodyBytes) {
    const std::string n = std::to_string(100000 + body.size() % 900000);
    body += ABodyKind == '[' ? n + " " : ABodyKind == '<' ? "/K" + n + " " + n + " " : "text " + n + " ";
  }
  body = ABodyKind == '[' ? "[" + body + "]" : ABodyKind == '<' ? "<<" + body + ">>" : "(" + body + ")";
  const uint32_t bodyAt = b.Here() + 8;  // after "7 0 obj\n"
  b.Object(7, body);
  b.Offsets[6] = bodyAt;
  const uint32_t x = b.ClassicXRef({0, 1, 2, 3, 4, 5, 6, 7}, "/Size 8 /Root 1 0 R /Info 5 0 R");
  b.StartXRef(x);
  return b.Data;
}

// AText with the last occurrence of AOld replaced.// AText with the last occurrence of AOld replaced.
inline std::string Replace(std::string AText, const std::string& AOld, const std::string& ANew) {
  const size_t at = AText.rfind(AOld);
  if (at != std::string::npos) AText.replace(at, AOld.size(), ANew);
  return AText;
}

inline const pdcore::TkxPDDictionary* AsDict(const pdcore::TkxPDBaseObject* AObject) {
  return AObject && AObject->IsDict() ? static_cast<const pdcore::TkxPDDictionary*>(AObject) : nullptr;
}

}  // namespace xreftest
