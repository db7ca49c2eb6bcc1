// PDF functions: the factory, sampled (multilinear), exponential, stitching and
// PostScript calculator functions.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/content/PDFunction.h"
#include "engine/content/PDSampledFunction.h"
#include "engine/content/PDStitchingFunction.h"
#include "engine/objects/PDBaseExceptions.h"
#include "engine/objects/PDName.h"
#include "tests/engine/content/ContentTestSupport.h"

using namespace pdcore;
using contenttest::TObjectFile;

namespace {

// The arrays start zeroed, so inputs that are not given stay 0. Only the first GetOutputSize()
// values are returned, which lets a caller compare the whole vector without the unused tail of the
// fixed-size array. AInputs must fit into a TkxDoubleArray, as the copy loop does not count
// against its size.
std::vector<double> Eval(const TkxPDFunction& AFunction, std::initializer_list<double> AInputs) {
  TkxDoubleArray in{};
  TkxDoubleArray out{};
  size_t i = 0;
  for (double value : AInputs) in[i++] = value;
  AFunction.Transform(in, out);
  return std::vector<double>(out.begin(), out.begin() + AFunction.GetOutputSize());
}

// The function must have at least one output, since the first element is read without a check.
// Callers that dereference the result of MakeFunction directly rely on it not being null.
double Eval1(const TkxPDFunction& AFunction, std::initializer_list<double> AInputs) { return Eval(AFunction, AInputs)[0]; }

// ASamples becomes the raw stream data. Samples containing zero bytes must come as a std::string
// built with an explicit length, because a plain literal would end at the first "\x00".
std::string Sampled(const std::string& AEntries, const std::string& ASamples) {
  return pagetest::StreamObject(ASamples, "/FunctionType 0 " + AEntries);
}

std::string Calculator(const std::string& AEntries, const std::string& AProgram) {
  return pagetest::StreamObject(AProgram, "/FunctionType 4 " + AEntries);
}

}  // namespace

TEST(FunctionTest, ExponentialInterpolation) {
  // The formula under test is C0 + x^N * (C1 - C0), applied to each output. Object 23 adds a
  // /Range that is narrower than its values, and object 25 a domain that admits negative inputs.
  TObjectFile file({{20, "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>"},
                    {21, "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 2 >>"},
                    {22, "<< /FunctionType 2 /Domain [0 1] /N 1 >>"},
                    {23, "<< /FunctionType 2 /Domain [0 1] /C0 [1 0] /C1 [0 1] /N 1 /Range [0 1 0 0.5] >>"},
                    {24, "<< /FunctionType 2 /Domain [0 1] /C0 [0 0] /N 1 >>"},
                    {25, "<< /FunctionType 2 /Domain [-1 1] /N 0.5 >>"}});
  auto linear = TkxPDFunction::MakeFunction(file.Object(20));
  ASSERT_NE(linear, nullptr);
  EXPECT_DOUBLE_EQ(Eval1(*linear, {0.25}), 0.25);
  // 1.5 lies outside the domain and is clipped to 1 before the formula is applied.
  EXPECT_DOUBLE_EQ(Eval1(*linear, {1.5}), 1);
  // With N = 2 the result is 0.25 * 0.25 = 0.0625.
  EXPECT_DOUBLE_EQ(Eval1(*TkxPDFunction::MakeFunction(file.Object(21)), {0.25}), 0.0625);
  // Without /C0 and /C1 the defaults 0 and 1 apply, so the function has one output and returns its
  // input for N = 1.
  auto bare = TkxPDFunction::MakeFunction(file.Object(22));
  EXPECT_EQ(bare->GetOutputSize(), 1);
  EXPECT_DOUBLE_EQ(Eval1(*bare, {0.75}), 0.75);
  auto two = TkxPDFunction::MakeFunction(file.Object(23));
  // At x = 1 the formula gives C1, which is {0, 1}; the second /Range pair [0 0.5] then clips the
  // 1 to 0.5.
  EXPECT_EQ(Eval(*two, {1}), (std::vector<double>{0, 0.5}));
  EXPECT_EQ(TkxPDFunction::MakeFunction(file.Object(24)), nullptr);  // two outputs, no C1
  // A negative input with a fractional exponent has no real power: 0, not NaN.
  EXPECT_EQ(Eval1(*TkxPDFunction::MakeFunction(file.Object(25)), {-0.5}), 0);
}

TEST(FunctionTest, SampledFunctionsInterpolateOverAllInputs) {
  // Samples are packed bit by bit without gaps: the three 12-bit values of object 21 take 36 bits,
  // so the last four bits of its fifth byte are padding. Each stream string carries its length
  // because the data contains zero bytes.
  TObjectFile file({{20, Sampled("/Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 8", std::string("\x00\xFF", 2))},
                    // three 12-bit samples: 000 800 FFF
                    {21, Sampled("/Domain [0 1] /Range [0 1] /Size [3] /BitsPerSample 12",
                                 std::string("\x00\x08\x00\xFF\xF0", 5))},
                    // 2 x 2 grid, the first input fastest: f(0,0)=0 f(1,0)=1 f(0,1)=1 f(1,1)=0
                    {22, Sampled("/Domain [0 1 0 1] /Range [0 1] /Size [2 2] /BitsPerSample 8",
                                 std::string("\x00\xFF\xFF\x00", 4))},
                    {23, Sampled("/Domain [0 1] /Range [0 10] /Decode [0 10] /Size [2] /BitsPerSample 16",
                                 std::string("\x00\x00\x80\x00", 4))},
                    {24, Sampled("/Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 32",
                                 std::string("\x00\x00\x00\x00\xFF\xFF\xFF\xFF", 8))},
                    {25, Sampled("/Domain [0 1 0 1] /Range [0 1] /Size [100000 100000] /BitsPerSample 8", "")},
                    {26, Sampled("/Domain [0 1] /Range [0 1] /Size [0] /BitsPerSample 8", "")},
                    {27, "<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 8 >>"},
                    {28, Sampled("/Domain [0 1] /Range [0 1] /Size [3] /BitsPerSample 8 /Encode [0 1]",
                                 std::string("\x00\xFF\x00", 3))}});
  auto eight = TkxPDFunction::MakeFunction(file.Object(20));
  ASSERT_NE(eight, nullptr);
  // The two samples decode to 0/255 = 0 and 255/255 = 1, so interpolating between them must return
  // the input itself.
  EXPECT_NEAR(Eval1(*eight, {0.3}), 0.3, 1e-12);
  EXPECT_NEAR(Eval1(*eight, {0.7}), 0.7, 1e-12);
  auto twelve = TkxPDFunction::MakeFunction(file.Object(21));
  ASSERT_NE(twelve, nullptr);
  // With three samples the domain 0 to 1 is encoded to 0 to 2, so 0.5 falls exactly on the middle
  // sample: 0x800 is 2048 of a maximum of 4095.
  EXPECT_NEAR(Eval1(*twelve, {0.5}), 2048.0 / 4095, 1e-12);
  EXPECT_NEAR(Eval1(*twelve, {1}), 1, 1e-12);
  auto grid = TkxPDFunction::MakeFunction(file.Object(22));
  ASSERT_NE(grid, nullptr);
  // The centre weighs all four corners equally: (0 + 1 + 1 + 0) / 4 = 0.5.
  EXPECT_NEAR(Eval1(*grid, {0.5, 0.5}), 0.5, 1e-12);
  EXPECT_NEAR(Eval1(*grid, {0.25, 0}), 0.25, 1e-12);
  EXPECT_NEAR(Eval1(*grid, {1, 1}), 0, 1e-12);
  // Along the first input, the lower row gives 0.25 and the upper row 0.75. Along the second input
  // these combine to 0.25 * 0.25 + 0.75 * 0.75 = 0.625. Swapping the two inputs' roles gives the
  // same value here, as the grid is symmetric.
  EXPECT_NEAR(Eval1(*grid, {0.25, 0.75}), 0.625, 1e-12);
  // The second sample is 0x8000 = 32768 of 65535, and /Decode [0 10] stretches it to just over 5.
  EXPECT_NEAR(Eval1(*TkxPDFunction::MakeFunction(file.Object(23)), {1}), 10 * 32768.0 / 65535, 1e-9);
  EXPECT_NEAR(Eval1(*TkxPDFunction::MakeFunction(file.Object(24)), {1}), 1, 1e-12);  // unsigned
  EXPECT_EQ(TkxPDFunction::MakeFunction(file.Object(25)), nullptr);  // beyond the sample bound
  // A dimension of size 0 has no sample to interpolate from.
  EXPECT_EQ(TkxPDFunction::MakeFunction(file.Object(26)), nullptr);
  EXPECT_EQ(TkxPDFunction::MakeFunction(file.Object(27)), nullptr);  // not a stream
  // /Encode maps the domain onto the first two grid points only.
  EXPECT_NEAR(Eval1(*TkxPDFunction::MakeFunction(file.Object(28)), {1}), 1, 1e-12);
}

TEST(FunctionTest, StitchingPicksTheSubfunctionByBounds) {
  // A stitching function over k subfunctions needs k - 1 bounds and 2k encode numbers: object 20
  // has two subfunctions, one bound and four encode numbers. Functions 30 and 31 run over 0 to 1
  // and 10 to 20, so a result shows which of them was used.
  TObjectFile file(
      {{20, "<< /FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1 0 1] /Functions [30 0 R 31 0 R] >>"},
       {21, "<< /FunctionType 3 /Domain [0 1] /Bounds [] /Encode [1 0] /Functions [30 0 R] >>"},
       {22, "<< /FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1] /Functions [30 0 R 31 0 R] >>"},
       {23, "<< /FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1 0 1] /Functions [30 0 R 23 0 R] >>"},
       {30, "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>"},
       {31, "<< /FunctionType 2 /Domain [0 1] /C0 [10] /C1 [20] /N 1 >>"}});
  auto stitched = TkxPDFunction::MakeFunction(file.Object(20));
  ASSERT_NE(stitched, nullptr);
  // Encoded over the lower interval, 0.5 becomes 1 and function 30 returns 1. The upper interval
  // would encode it to 0 and give 10.
  EXPECT_DOUBLE_EQ(Eval1(*stitched, {0.5}), 1);   // the bound belongs to the lower interval
  // Function 31 then gives 10 + 0.5 * (20 - 10) = 15.
  EXPECT_DOUBLE_EQ(Eval1(*stitched, {0.75}), 15);  // 0.75 reaches the second function as 0.5
  EXPECT_DOUBLE_EQ(Eval1(*stitched, {0.25}), 0.5);
  // The copy has to bring its subfunctions, bounds and encoding along; 0.75 exercises all three.
  std::unique_ptr<TkxPDFunction> copy = stitched->Copy();
  EXPECT_DOUBLE_EQ(Eval1(*copy, {0.75}), 15);
  // One subfunction gets the input unchanged, without encoding.
  EXPECT_DOUBLE_EQ(Eval1(*TkxPDFunction::MakeFunction(file.Object(21)), {0.25}), 0.25);
  EXPECT_EQ(TkxPDFunction::MakeFunction(file.Object(22)), nullptr);  // /Encode too short
  EXPECT_EQ(TkxPDFunction::MakeFunction(file.Object(23)), nullptr);  // contains itself
}

TEST(FunctionTest, PostScriptCalculatorPrograms) {
  // Inputs are pushed in order, so the last one is on top of the stack, and outputs are listed
  // from bottom to top. Thus "3 1 roll" moves the top value 0.3 below the other two. Angles are in
  // degrees: 0.25 * 360 is 90, whose sine is 1, and "1 0 atan" is 90, which over 360 gives 0.25.
  // "1 3 bitshift" shifts left to 8, divided by 10 to 0.8.
  const struct {
    const char* Program;
    std::vector<double> In;
    std::vector<double> Out;
  } cases[] = {
      {"{ 2 mul }", {0.25}, {0.5}},
      {"{ dup 0.5 gt { pop 1 } { pop 0 } ifelse }", {0.7}, {1}},
      {"{ dup 0.5 gt { pop 1 } { pop 0 } ifelse }", {0.3}, {0}},
      {"{ dup 0.5 lt { pop 0.25 } if }", {0.1}, {0.25}},
      {"{ dup 0.5 lt { pop 0.25 } if }", {0.9}, {0.9}},
      {"{ 360 mul sin }", {0.25}, {1}},
      {"{ 0 exch 1 }", {0.5}, {0, 0.5, 1}},
      {"{ 1 exch sub dup dup }", {0.25}, {0.75, 0.75, 0.75}},
      {"{ 3 1 roll }", {0.1, 0.2, 0.3}, {0.3, 0.1, 0.2}},
      {"{ 2 copy add }", {0.25, 0.5}, {0.25, 0.5, 0.75}},
      {"{ 1 index }", {0.25, 0.5}, {0.25, 0.5, 0.25}},
      {"{ pop 7 2 idiv 7 2 mod cvr 10 div exch cvr 10 div }", {0}, {0.1, 0.3}},
      {"{ pop 1 3 bitshift cvr 10 div true { 0.5 } { 0.25 } ifelse }", {0}, {0.8, 0.5}},
      {"{ pop 2 sqrt 2 ln 2 0 exp 0.5 abs }", {0}, {std::sqrt(2.0), std::log(2.0), 1, 0.5}},
      {"{ 0.25 gt 0.5 0.75 lt and { 1 } { 0 } ifelse }", {0.5}, {1}},
      {"{ pop 1 0 atan 360 div 2.6 floor 2.4 round 2.5 truncate -2.5 ceiling }", {0}, {0.25, 2, 2, 2, -2}},
      {"{ pop pop }", {0.5}, {0}},       // stack underflow: zeros
      {"{ 1 0 div }", {0.5}, {0, 0}},    // division by zero
  };
  for (const auto& c : cases) {
    // One /Range pair per expected output sets the number of outputs. The limits -10 and 10 are
    // wide enough that no expected value is clipped.
    std::string range;
    for (size_t i = 0; i < c.Out.size(); ++i) range += "-10 10 ";
    // One /Domain pair per input likewise sets how many values are pushed; all inputs in the table
    // lie within 0 to 1.
    std::string domain;
    for (size_t i = 0; i < c.In.size(); ++i) domain += "0 1 ";
    TObjectFile file({{20, Calculator("/Domain [" + domain + "] /Range [" + range + "]", c.Program)}});
    auto function = TkxPDFunction::MakeFunction(file.Object(20));
    // A failed assertion ends the whole test, not just this case, so the program text is printed
    // to tell which one it was.
    ASSERT_NE(function, nullptr) << c.Program;
    EXPECT_EQ(function->GetType(), ftPostScript);
    TkxDoubleArray in{}, out{};
    for (size_t i = 0; i < c.In.size(); ++i) in[i] = c.In[i];
    function->Transform(in, out);
    for (size_t i = 0; i < c.Out.size(); ++i) EXPECT_NEAR(out[i], c.Out[i], 1e-9) << c.Program << " output " << i;
  }
}

TEST(FunctionTest, CalculatorOutputsAreClippedAndBadProgramsGiveNoFunction) {
  // Only object 20 is valid. The others have an unknown operator, no braces, a block that no if or
  // ifelse uses, no /Range, text after the closing brace, and 200 blocks nested in one another.
  TObjectFile file({{20, Calculator("/Domain [0 1] /Range [0 0.5]", "{ 2 mul }")},
                    {21, Calculator("/Domain [0 1] /Range [0 1]", "{ 1 foo }")},
                    {22, Calculator("/Domain [0 1] /Range [0 1]", "1 2 add")},
                    {23, Calculator("/Domain [0 1] /Range [0 1]", "{ { 1 } }")},
                    {24, Calculator("/Domain [0 1]", "{ }")},
                    {25, Calculator("/Domain [0 1] /Range [0 1]", "{ 2 mul } extra")},
                    {26, Calculator("/Domain [0 1] /Range [0 1]", std::string(200, '{') + std::string(200, '}'))}});
  // The program yields 0.8, which the /Range limits to 0.5.
  EXPECT_DOUBLE_EQ(Eval1(*TkxPDFunction::MakeFunction(file.Object(20)), {0.4}), 0.5);
  EXPECT_DOUBLE_EQ(Eval1(*TkxPDFunction::MakeFunction(file.Object(20)), {-3}), 0);  // input clipped to the domain
  for (uint32_t number = 21; number <= 26; ++number)
    EXPECT_EQ(TkxPDFunction::MakeFunction(file.Object(number)), nullptr) << number;
}

TEST(FunctionTest, TheFactoryRefusesWhatDescribesNoFunction) {
  // In order: a function type that gives no function, a missing /Domain, a domain with a name
  // among its numbers, a missing /FunctionType, and an array in place of a dictionary.
  TObjectFile file({{20, "<< /FunctionType 1 /Domain [0 1] >>"},
                    {21, "<< /FunctionType 2 /C0 [0] /C1 [1] /N 1 >>"},
                    {22, "<< /FunctionType 2 /Domain [0 a] /N 1 >>"},
                    {23, "<< /Domain [0 1] /N 1 >>"},
                    {24, "[/FunctionType 2]"}});
  for (uint32_t number = 20; number <= 24; ++number)
    EXPECT_EQ(TkxPDFunction::MakeFunction(file.Object(number)), nullptr) << number;
  EXPECT_EQ(TkxPDFunction::MakeFunction(nullptr), nullptr);
  TkxPDName identityName("Identity");
  auto identity = TkxPDFunction::MakeFunction(&identityName);
  ASSERT_NE(identity, nullptr);
  EXPECT_EQ(identity->GetType(), ftIdentity);
  EXPECT_EQ(Eval(*identity, {0.1, 0.2})[1], 0.2);
  // The identity has no declared outputs, so it reports the largest number of components; Eval
  // therefore returns that many values, of which the inputs fill the first.
  EXPECT_EQ(identity->GetOutputSize(), kxMaxFunctionComps);
}

TEST(FunctionTest, FunctionsOfAFreedTableRaiseInvalidObject) {
  TObjectFile file({{20, "<< /FunctionType 2 /Domain [0 1] /N 1 >>"}});
  auto function = TkxPDFunction::MakeFunction(file.Object(20));
  // A save keeps the table; a new load ends it.
  pagetest::SaveFull(file.Doc(), file.Dir() / "saved.pdf");
  TkxDoubleArray in{}, out{};
  EXPECT_NO_THROW(function->Transform(in, out));
  // The file saved above is loaded into the same document, which replaces the object table the
  // function was made from. The function object itself still exists, and its next evaluation must
  // raise the exception and not read objects that are gone.
  file.Doc().GetBaseDoc()->LoadDocument((file.Dir() / "saved.pdf").string(), "");
  EXPECT_THROW(function->Transform(in, out), PDBaseExceptions::ExInvalidObject);
}
