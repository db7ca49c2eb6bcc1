#pragma once
// Image XObjects and inline images as the interpreter hands them to the device: the
// image stream with its dictionary (inline images keep their abbreviated keys) and
// the geometry read from it. Decoding the samples is the devices' work.
#include <cstdint>
#include <string>

#include "engine/content/PDXObject.h"

namespace pdcore {

class TkxPDState;

class TkxPDImage : public TkxPDXObject {
public:
  // AResourceElement: the resources (or, for an inline image, the page or form) whose
  // colour spaces the image names.
  TkxPDImage(TkxObject* AParentDoc, TkxPDElement* AResourceElement, TkxPDBaseObject* AStream,
             std::string ATagName = "");

  bool IsImage() const override { return true; }
  // An inline image: its dictionary keys may be abbreviated (/W, /H, /BPC, /CS, /IM, /F, /DP, /D, /I).
  void SetIsInlineImage(bool AValue) { FIsInlineImage = AValue; }
  bool GetIsInlineImage() const { return FIsInlineImage; }
  // The state the image was drawn in (not owned; valid while the device draws it).
  void SetState(TkxPDState* AState) { FState = AState; }
  TkxPDState* GetState() const { return FState; }

  // /Width, /Height and /BitsPerComponent (0 when absent or not integers), /ImageMask.
  int32_t GetWidth() const;
  int32_t GetHeight() const;
  int32_t GetBitsPerComponent() const;
  bool GetImageMask() const;
  // The entry AKey, or its abbreviation AShortKey in an inline image; resolved.
  TkxPDBaseObject* Entry(const char* AKey, const char* AShortKey) const;

private:
  int32_t IntegerEntry(const char* AKey, const char* AShortKey) const;

  bool FIsInlineImage = false;
  TkxPDState* FState = nullptr;
};

}  // namespace pdcore
