#include "engine/interactive/PDFieldContent.h"

#include <algorithm>
#include <cmath>

#include "engine/objects/PDString.h"
#include "engine/objects/kxMethods.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/FloatFormat.h"
#include "platform/rtl/RtlMath.h"

namespace pdcore::fieldcontent {

namespace {

// Sizes chosen for a font size of 0: the largest that fits the box, within these.
constexpr int32_t kMinAutoSize = 4;
constexpr int32_t kMaxAutoSize = 12;
// The gap between the frame and the text.
constexpr double kTextInset = 2;
// The largest font size a default appearance may ask for.
constexpr double kMaxFontSize = 1000;

std::string Num(double AValue) { return FloatToStringLocale(AValue); }

// The operators of an appearance, appended to one buffer as they are made.
class TOut {
public:
  explicit TOut(std::string& AOut) : FOut(AOut) {}
  TOut& operator<<(std::string_view AText) {
    FOut += AText;
    return *this;
  }
  TOut& operator<<(double AValue) {
    FOut += FloatToStringLocale(AValue);
    return *this;
  }
  TOut& operator<<(int32_t AValue) {
    FOut += std::to_string(AValue);
    return *this;
  }

private:
  std::string& FOut;
};

std::string Literal(std::u16string_view AText) { return TkxPDString::EscapeLiteral(rtl::WideToAnsi(AText)); }

// The box filled with the background; nothing for a transparent one.
void Background(TOut& AOut, double AW, double AH, const TkxFieldLook& ALook) {
  if (const std::string bg = ColorOperands(ALook.Background); !bg.empty())
    AOut << bg << " rg 0 0 " << AW << " " << AH << " re f ";
}

// Background fill and a border of width 1 stroked inside the box.
void Frame(TOut& AOut, double AW, double AH, const TkxFieldLook& ALook) {
  Background(AOut, AW, AH, ALook);
  if (const std::string bc = ColorOperands(ALook.Border); !bc.empty())
    AOut << bc << " RG 1 w 0.5 0.5 " << AW - 1 << " " << AH - 1 << " re S ";
}

int32_t FittingSize(const TkxFieldLook& ALook, double AH) {
  if (ALook.FontSize > 0) return ALook.FontSize;
  const auto fits = static_cast<int32_t>(std::floor((AH - 2 * kTextInset) / 1.15));
  return std::clamp(fits, kMinAutoSize, kMaxAutoSize);
}

// The x of a line of AWidth in a box of AW by the justification.
double LineX(double AW, double AWidth, int32_t AJustification) {
  switch (AJustification) {
    case 1: return std::max(kTextInset, (AW - AWidth) / 2);
    case 2: return std::max(kTextInset, AW - kTextInset - AWidth);
    default: return kTextInset;
  }
}

// BT ... ET with each line at its x and baseline, in the font of ALook at ASize.
void ShowLines(TOut& AOut, const std::vector<std::u16string>& ALines, double AW, double AFirstBaseline, int32_t ASize,
               const TkxFieldLook& ALook, const TkxFieldMeasure& AMeasure) {
  AOut << "BT /" << ALook.FontTag << " " << ASize << " Tf " << ALook.FontColor << " rg ";
  double y = AFirstBaseline;
  for (const std::u16string& line : ALines) {
    const double x = LineX(AW, AMeasure(line, ASize), ALook.Justification);
    AOut << "1 0 0 1 " << x << " " << y << " Tm ";
    if (ALook.Show)
      AOut << ALook.Show(line, ASize);
    else
      AOut << Literal(line) << " Tj ";
    y -= ASize;
  }
  AOut << "ET";
}

void Clip(TOut& AOut, double AInset, double AW, double AH) {
  AOut << "q " << AInset << " " << AInset << " " << AW - 2 * AInset << " " << AH - 2 * AInset << " re W n ";
}

// The baseline of one line centred in a box of AH.
double CentredBaseline(double AH, int32_t ASize) { return (AH - ASize) / 2 + 0.25 * ASize; }

// Room for the operators of a usual field, so that one buffer takes them.
constexpr size_t kUsualContent = 256;

}  // namespace

std::string ColorOperands(const TkxPDColorValue& AColor) {
  const auto& v = AColor.Value;
  switch (AColor.ColorSpace) {
    case TkxPDColorSpaceType::Transparent: return {};
    case TkxPDColorSpaceType::DeviceGray: return Num(v[0]) + " " + Num(v[0]) + " " + Num(v[0]);
    case TkxPDColorSpaceType::DeviceRGB: return Num(v[0]) + " " + Num(v[1]) + " " + Num(v[2]);
    case TkxPDColorSpaceType::DeviceCMYK: {
      auto rgb = [&](double c) { return Num(std::clamp(1 - std::min(1.0, c + v[3]), 0.0, 1.0)); };
      return rgb(v[0]) + " " + rgb(v[1]) + " " + rgb(v[2]);
    }
  }
  return {};
}

std::u16string InsertLineBreakByWidth(std::u16string_view AText, double AMaxWidth,
                                      const std::function<double(char16_t)>& AWidthOf) {
  static constexpr std::u16string_view kDelimiters = u" ,-.:;";
  std::u16string result, pending;
  double width = 0;
  for (const char16_t c : AText) {
    if (c == u'\r' || c == u'\n') {
      result += pending;
      result += c;
      pending.clear();
      width = 0;
      continue;
    }
    width += AWidthOf(c);
    pending += c;
    if (kDelimiters.find(c) != std::u16string_view::npos) {
      result += pending;
      pending.clear();
    }
    if (width >= AMaxWidth) {
      // The word in progress starts the next line; a lone word wider than the line
      // stays whole where it is.
      if (!result.empty() && result.back() != u'\n') result += u"\r\n";
      width = 0;
      for (const char16_t p : pending) width += AWidthOf(p);
    }
  }
  return result + pending;
}

std::vector<std::u16string> SplitLines(std::u16string_view AText) {
  std::vector<std::u16string> lines(1);
  for (size_t i = 0; i < AText.size(); ++i) {
    const char16_t c = AText[i];
    if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && i + 1 < AText.size() && AText[i + 1] == u'\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

std::string TextField(double AW, double AH, const TkxFieldLook& ALook, std::u16string_view AValue, bool AMultiLine,
                      const TkxFieldMeasure& AMeasure) {
  std::string content;
  content.reserve(kUsualContent);
  TOut out(content);
  Frame(out, AW, AH, ALook);
  out << "/Tx BMC ";
  Clip(out, 1, AW, AH);
  if (AMultiLine) {
    const int32_t size = ALook.FontSize > 0 ? ALook.FontSize : kMaxAutoSize;
    const double limit = AW - 2 * kTextInset;
    const std::u16string broken =
        InsertLineBreakByWidth(AValue, limit, [&](char16_t c) { return AMeasure(std::u16string_view(&c, 1), size); });
    std::vector<std::u16string> lines = AValue.empty() ? std::vector<std::u16string>{} : SplitLines(broken);
    ShowLines(out, lines, AW, AH - kTextInset - size, size, ALook, AMeasure);
  } else {
    const int32_t size = FittingSize(ALook, AH);
    std::u16string line(AValue);
    std::replace_if(line.begin(), line.end(), [](char16_t c) { return c == u'\r' || c == u'\n'; }, u' ');
    ShowLines(out, {line}, AW, CentredBaseline(AH, size), size, ALook, AMeasure);
  }
  out << " Q EMC";
  return content;
}

namespace {

// The frame and a bevel between the insets AOuter and AInner: AFirstGrey along the top
// and left, ASecondGrey along the bottom and right.
std::string Bevelled(double AW, double AH, const TkxFieldLook& ALook, double AOuter, double AInner,
                     std::string_view AFirstGrey, std::string_view ASecondGrey) {
  const std::string a = Num(AOuter), b = Num(AInner);
  const std::string w1 = Num(AW - AOuter), h1 = Num(AH - AOuter), w2 = Num(AW - AInner), h2 = Num(AH - AInner);
  std::string content;
  content.reserve(2 * kUsualContent);
  TOut out(content);
  Frame(out, AW, AH, ALook);
  out << AFirstGrey << " g " << a << " " << a << " m " << a << " " << h1 << " l " << w1 << " " << h1 << " l " << w2
      << " " << h2 << " l " << b << " " << h2 << " l " << b << " " << b << " l f " << ASecondGrey << " g " << w1 << " "
      << h1 << " m " << w1 << " " << a << " l " << a << " " << a << " l " << b << " " << b << " l " << w2 << " " << b
      << " l " << w2 << " " << h2 << " l f ";
  return content;
}

}  // namespace

std::string ChoiceBox(double AW, double AH, const TkxFieldLook& ALook, std::u16string_view AValue, bool ACombo,
                      const TkxFieldMeasure& AMeasure) {
  const int32_t size = FittingSize(ALook, ACombo ? AH : std::min(AH, 2.0 * kMaxAutoSize));
  // A sunken bevel: dark along the top and left, light along the bottom and right.
  std::string content = Bevelled(AW, AH, ALook, 1, 2, "0.502", "0.7529");
  TOut out(content);
  out << "/Tx BMC ";
  Clip(out, 2, AW, AH);
  const double baseline = ACombo ? CentredBaseline(AH, size) : AH - kTextInset - 1 - size;
  ShowLines(out, {std::u16string(AValue)}, AW, baseline, size, ALook, AMeasure);
  out << " Q EMC";
  return content;
}

std::string PushButton(double AW, double AH, const TkxFieldLook& ALook, std::u16string_view ACaption,
                       const TkxFieldMeasure& AMeasure) {
  const int32_t size = FittingSize(ALook, AH);
  // A raised bevel: light along the top and left, dark along the bottom and right.
  std::string content = Bevelled(AW, AH, ALook, 2, 4, "1", "0.502");
  TOut out(content);
  Clip(out, 4, AW, AH);
  TkxFieldLook look = ALook;
  look.Justification = 1;
  ShowLines(out, {std::u16string(ACaption)}, AW, CentredBaseline(AH, size), size, look, AMeasure);
  out << " Q";
  return content;
}

std::string Symbol(double AW, double AH, const TkxFieldLook& ALook, std::string_view ASymbol, bool AOn) {
  std::string content;
  TOut out(content);
  Frame(out, AW, AH, ALook);
  if (!AOn) return content;
  // Dingbats glyphs are about 0.8 em wide and 0.7 em high.
  const auto size = static_cast<int32_t>(std::clamp(std::floor(std::min(AW, AH) * 0.8), 1.0, kMaxFontSize));
  const double x = (AW - 0.8 * size) / 2, y = (AH - 0.7 * size) / 2;
  Clip(out, 1, AW, AH);
  out << "BT /" << ALook.FontTag << " " << size << " Tf " << ALook.FontColor << " rg 1 0 0 1 " << x << " " << y
      << " Tm " << TkxPDString::EscapeLiteral(ASymbol) << " Tj ET Q";
  return content;
}

std::string Signature(double AW, double AH, const TkxFieldLook& ALook, const std::vector<std::u16string>& ALines,
                      int32_t ASize) {
  std::string content;
  TOut out(content);
  Background(out, AW, AH, ALook);
  // The border colour is set, as the other kinds' frames are, but a signature draws none.
  if (const std::string bc = ColorOperands(ALook.Border); !bc.empty()) out << bc << " RG ";
  const double top = static_cast<double>(rtl::PascalRound(AH)) - 2;
  out << "q BT /" << ALook.FontTag << " " << ASize << " Tf " << ALook.FontColor << " rg  1 0 0 1 0 " << top
      << " Tm 0 -" << ASize << " TD ";
  for (size_t i = 0; i < ALines.size(); ++i) {
    if (!ALines[i].empty()) out << Literal(ALines[i]) << " Tj ";
    if (i + 1 < ALines.size()) out << "T* ";
  }
  out << "ET Q";
  return content;
}

bool ParseDefaultAppearance(std::string_view ADA, int32_t& AFontSize, std::string& AColor) {
  static constexpr std::string_view kBlanks = " \t\n\v\f\r";
  std::vector<double> operands;
  bool found = false;
  // Only numbers are taken over, clamped to their ranges: the string comes from the file.
  auto component = [&](size_t AFromEnd) { return Num(std::clamp(operands[operands.size() - AFromEnd], 0.0, 1.0)); };
  for (size_t at = ADA.find_first_not_of(kBlanks); at != std::string_view::npos;
       at = ADA.find_first_not_of(kBlanks, at)) {
    const size_t end = std::min(ADA.find_first_of(kBlanks, at), ADA.size());
    const std::string_view token = ADA.substr(at, end - at);
    at = end;
    double number = 0;
    if (rtl::TryStrToFloat(token, number) && std::isfinite(number)) {
      operands.push_back(number);
      continue;
    }
    if (token == "Tf" && !operands.empty()) {
      AFontSize = static_cast<int32_t>(std::lround(std::clamp(operands.back(), 0.0, kMaxFontSize)));
      found = true;
    } else if (token == "g" && !operands.empty()) {
      AColor = component(1) + " " + component(1) + " " + component(1);
    } else if (token == "rg" && operands.size() >= 3) {
      AColor = component(3) + " " + component(2) + " " + component(1);
    }
    if (token[0] != '/') operands.clear();
  }
  return found;
}

}  // namespace pdcore::fieldcontent
