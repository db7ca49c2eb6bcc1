#pragma once
// A movie annotation. Its movie is not read: every property answers its zero value.
#include <string>

#include "engine/interactive/PDAnnot.h"

namespace pdcore {

enum TkxMoviePlayMode { mmOnce, mmOpen, mmRepeat, mmPalindrome };

struct TkxDiamension {
  double Width = 0;
  double Height = 0;
};

class TkxPDMovieAnnot : public TkxPDAnnot {
public:
  TkxPDMovieAnnot(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject)
      : TkxPDAnnot(AParentDoc, AParentElement, ABaseObject, annotMovie, kxOwnFieldsOpacity) {}

  // The movie's title, not the annotation's /T.
  std::string GetMovieTitle() const { return {}; }
  std::string GetFileName() const { return {}; }
  TkxDiamension GetAspect() const { return {}; }
  int32_t GetRotate() const { return 0; }
  bool GetHasPoster() const { return false; }
  double GetRate() const { return 0; }
  double GetVolume() const { return 0; }
  bool GetShowControls() const { return false; }
  TkxMoviePlayMode GetPlayMode() const { return mmOnce; }
  bool GetSynchronous() const { return false; }
  double GetXPos() const { return 0; }
  double GetYPos() const { return 0; }
};

}  // namespace pdcore
