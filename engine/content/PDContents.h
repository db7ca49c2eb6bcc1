#pragma once
// A page's contents: the one content stream of its /Contents, or the streams of its
// /Contents array, as content-stream elements.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/content/PDContentStream.h"
#include "engine/objects/PDElement.h"

namespace pdcore {

class TkxPDArray;
class TkxPDDictionary;
class TkxPDExportDevice;
class TkxPDRect;

class TkxPDContents : public TkxPDElement {
public:
  // AContents is the page's /Contents object as it resolves (a stream or an array);
  // APage is the page element.
  TkxPDContents(TkxObject* AParentDoc, TkxPDElement* APage, TkxPDBaseObject* AContents);
  ~TkxPDContents() override;

  // The number of content streams (entries of the array that resolve to streams).
  int32_t GetStreamCount();
  // The element of stream AIndex (0-based); null when AIndex is not below the count.
  // The contents own their elements.
  TkxPDContentStream* GetStream(int32_t AIndex);
  // Puts a reference to the element's stream object into /Contents: at AIndex when it
  // is 0 or more, at the front when AAtFirst and AIndex is -1, else at the end. A
  // single stream first becomes a new indirect array of both, to which the page's
  // /Contents then refers. The contents own AStream from then on.
  void AddStream(std::unique_ptr<TkxPDContentStream> AStream, bool AAtFirst, int32_t AIndex);

  // Rendering the page through the content interpreter. Not built yet: raises
  // rtl::EAbstractError.
  void Display(TkxPDExportDevice* AOutDev, double AHDPI, double AVDPI, int32_t APageNumber, int32_t ARotate,
               TkxPDRect* ARenderBox, TkxPDRect* ACropBox, bool ARenderAnnots);

private:
  void ReadStreams();
  // The /Contents array (the page's own or the one made by AddStream); null for a
  // single stream.
  TkxPDArray* ContentsArray() const;
  TkxPDDictionary* PageDict() const;

  std::vector<std::unique_ptr<TkxPDContentStream>> FStreams;
  bool FStreamsRead = false;
};

}  // namespace pdcore
