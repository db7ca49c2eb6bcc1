#pragma once
// The document component that applications place: the whole chain, adding nothing.
#include "components/document/kxExProPDFDoc.h"

namespace pdcomps {

class TkxPDFDocument : public TkxExProPDFDocument {
public:
  explicit TkxPDFDocument(QObject* AOwner = nullptr) : TkxExProPDFDocument(AOwner) {}
  ~TkxPDFDocument() override = default;
};

}  // namespace pdcomps
