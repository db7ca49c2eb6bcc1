#pragma once
// The component's description of what a page shows: a text element per shown string
// and an image element per painted image (path and form-field elements complete the
// family but are never made), and the owning lists they are gathered in.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/document/kxColors.h"
#include "components/document/kxPDFUtils.h"
#include "engine/fonts/Font.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Set.h"

namespace pdcomps {

enum TkxPDFElementType { etText, etImage, etPath, etFormField };
using TkxElementTypes = rtl::Set<TkxPDFElementType>;
enum TkxPDFTextType { ttChar, ttWord, ttLine };
enum TkxPathOperation { poStroke, poFill, poEOFill, poClip, poEvenOddClip };
enum TkxTextRenderMode {
  trFill, trStroke, trFillStroke, trNoFillStroke, trFillClip, trStrokeClip, trFillStrokeClip, trClip
};
enum TkxTextOutputPrecision { tpAlignment, tpDefault };

class TkxPDFPageElement {
public:
  virtual ~TkxPDFPageElement() = default;
  double GetX() const { return FX; }
  void SetX(double AValue) { FX = AValue; }
  double GetY() const { return FY; }
  void SetY(double AValue) { FY = AValue; }
  int32_t GetPageNum() const { return FPageNum; }
  void SetPageNum(int32_t AValue) { FPageNum = AValue; }
  const TRect& GetRect() const { return FRect; }
  void SetRect(const TRect& AValue) { FRect = AValue; }
  TkxPDFElementType GetElementType() const { return FElementType; }

protected:
  explicit TkxPDFPageElement(TkxPDFElementType AType) : FElementType(AType) {}

private:
  double FX = 0;
  double FY = 0;
  int32_t FPageNum = 0;
  TRect FRect;
  TkxPDFElementType FElementType;
};

class TkxPDFTextElement : public TkxPDFPageElement {
public:
  TkxPDFTextElement() : TkxPDFPageElement(etText) {}
  const std::u16string& GetText() const { return FText; }
  void SetText(const std::u16string& AValue) { FText = AValue; }
  int32_t FLineNum = 0;

private:
  std::u16string FText;
};

class TkxPDFImageElement : public TkxPDFPageElement {
public:
  TkxPDFImageElement() : TkxPDFPageElement(etImage) {}
  // A JPEG file when isJPEG, else a BMP file; readers rewind it.
  rtl::TMemoryStream& GetImage() { return FImage; }
  double GetWidth() const { return FWidth; }
  void SetWidth(double AValue) { FWidth = AValue; }
  double GetHeight() const { return FHeight; }
  void SetHeight(double AValue) { FHeight = AValue; }
  double GetScaledWidth() const { return FScaledWidth; }
  void SetScaledWidth(double AValue) { FScaledWidth = AValue; }
  double GetScaledHeight() const { return FScaledHeight; }
  void SetScaledHeight(double AValue) { FScaledHeight = AValue; }
  bool GetisJPEG() const { return FIsJPEG; }
  void SetisJPEG(bool AValue) { FIsJPEG = AValue; }

private:
  rtl::TMemoryStream FImage;
  double FWidth = 0, FHeight = 0, FScaledWidth = 0, FScaledHeight = 0;
  bool FIsJPEG = false;
};

class TkxPDFPathElement : public TkxPDFPageElement {
public:
  TkxPDFPathElement() : TkxPDFPageElement(etPath) {}
  TkxPathOperation GetOperation() const { return FOperation; }
  uint32_t GetPen() const { return FPen; }
  uint32_t GetBrush() const { return FBrush; }

private:
  TkxPathOperation FOperation = poStroke;
  uint32_t FPen = 0;
  uint32_t FBrush = 0;
};

class TkxPDFFormElement : public TkxPDFPageElement {
public:
  TkxPDFFormElement() : TkxPDFPageElement(etFormField) {}
};

// A list that owns its items: deleting, clearing and destroying free them; Extract
// hands one over without freeing it.
template <typename T>
class TkxOwningList {
public:
  int32_t GetCount() const { return static_cast<int32_t>(FItems.size()); }
  // std::out_of_range outside the list.
  T* GetItem(int32_t AIndex) const { return FItems.at(static_cast<size_t>(AIndex)).get(); }
  int32_t Add(std::unique_ptr<T> AItem) {
    FItems.push_back(std::move(AItem));
    return GetCount() - 1;
  }
  void Delete(int32_t AIndex) { FItems.erase(FItems.begin() + CheckedIndex(AIndex)); }
  std::unique_ptr<T> Extract(int32_t AIndex) {
    const auto at = FItems.begin() + CheckedIndex(AIndex);
    std::unique_ptr<T> item = std::move(*at);
    FItems.erase(at);
    return item;
  }
  void Clear() { FItems.clear(); }

private:
  ptrdiff_t CheckedIndex(int32_t AIndex) const {
    (void)FItems.at(static_cast<size_t>(AIndex));
    return AIndex;
  }
  std::vector<std::unique_ptr<T>> FItems;
};

using TkxPDFPageElementList = TkxOwningList<TkxPDFPageElement>;

// The font and rectangle of a character as the page-element classes describe it. Its
// font class shares its name with the document fonts' wrapper base, and lives in the
// namespace of its unit.
namespace kxPDFClasses {

enum TkxFontType { ftTrueType, ftType1 };

class TkxPDFFont {
public:
  const std::u16string& GetName() const { return FName; }
  void SetName(const std::u16string& AValue) { FName = AValue; }
  int32_t GetSize() const { return FSize; }
  void SetSize(int32_t AValue) { FSize = AValue; }
  TkxFontType GetFontType() const { return FFontType; }
  void SetFontType(TkxFontType AValue) { FFontType = AValue; }
  pdcore::TFontStyles GetStyle() const { return FStyle; }
  void SetStyle(pdcore::TFontStyles AValue) { FStyle = AValue; }
  TColor GetPenColor() const { return FPenColor; }
  void SetPenColor(TColor AValue) { FPenColor = AValue; }
  TColor GetFillColor() const { return FFillColor; }
  void SetFillColor(TColor AValue) { FFillColor = AValue; }

private:
  std::u16string FName;
  int32_t FSize = 0;
  TkxFontType FFontType = ftTrueType;
  pdcore::TFontStyles FStyle;
  TColor FPenColor = 0;
  TColor FFillColor = 0;
};

class TkxCharProp {
public:
  // The rectangle's integers become the Doubles of Rect.
  explicit TkxCharProp(const TRect& ARect)
      : FRect{static_cast<double>(ARect.Left), static_cast<double>(ARect.Top), static_cast<double>(ARect.Right),
              static_cast<double>(ARect.Bottom)} {}
  const TkxRect& GetRect() const { return FRect; }
  // Owned by the character.
  TkxPDFFont& GetFont() { return FFont; }
  const TkxPDFFont& GetFont() const { return FFont; }
  TkxTextRenderMode FRenderMode = trFill;

private:
  TkxRect FRect;
  TkxPDFFont FFont;
};

// Owns its characters.
using TkxCharPropList = TkxOwningList<TkxCharProp>;

}  // namespace kxPDFClasses

// The element's receiver owns it.
using TkxEnumPageElementCallBack = std::function<void(void* Sender, std::unique_ptr<TkxPDFPageElement> PageElement,
                                                      TkxPDFElementType ElementType, int32_t PageNumber)>;

}  // namespace pdcomps
