#pragma once
// The document component's third layer: rendering, image export, search and page
// elements, which need the engine's content interpretation and rendering (not in this
// build yet).
#include "components/document/kxExPDFDoc.h"

namespace pdcomps {

class TkxExProPDFDocument : public TkxExPDFDocument {
public:
  explicit TkxExProPDFDocument(QObject* AOwner = nullptr) : TkxExPDFDocument(AOwner) {}
  ~TkxExProPDFDocument() override = default;
};

}  // namespace pdcomps
