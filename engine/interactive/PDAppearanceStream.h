#pragma once
// The normal appearance of a widget annotation: the form XObject under /AP /N, or, for
// a set of appearance states, the one of the state to show, and the rectangle it is
// drawn into. Made for one drawing and freed afterwards.
#include <memory>
#include <string>

#include "engine/objects/PDElement.h"

namespace pdcore {

class TkxPDRect;
class TkxPDXObject;

class TkxPDAppearanceStream : public TkxPDElement {
public:
  // AAnnotBaseObject is the widget's annotation dictionary, AValue the state to show
  // (empty: /AS decides). Nothing is read yet.
  TkxPDAppearanceStream(TkxObject* AParentDoc, TkxPDBaseObject* AAnnotBaseObject, const std::string& AValue);
  ~TkxPDAppearanceStream() override;

  // /Rect as stored (PDF user space), made on the first call that finds it; null
  // without /Rect. Owned by the appearance stream.
  TkxPDRect* GetDestRect();
  // The chosen appearance, made once: /AP /N itself when it is a stream, else the entry
  // of /N for the state (the given one, else /AS), else /N /Off; null when /AP, /AP /N
  // or both entries are missing. Owned by the appearance stream.
  TkxPDXObject* GetXObject();
  const std::string& GetValue() const { return FValue; }

private:
  std::unique_ptr<TkxPDRect> FDestRect;
  std::unique_ptr<TkxPDXObject> FXObject;
  bool FXObjectChosen = false;
  std::string FValue;
};

}  // namespace pdcore
