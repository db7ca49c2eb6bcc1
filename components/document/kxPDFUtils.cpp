/*
 * Supplies the component layer's unit factors, rounding, number conversion, string and hexadecimal
 * helpers. The factors are shared globals, computed for 96 DPI at load and again from the monitor
 * or from a DPI the viewer writes; no lock guards them here. Case-insensitive functions work on
 * upper-cased copies of equal length, and number and hexadecimal functions adapt the text and
 * leave the parsing to the engine.
 */
#include "components/document/kxPDFUtils.h"

#include <QChar>
#include <cmath>

#include "components/document/kxMultiMonitorAwareness.h"
#include "engine/objects/kxMethods.h"
#include "platform/rtl/CodePage.h"

namespace pdcomps {

namespace {

constexpr double kDefaultDPI = 96.0;
constexpr double kPointsPerInch = 72.0;
constexpr double kMMPerInch = 25.4;
constexpr double kTwipsPerInch = 1440.0;
// Twips of one pixel at 96 per inch: the factor is fixed, whatever the monitor.
constexpr double kTwipsPerPixel = 15.0;
constexpr double kRadiansPerDegree = 0.017453292519943295;

// ComputeConversionFactors sets this too, so a DPI written by the viewer is not overwritten by a
// later InitConversionFactors.
bool GFactorsFromMonitor = false;

// The per-code-unit upper case: it keeps the text's length, so positions found in the
// upper-cased text are positions in the original.
std::u16string UpperUnits(std::u16string_view AText) {
  std::u16string out(AText);
  // Halves of a surrogate pair map to themselves, so letters outside the basic plane stay
  // case-sensitive.
  for (char16_t& c : out) c = static_cast<char16_t>(QChar::toUpper(static_cast<char32_t>(c)));
  return out;
}

// Narrows a text of ASCII characters only; false for anything else.
bool AsciiText(std::u16string_view AText, std::string& AOut) {
  AOut.clear();
  AOut.reserve(AText.size());
  for (char16_t c : AText) {
    // AOut then holds the part before the offending character, so callers must not use it.
    if (c > 0x7F) return false;
    AOut += static_cast<char>(c);
  }
  return true;
}

}  // namespace

double CPixelsPerInch = kDefaultDPI;
// These are zero until kFactorsReady is initialised below, so static initialisers in other source
// files must not rely on them.
double CPixelToPoints, CPixelToInches, CPixelToMM, CPixelToTwips;
double CPointsToPixels, CPointsToInches, CPointsToMM, CPointsToTwips;
double CInchesToPixels, CInchesToPoints, CInchesToMM, CInchesToTwips;
double CMMToPixels, CMMToPoints, CMMToInches, CMMToTwips;
double CTwipsToPixels, CTwipsToPoints, CTwipsToInches, CTwipsToMM;

namespace {
// Only factors to or from pixels can vary with the DPI. At 96, CPixelToPoints is 72 / 96 = 0.75;
// at 144 it is 0.5.
void ComputeFactors() {
  const double dpi = CPixelsPerInch;
  CPixelToPoints = kPointsPerInch / dpi;
  CPixelToInches = 1.0 / dpi;
  CPixelToMM = kMMPerInch / dpi;
  CPixelToTwips = kTwipsPerPixel;
  CPointsToPixels = dpi / kPointsPerInch;
  CPointsToInches = 1.0 / kPointsPerInch;
  CPointsToMM = kMMPerInch / kPointsPerInch;
  CPointsToTwips = kTwipsPerInch / kPointsPerInch;
  CInchesToPixels = dpi;
  CInchesToPoints = kPointsPerInch;
  CInchesToMM = kMMPerInch;
  CInchesToTwips = kTwipsPerInch;
  CMMToPixels = dpi / kMMPerInch;
  CMMToPoints = kPointsPerInch / kMMPerInch;
  CMMToInches = 1.0 / kMMPerInch;
  CMMToTwips = kTwipsPerInch / kMMPerInch;
  CTwipsToPixels = dpi / kTwipsPerInch;
  CTwipsToPoints = kPointsPerInch / kTwipsPerInch;
  CTwipsToInches = 1.0 / kTwipsPerInch;
  CTwipsToMM = kMMPerInch / kTwipsPerInch;
}
// The factors of 96 DPI from the moment the library is loaded.
const bool kFactorsReady = (ComputeFactors(), true);
}  // namespace

// Built on first use, so it is ready even for callers that run during static initialisation.
rtl::TCriticalSection& LockDecimalSep() {
  static rtl::TCriticalSection section;
  return section;
}

void ComputeConversionFactors() {
  GFactorsFromMonitor = true;
  ComputeFactors();
}

void InitConversionFactors() {
  if (GFactorsFromMonitor) return;
  CPixelsPerInch = GetWindowMonitorDPI(ApplicationMainWindow());
  ComputeConversionFactors();
}

// ---- Geometry

TkxRect kxRect(double ALeft, double ATop, double ARight, double ABottom) { return {ALeft, ATop, ARight, ABottom}; }

TkxRect kxRect(const TkxRect& R, double AFactor) { return kxRect(R, AFactor, AFactor); }

TkxRect kxRect(const TkxRect& R, double AXFactor, double AYFactor) {
  return {R.Left * AXFactor, R.Top * AYFactor, R.Right * AXFactor, R.Bottom * AYFactor};
}

double PointsToPixels(double X) { return X * CPointsToPixels; }

// Reads CPixelsPerInch directly, whereas PointsToPixels uses a stored factor; after writing the
// DPI, call ComputeConversionFactors so that both agree.
double PixelsToPoints(double X) { return X / CPixelsPerInch * CInchesToPoints; }

double DegreesToRadians(double X) { return X * kRadiansPerDegree; }

bool InRange(int32_t AValue, int32_t AMin, int32_t AMax) { return AMin <= AValue && AValue <= AMax; }

bool PointsEqual(const TPoint& P1, const TPoint& P2) { return P1.X == P2.X && P1.Y == P2.Y; }

double SimpleRoundTo(double AValue, TRoundToRange ADigits) {
  // The factor in single precision, as the class library computes it.
  const double factor = static_cast<double>(std::pow(10.0f, static_cast<float>(ADigits)));
  // Truncation goes towards zero, so the half must carry the value's sign: with ADigits 0, -2.5
  // becomes -3 and 2.5 becomes 3.
  if (AValue < 0) return std::trunc(AValue / factor - 0.5) * factor;
  return std::trunc(AValue / factor + 0.5) * factor;
}

// ---- Numbers

bool TryStrToInt(std::u16string_view S, int32_t& AValue) {
  std::string text;
  if (!AsciiText(S, text)) return false;
  try {
    // Assigned only once the conversion has succeeded, so a failed call leaves the caller's value
    // alone.
    AValue = pdcore::StringToInteger(text);
    return true;
  } catch (const rtl::EConvertError&) {
    return false;
  }
}

double StrToFloatLocale(std::u16string_view S) { return pdcore::StringToFloatLocale(rtl::WideToAnsi(S)); }

std::u16string FloatToStrLocale(double X) { return rtl::AnsiToWide(pdcore::FloatToStringLocale(X)); }

// ---- Strings

int32_t PosExx(std::u16string_view ASubStr, std::u16string_view S, uint32_t AOffset) {
  // The length test must come first: the unsigned subtraction below would wrap round for a pattern
  // longer than S.
  if (ASubStr.empty() || ASubStr.size() > S.size()) return 0;
  const size_t from = AOffset < 1 ? 0 : AOffset - 1;  // 1-based offset
  if (from > S.size() - ASubStr.size()) return 0;
  const size_t at = S.find(ASubStr, from);
  return at == std::u16string_view::npos ? 0 : static_cast<int32_t>(at + 1);
}

// An empty ASubText counts as contained in any text, whereas PosExx reports it as not found.
bool AnsiContainsText(std::u16string_view AText, std::u16string_view ASubText) {
  return UpperUnits(AText).find(UpperUnits(ASubText)) != std::u16string::npos;
}

std::u16string ReplaceString(std::u16string_view S, std::u16string_view AOldPattern,
                             std::u16string_view ANewPattern) {
  if (S.empty()) return {};
  // An empty pattern would match without moving forward and the loop below would never end.
  if (AOldPattern.empty()) return std::u16string(S);
  const std::u16string upper = UpperUnits(S);
  const std::u16string pattern = UpperUnits(AOldPattern);
  std::u16string out;
  size_t from = 0;
  // Matches are found in the upper-cased copy but text is taken from S, so the rest keeps its
  // case: "aXax" with "x" replaced by "y" gives "ayay". Inserted text is not searched again.
  for (size_t at; (at = upper.find(pattern, from)) != std::u16string::npos; from = at + pattern.size()) {
    out.append(S.substr(from, at - from));
    out.append(ANewPattern);
  }
  out.append(S.substr(from));
  return out;
}

std::string LeftStr(std::string_view S, int32_t ACount) {
  // A negative count cast to size_t would become huge and return the whole text.
  if (ACount <= 0) return {};
  return std::string(S.substr(0, static_cast<size_t>(ACount)));
}

std::string AnsiLeftStr(std::string_view S, int32_t ACount) { return LeftStr(S, ACount); }

std::string RightStr(std::string_view S, int32_t ACount) {
  if (ACount <= 0) return {};
  // Without this limit the start position below would wrap round for a count beyond the length.
  const size_t n = std::min(S.size(), static_cast<size_t>(ACount));
  return std::string(S.substr(S.size() - n));
}

// ---- Hexadecimal

std::string StringToHex(std::string_view S) {
  // Each byte is one code unit below 256.
  std::u16string units(S.size(), u'\0');
  // The cast stops a signed char from extending its sign: byte 0xE9 must become 0x00E9, not
  // 0xFFE9.
  for (size_t i = 0; i < S.size(); ++i) units[i] = static_cast<uint8_t>(S[i]);
  return pdcore::StringToHex(units);
}

bool IsHex(std::string_view S) { return pdcore::IsHex(S); }

int32_t HexToByteValue(std::string_view S, uint8_t& AValue) { return pdcore::HexToByteValue(S, AValue); }

std::string HexToByteString(std::string_view S) {
  const pdcore::Bytes bytes = pdcore::HexToByteArray(S);
  // Built from a range, so zero bytes are kept and do not end the string.
  return std::string(bytes.begin(), bytes.end());
}

std::u16string UnicodeHexToString(std::string_view S) { return pdcore::UnicodeHexToString(S); }

}  // namespace pdcomps
