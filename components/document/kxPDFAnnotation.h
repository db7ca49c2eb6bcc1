#pragma once
// Annotations as the document component hands them to applications. Each object wraps
// one engine annotation:
//   - an object the application makes owns a new, blank one; InsertAnnotation writes a
//     copy of it into a page, and the object stays the application's;
//   - an object of GetAnnotations stands for an annotation of a page. It has an engine
//     object of its own over the annotation's dictionary (the page's objects go each
//     time the page is displayed), and it goes dead, reading 0, "" and no colour and
//     changing nothing, once a save, a reload or a page deletion frees what it stands on.
//
// Coordinates are top-down: x from the left edge, y down from the top edge of the page.
// They are held in points. Until SetMeasurementUnit is called the getters return the
// values as they were set; the first call takes an application's values to be in that
// unit and turns them into points, and from then on the getters convert the points into
// the unit. Setters always store what they are given.
//
// Colours are TColor values of red, green and blue bytes; clNoColor reads "no colour".
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "components/document/kxColors.h"
#include "components/document/kxMeasurementUnits.h"
#include "engine/interactive/PDAnnot.h"

namespace pdcomps {

class TkxCustomPDFDocument;

using pdcore::TkxPDAnnotType;
using enum pdcore::TkxPDAnnotType;

enum TkxAnnotBorderStyle { bsSolid, bsDashed, bsBeveled, bsInset, bsUnderline };

// The opacity (/CA) of an annotation that the application makes: fully opaque.
inline constexpr double kxNewAnnotationOpacity = 1.0;

// ---- Colours of annotations

// DeviceRGB with each byte divided by 255 (a system colour resolved first).
pdcore::TkxPDColorValue AnnotColorValue(TColor AColor);
// Each component times 255, rounded; clNoColor for a colour of no colour space.
TColor AnnotColor(const pdcore::TkxPDColorValue& AValue);
// A colour of AAnnot: over a dictionary as AnnotColor reads it (clNoColor for an entry
// that is not there); a new annotation's held components whatever their colour space,
// since the page writers write them.
TColor AnnotColor(const pdcore::TkxPDAnnot& AAnnot, pdcore::TkxPDColorValue AValue);

// A page's annotation as GetAnnotations hands it to a wrapper: an engine object of the
// wrapper's own over the annotation's dictionary, and a reference that expires when the
// page objects under it are freed.
struct TkxPageAnnotation {
  std::unique_ptr<pdcore::TkxPDAnnot> Object;
  std::weak_ptr<const void> Alive;
};

class TkxPDFAnnotation {
public:
  // No engine annotation: a plain object, which InsertAnnotation does not write.
  TkxPDFAnnotation();
  // Over an engine annotation that stays its owner's.
  explicit TkxPDFAnnotation(pdcore::TkxPDAnnot* AObject);
  explicit TkxPDFAnnotation(TkxPageAnnotation APageAnnotation);
  virtual ~TkxPDFAnnotation();
  TkxPDFAnnotation(const TkxPDFAnnotation&) = delete;
  TkxPDFAnnotation& operator=(const TkxPDFAnnotation&) = delete;

  // The unit of the getters from now on. On the first call an application's object
  // converts what it holds from that unit into points; an object standing for a page's
  // annotation already holds points and only takes the unit.
  virtual void SetMeasurementUnit(TkxMeasurementUnit Value);

  std::u16string GetContents() const;
  void SetContents(const std::u16string& AValue);
  // 0 when the engine annotation has no rectangle. The setters change nothing then.
  double GetRectLeft() const;
  double GetRectTop() const;
  double GetRectRight() const;
  double GetRectBottom() const;
  void SetRectLeft(double AValue);
  void SetRectTop(double AValue);
  void SetRectRight(double AValue);
  void SetRectBottom(double AValue);
  void SetBounds(double ALeft, double ATop, double ARight, double ABottom);
  // /C.
  TColor GetBackgroundColor() const;
  void SetBackgroundColor(TColor AValue);
  double GetBorderWidth() const;
  void SetBorderWidth(double AValue);
  TkxAnnotBorderStyle GetBorderStyle() const;
  void SetBorderStyle(TkxAnnotBorderStyle AValue);
  std::u16string GetAnnotTitle() const;
  void SetAnnotTitle(const std::u16string& AValue);
  std::u16string GetName() const;
  void SetName(const std::u16string& AValue);
  // annotText for a kind outside the enumeration.
  TkxPDAnnotType GetAnnotType() const;
  // /CA, from 0 (invisible) to 1 (opaque): the entry of a page's annotation (1 when it
  // has none), else the value the object holds (kxNewAnnotationOpacity at first).
  double GetOpacity() const;
  void SetOpacity(double AValue);

  // The engine annotation; null for a plain object and once a page's annotation is gone.
  pdcore::TkxPDAnnot* GetPDAnnot() const;
  // The object stands for an annotation that is not its own (a page's).
  bool GetIsExternal() const { return FAnnotIsExternal; }

  // What InsertAnnotation writes, made ready for the page: the engine annotation of a
  // kind that can be written, null for a plain object.
  virtual pdcore::TkxPDAnnot* PrepareInsert(TkxCustomPDFDocument& ADocument);
  // After the page wrote ADict from it: what the engine's writer does not write.
  virtual void FinishInsert(pdcore::TkxPDPage& /*APage*/, pdcore::TkxPDDictionary& /*ADict*/) {}

protected:
  // Over a new engine annotation of the object's own, fully opaque.
  explicit TkxPDFAnnotation(std::unique_ptr<pdcore::TkxPDAnnot> ANewObject);

  // The first SetMeasurementUnit of an application's object: the subclass's own
  // coordinates from the unit into points.
  virtual void ConvertOwnCoordinates(TkxMeasurementUnit /*AUnit*/) {}
  // A length in points as the getters return it.
  double FromPoints(double AValue) const;
  template <typename TEngine>
  TEngine* Engine() const {
    return static_cast<TEngine*>(GetPDAnnot());
  }
  // APageAnnotation with its object dropped unless it is of the class TEngine, so that a
  // subclass never stands on an object of another kind.
  template <typename TEngine>
  static TkxPageAnnotation OfKind(TkxPageAnnotation APageAnnotation) {
    if (!dynamic_cast<TEngine*>(APageAnnotation.Object.get())) APageAnnotation.Object.reset();
    return APageAnnotation;
  }

private:
  // The rectangle with one side changed (ASide 0 to 3: left, top, right, bottom).
  void SetSide(int ASide, double AValue);
  double Side(int ASide) const;

  TkxMeasurementUnit FMeasurementUnit = muPixels;
  std::unique_ptr<pdcore::TkxPDAnnot> FOwned;
  pdcore::TkxPDAnnot* FAnnot = nullptr;
  bool FAnnotIsExternal = false;
  bool FIsSetMeasurementUnit = false;
  // Set for a page's annotation: FAnnot is usable while FAlive has not expired.
  bool FGuarded = false;
  std::weak_ptr<const void> FAlive;
};

// The wrappers of one page's annotations; it owns them.
class TkxAnnotationList {
public:
  int32_t GetCount() const { return static_cast<int32_t>(FItems.size()); }
  // By index from 0; null outside the list.
  TkxPDFAnnotation* GetAnnotation(int32_t I) const;
  void Add(std::unique_ptr<TkxPDFAnnotation> AAnnotation) { FItems.push_back(std::move(AAnnotation)); }

private:
  std::vector<std::unique_ptr<TkxPDFAnnotation>> FItems;
};

}  // namespace pdcomps
