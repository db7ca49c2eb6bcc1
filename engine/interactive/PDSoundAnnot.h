/*
 * Gives sound annotations a typed object with fixed answers: the constructor binds it to its
 * dictionary through the base class as annotSound, while the setters discard their arguments, so a
 * value set is not returned by the matching getter.
 */
#pragma once
// A sound annotation. Its sound is not read: every property answers its zero value.
#include "engine/interactive/PDAnnot.h"

namespace rtl {
class TStream;
}

namespace pdcore {

enum TkxSoundAnnotIcon { siSpeaker, siMic };
enum TkxSoundEncoding { seRaw, seSigned, semuLaw, seALaw };

class TkxPDSoundAnnot : public TkxPDAnnot {
public:
  TkxPDSoundAnnot(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject)
      : TkxPDAnnot(AParentDoc, AParentElement, ABaseObject, annotSound, kxOwnFieldsOpacity) {}

  // Always null, so callers must test it before reading.
  rtl::TStream* GetSoundStream() const { return nullptr; }
  void SetSoundStream(rtl::TStream*) {}
  // siSpeaker is the enumeration's zero value, not an icon found in the annotation.
  TkxSoundAnnotIcon GetIconName() const { return siSpeaker; }
  void SetIconName(TkxSoundAnnotIcon) {}
  double GetSampleRate() const { return 0; }
  void SetSampleRate(double) {}
  int32_t GetNoOfSoundChannels() const { return 0; }
  void SetNoOfSoundChannels(int32_t) {}
  int32_t GetNoOfBitsPerSample() const { return 0; }
  void SetNoOfBitsPerSample(int32_t) {}
  TkxSoundEncoding GetSoundEncoding() const { return seRaw; }
  void SetSoundEncoding(TkxSoundEncoding) {}
};

}  // namespace pdcore
