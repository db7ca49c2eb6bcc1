/*
 * Draws a text field's value as PDF content and keeps it in the widget's /AP entry.
 * UpdateTextAppearance leads: it reads size and alignment from the widget, picks a font resource
 * and builds the widths used for measuring. It then creates a form XObject, swaps the old value
 * inside the existing stream, or has BuildTextAppearance write the text part again. The field's
 * font record is shared by these steps, and an automatic size stored there lasts into later calls.
 */
#include "legacy/kxFieldAppearance.h"

#include <cmath>

#include "legacy/kxConsts.h"
#include "legacy/kxFilters.h"
#include "legacy/kxExPDFDoc.h"
#include "legacy/kxPDFFont.h"
#include "legacy/kxPDFResStrs.h"
#include "legacy/kxPDFUtils.h"
#include "platform/rtl/RtlMath.h"

namespace legacy {

namespace {

// Advance widths (per 1000 units of the font size) of the standard sans-serif font for
// the printable ASCII characters; other characters take the width of a digit.
constexpr uint16_t CSansWidths[95] = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,  // space .. /
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,  // 0 .. ?
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,  // @ .. O
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,   // P .. _
    333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,   // ` .. o
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584};       // p .. ~
constexpr double CDefaultWidth = 556;
constexpr double CMonoWidth = 600;
// Ascent plus descent, and descent, of the sans-serif font per unit of its size.
constexpr double CLineHeight = 1.117;
constexpr double CDescent = 0.212;
// The largest automatic font size, and the field height from which it applies.
constexpr double CMaxAutoSize = 144;
constexpr double CMaxAutoSizeFrom = 168;
constexpr double CMultiLineAutoSize = 11;
// The slash belongs to the name, which serves both as the key under /Font and as the operand
// written before Tf.
constexpr const char* CFallbackFontName = "/FLWHelv";
constexpr const char* CFallbackBaseFont = "Helvetica";

std::string Num(double AValue) { return FloatToStrDot(AValue); }

[[noreturn]] void Unexpected() { throw EUnexpectedError(resstrs::SUnexpectedError); }

// Returns false and leaves ARect alone unless the value is an array of at least four items. The
// items may be indirect references, so they are resolved into a direct array before RectFromArray
// reads it.
bool RectOf(const TkxPDFObjectStore& AStore, TkxPDFObject* AValue, TkxRect& ARect) {
  const auto* LArray = AsKind<TkxPDFArrayObject>(AStore.ResolveDirect(AValue));
  if (LArray == nullptr || LArray->Count() < 4) return false;
  TkxPDFArrayObject LResolved;
  for (int32_t i = 0; i < 4; ++i) {
    const TkxPDFObject* LItem = AStore.ResolveDirect(LArray->GetItem(i));
    LResolved.Add(LItem ? LItem->Clone() : std::make_unique<TkxPDFNullObject>());
  }
  RectFromArray(LResolved, ARect);
  // A PDF rectangle may name any two opposite corners. Ordering them keeps the widths and heights
  // taken from it from being negative: X1 200 and X2 100 become 100 and 200.
  if (ARect.X1 > ARect.X2) std::swap(ARect.X1, ARect.X2);
  if (ARect.Y1 > ARect.Y2) std::swap(ARect.Y1, ARect.Y2);
  return true;
}

// For a single line, height 20 gives 15 and height 168 gives 126, while anything taller jumps to
// 144. Size 15 has a line height of 16.755, so it still fits into 20.
double AutoSize(const TkxAcroFormField& AField, double AHeight) {
  if (AField.MultiLine) return CMultiLineAutoSize;
  return AHeight > CMaxAutoSizeFrom ? CMaxAutoSize : std::fabs(std::floor(0.75 * AHeight));
}

// The value as it stands inside a literal string of the content.
std::string Escaped(const std::string& AValue) { return EscapeLiteralString(AValue); }

// The font resource the appearance names: the field's own, or a standard font added to
// the document once for fields whose default appearance names no usable font.
struct TFontResource {
  std::string Name;
  std::unique_ptr<TkxPDFIndirectReference> Ref;
  TFont Font;  // what stands for it among the installed fonts
};

// The field's own font needs both a resource name and a reference; with only one of them the
// fallback is used. AInfo.Font is dereferenced when both are present, so it must be set then.
TFontResource FontResourceOf(TkxExPDFDocument& ADoc, const TkxFontInfo& AInfo) {
  TFontResource LResult;
  if (!AInfo.ResourceName.empty() && AInfo.FontReference) {
    LResult.Name = AInfo.ResourceName;
    LResult.Ref = CloneAs(*AInfo.FontReference);
    LResult.Font = *AInfo.Font;
    return LResult;
  }
  LResult.Font.Name = CFallbackBaseFont;
  // Number 0 means that no fallback was added yet. If the remembered object is no longer in the
  // store, a new one is added and its number replaces the old.
  TkxPDFIndirectObject* LFont =
      ADoc.FallbackFontNumber != 0 ? ADoc.Objects->Find(ADoc.DocumentId, ADoc.FallbackFontNumber, 0) : nullptr;
  if (LFont == nullptr) {
    auto LDict = std::make_unique<TkxPDFDictObject>();
    LDict->AddName("/Type", "/Font");
    LDict->AddName("/Subtype", "/Type1");
    LDict->AddName("/BaseFont", std::string("/") + CFallbackBaseFont);
    LDict->AddName("/Encoding", "/WinAnsiEncoding");
    ADoc.FallbackFontNumber = ADoc.Objects->NewObjectNumber();
    LFont = ADoc.Objects->Add(
        std::make_unique<TkxPDFIndirectObject>(ADoc.DocumentId, ADoc.FallbackFontNumber, 0, std::move(LDict), true));
  }
  LResult.Name = CFallbackFontName;
  LResult.Ref = MakeReference(*LFont);
  return LResult;
}

// Adds the font to a resource dictionary (and /Text to its procedure sets).
void AddFontResource(const TkxPDFObjectStore& AStore, TkxPDFDictObject& AResources, const TFontResource& AFont) {
  // The font dictionary may be an indirect object, which is then changed in place. An entry that
  // already has the font's name is kept, and a missing /ProcSet is not created.
  TkxPDFDictObject* LFonts = AsKind<TkxPDFDictObject>(AStore.ResolveDirect(AResources.GetValue("/Font")));
  if (LFonts == nullptr) {
    auto LNew = std::make_unique<TkxPDFDictObject>();
    LFonts = LNew.get();
    AResources.SetValue("/Font", std::move(LNew));
  }
  if (LFonts->IndexOf(AFont.Name) < 0) LFonts->AddObject(AFont.Name, AFont.Ref->Clone());
  if (auto* LProcSet = AsKind<TkxPDFArrayObject>(AStore.ResolveDirect(AResources.GetValue("/ProcSet"))))
    if (LProcSet->IndexOfValue("/Text") < 0) LProcSet->Add(std::make_unique<TkxPDFNameObject>("/Text"));
}

std::unique_ptr<TkxPDFDictObject> NewResources(const TFontResource& AFont) {
  auto LResources = std::make_unique<TkxPDFDictObject>();
  auto LProcSet = std::make_unique<TkxPDFArrayObject>();
  LProcSet->Add(std::make_unique<TkxPDFNameObject>("/PDF"));
  LProcSet->Add(std::make_unique<TkxPDFNameObject>("/Text"));
  LResources->AddObject("/ProcSet", std::move(LProcSet));
  auto LFonts = std::make_unique<TkxPDFDictObject>();
  LFonts->AddObject(AFont.Name, AFont.Ref->Clone());
  LResources->AddObject("/Font", std::move(LFonts));
  return LResources;
}

}  // namespace

// Takes the first source that can serve: the document's /Widths with /FirstChar, then the
// installed font, then the built-in figures. The document's own widths lead because viewers
// advance the text by them.
TkxFieldFontWidths::TkxFieldFontWidths(const TkxPDFObjectStore& AStore, const TkxPDFDictObject* AFontDict,
                                       const TFont& AFont) {
  if (AFontDict != nullptr) {
    const auto* LWidths = AsKind<TkxPDFArrayObject>(AStore.ResolveDirect(AFontDict->GetValue("/Widths")));
    const auto* LFirst = AsKind<TkxPDFIntegerObject>(AStore.ResolveDirect(AFontDict->GetValue("/FirstChar")));
    if (LWidths != nullptr && LFirst != nullptr) {
      double LMissing = 0;
      if (const auto* LDescriptor = AsKind<TkxPDFDictObject>(AStore.ResolveDirect(AFontDict->GetValue("/FontDescriptor"))))
        NumberValue(AStore.ResolveDirect(LDescriptor->GetValue("/MissingWidth")), LMissing);
      // Codes outside /Widths, and items that are not numbers, keep the missing width, which is 0
      // when no descriptor gives one.
      FWidths.fill(LMissing);
      for (int32_t i = 0; i < LWidths->Count(); ++i) {
        // With /FirstChar 32, the item at index 33 belongs to code 65. The range check keeps an
        // odd /FirstChar from writing outside the table.
        const int64_t LCode = int64_t{LFirst->Value} + i;
        double LWidth = 0;
        if (LCode >= 0 && LCode < 256 && NumberValue(AStore.ResolveDirect(LWidths->GetItem(i)), LWidth))
          FWidths[static_cast<size_t>(LCode)] = LWidth;
      }
      return;
    }
  }
  const TkxPDFFont LFont(AFont, false, false);
  if (LFont.GetFace() != nullptr) {
    const TkxPDFFontInfo& LInfo = LFont.GetFontInfo();
    for (int LCode = 32; LCode < 256; ++LCode) FWidths[static_cast<size_t>(LCode)] = LInfo.WidthOf(static_cast<uint8_t>(LCode));
    return;
  }
  // Without a font face only the name is left to go by: a name containing "Cour" gets 600 for each
  // code, any other the table up to code 126 and the digit width above it.
  const bool LMono = AFont.Name.find("Cour") != std::string::npos;
  for (int LCode = 32; LCode < 256; ++LCode) {
    if (LMono)
      FWidths[static_cast<size_t>(LCode)] = CMonoWidth;
    else
      FWidths[static_cast<size_t>(LCode)] = LCode < 127 ? CSansWidths[LCode - 32] : CDefaultWidth;
  }
}

// The cast matters where char is signed: a byte from 128 up would otherwise be a negative index.
// With the built-in sans widths, "10" at size 12 measures (556 + 556) * 12 / 1000 = 13.344.
double TkxFieldFontWidths::TextWidth(double ASize, std::string_view AText) const {
  double LUnits = 0;
  for (char c : AText) LUnits += FWidths[static_cast<uint8_t>(c)];
  return LUnits * ASize / 1000.0;
}

double FieldTextHeight(double ASize) { return ASize * CLineHeight; }
double FieldTextDescent(double ASize) { return ASize * CDescent; }

// The text stands between /Tx BMC and EMC, and UpdateTextAppearance finds /Tx again when it
// replaces the content. Positions count from the lower left corner of ARect, so only its width and
// height matter. AValue comes unescaped, and AField.FontInfo must be set.
std::string BuildTextAppearance(TkxAcroFormField& AField, const std::string& AResourceName,
                                const TkxFieldFontWidths& AWidths, const TkxRect& ARect, const std::string& AValue,
                                uint8_t AJustification) {
  TkxFontInfo& LInfo = *AField.FontInfo;
  const double w = ARect.X2 - ARect.X1;
  const double h = ARect.Y2 - ARect.Y1;
  // Size 0 asks for an automatic size. The result is cut to a whole number and stored in the
  // field, so the next call finds a fixed size unless something sets it back to 0.
  if (LInfo.Size == 0) {
    LInfo.Font->Size = static_cast<int32_t>(AutoSize(AField, h));
    LInfo.Size = LInfo.Font->Size;
  }
  const double LSize = LInfo.Size;
  const std::string LColor = LInfo.ColorText.empty() ? std::string() : LInfo.ColorText + " ";
  const double th = FieldTextHeight(LSize);
  std::string LText = "/Tx BMC q BT " + AResourceName + " " + Num(LSize) + " Tf\r";
  if (!AField.MultiLine) {
    const double tw = AWidths.TextWidth(LSize, AValue);
    const double d = rtl::PascalRound(FieldTextDescent(LSize));
    // Centres the line height in the field and lifts the baseline by the rounded descent. With h
    // 20 and size 12, th is 13.404 and d is 3, so y is 3.298 + 3 = 6.298.
    const double y = (h - th) / 2 + d;
    // With w 100 and tw 40, left-aligned text starts at 2, centred text at 50 - 20 + 2 = 32 and
    // right-aligned text at 100 - 4 - 40 = 56. Centred text wider than the field goes back to 2,
    // so its beginning stays in view.
    double x = 2;
    if (AJustification == 1) x = tw >= w ? 2 : w / 2 - tw / 2 + 2;
    else if (AJustification == 2) x = w - 4 - tw;
    LText += LColor + Num(x) + " " + Num(y) + " Td (" + Escaped(AValue) + ") Tj ET ";
  } else {
    // Backslashes first: the line breaking escapes the parentheses itself.
    std::string LValue;
    for (char c : AValue) {
      if (c == '\\') LValue += '\\';
      LValue += c;
    }
    // WrapText gets its limits in screen pixels, so the measured widths carry the same factor.
    // Changing one without the other would move the line breaks.
    auto LMeasure = [&](std::string_view s) { return AWidths.TextWidth(LSize, s) * ScreenPixelsPerPoint; };
    std::vector<std::string> LLines;
    WrapText(LValue, LLines, false, LMeasure, w * ScreenPixelsPerPoint, w * ScreenPixelsPerPoint);
    // The first baseline lies one line height below the top. With h 60 and size 11, th is 12.287
    // and the lines stand at 47.713, 35.426 and so on.
    double y = h - th;
    for (std::string& LLine : LLines) {
      // A raw line end inside a literal string would count as a character of the text, so it is
      // taken out before measuring and writing.
      std::string LClean;
      for (char c : LLine)
        if (c != '\r' && c != '\n') LClean += c;
      const double lw = AWidths.TextWidth(LSize, LClean);
      double x = 2;
      if (AJustification == 1) x = lw >= w ? 2 : w / 2 - lw / 2 + 2;
      else if (AJustification == 2) x = w - lw;
      // Tm sets an absolute position, so a line does not depend on the one before it; Td would add
      // to the previous line's start.
      LText += LColor + "1 0 0 1 " + Num(x) + " " + Num(y) + " Tm (" + LClean + ") Tj ";
      y -= th;
    }
    LText += "ET ";
  }
  LText += "Q EMC\r";
  return LText;
}

// AField.Value must still hold the old value, because the existing stream is searched for it. This
// function does not change it, so a caller stores the new value only after updating the widgets. A
// hidden widget is left as it is.
void UpdateTextAppearance(TkxExPDFDocument& ADoc, TkxAcroFormField& AField, TkxPDFDictObject& AWidget,
                          const std::string& AValue) {
  TkxPDFObjectStore& LStore = *ADoc.Objects;
  if (const auto* LF = AsKind<TkxPDFIntegerObject>(LStore.ResolveDirect(AWidget.GetValue("/F"))))
    if (LF->Value & cAnnotHidden) return;
  if (!AField.FontInfo) throw EAcroFormError(resstrs::SFieldValueError);
  TkxFontInfo& LInfo = *AField.FontInfo;
  // The widget's /DA overrides the field's size: in "/Helv 12.5 Tf", with /Helv as the resource
  // name, the word after it gives 12.5. The integer font size gets the rounded number. A 0 turns
  // automatic sizing on again, even after an earlier call stored a computed size.
  if (const auto* LDA = AsKind<TkxPDFStringObject>(LStore.ResolveDirect(AWidget.GetValue("/DA"))))
    if (!LInfo.ResourceName.empty()) {
      const std::string LText = LDA->Content();
      const size_t LAt = LText.find(LInfo.ResourceName);
      if (LAt != std::string::npos) {
        const std::string LSize = NextWord(LText, static_cast<int32_t>(LAt + LInfo.ResourceName.size()) + 1);
        double LValue = 0;
        if (TryStrToFloatDot(LSize, LValue)) {
          LInfo.Size = LValue;
          LInfo.Font->Size = static_cast<int32_t>(rtl::PascalRound(LValue));
        }
      }
    }
  // An integer /Q in the widget wins over the field's alignment. BuildTextAppearance centres for
  // 1, aligns right for 2 and treats other values as left.
  uint8_t LQ = AField.Justification;
  if (const auto* LQObj = AsKind<TkxPDFIntegerObject>(LStore.ResolveDirect(AWidget.GetValue("/Q"))))
    LQ = static_cast<uint8_t>(LQObj->Value);
  TkxRect LRect;
  if (!RectOf(LStore, AWidget.GetValue("/Rect"), LRect)) Unexpected();
  // The widths are built after the font is chosen, so that text is measured with the font the
  // stream will name, be it the field's own or the fallback.
  const TFontResource LFont = FontResourceOf(ADoc, LInfo);
  const TkxFieldFontWidths LWidths(LStore, AsKind<TkxPDFDictObject>(LStore.ResolveDirect(LFont.Ref.get())), LFont.Font);

  TkxPDFObject* LAP = AWidget.GetValue("/AP");
  if (LAP == nullptr) {
    const std::string LText = BuildTextAppearance(AField, LFont.Name, LWidths, LRect, AValue, LQ);
    auto LDict = std::make_unique<TkxPDFDictObject>();
    LDict->AddInteger("/Length", static_cast<int32_t>(LText.size()));
    auto LBBox = std::make_unique<TkxPDFArrayObject>();
    // The box starts at 0, 0 to match the positions BuildTextAppearance writes; viewers map it
    // onto the widget's /Rect.
    LBBox->AddInteger(0);
    LBBox->AddInteger(0);
    LBBox->Add(std::make_unique<TkxPDFRealObject>(LRect.X2 - LRect.X1));
    LBBox->Add(std::make_unique<TkxPDFRealObject>(LRect.Y2 - LRect.Y1));
    LDict->AddObject("/BBox", std::move(LBBox));
    LDict->AddObject("/Resources", NewResources(LFont));
    // An appearance is a form XObject; readers need the subtype to draw it.
    LDict->AddName("/Type", "/XObject");
    LDict->AddName("/Subtype", "/Form");
    auto LStream = std::make_unique<TkxPDFStreamObject>(std::move(LDict), MemoryStreamOf(LText));
    TkxPDFIndirectObject* LObject = LStore.Add(std::make_unique<TkxPDFIndirectObject>(
        ADoc.DocumentId, LStore.NewObjectNumber(), 0, std::move(LStream), true));
    AWidget.SetInteger("/F", cAnnotPrint);
    auto LAPDict = std::make_unique<TkxPDFDictObject>();
    LAPDict->AddObject("/N", MakeReference(*LObject));
    AWidget.SetValue("/AP", std::move(LAPDict));
    return;
  }

  TkxPDFDictObject* LAPDict = nullptr;
  // A failure to resolve /AP is reported with the same error as an /AP that yields no dictionary.
  try {
    LAPDict = LStore.ResolveDict(LAP);
  } catch (const rtl::Exception&) {
    Unexpected();
  }
  if (LAPDict == nullptr) Unexpected();
  TkxPDFObject* LN = LAPDict->GetValue("/N");
  // /N has to be a reference, otherwise an error is raised. If the object it leads to is missing
  // or is not a stream, the widget keeps its appearance and no error is raised.
  if (AsKind<TkxPDFIndirectReference>(LN) == nullptr) Unexpected();
  TkxPDFIndirectObject* LNObject = LStore.Find(LN);
  auto* LStream = LNObject ? AsKind<TkxPDFStreamObject>(LNObject->Value.get()) : nullptr;
  if (LStream == nullptr) return;
  std::string S;
  if (LStream->Data) {
    auto LDecoded = DecodeStream(*LStream->Data, LStore.ResolveDirect(LStream->Dict->GetValue("/Filter")));
    S = ReadWholeStream(*LDecoded);
  }
  // The old value is escaped just as BuildTextAppearance escapes a single line, so a value with
  // parentheses in it can still be found.
  const std::string LNeedle = "(" + Escaped(AField.Value) + ")";
  const size_t LOld = S.find(LNeedle);
  // Multi-line text can be split over several strings, so it is rebuilt without regard to the
  // match.
  if (AField.MultiLine || LOld == std::string::npos) {
    TkxRect LBox = LRect;
    TkxRect LBBox;
    // The existing stream draws in the space of its own /BBox, so that box is preferred to the
    // widget's /Rect.
    if (RectOf(LStore, LStream->Dict->GetValue("/BBox"), LBBox)) LBox = LBBox;
    const std::string LText = BuildTextAppearance(AField, LFont.Name, LWidths, LBox, AValue, LQ);
    // Content before /Tx, such as a background, survives, and the rest is replaced. Without the
    // mark the new text follows the existing content.
    const size_t LTx = S.find("/Tx");
    if (LTx != std::string::npos) S = S.substr(0, LTx) + LText;
    else S += " " + LText;
    auto* LResources = AsKind<TkxPDFDictObject>(LStore.ResolveDirect(LStream->Dict->GetValue("/Resources")));
    if (LResources == nullptr) LStream->Dict->SetValue("/Resources", NewResources(LFont));
    else AddFontResource(LStore, *LResources, LFont);
  } else {
    // Only the characters between the parentheses change. For the old value "Ann" the needle is 5
    // long and 3 characters are replaced, while the position operators stay.
    S.replace(LOld + 1, LNeedle.size() - 2, Escaped(AValue));
    const size_t LTf = S.find(" Tf");
    if (LTf != std::string::npos) {
      // Steps back over the number before " Tf": in "/Helv 12 Tf" it stops at the 1, so just "12"
      // is replaced.
      size_t LStart = LTf;
      while (LStart > 0 && (std::isdigit(static_cast<unsigned char>(S[LStart - 1])) || S[LStart - 1] == '.' ||
                            S[LStart - 1] == '-'))
        --LStart;
      double LSize = LInfo.Size;
      // This automatic size goes into the stream only; the field's size stays 0, unlike in
      // BuildTextAppearance.
      if (LSize == 0) {
        TkxRect LBox = LRect;
        TkxRect LBBox;
        if (RectOf(LStore, LStream->Dict->GetValue("/BBox"), LBBox)) LBox = LBBox;
        LSize = AutoSize(AField, LBox.Y2 - LBox.Y1);
      }
      S.replace(LStart, LTf - LStart, std::to_string(static_cast<int32_t>(LSize)));
    }
  }
  // The new data is plain content, so the old filter entries must go, or a reader would try to
  // decode it. /Length has to match the new byte count.
  LStream->Data = MemoryStreamOf(S);
  LStream->Dict->Remove("/Filter");
  LStream->Dict->Remove("/DecodeParms");
  LStream->Dict->SetInteger("/Length", static_cast<int32_t>(S.size()));
}

}  // namespace legacy
