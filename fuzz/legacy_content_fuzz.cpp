// libFuzzer target: the text search's content parser, fonts and image decoding without
// the noise of the file structure. The input is the content stream of a one-page document
// whose resources hold a simple and a composite font (with ToUnicode), a form XObject and
// an image XObject; after "%%IMG\n" come the image's data bytes, the first of which picks
// its filter, colour space and depth.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "legacy/kxPDFDoc.h"
#include "legacy/search/kxGetPageElements.h"
#include "legacy/search/kxPageTextLines.h"
#include "legacy/search/kxSearchFonts.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exception.h"

using namespace legacy;

namespace {

constexpr size_t kMaxInput = 1 << 18;

// Body of object 11, the composite font's ToUnicode map. It uses both range forms: 0024 to 0026
// count up from 0041 (A, B, C), while 0030 to 0032 take their values from an array (a, b, c).
// Those codes are 36 to 38 and 48 to 50 in decimal, the ones given widths in the /W array of
// object 7.
constexpr const char* kToUnicode =
    "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
    "1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
    "2 beginbfchar <0003> <0020> <0011> <002E> endbfchar\n"
    "2 beginbfrange <0024> <0026> <0041> <0030> <0032> [<0061> <0062> <0063>] endbfrange\n"
    "endcmap end end\n";

// The selector byte modulo the number of entries picks one of these, so inserting or reordering
// entries changes what existing inputs exercise. The 255-entry index names object 12, the palette
// built in BuildPdf.
const char* const kImageKinds[] = {
    "/ColorSpace /DeviceGray /BitsPerComponent 8",
    "/ColorSpace /DeviceRGB /BitsPerComponent 8",
    "/ColorSpace /DeviceGray /BitsPerComponent 1",
    "/ColorSpace [/Indexed /DeviceRGB 1 <000000FFFFFF>] /BitsPerComponent 1",
    "/ColorSpace [/Indexed /DeviceRGB 255 12 0 R] /BitsPerComponent 8",
    "/ColorSpace /DeviceGray /BitsPerComponent 1 /Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns 32 >>",
    "/ColorSpace /DeviceGray /BitsPerComponent 1 /Filter /CCITTFaxDecode /DecodeParms << /K 0 /Columns 32 "
    "/EncodedByteAlign true /BlackIs1 true >>",
    "/ColorSpace /DeviceGray /BitsPerComponent 1 /Filter /CCITTFaxDecode /DecodeParms << /K 2 /Columns 32 /Rows 8 >>",
    "/ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode",
    "/ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /DecodeParms << /Predictor 12 /Colors 3 /Columns 32 >>",
    "/ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /LZWDecode",
    "/ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /RunLengthDecode",
    "/ImageMask true /BitsPerComponent 1",
    "/ColorSpace /DeviceCMYK /BitsPerComponent 8 /Filter /ASCIIHexDecode",
};

// Wraps the content and image bytes in a complete one-page file whose lengths and offsets are
// computed, so arbitrary bytes reach the content and image code instead of failing in the file
// structure.
std::string BuildPdf(std::string_view AContent, std::string_view AImage) {
  // One byte sets three things: the high four bits the width (1 to 61), the low three the height
  // (1 to 22), and the whole value the kind. For 0x83 that is width 33, height 10 and 131 % 14 =
  // 5, the first CCITT entry. With no image part the selector is 0: a 1 by 1 grey image without
  // data.
  const uint8_t selector = AImage.empty() ? 0 : static_cast<uint8_t>(AImage[0]);
  if (!AImage.empty()) AImage.remove_prefix(1);
  const size_t kinds = sizeof kImageKinds / sizeof kImageKinds[0];
  const std::string image = std::string("/Type /XObject /Subtype /Image /Width ") +
                            std::to_string(1 + (selector >> 4) * 4) + " /Height " + std::to_string(1 + (selector & 7) * 3) +
                            " " + kImageKinds[selector % kinds];
  // The entry at index i becomes object i + 1, and the references inside the dictionaries are
  // written by hand, so a new object belongs at the end. A leading STREAM marks an entry that gets
  // a body. The form lists itself among its own resources, giving anything that follows resources
  // a cycle to handle.
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 612 792] >>",
      "<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 4 0 R /F2 6 0 R >> /XObject << /Fm1 8 0 R /Im1 "
      "9 0 R >> >> /Contents 5 0 R /Annots [10 0 R] >>",
      "<< /Type /Font /Subtype /Type0 /BaseFont /Foo /Encoding /Identity-H /DescendantFonts [7 0 R] /ToUnicode 11 0 R >>",
      "STREAM<<>>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /Differences [65 /B /C /fi] >> /FirstChar 65 "
      "/LastChar 67 /Widths [500 600 700] >>",
      "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Foo /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) "
      "/Supplement 0 >> /W [36 [500 600 700] 48 50 400] /DW 1000 >>",
      "STREAM<< /Type /XObject /Subtype /Form /BBox [0 0 100 100] /Matrix [1 0 0 1 5 5] /Resources << /Font << /F2 6 0 R "
      ">> /XObject << /Fm1 8 0 R >> >> >>",
      "STREAM<< " + image + " >>",
      "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (value) /Rect [10 10 100 30] /P 3 0 R /DA (/F2 12 Tf 0 g) >>",
      "STREAM<<>>",
      "STREAM<<>>",
  };
  const std::string form = "BT /F2 8 Tf (Inside) Tj ET";
  // 256 entries of three RGB bytes, the full size for an index that goes up to 255.
  const std::string palette(768, '\x7f');
  // Parallel to the objects list: the body at an index belongs to the object there, so both must
  // grow together. These are views, and the strings behind them must live until the file is
  // assembled.
  const std::string_view bodies[] = {{}, {}, {}, {}, AContent, {}, {}, form, AImage, {}, kToUnicode, palette};
  std::string out = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    // Taken before the object's number is written, because a cross-reference entry points at the
    // start of "n 0 obj".
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n";
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    if (objects[i].rfind("STREAM", 0) == 0) {
      std::string dict = objects[i].substr(6);
      // Inserts just before the closing brackets, so each stream dictionary has to end in ">>";
      // "<<>>" with a five-byte body becomes "<< /Length 5 >>". The length comes from the real
      // body, so data containing "endstream" is still described correctly.
      dict.insert(dict.size() - 2, " /Length " + std::to_string(bodies[i].size()) + " ");
      out += dict + "\nstream\n";
      out.append(bodies[i]);
      out += "\nendstream";
    } else {
      out += objects[i];
    }
    out += "\nendobj\n";
  }
  const size_t xref = out.size();
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  char line[32];
  for (size_t offset : offsets) {
    // Ten digits, five digits, the letter and the separators make exactly 20 bytes, the fixed
    // entry size the PDF format requires.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return out;
}

}  // namespace

// Splits the input, builds the file, loads it and reads page 1 into elements and text lines.
// Exceptions are judged differently before and after loading: a load failure counts as a finding,
// while an error from reading the page is accepted.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize > kMaxInput) return 0;
  std::string_view input(reinterpret_cast<const char*>(AData), ASize);
  std::string_view image;
  // Only the first marker splits the input; any later one is part of the image data. Without a
  // marker the whole input is content.
  if (const size_t at = input.find("%%IMG\n"); at != std::string_view::npos) {
    // Six is the length of the marker, including its newline.
    image = input.substr(at + 6);
    input = input.substr(0, at);
  }
  const std::string pdf = BuildPdf(input, image);
  rtl::TMemoryStream stream;
  stream.WriteBuffer(pdf.data(), static_cast<int64_t>(pdf.size()));
  stream.SetPosition(0);
  TkxPDFDocument doc;
  try {
    // Only the content and image bodies vary, so a refused load or a missing page cannot be
    // excused by bad input and stops the run.
    if (!doc.LoadFromStream(stream) || doc.GetPageCount() < 1) __builtin_trap();  // the frame is sound
  } catch (const rtl::Exception&) {
    __builtin_trap();
  }
  TkxSearchFonts fonts;
  try {
    // The content is arbitrary here, so the library's exceptions are swallowed below; any other
    // exception type still escapes to the fuzzer.
    auto list = GetPageElements(doc, &fonts, 1, cElementText | cElementImages | cElementPaths | cElementWidgets);
    auto lines = BuildPageTextLines(*list);
    // The strings are discarded; asking for each one is what runs the code that produces it.
    for (int32_t i = 0; i < lines->Count(); ++i) (void)lines->GetString(i);
  } catch (const rtl::Exception&) {
  }
  return 0;
}
