#pragma once
// The legacy document component that applications place.
#include "legacy/kxExProPDFDoc.h"

namespace legacy {

class TkxPDFDocument : public TkxExProPDFDocument {
public:
  TkxPDFDocument() = default;
};

}  // namespace legacy
