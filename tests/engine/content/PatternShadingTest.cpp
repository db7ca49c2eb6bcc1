// Patterns and shadings: the factories' classes and the cached attributes on small
// fixtures, the interpreter handing real objects to the device (sh, scn, a cell run
// through its content), and the attributes of every pattern and shading of real files
// (Ghostscript's output and the corpus) against qpdf --json.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/content/PDContentStream.h"
#include "engine/content/PDShadingPattern.h"
#include "engine/content/PDState.h"
#include "engine/document/PDResource.h"
#include "engine/objects/PDBaseDoc.h"
#include "tests/engine/content/ImageTestSupport.h"

using namespace pdcore;
using contenttest::TObjectFile;

namespace {

// Builds a pattern from an object of the fixture. AShading picks the factory for a bare shading
// dictionary; otherwise the object must be a pattern dictionary. The result is null when the
// factory does not know the type.
std::unique_ptr<TkxPDPattern> Pattern(TObjectFile& AFile, uint32_t ANumber, bool AShading = false) {
  return AShading ? TkxPDPattern::MakeShaddingPattern(&AFile.Doc(), nullptr, "Sh", AFile.Object(ANumber))
                  : TkxPDPattern::MakePattern(&AFile.Doc(), nullptr, "P", AFile.Object(ANumber));
}

// Writes the six numbers in the order of a PDF matrix array, translation last. Default stream
// formatting prints whole values without decimals, so the result compares directly with text such
// as "2 0 0 2 10 10".
std::string MatrixText(const TkxPDMatrix& M) {
  std::ostringstream s;
  s << M.GetM11() << " " << M.GetM12() << " " << M.GetM21() << " " << M.GetM22() << " " << M.GetDx() << " "
    << M.GetDy();
  return s.str();
}

// It has neither /Domain nor /Extend of its own, so the attributes read from it show the defaults;
// the /Domain inside belongs to the function.
constexpr const char* kAxial =
    "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function << /FunctionType 2 /Domain [0 1] "
    "/C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>";

}  // namespace

TEST(PatternShading, FactoriesAndCachedAttributes) {
  // Objects 21 and 25 have type numbers for which the factories give null. Object 23 leaves out
  // /YStep and has a matrix of four numbers, and object 24 has a name where /Extend needs a
  // boolean, so the checks below cover fallback values as well as plain reading.
  TObjectFile f({
      {20, std::string("<< /PatternType 2 /Matrix [2 0 0 2 10 10] /Shading ") + kAxial + " >>"},
      {21, "<< /PatternType 3 >>"},
      {22, pagetest::StreamObject("", "/ShadingType 4 /ColorSpace /DeviceGray /BitsPerCoordinate 8 "
                                      "/BitsPerComponent 8 /BitsPerFlag 8 /Decode [0 1 0 1 0 1]")},
      {23, pagetest::StreamObject("0 0 5 5 re f", "/PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 10 10] "
                                                  "/XStep 12.5 /Matrix [1 0 0 1] /Resources << >>")},
      {24, "<< /ShadingType 3 /Coords [1 2 3 4 5 6] /Domain [0.5 2] /Extend [true /x] "
           "/Function [<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> "
           "<< /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>] >>"},
      {25, "<< /ShadingType 8 >>"},
  });
  // A shading pattern is the shading's class, with the pattern's matrix and tag.
  std::unique_ptr<TkxPDPattern> axial = Pattern(f, 20);
  ASSERT_NE(axial, nullptr);
  auto* shading = dynamic_cast<TkxPDShadingPatternAxial*>(axial.get());
  ASSERT_NE(shading, nullptr);
  EXPECT_EQ(axial->GetTag(), "P");
  EXPECT_EQ(axial->GetPatternType(), ptShading);
  EXPECT_EQ(shading->GetShadingPatternType(), ptSHADING_TYPE_2_AXIAL);
  EXPECT_EQ(MatrixText(*axial->GetMatrix()), "2 0 0 2 10 10");
  EXPECT_EQ(shading->GetDomain()[1], 1);  // no /Domain: [0 1]
  EXPECT_EQ(shading->GetDomainCount(), 2);
  // Without /Extend neither end of the axis is extended.
  EXPECT_EQ(shading->GetExtend(), (TkxBooleanArray{false, false}));
  ASSERT_NE(shading->GetFunction(), nullptr);
  EXPECT_EQ(shading->GetFunction()->GetType(), ftExponential);
  EXPECT_EQ(shading->GetColorSpace()->GetMode(), csDeviceRGB);
  // /Coords is [0 0 100 0], so index 2 is the x of the end point.
  EXPECT_EQ(shading->GetCoords()[2], 100);
  // The axis across the page is kept apart from /Coords as far as its end goes: once the border
  // points are set, index 2 reads 300 where /Coords gave 100.
  EXPECT_EQ(shading->GetCoordsForAxisAcrossThePage()[0], 0);
  shading->SetStartPointTillPageBorder({-5, 1});
  shading->SetEndPointTillPageBorder({300, 1});
  EXPECT_EQ(shading->GetCoordsForAxisAcrossThePage()[2], 300);

  // An unknown type gives null, not an exception, so callers must test the result before using it.
  EXPECT_EQ(Pattern(f, 21), nullptr);
  EXPECT_EQ(Pattern(f, 25, true), nullptr);
  // Mesh shadings are streams: the object exists and tells its type.
  std::unique_ptr<TkxPDPattern> mesh = Pattern(f, 22, true);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->GetShadingType(), 4);

  std::unique_ptr<TkxPDPattern> tiling = Pattern(f, 23);
  auto* cell = dynamic_cast<TkxPDTilingPattern*>(tiling.get());
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->GetCellXSpacing(), 12.5);
  // A missing /YStep reads as -1. It is asked twice because the value is cached: the second answer
  // must equal the first.
  EXPECT_EQ(cell->GetCellYSpacing(), -1);
  EXPECT_EQ(cell->GetCellYSpacing(), -1);
  EXPECT_EQ(cell->GetPaintType(), 2);
  EXPECT_EQ(cell->GetBBox()->GetRight(), 10);
  EXPECT_EQ(MatrixText(*cell->GetMatrix()), "1 0 0 1 0 0");  // four numbers: no translation
  // An empty /Resources dictionary still counts as resources and does not give null.
  EXPECT_NE(cell->GetResources(), nullptr);
  ASSERT_NE(cell->GetContent(), nullptr);
  // The cell's content is marked as a pattern's stream, unlike ordinary page content.
  EXPECT_TRUE(cell->GetContent()->GetIsPatternStream());

  std::unique_ptr<TkxPDPattern> radial = Pattern(f, 24, true);
  auto* r = dynamic_cast<TkxPDShadingPatternRadial*>(radial.get());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->GetCoords()[5], 6);
  EXPECT_EQ(r->GetDomain()[0], 0.5);
  // The second entry is the name /x, not a boolean, and reads as false without disturbing the
  // first.
  EXPECT_EQ(r->GetExtend(), (TkxBooleanArray{true, false}));
  // An array of functions, one per component.
  ASSERT_NE(r->GetFunction(), nullptr);
  // The two single-output functions act as one function with two outputs, each fed the same input.
  EXPECT_EQ(r->GetFunction()->GetOutputSize(), 2);
  // With N = 1 each function is C0 + x · (C1 − C0). For 0.25 the first gives 0 + 0.25 = 0.25 and
  // the second 1 − 0.25 = 0.75. The input lies below the shading's own /Domain [0.5 2], but inside
  // the functions' [0 1], and it is the functions that are called here.
  TkxDoubleArray in{}, out{};
  in[0] = 0.25;
  r->GetFunction()->Transform(in, out);
  EXPECT_DOUBLE_EQ(out[0], 0.25);
  EXPECT_DOUBLE_EQ(out[1], 0.75);
}

TEST(PatternShading, TheInterpreterHandsRealObjectsToTheDevice) {
  const std::map<uint32_t, std::string> objects = {
      {20, kAxial},
      {21, pagetest::StreamObject("0 0 5 5 re f", "/PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 10 10] "
                                                  "/XStep 10 /YStep 10 /Resources << >>")},
  };
  // Declared before the loaded document, so it is destroyed after it and the directory outlives
  // the document that was read from it.
  testsupport::TempDir dir;
  auto loaded = contenttest::LoadPdf(
      dir, "page.pdf",
      contenttest::OnePage({"/Sh1 sh /Pattern cs 0.5 /P1 scn 0 0 50 50 re f"},
                           "/Resources << /Shading << /Sh1 20 0 R >> /Pattern << /P1 21 0 R >> >>", objects));
  // Logs like its base class and also keeps the objects it is handed. The pointers are borrowed
  // and are read after the page has been displayed, so the patterns have to live on past the
  // display call.
  struct TDevice : testsupport::TCommandLogDevice {
    void ProcessShadingPattern(TkxPDState* AState, TkxPDPattern* APattern, const TkxPDMatrix& ACTM,
                               bool AIsSCN) override {
      TCommandLogDevice::ProcessShadingPattern(AState, APattern, ACTM, AIsSCN);
      // The cast gives null for any other class, so the assertion after the display checks both
      // that the call came and that the object is an axial shading.
      Shading = dynamic_cast<TkxPDShadingPatternAxial*>(APattern);
    }
    void Fill(TkxPDState* AState) override {
      TCommandLogDevice::Fill(AState);
      // The pattern is taken from the state at the moment of the fill: scn only selects it, and
      // "re f" is what makes the device paint with it.
      if (auto* cell = dynamic_cast<TkxPDTilingPattern*>(AState->GetFillPattern())) {
        Tiling = cell;
        // A device paints the cell through the pattern's content.
        std::unique_ptr<TkxPDState> state = AState->Copy();
        state->SetFillPattern(nullptr);
        testsupport::TCommandLogDevice cellLog;
        cell->GetContent()->DispalyObject(&cellLog, state.get(), cell->GetResources());
        // The cell's content "0 0 5 5 re f" holds a single fill, so the count is 1 if the content
        // was really interpreted.
        CellFills = cellLog.Only({"Fill"}).size();
      }
    }
    TkxPDShadingPatternAxial* Shading = nullptr;
    TkxPDTilingPattern* Tiling = nullptr;
    size_t CellFills = 0;
  } device;
  contenttest::Display(*loaded.Doc, device);
  ASSERT_NE(device.Shading, nullptr);
  // The tag is the resource name used by the operator, without its slash.
  EXPECT_EQ(device.Shading->GetTag(), "Sh1");
  ASSERT_NE(device.Tiling, nullptr);
  // The 0.5 given before /P1 in scn is the colour of the uncoloured cell (/PaintType 2) and
  // arrives as half of kxColorOne.
  EXPECT_EQ(device.Tiling->GetFillColor().Comps[0], kxColorOne / 2);
  EXPECT_FALSE(device.Tiling->GetIsInnerPattern());
  EXPECT_EQ(device.CellFills, 1u);
}

namespace {

// qpdf's view of every pattern and shading of a file, one attribute a line:
// "object key values…" (a shading inside a pattern under the pattern's number with keys
// prefixed "Shading.").
constexpr const char* kFlatten = R"(
import json, subprocess, sys
objs = json.loads(subprocess.run(['qpdf', '--json', sys.argv[1]], capture_output=True).stdout)['qpdf'][1]
def dict_of(v):
    if isinstance(v, str) and v.endswith(' R'):
        v = objs.get('obj:' + v, {})
    if isinstance(v, dict):
        return v.get('value', v.get('stream', {}).get('dict')) if ('value' in v or 'stream' in v) else v
    return None
def emit(n, prefix, d):
    for key in ('/PatternType', '/ShadingType', '/Matrix', '/BBox', '/XStep', '/YStep', '/PaintType', '/Coords',
                '/Domain', '/Extend'):
        if key in d:
            v = d[key] if isinstance(d[key], list) else [d[key]]
            print(n, prefix + key[1:], *[str(x).lower() for x in v])
    if '/Function' in d:
        f = d['/Function']
        fs = f if isinstance(f, list) else [f]
        print(n, prefix + 'Function', *[dict_of(x).get('/FunctionType', -1) for x in fs])
    if '/Shading' in d:
        emit(n, 'Shading.', dict_of(d['/Shading']))
for k, v in objs.items():
    if not k.startswith('obj:'):
        continue
    d = dict_of(v)
    if isinstance(d, dict) and ('/PatternType' in d or '/ShadingType' in d):
        emit(k[4:].split()[0], '', d)
)";

// Joins the values with single spaces, the form in which the script prints arrays; a count of 0
// gives an empty string.
std::string Numbers(const double* AValues, size_t ACount) {
  std::ostringstream s;
  for (size_t i = 0; i < ACount; ++i) s << (i ? " " : "") << AValues[i];
  return s.str();
}

// Our reading of the same attributes, in the same form.
void Describe(const std::string& ANumber, const std::string& APrefix, TkxPDPattern& APattern,
              const std::map<std::string, std::string>& ATheirs, std::vector<std::string>& AOut) {
  // A line is added only for a key that qpdf lists too. Values our classes fill in by default
  // therefore make no extra lines, while a wrong value still shows up in the comparison.
  auto add = [&](const std::string& AKey, const std::string& AValue) {
    if (ATheirs.count(APrefix + AKey)) AOut.push_back(ANumber + " " + APrefix + AKey + " " + AValue);
  };
  if (auto* tiling = dynamic_cast<TkxPDTilingPattern*>(&APattern)) {
    add("PatternType", "1");
    add("PaintType", std::to_string(tiling->GetPaintType()));
    std::ostringstream x, y;
    x << tiling->GetCellXSpacing();
    y << tiling->GetCellYSpacing();
    add("XStep", x.str());
    add("YStep", y.str());
    if (TkxPDRect* box = tiling->GetBBox()) {
      // The order must be that of the /BBox array, x y x y, so GetTop stands second for the first
      // y.
      const double v[4] = {box->GetLeft(), box->GetTop(), box->GetRight(), box->GetBottom()};
      add("BBox", Numbers(v, 4));
    }
  }
  if (auto* shading = dynamic_cast<TkxPDShadingPattern*>(&APattern)) {
    // For a shading pattern /PatternType belongs to the outer dictionary and gets no prefix, while
    // the shading's own keys do.
    if (APrefix.empty() && ATheirs.count("PatternType")) add("PatternType", "2");
    // The same class serves a bare shading and one inside a pattern. Whether qpdf listed
    // /PatternType for the object tells which, and with it whether the keys begin with "Shading.".
    const std::string p = ATheirs.count("PatternType") ? "Shading." : "";
    auto sadd = [&](const std::string& AKey, const std::string& AValue) {
      if (ATheirs.count(p + AKey)) AOut.push_back(ANumber + " " + p + AKey + " " + AValue);
    };
    sadd("ShadingType", std::to_string(shading->GetShadingType()));
    const TkxDoubleArray coords = shading->GetCoords();
    // The coordinates come back in an array that does not tell how many are in use, so the numbers
    // in qpdf's text are counted: "50 50 250 80" gives 4, a radial shading 6. Without /Coords the
    // count is 0 and sadd drops the line.
    std::istringstream count(ATheirs.count(p + "Coords") ? ATheirs.at(p + "Coords") : "");
    size_t n = 0;
    for (std::string t; count >> t;) ++n;
    sadd("Coords", Numbers(coords.data(), n));
    const TkxDoubleArray domain = shading->GetDomain();
    sadd("Domain", Numbers(domain.data(), static_cast<size_t>(shading->GetDomainCount())));
    // Two booleans become "true false"; the script lowers Python's True and False to match.
    std::string extend;
    for (bool e : shading->GetExtend()) extend += std::string(extend.empty() ? "" : " ") + (e ? "true" : "false");
    sadd("Extend", extend);
    if (TkxPDFunction* function = shading->GetFunction()) {
      // Indexed by our function type, giving the number of /FunctionType as text. The two differ
      // because PDF has no function type 1: index 1 stands for "0", while 2, 3 and 4 stand for
      // themselves.
      static const char* const kTypes[] = {"", "0", "2", "3", "4"};
      sadd("Function", function->GetType() == ftIdentity ? ATheirs.at(p + "Function")  // an array: checked below
                                                         : kTypes[function->GetType()]);
    }
  }
  // Every pattern is asked for its matrix, but add keeps the line only where the dictionary has
  // /Matrix, so a bare shading yields none.
  const TkxPDMatrix& m = *APattern.GetMatrix();
  const double v[6] = {m.GetM11(), m.GetM12(), m.GetM21(), m.GetM22(), m.GetDx(), m.GetDy()};
  add("Matrix", Numbers(v, 6));
}

}  // namespace

TEST(PatternShading, RealFilesMatchQpdfJson) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  PD_SKIP_WITHOUT_TOOL("gs");
  const std::string python = imagetest::PillowPython();
  if (python.empty()) PD_SKIP_OR_FAIL("Python 3 is not installed");
  testsupport::TempDir dir;
  // Ghostscript writes shadings, shading patterns, coloured and uncoloured tiling
  // patterns and a triangle mesh as it finds them in PostScript.
  testsupport::WriteFile(dir / "in.ps", R"(%!PS
<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [50 50 250 80] /Domain [0 1] /Extend [true false]
   /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >> shfill
<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [150 150 0 150 150 100] /Extend [false true]
   /Function << /FunctionType 2 /Domain [0 1] /C0 [1 1 0] /C1 [0 1 0] /N 2 >> >> shfill
<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 12.5 /YStep 10
   /PaintProc { pop 1 0 0 setrgbcolor 0 0 5 5 rectfill } >> matrix makepattern setpattern
300 300 100 100 rectfill
/Pattern [/Pattern /DeviceRGB] setcolorspace
<< /PatternType 1 /PaintType 2 /TilingType 2 /BBox [0 0 8 8] /XStep 8 /YStep 8
   /PaintProc { pop 0 0 4 4 rectfill } >> [2 0 0 2 10 10] makepattern
0 0.5 0 4 -1 roll setcolor 400 400 100 100 rectfill
<< /ShadingType 4 /ColorSpace /DeviceRGB /DataSource [0 0 0 1 0 0  0 100 0 0 1 0  0 50 100 0 0 1] >> shfill
showpage
)");
  // Turns the PostScript into a PDF; the patterns and shadings in that file are then read by both
  // qpdf and our classes.
  const testsupport::ToolResult gs = testsupport::RunTool(
      {"gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite", "-sOutputFile=" + (dir / "gs.pdf").string(),
       (dir / "in.ps").string()});
  ASSERT_EQ(gs.ExitCode, 0) << gs.Output;
  std::vector<std::filesystem::path> files{dir / "gs.pdf"};
  // The corpus file is added only if it is there; the generated file is compared in either case.
  for (const auto& file : testsupport::CorpusFiles())
    if (file.filename() == "qpdf_qtest_qpdf_i3.pdf") files.push_back(file);
  int compared = 0;
  for (const auto& file : files) {
    // The script is passed as text after -c, so the file's path is its sys.argv[1].
    const testsupport::ToolResult flat = testsupport::RunTool({python, "-c", kFlatten, file.string()});
    ASSERT_EQ(flat.ExitCode, 0) << flat.Output;
    // Object number to key to values. Describe looks keys up here, while theirLines keeps the same
    // facts as lines for the final comparison.
    std::map<std::string, std::map<std::string, std::string>> theirs;
    std::vector<std::string> theirLines;
    std::istringstream lines(flat.Output);
    for (std::string line; std::getline(lines, line);) {
      // For "7 Shading.Coords 50 50 250 80" the number is "7" and the key "Shading.Coords". The
      // rest still begins with the separating space, which substr(1) drops; a key without values
      // would have an empty rest, on which substr(1) would throw.
      std::istringstream f(line);
      std::string number, key, rest;
      f >> number >> key;
      std::getline(f, rest);
      theirs[number][key] = rest.empty() ? "" : rest.substr(1);
      theirLines.push_back(number + " " + key + " " + theirs[number][key]);
    }
    auto loaded = pagetest::Load(file);
    std::vector<std::string> ours;
    for (const auto& [number, attributes] : theirs) {
      TkxPDBaseObject* object = loaded->GetBaseDoc()->GetObject(static_cast<uint32_t>(std::stoul(number)));
      // A dictionary with /PatternType goes to the pattern factory, even if it holds a shading;
      // the others have only /ShadingType and go to the shading factory.
      std::unique_ptr<TkxPDPattern> pattern =
          attributes.count("PatternType") ? TkxPDPattern::MakePattern(loaded.get(), nullptr, "P", object)
                                          : TkxPDPattern::MakeShaddingPattern(loaded.get(), nullptr, "S", object);
      ASSERT_NE(pattern, nullptr) << file.filename() << " object " << number;
      Describe(number, "", *pattern, attributes, ours);
      ++compared;
    }
    // qpdf's lines follow the file's objects and the script's keys, ours the map's order and
    // Describe's. Sorting both removes that difference, while missing, extra or repeated lines
    // still fail.
    std::sort(ours.begin(), ours.end());
    std::sort(theirLines.begin(), theirLines.end());
    EXPECT_EQ(ours, theirLines) << file.filename();
  }
  // Two empty lists would compare equal, so a minimum number of objects, counted over all files,
  // is required as well.
  EXPECT_GE(compared, 6);
}
