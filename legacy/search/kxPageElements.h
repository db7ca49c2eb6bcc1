#pragma once
// The page elements of the text search: text runs, images, lines, rectangles, curves and
// form-field widgets, each with its page, its position on the drawing surface and the
// scale of the transform in force when it was built, and the two lists that hold them.
//
// Both lists own their entries: freeing a list frees its elements (or image items), so a
// list handed to a caller can never leak them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QImage>
#include <QTransform>

#include "legacy/kxCstPDFDoc.h"
#include "legacy/kxUtils.h"
#include "platform/rtl/CodePage.h"

namespace legacy {

class TkxPDFPageElement {
public:
  TkxPDFPageElement() = default;
  TkxPDFPageElement(const TkxPDFPageElement&) = default;
  TkxPDFPageElement& operator=(const TkxPDFPageElement&) = default;
  virtual ~TkxPDFPageElement() = default;

  int32_t PageNumber = 0;  // 1-based
  // The world transform's translation when the element was built: with the page's
  // flipped y axis, Y is the distance below the top edge for an unscaled page.
  double Y = 0;
  double X = 0;
  // Of the parser's current transformation (DecomposeMatrix): whole degrees and scales.
  double Angle = 0;
  double ScaleY = 0;
  double ScaleX = 0;
  // Position in the list; only the widget walk sets it.
  int32_t Index = 0;
};

class TkxPDFTextElement : public TkxPDFPageElement {
public:
  TkxPDFTextElement() = default;

  double CharSpacing = 0;
  double WordSpacing = 0;
  // RawText for a run of the page; the trimmed line for a search result.
  rtl::WideString Text;
  int32_t CharCount = 0;
  TColor Color = 0;  // red in the low byte
  double WorldAngle = 0;
  rtl::WideString RawText;
  QTransform CTM;
  // The text origin.
  QTransform WorldTransform;
  // In a search result: the width and the height of the hit.
  double WorldScaleX = 0;
  double WorldScaleY = 0;
  TFont Font;
  // Entry i: the number that follows character i in a TJ array.
  std::vector<double> TJAdjustments;
  std::string FontResourceName;
  // Measured glyph by glyph from the font's widths rather than as one string.
  bool UseWidths = false;
  // The text size of Tf unrounded (Font holds it rounded) and the advance width of each
  // character of RawText in thousandths of it (TkxSearchFonts::LastCharWidths: 0 on the
  // later characters of a code that gave several); empty when the builder had no widths.
  // The text element builder fills both; the search measures hits with them, exactly for
  // every font, where the rounded size and the font list by resource name are only
  // approximations.
  double FontSize = 0;
  std::vector<int32_t> CharWidths;
  // The parse (the page's, or one of a form run inside it) that showed the run, numbered
  // from 1 per page; 0 when not known. Runs of one parse at one place are strings shown
  // one after the other; runs of different parses there only overlap.
  int32_t ParseSerial = 0;
};

class TkxPDFPatternElement : public TkxPDFPageElement {
public:
  TColor StrokeColor = 0;
  TColor FillColor = 0;
  bool Stroked = false;
  bool Filled = false;
  double LineWidth = 0;
  bool ZeroLineWidth = false;
};

// X and Y hold the first corner or end point, X2 and Y2 the second.
class TkxPDFSimplePatternElement : public TkxPDFPatternElement {
public:
  double Y2 = 0;
  double X2 = 0;
};

class TkxPDFLineElement : public TkxPDFSimplePatternElement {};
class TkxPDFRectangleElement : public TkxPDFSimplePatternElement {};

struct TkxPointD {
  double X = 0;
  double Y = 0;
};

class TkxPDFCurveElement : public TkxPDFSimplePatternElement {
public:
  // Start point, the two control points, end point.
  std::vector<TkxPointD> Points;
};

// Kinds of form-field widgets.
inline constexpr uint8_t cFieldKindPushButton = 0;
inline constexpr uint8_t cFieldKindRadioButton = 1;
inline constexpr uint8_t cFieldKindCheckBox = 2;
inline constexpr uint8_t cFieldKindText = 3;
inline constexpr uint8_t cFieldKindChoice = 4;
inline constexpr uint8_t cFieldKindSignature = 5;

class TkxPDFFormElement : public TkxPDFPageElement {
public:
  TkxPDFFormElement()
      : ValueElement(std::make_unique<TkxPDFTextElement>()), RectElement(std::make_unique<TkxPDFRectangleElement>()) {}

  uint8_t FieldKind = cFieldKindPushButton;
  std::unique_ptr<TkxPDFTextElement> ValueElement;
  std::unique_ptr<TkxPDFRectangleElement> RectElement;
  std::string FieldName;  // partial name (/T)
};

// Kinds of image items.
inline constexpr uint8_t cImageFromSamples = 1;
inline constexpr uint8_t cImageJPEG = 2;

class TkxPDFImageItem {
public:
  // A 24-bit bitmap for items built from samples.
  QImage Bitmap;
  // The unchanged JPEG data for items of kind cImageJPEG.
  std::string JPEGData;
  int32_t Width = 0;   // /Width in samples
  int32_t Height = 0;  // /Height in samples
  std::string Name;    // resource name of the image XObject
  uint8_t Kind = 0;
};

// A list that owns its entries, with the typed access and reordering the builders and the
// line builder use. Indices are 0-based; an index outside the list raises rtl::EListError.
template <class T>
class TkxOwningList {
public:
  TkxOwningList() = default;
  TkxOwningList(const TkxOwningList&) = delete;
  TkxOwningList& operator=(const TkxOwningList&) = delete;
  TkxOwningList(TkxOwningList&&) noexcept = default;
  TkxOwningList& operator=(TkxOwningList&&) noexcept = default;

  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  bool IsEmpty() const { return FItems.empty(); }
  T* GetItem(int32_t AIndex) const { return FItems[Checked(AIndex)].get(); }
  T* operator[](int32_t AIndex) const { return GetItem(AIndex); }

  // Takes AItem over and returns it, so that the caller can fill it after appending.
  template <class U>
  U* Add(std::unique_ptr<U> AItem) {
    U* Raw = AItem.get();
    FItems.push_back(std::move(AItem));
    return Raw;
  }
  void Exchange(int32_t AIndex1, int32_t AIndex2) { std::swap(FItems[Checked(AIndex1)], FItems[Checked(AIndex2)]); }
  // Removes the entry from the list and hands it to the caller.
  std::unique_ptr<T> Extract(int32_t AIndex) {
    const size_t I = Checked(AIndex);
    std::unique_ptr<T> Item = std::move(FItems[I]);
    FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(I));
    return Item;
  }
  void Clear() { FItems.clear(); }

  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

private:
  size_t Checked(int32_t AIndex) const;
  std::vector<std::unique_ptr<T>> FItems;
};

class TkxPDFPageElementList : public TkxOwningList<TkxPDFPageElement> {};
class TkxPDFImageItemList : public TkxOwningList<TkxPDFImageItem> {};

class TkxPDFImageElement : public TkxPDFPageElement {
public:
  TkxPDFImageElement() : Items(std::make_unique<TkxPDFImageItemList>()) {}

  int32_t ItemIndex = 0;  // position of the element's item in Items
  std::unique_ptr<TkxPDFImageItemList> Items;
};

// The list's index error ("List index out of bounds (%d)").
[[noreturn]] void RaiseElementListIndexError(int32_t AIndex);

template <class T>
size_t TkxOwningList<T>::Checked(int32_t AIndex) const {
  if (AIndex < 0 || static_cast<size_t>(AIndex) >= FItems.size()) RaiseElementListIndexError(AIndex);
  return static_cast<size_t>(AIndex);
}

}  // namespace legacy
