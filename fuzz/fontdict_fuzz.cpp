// libFuzzer target: font dictionaries. The input holds a simple font's dictionary, a
// CIDFont's dictionary (the descendant of a Type 0 font), a ToUnicode CMap, an embedded
// encoding CMap and a font program, each after its length (four bytes, little-endian;
// a part longer than the input ends with it), and then the text to show. Lengths and not
// separators, since TrueType and CFF programs are full of NUL bytes. Both fonts refer to
// one descriptor (with the program under the entry its kind needs) and a Type 3 glyph
// procedure; the
// text is shown in both fonts as literal, hexadecimal and TJ strings into a device that
// decodes every glyph, asks its Unicode text and its outline, and runs the procedures.
// Every byte value is decoded through both fonts as well.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/document/PDDocument.h"
#include "fuzz/FuzzDocument.h"
#include "tests/support/TextDecodingDevice.h"

using namespace pdcore;

namespace {

constexpr size_t kMaxInput = 1 << 17;
constexpr size_t kParts = 6;

std::string Literal(const std::string& AText) {
  std::string out = "(";
  for (char c : AText) {
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += c;
  }
  return out + ")";
}

std::string Hex(const std::string& AText) {
  static const char* const kDigits = "0123456789ABCDEF";
  std::string out = "<";
  for (unsigned char c : AText) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out + ">";
}

// The descriptor's entry for the program and the program stream's own entries, chosen by
// its first bytes, so that each font reader is reached: Type 1 (clear text or PFB),
// bare CFF and OpenType CFF, else TrueType.
std::pair<std::string, std::string> ProgramEntries(const std::string& AProgram) {
  const std::string length = "/Length1 " + std::to_string(AProgram.size());
  if (AProgram.rfind("%!", 0) == 0 || AProgram.rfind("\x80\x01", 0) == 0) return {"/FontFile 12 0 R", length};
  if (AProgram.rfind("OTTO", 0) == 0) return {"/FontFile3 12 0 R", "/Subtype /OpenType"};
  if (AProgram.size() >= 4 && AProgram[0] == 1 && AProgram[1] == 0) return {"/FontFile3 12 0 R", "/Subtype /Type1C"};
  return {"/FontFile2 12 0 R", length};
}

std::string Document(const std::vector<std::string>& AParts) {
  const std::string& text = AParts[5];
  const std::string show = Literal(text) + " Tj " + Hex(text) + " Tj [" + Literal(text) + " -250 " + Hex(text) +
                           "] TJ 2 Tc 3 Tw 80 Tz 1 Ts " + Literal(text) + " ' ";
  const std::string content = "BT /F 12 Tf 10 20 Td " + show + "/G 10 Tf 0 -20 Td " + show + "ET";
  const auto program = ProgramEntries(AParts[4]);
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Resources 5 0 R /Contents 4 0 R >>",
      fuzzdoc::Stream("", content),
      "<< /Font << /F 6 0 R /G 7 0 R >> >>",
      AParts[0],
      "<< /Type /Font /Subtype /Type0 /BaseFont /Fuzz /Encoding 11 0 R /DescendantFonts [8 0 R] /ToUnicode 10 0 R >>",
      AParts[1],
      "<< /Type /FontDescriptor /FontName /Fuzz /Flags 4 /FontBBox [0 0 1000 1000] " + program.first + " >>",
      fuzzdoc::Stream("", AParts[2]),
      fuzzdoc::Stream("/UseCMap /Identity-H", AParts[3]),
      fuzzdoc::Stream(program.second, AParts[4]),
      fuzzdoc::Stream("", "500 0 d0 0 0 10 10 re f"),
  };
  return fuzzdoc::Document(objects);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize > kMaxInput) return 0;
  std::vector<std::string> parts(kParts);
  size_t at = 0;
  for (size_t part = 0; part + 1 < kParts && at < ASize; ++part) {
    uint32_t length = 0;
    for (size_t k = 0; k < 4 && at < ASize; ++k, ++at) length |= uint32_t{AData[at]} << (8 * k);
    const size_t take = std::min<size_t>(length, ASize - at);
    parts[part].assign(reinterpret_cast<const char*>(AData + at), take);
    at += take;
  }
  parts[kParts - 1].assign(reinterpret_cast<const char*>(AData + at), ASize - at);
  fuzzdoc::LoadAndRun(Document(parts), [](TkxPDDocument& ADoc) {
    testsupport::TTextDecodingDevice device(true);
    ADoc.DisplayPage(&device, 1, 72, 72, 0, false, true, false, false);
    if (TkxPDPage* page = ADoc.GetPage(1)) testsupport::DecodeEveryByte(*page);
  });
  return 0;
}
