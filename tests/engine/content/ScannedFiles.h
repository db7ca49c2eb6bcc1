/*
 * Produces the PDF files on which image drawing is compared, and returns their paths.
 * MakeScannedFiles is the way in: it checks for the tools, runs the script that makes the scans
 * and reads the paths it prints, then adds the pages of MakeFixtureFiles unless a benchmark is
 * asked for. Those pages take their samples from Gradient, which computes them from position
 * alone, so each run gives the same data. Failure is told through AProblem together with an empty
 * list, and AProblem must be empty on entry, because text already in it stops the work.
 */
#pragma once
// Generated image files for the comparisons with poppler: scanned-looking pages made by
// img2pdf and tiff2pdf (make_scans.py), and hand-made pages of the kinds scanners do
// not write (Lab, masks, decode arrays, 2- and 4-bit samples, inline images).
#include <filesystem>
#include <string>
#include <vector>

#include "tests/engine/content/ImageTestSupport.h"

namespace imagetest {

// The samples 0 … AWidth·AHeight·AComps − 1 of a gradient, as bytes.
inline std::string Gradient(int AWidth, int AHeight, int AComps, int ABits = 8) {
  std::string data;
  const int maxValue = (1 << ABits) - 1;
  // Rows start on a byte boundary, as PDF image data requires, so the bits are rounded up: 13
  // samples of 4 bits are 52 bits and take 7 bytes, the last 4 bits staying zero.
  const int rowBits = AWidth * AComps * ABits;
  for (int y = 0; y < AHeight; ++y) {
    std::string row((rowBits + 7) / 8, '\0');
    for (int i = 0; i < AWidth * AComps; ++i) {
      const int x = i / AComps, c = i % AComps;
      // The remainder keeps the sample within ABits. For x = 2, y = 1, c = 1 the sum is 74 + 11 +
      // 71 = 156, which stays 156 at 8 bits and becomes 12 at 4 bits.
      const int v = ((x * 37 + y * 11 + c * 71) % (maxValue + 1));
      // Bits are written one by one, highest first, so one loop serves every depth and 16-bit
      // samples come out high byte first. A 4-bit 12 (1100) as the second sample of a row sets
      // bits 4 and 5 of the first byte, giving 0x0C.
      for (int b = 0; b < ABits; ++b)
        if (v >> (ABits - 1 - b) & 1) row[(i * ABits + b) / 8] |= static_cast<char>(0x80 >> ((i * ABits + b) % 8));
    }
    data += row;
  }
  return data;
}

// The hand-made pages, written into ADir.
inline std::vector<std::filesystem::path> MakeFixtureFiles(const std::filesystem::path& ADir) {
  struct TCase {
    const char* Name;
    std::string Dict;
    std::string Data;
  };
  // Each Data must fit its Dict: width, height, components and bits are repeated in the Gradient
  // call. Odd widths such as 9, 13 and 21 leave padding bits at the end of the rows. The indexed
  // page has a palette of three colours but 8-bit samples, so indexes such as 37 lie beyond its
  // highest entry.
  const TCase cases[] = {
      {"lab.pdf", "/Width 24 /Height 16 /BitsPerComponent 8 /ColorSpace [/Lab << /WhitePoint [0.9505 1 1.089] "
                  "/Range [-100 100 -100 100] >>]",
       Gradient(24, 16, 3)},
      {"gray4.pdf", "/Width 13 /Height 7 /BitsPerComponent 4 /ColorSpace /DeviceGray", Gradient(13, 7, 1, 4)},
      {"gray2-decode.pdf", "/Width 9 /Height 5 /BitsPerComponent 2 /ColorSpace /DeviceGray /Decode [1 0]",
       Gradient(9, 5, 1, 2)},
      {"rgb16.pdf", "/Width 10 /Height 6 /BitsPerComponent 16 /ColorSpace /DeviceRGB", Gradient(10, 6, 3, 16)},
      {"cmyk.pdf", "/Width 12 /Height 9 /BitsPerComponent 8 /ColorSpace /DeviceCMYK", Gradient(12, 9, 4)},
      {"indexed.pdf", "/Width 11 /Height 3 /BitsPerComponent 8 /ColorSpace [/Indexed /DeviceRGB 2 <FF000000FF000000FF>]",
       Gradient(11, 3, 1)},
      {"onebit-decode.pdf", "/Width 21 /Height 4 /BitsPerComponent 1 /ColorSpace /DeviceGray /Decode [1 0]",
       Gradient(21, 4, 1, 1)},
      {"stencil.pdf", "/Width 21 /Height 4 /ImageMask true", Gradient(21, 4, 1, 1)},
      {"stencil-decode.pdf", "/Width 21 /Height 4 /ImageMask true /Decode [1 0]", Gradient(21, 4, 1, 1)},
      {"colour-key.pdf", "/Width 16 /Height 4 /BitsPerComponent 8 /ColorSpace /DeviceRGB /Mask [0 100 0 255 0 255]",
       Gradient(16, 4, 3)},
  };
  std::vector<std::filesystem::path> files;
  for (const TCase& c : cases) {
    files.push_back(ADir / c.Name);
    testsupport::WriteFile(files.back(), ImagePage(c.Dict, c.Data));
  }
  // A soft-masked and a stencil-masked image, and inline images.
  files.push_back(ADir / "masks.pdf");
  // The numbers 21 and 22 in the dictionary must match the keys of the extra objects. The image
  // carries both kinds of mask, and in PDF /SMask takes precedence over /Mask. The stencil is 4 by
  // 3, half the image's size.
  testsupport::WriteFile(
      files.back(),
      ImagePage("/Width 8 /Height 6 /BitsPerComponent 8 /ColorSpace /DeviceRGB /SMask 21 0 R /Mask 22 0 R",
                Gradient(8, 6, 3),
                {{21, pagetest::StreamObject(Gradient(8, 6, 1), "/Type /XObject /Subtype /Image /Width 8 /Height 6 "
                                                                "/BitsPerComponent 8 /ColorSpace /DeviceGray")},
                 {22, pagetest::StreamObject(Gradient(4, 3, 1, 1), "/Type /XObject /Subtype /Image /Width 4 "
                                                                   "/Height 3 /ImageMask true")}}));
  files.push_back(ADir / "stencil-masked.pdf");
  // Here the mask is finer than the image, 16 by 12 against 8 by 6, so one image sample spans four
  // mask samples.
  testsupport::WriteFile(
      files.back(),
      ImagePage("/Width 8 /Height 6 /BitsPerComponent 8 /ColorSpace /DeviceGray /Mask 21 0 R", Gradient(8, 6, 1),
                {{21, pagetest::StreamObject(Gradient(16, 12, 1, 1), "/Type /XObject /Subtype /Image /Width 16 "
                                                                     "/Height 12 /ImageMask true")}}));
  files.push_back(ADir / "inline.pdf");
  // The raw samples stand between "ID " and " EI" and have to be exactly as long as the keys say:
  // 5 · 3 · 3 = 45 bytes, then two rows of 36 bits, 5 bytes each. Joining them as std::string
  // keeps the zero bytes among them.
  testsupport::WriteFile(files.back(),
                         contenttest::OnePage({"q 100 0 0 100 0 0 cm BI /W 5 /H 3 /BPC 8 /CS /RGB ID " +
                                               Gradient(5, 3, 3) + " EI Q q 50 0 0 50 100 100 cm BI /W 9 /H 2 /BPC 4 "
                                                                   "/CS /G /D [1 0] ID " +
                                               Gradient(9, 2, 1, 4) + " EI Q"}));
  return files;
}

// The generated scans and fixtures in ADir; AProblem tells what could not be made.
inline std::vector<std::filesystem::path> MakeScannedFiles(const std::filesystem::path& ADir, std::string& AProblem,
                                                           bool ABench = false) {
  std::vector<std::filesystem::path> files;
  const std::string python = PillowPython();
  // Each check overwrites the text, so with several tools missing the last one is named.
  if (python.empty()) AProblem = "Python with Pillow (python3-pil) is not installed";
  for (const char* tool : {"img2pdf", "tiff2pdf"})
    if (!testsupport::HaveTool(tool)) AProblem = std::string(tool) + " is not installed";
  if (!AProblem.empty()) return files;
  std::vector<std::string> args{python, (testsupport::SourceDir() / "tests/engine/content/make_scans.py").string(),
                                ADir.string()};
  if (ABench) args.push_back("--bench");
  const testsupport::ToolResult made = testsupport::RunTool(args);
  if (made.ExitCode != 0) {
    AProblem = "make_scans.py failed: " + made.Output;
    return files;
  }
  // The script's output is read as one path a line, so anything else it printed would be taken for
  // a file.
  std::istringstream lines(made.Output);
  std::string line;
  while (std::getline(lines, line))
    if (!line.empty()) files.emplace_back(line);
  if (!ABench)
    for (const auto& file : MakeFixtureFiles(ADir)) files.push_back(file);
  return files;
}

}  // namespace imagetest
