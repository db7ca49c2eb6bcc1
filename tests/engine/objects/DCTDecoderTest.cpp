// The DCT decoder against libjpeg-turbo's djpeg on JPEGs that cjpeg makes from
// generated pictures, and on damaged headers and data.
#include "engine/objects/DCTDecoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/objects/DecodeLimits.h"
#include "engine/objects/kxStream.h"
#include "tests/engine/objects/CodecTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace pdcore;
using codectest::MemSource;
using codectest::ReadAll;
using testsupport::ReadFile;
using testsupport::RunTool;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// Our transform rounds differently from libjpeg's (another fixed-point IDCT, 16-bit
// intermediates) and its colour conversion uses other constants, so samples may differ
// by a few levels; on average they agree far closer.
constexpr int kMaxSampleDiff = 4;
// The mean catches what the per-sample limit lets through: an offset of 1 on every sample stays
// within kMaxSampleDiff, yet gives a mean of 1.0 and fails.
constexpr double kMaxMeanDiff = 0.25;

// Samples are 8-bit and interleaved, rows from the top without padding: component c of pixel (x,
// y) sits at (y * Width + x) * Comps + c.
struct TPicture {
  int Width = 0, Height = 0, Comps = 0;
  std::string Samples;
};

// A picture with smooth gradients, hard edges and a little noise: every part of the
// transform gets work.
TPicture MakePicture(int AWidth, int AHeight, int AComps, uint32_t ASeed) {
  TPicture p{AWidth, AHeight, AComps, std::string()};
  p.Samples.resize(static_cast<size_t>(AWidth) * AHeight * AComps);
  uint32_t rnd = ASeed;
  for (int y = 0; y < AHeight; ++y)
    for (int x = 0; x < AWidth; ++x)
      for (int c = 0; c < AComps; ++c) {
        // A linear congruential step in wrapping unsigned arithmetic, so a seed gives the same
        // picture on every platform. The noise below takes the top four bits because the low bits
        // of such a generator repeat after short periods.
        rnd = rnd * 1103515245u + 12345u;
        // The two slopes add up to 8/4 of full scale, so the sum passes 255 towards the bottom
        // right corner. The clamp below turns that into flat saturated areas, or black ones where
        // the next step inverts them.
        int v = (x * (3 + c) * 255 / (AWidth + 1) + y * (5 - c) * 255 / (AHeight + 1)) / 4;
        // Inverts one tile in five, shifted by one per component. Tiles of 13 x 11 do not line up
        // with the 8 x 8 blocks, so their hard edges cross blocks at changing positions.
        if (((x / 13) + (y / 11) + c) % 5 == 0) v = 255 - v;
        // A flat disc of radius 2 * sqrt(AWidth), 16 samples for a width of 64, with the levels
        // 30, 90 and 150 for the components.
        if ((x - AWidth / 2) * (x - AWidth / 2) + (y - AHeight / 3) * (y - AHeight / 3) < AWidth * 4)
          v = 30 + 60 * c;
        // Noise from -8 to 7. It comes after the disc, so flat areas get it too, and before the
        // clamp, which has to catch what it pushes out of range.
        v += static_cast<int>(rnd >> 28) - 8;
        p.Samples[(static_cast<size_t>(y) * AWidth + x) * AComps + c] =
            static_cast<char>(v < 0 ? 0 : v > 255 ? 255 : v);
      }
  return p;
}

// The header fits one or three components: any count but 1 is written as P6, whose readers expect
// three samples per pixel.
std::string ToPnm(const TPicture& APic) {
  return std::string(APic.Comps == 1 ? "P5\n" : "P6\n") + std::to_string(APic.Width) + " " +
         std::to_string(APic.Height) + "\n255\n" + APic.Samples;
}

// Samples of a binary PGM/PPM as djpeg writes it.
TPicture FromPnm(const std::string& AData) {
  TPicture p;
  size_t pos = 0;
  // Returns the next run of non-space characters and leaves pos on the whitespace behind it, which
  // the step to the samples below relies on.
  auto token = [&]() {
    while (pos < AData.size() && isspace(static_cast<unsigned char>(AData[pos]))) ++pos;
    size_t start = pos;
    while (pos < AData.size() && !isspace(static_cast<unsigned char>(AData[pos]))) ++pos;
    return AData.substr(start, pos - start);
  };
  std::string magic = token();
  p.Comps = magic == "P5" ? 1 : 3;
  p.Width = std::atoi(token().c_str());
  p.Height = std::atoi(token().c_str());
  // The maximum value is read past and not checked; one byte per sample is assumed.
  token();
  // Exactly one whitespace byte separates the header from the samples. Skipping whitespace as
  // token() does would swallow leading samples with values such as 10 or 32.
  ++pos;
  p.Samples = AData.substr(pos);
  return p;
}

// With -1 the JPEG's own markers and component names decide on the colour conversion; 0 keeps the
// stored components. Reset has to come before reading, as the stream delivers nothing until then.
// Refused input shows as an empty string.
std::string Decode(const std::string& AJpeg, int32_t AColorTransform = -1) {
  TkxDCTStream s(MemSource(AJpeg).release(), true, AColorTransform);
  s.Reset();
  return ReadAll(s);
}

// Uses fixed file names in ADir, so each call overwrites the files of the one before; callers keep
// the returned bytes instead. A failing tool is recorded with EXPECT, since ASSERT cannot be used
// in a function that returns a value.
std::string CJpeg(const TempDir& ADir, const TPicture& APic, const std::vector<std::string>& AArgs) {
  WriteFile(ADir / "in.pnm", ToPnm(APic));
  std::vector<std::string> args{"cjpeg"};
  args.insert(args.end(), AArgs.begin(), AArgs.end());
  args.insert(args.end(), {"-outfile", (ADir / "out.jpg").string(), (ADir / "in.pnm").string()});
  testsupport::ToolResult r = RunTool(args);
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  return ReadFile(ADir / "out.jpg");
}

// djpeg with replicating upsampling, as the engine's decoder does.
TPicture DJpeg(const TempDir& ADir, const std::string& AJpeg, bool AGrey = false) {
  // The ref.* names keep clear of CJpeg's in.pnm and out.jpg, so both helpers can share one
  // directory. Each call replaces the previous reference.
  WriteFile(ADir / "ref.jpg", AJpeg);
  std::vector<std::string> args{"djpeg", "-nosmooth", "-dct", "int", "-pnm"};
  // Makes djpeg write a single component, which FromPnm recognises by the P5 header.
  if (AGrey) args.push_back("-grayscale");
  args.insert(args.end(), {"-outfile", (ADir / "ref.pnm").string(), (ADir / "ref.jpg").string()});
  testsupport::ToolResult r = RunTool(args);
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  return FromPnm(ReadFile(ADir / "ref.pnm"));
}

// Returns void so that ASSERT_EQ can leave it on a size mismatch, before the loop would index past
// the shorter string. That ends this function, not the calling test. Two empty strings compare as
// equal.
void ExpectClose(const std::string& AOurs, const std::string& ARef, const std::string& AWhat) {
  ASSERT_EQ(AOurs.size(), ARef.size()) << AWhat;
  int maxDiff = 0;
  double sum = 0;
  for (size_t i = 0; i < AOurs.size(); ++i) {
    // The casts to uint8_t matter where char is signed: 0x7F and 0x80 are one level apart, but as
    // signed values they would differ by 255.
    int d = std::abs(static_cast<uint8_t>(AOurs[i]) - static_cast<uint8_t>(ARef[i]));
    if (d > maxDiff) maxDiff = d;
    sum += d;
  }
  double mean = AOurs.empty() ? 0 : sum / static_cast<double>(AOurs.size());
  // Set PD_DCT_VERBOSE in the environment to see how near each comparison comes to the limits, for
  // instance before changing them.
  if (std::getenv("PD_DCT_VERBOSE")) std::printf("%s: max %d mean %.3f\n", AWhat.c_str(), maxDiff, mean);
  EXPECT_LE(maxDiff, kMaxSampleDiff) << AWhat;
  EXPECT_LE(mean, kMaxMeanDiff) << AWhat;
}

// Name becomes part of the GoogleTest name, so it must be unique in its suite and made of letters
// and digits. Args go to cjpeg as they are.
struct TJpegCase {
  const char* Name;
  int Width, Height, Comps;
  std::vector<std::string> Args;
};

class DCTAgainstDjpeg : public ::testing::TestWithParam<TJpegCase> {};

// The reference is djpeg's output for the same JPEG, not the generated picture: compression loses
// detail, and that loss must not count against the decoder.
TEST_P(DCTAgainstDjpeg, SamplesMatchWithinRounding) {
  PD_SKIP_WITHOUT_TOOL("cjpeg");
  PD_SKIP_WITHOUT_TOOL("djpeg");
  const TJpegCase& c = GetParam();
  TempDir dir;
  TPicture pic = MakePicture(c.Width, c.Height, c.Comps, 7);
  std::string jpeg = CJpeg(dir, pic, c.Args);
  TPicture ref = DJpeg(dir, jpeg);
  ExpectClose(Decode(jpeg), ref.Samples, c.Name);
}

// Many sizes are deliberately not multiples of the MCU. At 67 x 45 with 2x2 sampling the 16 x 16
// MCUs cover 80 x 48, so 13 columns and 3 rows must be cropped. A restart interval counts MCU
// rows, or MCUs with a B. In greySampled2x2 the single component's scan holds 5 x 3 = 15 blocks,
// without the padding to whole 2x2 groups that an interleaved scan would have.
INSTANTIATE_TEST_SUITE_P(
    Jpegs, DCTAgainstDjpeg,
    ::testing::Values(
        TJpegCase{"baseline444", 64, 48, 3, {"-sample", "1x1"}},
        TJpegCase{"baseline420", 67, 45, 3, {"-sample", "2x2"}},
        TJpegCase{"baseline422", 50, 33, 3, {"-sample", "2x1"}},
        TJpegCase{"baseline411", 70, 20, 3, {"-sample", "4x1"}},
        TJpegCase{"grey", 41, 29, 1, {}},
        TJpegCase{"greySampled2x2", 40, 24, 1, {"-grayscale", "-sample", "2x2"}},
        TJpegCase{"progressive420", 67, 45, 3, {"-progressive", "-sample", "2x2"}},
        TJpegCase{"progressive444", 33, 40, 3, {"-progressive", "-sample", "1x1"}},
        TJpegCase{"progressiveGrey", 41, 29, 1, {"-progressive"}},
        TJpegCase{"restartRows", 64, 48, 3, {"-restart", "1", "-sample", "2x2"}},
        TJpegCase{"restartBlocks", 64, 48, 3, {"-restart", "1B"}},
        TJpegCase{"restartProgressive", 64, 48, 3, {"-restart", "2B", "-progressive"}},
        TJpegCase{"optimizedHuffman", 64, 48, 3, {"-optimize"}},
        TJpegCase{"quality100", 32, 32, 3, {"-quality", "100", "-sample", "1x1"}},
        TJpegCase{"quality5", 32, 32, 3, {"-quality", "5"}},
        TJpegCase{"rgbComponents", 24, 16, 3, {"-rgb"}},
        TJpegCase{"odd17x9", 17, 9, 3, {"-sample", "2x2"}}),
    [](const ::testing::TestParamInfo<TJpegCase>& AInfo) { return std::string(AInfo.param.Name); });

// Decoding at a half, a quarter and an eighth of the size: every block transformed
// straight to its smaller size. Where the components' sampling is square, as djpeg
// -scale gives it; where it is not (djpeg then replicates the chroma it transforms
// square), near the area average of djpeg's full-size picture, which ours follows more
// closely than djpeg's own reduced one.
struct TScaledCase {
  // Shift is the power of two of the reduction: 1 is half, 2 a quarter, 3 an eighth.
  // SquareSampling chooses the reference: true compares with djpeg's reduced picture, false with
  // the area average of its full one.
  const char* Name;
  int Width, Height, Comps, Shift;
  std::vector<std::string> Args;
  bool SquareSampling = true;
};

// GoogleTest finds this overload by argument type and prints the case's name; without it, a
// failure would show the struct as raw bytes.
void PrintTo(const TScaledCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

// The picture's area average over squares of 2^AShift samples (whole squares only).
std::string AreaAverage(const TPicture& APic, int AShift) {
  // The divisions drop incomplete squares at the right and bottom: 50 x 33 with a shift of 2 gives
  // 12 x 8 averages, leaving out two columns and one row.
  const int f = 1 << AShift, w = APic.Width / f, h = APic.Height / f;
  std::string out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < APic.Comps; ++c) {
        int sum = 0;
        for (int dy = 0; dy < f; ++dy)
          for (int dx = 0; dx < f; ++dx)
            sum += static_cast<uint8_t>(APic.Samples[((size_t(y) * f + dy) * APic.Width + size_t(x) * f + dx) * APic.Comps + c]);
        // Adding half the divisor rounds to nearest: the samples 1, 2, 2, 2 sum to 7, and (7 + 2)
        // / 4 gives 2 where plain division would give 1.
        out.push_back(static_cast<char>((sum + f * f / 2) / (f * f)));
      }
  return out;
}

// The whole squares of a reduced picture of AWidth samples a row.
std::string WholeSquares(const std::string& ASamples, int AWidth, int AComps, const TPicture& AFull, int AShift) {
  // A reduced picture rounds its size up, so its last column and row may stand for incomplete
  // squares that AreaAverage leaves out. For 50 x 33 at a quarter, ASamples holds 13 x 9 and this
  // keeps 12 x 8. AWidth is the reduced row length, 13 here, since it sets the step from row to
  // row.
  const int w = AFull.Width >> AShift, h = AFull.Height >> AShift;
  std::string out;
  for (int y = 0; y < h; ++y) out += ASamples.substr(size_t(y) * AWidth * AComps, size_t(w) * AComps);
  return out;
}

class DCTScaledAgainstDjpeg : public ::testing::TestWithParam<TScaledCase> {};

// Runs djpeg directly because the DJpeg helper has no -scale option. The stream is likewise built
// by hand instead of through Decode, to reach its decoder and set the scale.
TEST_P(DCTScaledAgainstDjpeg, SamplesMatchWithinRounding) {
  PD_SKIP_WITHOUT_TOOL("cjpeg");
  PD_SKIP_WITHOUT_TOOL("djpeg");
  const TScaledCase& c = GetParam();
  TempDir dir;
  const std::string jpeg = CJpeg(dir, MakePicture(c.Width, c.Height, c.Comps, 11), c.Args);
  WriteFile(dir / "ref.jpg", jpeg);
  const std::string scale = "1/" + std::to_string(1 << c.Shift);
  testsupport::ToolResult r = RunTool({"djpeg", "-scale", scale, "-nosmooth", "-dct", "int", "-pnm", "-outfile",
                                       (dir / "ref.pnm").string(), (dir / "ref.jpg").string()});
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  const TPicture ref = FromPnm(ReadFile(dir / "ref.pnm"));
  TkxDCTStream s(MemSource(jpeg).release(), true, -1);
  // The scale is set before Reset, and the output size is asked for after it.
  s.GetDCTDecoder()->SetScale(c.Shift);
  s.Reset();
  // Sizes must round up as djpeg's do: 67 x 45 at half size is 34 x 23.
  EXPECT_EQ(s.GetDCTDecoder()->GetOutputWidth(), ref.Width) << c.Name;
  EXPECT_EQ(s.GetDCTDecoder()->GetOutputHeight(), ref.Height) << c.Name;
  const std::string ours = ReadAll(s);
  if (c.SquareSampling) return ExpectClose(ours, ref.Samples, c.Name);
  // This overwrites ref.jpg and ref.pnm; the reduced reference is already held in ref, whose width
  // is still needed on the next line.
  const TPicture full = DJpeg(dir, jpeg);
  const std::string average = AreaAverage(full, c.Shift), mine = WholeSquares(ours, ref.Width, c.Comps, full, c.Shift);
  ASSERT_EQ(mine.size(), average.size()) << c.Name;
  double sum = 0;
  // Just the mean is bounded in this branch: single samples at chroma edges may lie further off
  // than kMaxSampleDiff allows elsewhere.
  for (size_t i = 0; i < mine.size(); ++i) sum += std::abs(static_cast<uint8_t>(mine[i]) - static_cast<uint8_t>(average[i]));
  // Chroma keeps its edges where the average of replicated chroma has steps: a few
  // levels on average.
  EXPECT_LE(sum / static_cast<double>(mine.size()), 3.0) << c.Name;
}

// The entries marked false are those sampled 2x1 or 1x2, where chroma is reduced in one direction
// alone. At an eighth each luma block shrinks to one sample, so 67 x 45 becomes 9 x 6.
INSTANTIATE_TEST_SUITE_P(
    Jpegs, DCTScaledAgainstDjpeg,
    ::testing::Values(TScaledCase{"half420", 67, 45, 3, 1, {"-sample", "2x2"}},
                      TScaledCase{"half444", 64, 48, 3, 1, {"-sample", "1x1"}},
                      TScaledCase{"halfGrey", 41, 29, 1, 1, {}},
                      TScaledCase{"halfProgressive420", 67, 45, 3, 1, {"-progressive", "-sample", "2x2"}},
                      TScaledCase{"halfNonInterleavedGrey", 40, 24, 1, 1, {"-progressive", "-sample", "2x2"}},
                      TScaledCase{"half422", 64, 48, 3, 1, {"-sample", "2x1"}, false},
                      TScaledCase{"quarter420", 67, 45, 3, 2, {"-sample", "2x2"}},
                      TScaledCase{"quarterProgressive422", 50, 33, 3, 2, {"-progressive", "-sample", "2x1"}, false},
                      TScaledCase{"quarter440", 64, 48, 3, 2, {"-sample", "1x2"}, false},
                      TScaledCase{"eighth420", 67, 45, 3, 3, {"-sample", "2x2"}},
                      TScaledCase{"eighthProgressiveGrey", 41, 29, 1, 3, {"-progressive"}},
                      TScaledCase{"quarterRestarts", 64, 48, 3, 2, {"-restart", "1B", "-sample", "2x2"}}),
    [](const ::testing::TestParamInfo<TScaledCase>& AInfo) { return std::string(AInfo.param.Name); });

// jpegtran rearranges the quantised coefficients without decoding them to samples, so both files
// hold the same coefficients and the results must be identical, with no tolerance.
TEST(DCTDecoder, ProgressiveGivesTheSamplesOfItsBaselineEquivalent) {
  PD_SKIP_WITHOUT_TOOL("cjpeg");
  PD_SKIP_WITHOUT_TOOL("jpegtran");
  TempDir dir;
  std::string baseline = CJpeg(dir, MakePicture(80, 56, 3, 3), {"-sample", "2x2"});
  WriteFile(dir / "b.jpg", baseline);
  ASSERT_EQ(RunTool({"jpegtran", "-progressive", "-outfile", (dir / "p.jpg").string(),
                     (dir / "b.jpg").string()})
                .ExitCode,
            0);
  std::string progressive = ReadFile(dir / "p.jpg");
  // Makes sure the conversion changed the file; otherwise the decoder would be compared with
  // itself on the same input.
  ASSERT_NE(progressive, baseline);
  std::string a = Decode(baseline), b = Decode(progressive);
  // Without a check of the size, two empty results would pass as equal.
  EXPECT_EQ(a.size(), 80u * 56 * 3);
  EXPECT_EQ(a, b);
}

// Padding up to whole blocks or MCUs must not reach the output: 17 x 9 in colour is 459 bytes, and
// a single grey pixel is one byte although its block codes 64 samples.
TEST(DCTDecoder, OutputHasExactlyTheFrameSize) {
  PD_SKIP_WITHOUT_TOOL("cjpeg");
  TempDir dir;
  EXPECT_EQ(Decode(CJpeg(dir, MakePicture(17, 9, 3, 1), {})).size(), 17u * 9 * 3);
  EXPECT_EQ(Decode(CJpeg(dir, MakePicture(1, 1, 1, 1), {})).size(), 1u);
}

TEST(DCTDecoder, ColorTransformZeroGivesRawYCbCr) {
  PD_SKIP_WITHOUT_TOOL("cjpeg");
  TempDir dir;
  // A grey picture stored as colour: chroma is 128 everywhere, luma the grey level.
  TPicture grey = MakePicture(32, 16, 1, 5);
  TPicture rgb{32, 16, 3, std::string()};
  // Equal R, G and B make the colour neutral, which is what puts both chroma components at 128.
  for (char v : grey.Samples) rgb.Samples.append(3, v);
  std::string jpeg = CJpeg(dir, rgb, {"-sample", "1x1", "-quality", "95"});
  std::string raw = Decode(jpeg, 0);
  std::string converted = Decode(jpeg, -1);
  ASSERT_EQ(raw.size(), 32u * 16 * 3);
  // With neutral chroma, R equals Y, so the first byte of each pixel can be compared between the
  // two decodings. The tolerances belong together: a Cr that is 2 off shifts R by 1.402 * 2, which
  // rounds to 3.
  for (size_t i = 0; i < raw.size(); i += 3) {
    EXPECT_NEAR(static_cast<uint8_t>(raw[i + 1]), 128, 2);
    EXPECT_NEAR(static_cast<uint8_t>(raw[i + 2]), 128, 2);
    EXPECT_NEAR(static_cast<uint8_t>(raw[i]), static_cast<uint8_t>(converted[i]), 3);
  }
}

// ---- Four components, built from four grey JPEGs: one frame with four components,
// one non-interleaved scan per component taken from each grey file.

struct TJpegParts {
  std::string Tables;    // DQT and DHT segments
  std::string Frame;     // the SOF0 segment
  std::string ScanData;  // entropy-coded data of the single scan
  std::string ScanHeader;
};

// Walks the segments from behind the two-byte SOI marker to the first scan. It suits files with a
// single scan that end directly with EOI.
TJpegParts Split(const std::string& AJpeg) {
  TJpegParts parts;
  size_t pos = 2;
  while (pos + 4 <= AJpeg.size()) {
    uint8_t marker = static_cast<uint8_t>(AJpeg[pos + 1]);
    // The big-endian length counts its own two bytes but not the marker, hence len + 2 for a whole
    // segment: a length of 17 means 19 bytes.
    size_t len = static_cast<uint8_t>(AJpeg[pos + 2]) << 8 | static_cast<uint8_t>(AJpeg[pos + 3]);
    std::string seg = AJpeg.substr(pos, len + 2);
    if (marker == 0xDB || marker == 0xC4) parts.Tables += seg;
    if (marker == 0xC0) parts.Frame = seg;
    if (marker == 0xDA) {
      parts.ScanHeader = seg;
      // Entropy-coded data carries no length, so it is taken as all that follows the scan header
      // except the two bytes of EOI. The walk has to stop here, as no segment structure follows.
      parts.ScanData = AJpeg.substr(pos + len + 2, AJpeg.size() - 2 - (pos + len + 2));
      break;
    }
    pos += len + 2;
  }
  return parts;
}

// The stored length includes its own two bytes: the 6-byte scan header body built in
// MultiComponent gets the length 8. A body may have at most 65533 bytes.
std::string Segment(uint8_t AMarker, const std::string& ABody) {
  size_t len = ABody.size() + 2;
  return std::string{'\xFF', static_cast<char>(AMarker), static_cast<char>(len >> 8),
                     static_cast<char>(len & 0xFF)} +
         ABody;
}

// The tables and the frame size come from the first file and serve all components. That holds
// while the grey files have the same size and are made with the same cjpeg options, which give
// them equal quantisation and Huffman tables. A negative AAdobeTransform leaves the Adobe segment
// out.
std::string MultiComponent(const std::vector<std::string>& AGreys, int AAdobeTransform) {
  std::vector<TJpegParts> parts;
  for (const std::string& g : AGreys) parts.push_back(Split(g));
  const std::string& f = parts[0].Frame;  // FF C0 len prec h h w w n id samp q
  // Copies precision, height and width. Each component then gets its number from 1 on, sampling
  // 1x1 and quantisation table 0.
  std::string sof = f.substr(4, 5);
  sof += static_cast<char>(AGreys.size());
  for (size_t i = 0; i < AGreys.size(); ++i) sof += {static_cast<char>(i + 1), '\x11', '\x00'};
  std::string out = "\xFF\xD8";
  // The explicit length of 11 is needed because the literal contains zero bytes, at the first of
  // which a plain C string would end. The transform byte follows as the twelfth.
  if (AAdobeTransform >= 0)
    out += Segment(0xEE, std::string("Adobe\x00\x64\x00\x00\x00\x00", 11) +
                             static_cast<char>(AAdobeTransform));
  out += parts[0].Tables + Segment(0xC0, sof);
  for (size_t i = 0; i < AGreys.size(); ++i) {
    // One component, its number, DC and AC table 0, coefficients 0 to 63, no successive
    // approximation: a complete baseline scan.
    std::string sos{'\x01', static_cast<char>(i + 1), '\x00', '\x00', '\x3F', '\x00'};
    // The coded data can be copied unchanged because DC prediction starts afresh in each scan, and
    // a scan of one component orders its blocks as a grey file does.
    out += Segment(0xDA, sos) + parts[i].ScanData;
  }
  return out + "\xFF\xD9";
}

class DCTFourComponents : public ::testing::Test {
protected:
  // FPlanes[i] is djpeg's decoding of FGreys[i], so the two lists must stay in step. The seeds
  // change nothing but the noise: the four planes look alike without being equal.
  void SetUp() override {
    PD_SKIP_WITHOUT_TOOL("cjpeg");
    PD_SKIP_WITHOUT_TOOL("djpeg");
    for (int i = 0; i < 4; ++i) {
      FGreys.push_back(CJpeg(FDir, MakePicture(37, 21, 1, 11 + i), {"-grayscale"}));
      FPlanes.push_back(DJpeg(FDir, FGreys.back(), true).Samples);
    }
  }
  TempDir FDir;
  std::vector<std::string> FGreys;
  std::vector<std::string> FPlanes;
};

TEST_F(DCTFourComponents, AdobeTransformZeroPassesCMYKUnchanged) {
  std::string cmyk = Decode(MultiComponent(FGreys, 0));
  std::string expected;
  // Weaves the four planes into C, M, Y, K order per pixel, with neither conversion nor inversion
  // expected.
  for (size_t i = 0; i < FPlanes[0].size(); ++i)
    for (int c = 0; c < 4; ++c) expected += FPlanes[c][i];
  ExpectClose(cmyk, expected, "cmyk");
}

TEST_F(DCTFourComponents, AdobeTransformTwoIsYCCKWithKUnchanged) {
  std::string ycck = Decode(MultiComponent(FGreys, 2));
  std::string plain = Decode(MultiComponent(FGreys, 0));
  // The same three components as a colour JPEG: djpeg converts them to RGB.
  TPicture rgb = DJpeg(FDir, MultiComponent({FGreys[0], FGreys[1], FGreys[2]}, -1));
  ASSERT_EQ(ycck.size(), plain.size());
  std::string cmy, refCmy;
  // K must match the unconverted decoding exactly, since no conversion touches it; the other three
  // go through ExpectClose because two decoders are compared there.
  for (size_t i = 0; i < ycck.size(); i += 4) {
    cmy += ycck.substr(i, 3);
    EXPECT_EQ(ycck[i + 3], plain[i + 3]);
  }
  // The conversion gives RGB, and CMY is its complement: an R of 200 corresponds to a C of 55.
  for (char v : rgb.Samples) refCmy += static_cast<char>(255 - static_cast<uint8_t>(v));
  ExpectClose(cmy, refCmy, "ycck");
}

// Every pixel needs data from all three scans, so output cannot be complete before the last one is
// read.
TEST_F(DCTFourComponents, NonInterleavedColourScansMatchDjpeg) {
  std::string jpeg = MultiComponent({FGreys[0], FGreys[1], FGreys[2]}, -1);
  ExpectClose(Decode(jpeg), DJpeg(FDir, jpeg).Samples, "three scans");
}

// ---- Damaged headers and data

class DCTDamaged : public ::testing::Test {
protected:
  // At 48 x 32 with 2x2 sampling the picture is two rows of three MCUs, and one MCU row gives 48 *
  // 3 * 16 = 2304 bytes. The tests below rely on these numbers. FFull, our own undamaged decoding,
  // allows exact comparisons without djpeg.
  void SetUp() override {
    PD_SKIP_WITHOUT_TOOL("cjpeg");
    FJpeg = CJpeg(FDir, MakePicture(48, 32, 3, 9), {"-sample", "2x2"});
    FFull = Decode(FJpeg);
    ASSERT_EQ(FFull.size(), 48u * 32 * 3);
  }
  size_t Find(const std::string& AMarker) const { return FJpeg.find(AMarker); }
  TempDir FDir;
  std::string FJpeg;
  std::string FFull;
};

TEST_F(DCTDamaged, UnsupportedProcessesGiveNoData) {
  size_t sof = Find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  for (char m : {'\xC3', '\xC9', '\xC5', '\xCB'}) {
    std::string j = FJpeg;
    // The markers stand for lossless, arithmetic-coded sequential, differential sequential and
    // arithmetic-coded lossless frames. The rest of the file stays as it was, so the refusal must
    // come from the marker.
    j[sof + 1] = m;
    EXPECT_TRUE(Decode(j).empty()) << static_cast<int>(static_cast<uint8_t>(m));
  }
  std::string twelveBit = FJpeg;
  // The byte after the segment length is the sample precision.
  twelveBit[sof + 4] = 12;
  EXPECT_TRUE(Decode(twelveBit).empty());
}

TEST_F(DCTDamaged, BadFrameAndTableValuesGiveNoData) {
  size_t sof = Find("\xFF\xC0");
  // FF C0 len(2) prec h(2) w(2) n, then id samp q for each component.
  struct TPatch {
    // Counted from the start of the file. Every patch goes into a fresh copy, so each bad value is
    // tested alone.
    size_t Offset;
    char Value;
  } patches[] = {
      {sof + 11, '\x05'},  // vertical factor 5
      {sof + 11, '\x50'},  // horizontal factor 5
      {sof + 11, '\x20'},  // vertical factor 0
      {sof + 12, '\x04'},  // quantisation table 4
      {sof + 9, '\x05'},   // five components
      {sof + 9, '\x00'},   // no components
      {sof + 14, '\x32'},  // chroma 3 x 2 against luma 2 x 2: blocks do not tile the MCU
  };
  for (const TPatch& p : patches) {
    std::string j = FJpeg;
    j[p.Offset] = p.Value;
    EXPECT_TRUE(Decode(j).empty()) << p.Offset - sof << " " << int(p.Value);
  }
  size_t sos = Find("\xFF\xDA");
  std::string j = FJpeg;
  // Behind marker, length, component count and component number comes the table byte: DC table in
  // the high half, AC table in the low half. Valid numbers end at 3.
  j[sos + 6] = '\x40';  // DC table 4 in the scan
  EXPECT_TRUE(Decode(j).empty());
  size_t dht = Find("\xFF\xC4");
  j = FJpeg;
  // The first byte behind the DHT length holds the table class in its high half and the number in
  // its low half, so this is DC table 5.
  j[dht + 4] = '\x05';  // table number 5
  EXPECT_TRUE(Decode(j).empty());
}

TEST_F(DCTDamaged, HugeFrameIsRefusedWithoutAllocating) {
  size_t sof = Find("\xFF\xC0");
  std::string j = FJpeg;
  // Sets height and width to 65535 each, which with three components would make about 12.9 billion
  // bytes of samples.
  j.replace(sof + 5, 4, "\xFF\xFF\xFF\xFF");
  EXPECT_TRUE(Decode(j).empty());
}

TEST_F(DCTDamaged, TruncatedDataEndsAfterTheLastWholeMCURow) {
  // The last cut removes EOI and one byte of coded data, so even a loss at the very end must show.
  for (size_t cut : {FJpeg.size() / 2, FJpeg.size() * 3 / 4, FJpeg.size() - 3}) {
    std::string out = Decode(FJpeg.substr(0, cut));
    EXPECT_LT(out.size(), FFull.size());
    // Being shorter than the full 4608 bytes and a multiple of 2304, the output is either empty or
    // the first MCU row. What is delivered must equal the undamaged decoding byte for byte.
    EXPECT_EQ(out.size() % (48 * 3 * 16), 0u);
    EXPECT_EQ(out, FFull.substr(0, out.size()));
  }
}

TEST_F(DCTDamaged, WrongRestartMarkerEndsTheImageAtThatMCURow) {
  // One restart per MCU row leaves a single marker in this picture, between its two rows. Markers
  // count up from D0, so D3 in its place is out of sequence, and just the first row may come out.
  std::string jpeg = CJpeg(FDir, MakePicture(48, 32, 3, 9), {"-sample", "2x2", "-restart", "1"});
  std::string full = Decode(jpeg);
  ASSERT_EQ(full.size(), 48u * 32 * 3);
  size_t rst = jpeg.find("\xFF\xD0");
  ASSERT_NE(rst, std::string::npos);
  jpeg[rst + 1] = '\xD3';
  std::string out = Decode(jpeg);
  EXPECT_EQ(out.size(), 48u * 3 * 16);
  EXPECT_EQ(out, full.substr(0, out.size()));
}

TEST_F(DCTDamaged, CorruptBytesNeverCrash) {
  // A fixed start value makes a failing round repeatable.
  uint32_t rnd = 1;
  for (int i = 0; i < 300; ++i) {
    std::string j = FJpeg;
    // Overwrites one to five bytes anywhere in the file, so headers and tables are hit as well as
    // coded data.
    for (int k = 0; k < 1 + i % 5; ++k) {
      rnd = rnd * 1103515245u + 12345u;
      j[(rnd >> 8) % j.size()] = static_cast<char>(rnd >> 24);
    }
    std::string out = Decode(j);
    // Damaged input may still decode to something, so the content is left open. The bound is the
    // largest frame the 16-bit sizes allow with four components; the cast comes first to keep the
    // product out of int.
    EXPECT_LE(out.size(), static_cast<size_t>(65535) * 65535 * 4);
  }
}

TEST_F(DCTDamaged, EmptyAndNonJpegInputGiveNoData) {
  EXPECT_TRUE(Decode("").empty());
  EXPECT_TRUE(Decode("not a jpeg at all").empty());
  // The first 200 bytes end among the tables, before any scan.
  EXPECT_TRUE(Decode(FJpeg.substr(0, 200)).empty());
}

TEST(DCTStream, ReadsByteByByteAndAgainAfterReset) {
  PD_SKIP_WITHOUT_TOOL("cjpeg");
  TempDir dir;
  std::string jpeg = CJpeg(dir, MakePicture(20, 12, 3, 2), {});
  std::string full = Decode(jpeg);
  TkxDCTStream s(MemSource(jpeg).release(), true, -1);
  EXPECT_EQ(s.GetType(), stDCT);
  EXPECT_EQ(s.GetSize(), 0);
  EXPECT_EQ(s.GetChar(), -1) << "no data before Reset";
  s.Reset();
  std::string bytes;
  // LookChar must not consume: a second call gives the same byte, and that byte is still the first
  // one GetChar delivers.
  int32_t look = s.LookChar();
  EXPECT_EQ(look, s.LookChar());
  for (int32_t c; (c = s.GetChar()) >= 0;) bytes += static_cast<char>(c);
  EXPECT_EQ(bytes, full);
  EXPECT_EQ(static_cast<uint8_t>(bytes[0]), look);
  // The end is lasting: asking again keeps returning -1 until the next Reset.
  EXPECT_EQ(s.GetChar(), -1);
  EXPECT_EQ(s.GetChar(), -1);
  s.Reset();
  EXPECT_EQ(ReadAll(s), full);
  // The undecoded JPEG for saving the image as it is.
  TkxStream* raw = s.Stream();
  // This is the source the decoder has just been reading, so it has to go back to its start to
  // deliver the whole JPEG.
  raw->Reset();
  EXPECT_EQ(ReadAll(*raw), jpeg);
}

}  // namespace

namespace {

// Inputs the fuzz target found, kept in its format: one byte choosing ColorTransform,
// then the JPEG data. Each must decode to nothing or to a whole number of rows.
TEST(DCTDecoder, FuzzFindingsDecodeSafely) {
  const std::filesystem::path dir = testsupport::SourceDir() / "tests/engine/objects/fixtures/images";
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    // The directory is filtered by prefix; other files in it are passed over.
    if (name.rfind("dct_", 0) != 0) continue;
    ++seen;
    std::string data = ReadFile(entry.path());
    ASSERT_FALSE(data.empty());
    // Maps the first byte to -1, 0 or 1: a byte of 5 gives 5 % 3 - 1 = 1.
    TkxDCTStream s(MemSource(data.substr(1)).release(), true, static_cast<uint8_t>(data[0]) % 3 - 1);
    s.Reset();
    std::string out = ReadAll(s);
    TkxDCTDecode* d = s.GetDCTDecoder();
    size_t row = static_cast<size_t>(d->GetWidth()) * d->GetNumComps();
    // The row length is 0 when the decoder has no width or no components, and a remainder by 0
    // would be undefined.
    if (row) {
      EXPECT_EQ(out.size() % row, 0u) << name;
    }
  }
  // Fails if the fixtures are gone or renamed, when the loop would otherwise pass without testing
  // anything.
  EXPECT_GT(seen, 0);
}

}  // namespace

namespace {

// JPEG images of the real-file corpus against djpeg on the same raw stream data.
TEST(DCTDecoder, CorpusImagesMatchDjpeg) {
  PD_SKIP_WITHOUT_CORPUS();
  for (const char* tool : {"qpdf", "pdfimages", "djpeg"})
    PD_SKIP_WITHOUT_TOOL(tool);
  TempDir dir;
  int checked = 0;
  for (const auto& file : testsupport::CorpusFiles()) {
    // Saves running pdfimages on files that never mention the filter.
    if (ReadFile(file).find("/DCTDecode") == std::string::npos) continue;
    std::istringstream lines(RunTool({"pdfimages", "-list", file.string()}).Output);
    std::string line;
    while (std::getline(lines, line)) {
      std::istringstream f(line);
      int page, num, width, height, comps, bpc, obj;
      std::string type, color, enc, interp;
      // The list's heading and its ruled line do not parse as numbers and are dropped here, as is
      // any row that lacks these columns.
      if (!(f >> page >> num >> type >> width >> height >> color >> comps >> bpc >> enc >> interp >> obj))
        continue;
      if (enc != "jpeg" || comps == 4) continue;  // djpeg writes no CMYK picture
      testsupport::ToolResult raw = RunTool(
          {"qpdf", "--show-object=" + std::to_string(obj), "--raw-stream-data", file.string()});
      // Raw stream data still carries any filter applied on top of the JPEG; such data does not
      // begin with the SOI marker and is skipped.
      if (raw.ExitCode != 0 || raw.Output.rfind("\xFF\xD8", 0) != 0) continue;
      WriteFile(dir / "ref.jpg", raw.Output);
      testsupport::ToolResult r = RunTool({"djpeg", "-nosmooth", "-pnm", "-outfile",
                                           (dir / "ref.pnm").string(), (dir / "ref.jpg").string()});
      if (r.ExitCode != 0) continue;  // damaged on purpose: our output is checked by the fuzz cases
      TPicture ref = FromPnm(ReadFile(dir / "ref.pnm"));
      ExpectClose(Decode(raw.Output), ref.Samples, file.filename().string() + " object " + std::to_string(obj));
      ++checked;
    }
  }
  // At least one image must have been compared, or a change in the tools' output format could
  // empty the test unnoticed.
  EXPECT_GT(checked, 0);
}

}  // namespace

namespace {

// Without JFIF and Adobe segments, components named R, G and B are taken as RGB.
TEST(DCTDecoder, ComponentsNamedRGBAreNotColourTransformed) {
  PD_SKIP_WITHOUT_TOOL("cjpeg");
  PD_SKIP_WITHOUT_TOOL("djpeg");
  TempDir dir;
  TPicture pic = MakePicture(24, 16, 3, 4);
  std::string jpeg = CJpeg(dir, pic, {"-rgb", "-quality", "95"});
  // With -rgb, cjpeg marks the file through an Adobe segment. Cutting it out, marker included,
  // leaves the component names as the sole hint at the colour space.
  size_t app14 = jpeg.find("\xFF\xEE");
  ASSERT_NE(app14, std::string::npos);
  size_t len = static_cast<uint8_t>(jpeg[app14 + 2]) << 8 | static_cast<uint8_t>(jpeg[app14 + 3]);
  jpeg.erase(app14, len + 2);
  ASSERT_EQ(jpeg.find("JFIF"), std::string::npos);
  size_t sof = jpeg.find("\xFF\xC0");
  // The component entries start at offset 10 and take three bytes each, with the name first.
  ASSERT_EQ(jpeg.substr(sof + 10, 1) + jpeg.substr(sof + 13, 1) + jpeg.substr(sof + 16, 1), "RGB");
  std::string ours = Decode(jpeg);
  ExpectClose(ours, DJpeg(dir, jpeg).Samples, "rgb ids");
  // Near the original picture (lossy coding apart); a colour transform would be far off.
  ASSERT_EQ(ours.size(), pic.Samples.size());
  // Agreement with djpeg shows that both decoders chose alike; closeness to the source picture
  // shows that the choice was RGB.
  double sum = 0;
  for (size_t i = 0; i < ours.size(); ++i)
    sum += std::abs(static_cast<uint8_t>(ours[i]) - static_cast<uint8_t>(pic.Samples[i]));
  EXPECT_LT(sum / static_cast<double>(ours.size()), 4.0);
}

}  // namespace
