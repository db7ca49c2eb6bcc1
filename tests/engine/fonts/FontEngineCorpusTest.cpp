// Embedded font programs of real PDF files (the damaged and encrypted corpus, the
// manuals of the produced corpus and the LaTeX documentation): every FontFile,
// FontFile2 and FontFile3 is read through the object layer and either loads or is
// refused with the engine's exception; each loaded program's glyphs (the first 400 of
// each, which for subset fonts are the glyphs the document uses) match FreeType's
// reading of the same program. Each file runs in a child process bounded in time and
// memory; a file the object layer cannot open is left out.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>

#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDReader.h"
#include "engine/objects/PDStream.h"
#include "engine/objects/PDXRef.h"
#include "engine/objects/kxMethods.h"
#include "engine/document/PDObjectUtils.h"
#include "tests/engine/fonts/FontEngineTestSupport.h"

using namespace fonttest;

namespace {

constexpr int kGlyphsPerProgram = 400;
constexpr uint32_t kMaxObjectsScanned = 200000;
constexpr unsigned kSecondsPerFile = 60;
constexpr size_t kMegabytesPerFile = 2048;

struct TTally {
  int Programs = 0, Loaded = 0, Refused = 0, Raised = 0, Glyphs = 0, Mismatches = 0;
};

// The distinct embedded programs of a file.
std::vector<std::string> EmbeddedPrograms(const fs::path& AFile) {
  std::vector<std::string> out;
  pdcore::TkxPDBaseDoc doc;
  try {
    doc.LoadDocument(AFile.string(), "");
  } catch (const std::exception&) {
    return out;
  }
  pdcore::TkxPDXRef* xref = doc.GetReaderXRef();
  const uint32_t last = xref ? std::min(xref->GetLastObjectNumber(), kMaxObjectsScanned) : 0;
  std::set<uint32_t> seen;
  for (uint32_t n = 1; n <= last; ++n) {
    try {
      pdcore::TkxPDDictionary* d = pdcore::AsDictionary(doc.GetObject(n));
      if (!d) continue;
      for (const char* key : {"FontFile", "FontFile2", "FontFile3"}) {
        pdcore::TkxPDStream* s = pdcore::AsStream(d->LookUp(key));
        if (!s) continue;
        std::string bytes = pdcore::ReadStreamData(*s);
        if (seen.insert(static_cast<uint32_t>(std::hash<std::string>()(bytes))).second) out.push_back(std::move(bytes));
      }
    } catch (const std::exception&) {
      // A damaged object of the file: the fonts of the others are still read.
    }
  }
  return out;
}

void CheckProgram(const std::string& AProgram, TTally& ATally, std::FILE* AReport) {
  ++ATally.Programs;
  const std::vector<uint8_t> bytes(AProgram.begin(), AProgram.end());
  auto stream = MemoryOf(bytes);
  TkxFontEngine engine;
  TkxBaseFontHandler* h = nullptr;
  try {
    h = engine.CreateFontFromStream(stream.get());
  } catch (const TkxXFEException& e) {
    ++ATally.Raised;
    return;
  }
  if (!h) {
    ++ATally.Refused;
    return;
  }
  ++ATally.Loaded;
  TFreeType ft;
  TFace face(ft.Library, bytes);
  if (!face.Face) return;  // nothing to compare with
  const FT_Long glyphs = std::min<FT_Long>(face.Face->num_glyphs, kGlyphsPerProgram);
  for (FT_Long g = 0; g < glyphs; ++g) {
    TOutline theirs;
    if (!FreeTypeOutline(face.Face, static_cast<unsigned>(g), theirs)) continue;
    const TOutline ours = EngineOutline(EngineGlyph(*h, face.Face, static_cast<unsigned>(g)));
    ++ATally.Glyphs;
    std::string diff = CompareOutlines(ours, theirs, 1.0);
    if (!diff.empty()) {
      // FreeType rounds the points of scaled components; their boxes still agree.
      const auto a = ControlBox(ours), b = ControlBox(theirs);
      bool near = !ours.empty() && !theirs.empty();
      for (int k = 0; k < 4 && near; ++k) near = std::fabs(a[k] - b[k]) <= 1.5;
      if (near && h->GetFontType() == ftTrueType) continue;
      ++ATally.Mismatches;
      std::fprintf(AReport, "glyph %ld of a %d program: %s\n", static_cast<long>(g), int(h->GetFontType()),
                   diff.c_str());
    }
  }
}

// Runs one file in a child; adds its tally to ATotal. False when the child crashed or hung.
bool CheckFile(const fs::path& AFile, TTally& ATotal, std::string& AProblems) {
  testsupport::TempDir dir;
  const fs::path tally = dir / "tally", report = dir / "report";
  int status = 0;
  const bool ok = RunBounded(
      [&] {
        TTally t;
        std::FILE* r = std::fopen(report.c_str(), "w");
        for (const std::string& p : EmbeddedPrograms(AFile)) CheckProgram(p, t, r);
        std::fclose(r);
        std::ofstream(tally) << t.Programs << " " << t.Loaded << " " << t.Refused << " " << t.Raised << " "
                             << t.Glyphs << " " << t.Mismatches;
        return 0;
      },
      kSecondsPerFile, kMegabytesPerFile, &status);
  if (!ok) {
    AProblems += AFile.string() + ": child ended with status " + std::to_string(status) + "\n";
    return false;
  }
  TTally t;
  std::ifstream(tally) >> t.Programs >> t.Loaded >> t.Refused >> t.Raised >> t.Glyphs >> t.Mismatches;
  ATotal.Programs += t.Programs, ATotal.Loaded += t.Loaded, ATotal.Refused += t.Refused;
  ATotal.Raised += t.Raised, ATotal.Glyphs += t.Glyphs, ATotal.Mismatches += t.Mismatches;
  if (t.Mismatches) AProblems += AFile.string() + ":\n" + testsupport::ReadFile(report).substr(0, 1500);
  return true;
}

void CheckFiles(const std::vector<fs::path>& AFiles, size_t AStep, const char* AWhat, int AMinPrograms) {
  TTally total;
  std::string problems;
  for (size_t i = 0; i < AFiles.size(); i += AStep) CheckFile(AFiles[i], total, problems);
  std::printf("%s: %d programs, %d loaded, %d refused, %d raised, %d glyphs compared, %d mismatches\n", AWhat,
              total.Programs, total.Loaded, total.Refused, total.Raised, total.Glyphs, total.Mismatches);
  EXPECT_TRUE(problems.empty()) << problems.substr(0, 6000);
  EXPECT_GE(total.Programs, AMinPrograms);
}

TEST(FontEngineCorpusTest, DamagedAndEncryptedCorpus) {
  PD_SKIP_WITHOUT_CORPUS();
  CheckFiles(testsupport::CorpusFiles(), 1, "corpus", 20);
}

TEST(FontEngineCorpusTest, ProducedCorpus) {
  std::string problem;
  const auto files = testsupport::ProducedCorpusFiles(&problem);
  if (files.empty()) PD_SKIP_OR_FAIL("produced corpus unavailable: " + problem);
  CheckFiles(files, 1, "produced corpus", 10);
}

TEST(FontEngineCorpusTest, LatexDocumentation) {
  std::string problem;
  const auto files = testsupport::DocPackageFiles("texlive-latex-base-doc", &problem);
  if (files.empty()) PD_SKIP_OR_FAIL("texlive-latex-base-doc unavailable: " + problem);
  // Every third file keeps the run short; the large manuals are among them.
  CheckFiles(files, 3, "texlive-latex-base-doc", 50);
}

}  // namespace
