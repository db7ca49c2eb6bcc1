// Input that real files showed the writer losing or corrupting, each in a small generated
// file saved by the round-trip driver and read back by qpdf: numbers with a plus sign,
// names far beyond 127 bytes, malformed hexadecimal strings, and updates of files that
// needed repair (which qpdf must read as they stand, without repairing).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/engine/objects/RoundTripSupport.h"
#include "tests/engine/objects/XRefTestPdf.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::RunTool;
using testsupport::TempDir;
using testsupport::WriteFile;
using xreftest::TPdfBuilder;

namespace {

// A one-page file whose object 6 is ABody; the catalog refers to it as /Probe.
std::string ProbePdf(const std::string& ABody) {
  TPdfBuilder b;
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R /Probe 6 0 R >>");
  b.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  b.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>");
  b.Object(4, TPdfBuilder::Stream("", "BT ET"));
  b.Object(5, "(the target)");
  b.Object(6, ABody);
  b.StartXRef(b.ClassicXRef({0, 1, 2, 3, 4, 5, 6}, "/Size 7 /Root 1 0 R"));
  return b.Data;
}

// The object that the entry AKey of object AObject (qpdf's name for it) refers to.
std::string QpdfFollow(const fs::path& AFile, const std::string& AObject, const std::string& AKey) {
  const std::string text = RunTool({"qpdf", "--show-object=" + AObject, AFile.string()}).Output;
  const size_t at = text.find("/" + AKey + " ");
  if (at == std::string::npos) return "no /" + AKey + " in " + text;
  const size_t from = at + AKey.size() + 2;
  return text.substr(from, text.find(' ', from) - from);
}

// The catalog's /Probe as qpdf shows it, without the line end.
std::string QpdfProbe(const fs::path& AFile) {
  const std::string catalog = QpdfFollow(AFile, "trailer", "Root");
  std::string shown = RunTool({"qpdf", "--show-object=" + QpdfFollow(AFile, catalog, "Probe"), AFile.string()}).Output;
  while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) shown.pop_back();
  return shown;
}

fs::path SavedFull(const TempDir& ADir, const std::string& AName, const std::string& APdf) {
  const fs::path input = ADir / (AName + ".pdf");
  WriteFile(input, APdf);
  const fs::path output = ADir / (AName + "-full.pdf");
  const auto run = roundtrip::RunDriver({input.string(), "--full", output.string()});
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  return output;
}

}  // namespace

TEST(SaveFaults, ValuesThatTheLexerLostComeThroughASave) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  ASSERT_FALSE(roundtrip::DriverPath().empty()) << "pdroundtrip is not built";
  const std::string longName(300, 'N');
  // "@" stands for the number that the target "(the target)" has in the saved file.
  const struct {
    const char* Label;
    std::string Body;
    std::string Expected;
  } cases[] = {
      {"plus-sign", "[+.88 +5 -3 +0.5]", "[ 0.88 5 -3 0.5 ]"},
      {"long-name-then-reference", "[/" + longName + " 5 0 R]", "[ /" + longName + " @ 0 R ]"},
      {"long-key", "<< /" + longName + " 1 /After 5 0 R >>", "<< /After @ 0 R /" + longName + " 1 >>"},
      // An odd last digit is followed by 0; what is no digit is left out.
      {"hex-odd", "[<414>]", "[ <4140> ]"},
      {"hex-with-junk", "[<41 4G 2>]", "[ <4142> ]"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    const fs::path saved = SavedFull(dir, c.Label, ProbePdf(c.Body));
    const auto check = RunTool({"qpdf", "--check", saved.string()});
    EXPECT_EQ(check.ExitCode, 0) << check.Output;
    std::string expected = c.Expected;
    if (const size_t at = expected.find('@'); at != std::string::npos) {
      const std::string shown = QpdfProbe(saved);
      const size_t ref = shown.find(" 0 R");
      ASSERT_NE(ref, std::string::npos) << shown;
      const size_t start = shown.rfind(' ', ref - 1) + 1;
      const std::string number = shown.substr(start, ref - start);
      expected.replace(at, 1, number);
      EXPECT_EQ(RunTool({"qpdf", "--show-object=" + number, saved.string()}).Output, "(the target)\n");
    }
    // qpdf shows strings by their bytes: the raw file shows the digits written.
    if (std::string(c.Label).rfind("hex", 0) == 0) {
      const std::string raw = ReadFile(saved);
      EXPECT_NE(raw.find(c.Expected.substr(2, c.Expected.size() - 4)), std::string::npos);
      continue;
    }
    EXPECT_EQ(QpdfProbe(saved), expected);
  }
}

// Files whose cross-reference data is broken, updated incrementally: the update lists
// every object and names no earlier section, so that qpdf reads the file without
// warnings, and the original bytes stay its prefix.
TEST(SaveFaults, UpdatesOfRepairedFilesReadWithoutRepair) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  PD_SKIP_WITHOUT_TOOL("pdftotext");
  ASSERT_FALSE(roundtrip::DriverPath().empty()) << "pdroundtrip is not built";
  TempDir dir;
  // A wrong startxref offset.
  std::string badOffset = ProbePdf("(probe)");
  badOffset.replace(badOffset.rfind("startxref\n") + 10, std::string::npos, "99999\n%%EOF\n");
  // The same content packed into object streams by qpdf, then with its offset broken.
  const fs::path plain = dir / "plain.pdf";
  WriteFile(plain, ProbePdf("(probe)"));
  const fs::path packed = dir / "packed.pdf";
  ASSERT_EQ(RunTool({"qpdf", "--object-streams=generate", plain.string(), packed.string()}).ExitCode, 0);
  std::string brokenPacked = ReadFile(packed);
  brokenPacked.replace(brokenPacked.rfind("startxref\n") + 10, std::string::npos, "12\n%%EOF\n");
  for (const auto& [label, pdf] : {std::pair<std::string, std::string>{"bad-offset", badOffset},
                                   std::pair<std::string, std::string>{"object-streams", brokenPacked}}) {
    SCOPED_TRACE(label);
    const fs::path input = dir / (label + ".pdf");
    WriteFile(input, pdf);
    ASSERT_NE(RunTool({"qpdf", "--check", input.string()}).ExitCode, 0) << "the input is not broken";
    const fs::path output = dir / (label + "-update.pdf");
    // The driver sets the information dictionary's /Producer, so the update has objects.
    const auto run = roundtrip::RunDriver({input.string(), "--incremental", output.string()});
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    const std::string updated = ReadFile(output);
    ASSERT_GT(updated.size(), pdf.size());
    EXPECT_EQ(updated.compare(0, pdf.size(), pdf), 0) << "the original bytes are not the prefix";
    const auto check = RunTool({"qpdf", "--check", output.string()});
    EXPECT_EQ(check.ExitCode, 0) << check.Output;
    EXPECT_EQ(check.Output.find("reconstruct"), std::string::npos) << check.Output;
    EXPECT_EQ(QpdfProbe(output), "(probe)");
  }
}
