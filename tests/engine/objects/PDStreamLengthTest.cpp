// Where a stream's data ends when its /Length is an indirect object: the data may itself
// end in the bytes of an end-of-line, which the "endstream" search alone would cut off.
#include <gtest/gtest.h>

#include <string>

#include "engine/objects/PDStream.h"
#include "tests/engine/objects/XRefTestPdf.h"

using namespace pdcore;
using namespace xreftest;

namespace {

// A null object fails the cast too, so a failed load gives the marker text and shows up as an
// ordinary mismatch in the comparison.
std::string StreamData(TkxPDBaseObject* AObject) {
  auto* stream = dynamic_cast<TkxPDStream*>(AObject);
  if (!stream) return "<not a stream>";
  stream->Reset();
  std::string data;
  for (int32_t c; (c = stream->GetChar()) >= 0;) data += static_cast<char>(c);
  return data;
}

struct LengthCase {
  const char* Name;
  std::string Data;
};

class IndirectLength : public testing::TestWithParam<LengthCase> {};

TEST_P(IndirectLength, DataKeepsItsOwnLineEnds) {
  const std::string& data = GetParam().Data;
  TPdfBuilder b;
  b.Object(1, kCatalog);
  b.Object(2, kPages);
  b.Object(3, kPage);
  // The file puts one more LF after the data. For "binary\n" the bytes before the keyword are
  // "binary\n\n", and the length 7 is what assigns the first LF to the data and the second to the
  // framing.
  b.Object(4, "<< /Length 6 0 R >>\nstream\n" + data + "\nendstream");
  b.Object(5, kInfo);
  // The length object stands behind the stream in the file, so it has to be found through the
  // cross-reference table.
  b.Object(6, std::to_string(data.size()));
  const uint32_t at = b.ClassicXRef({0, 1, 2, 3, 4, 5, 6}, "/Size 7 /Root 1 0 R /Info 5 0 R");
  b.StartXRef(at);

  TReaderDoc doc;
  doc.Load(b.Data);
  auto object = doc.Reader.Fetch(4);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(StreamData(object.get()), data);
}

// In "a\nendstream\nb" the length is 13, while a search for the keyword would stop after "a".
INSTANTIATE_TEST_SUITE_P(Cases, IndirectLength,
                         testing::Values(LengthCase{"Plain", "0123456789"},
                                         LengthCase{"EndsInCRLF", "binary\r\n"},
                                         LengthCase{"EndsInLF", "binary\n"},
                                         LengthCase{"HoldsKeyword", "a\nendstream\nb"}),
                         [](const testing::TestParamInfo<LengthCase>& AInfo) { return AInfo.param.Name; });

}  // namespace
