#pragma once
// A page's contents: the one content stream of its /Contents, or the streams of its
// /Contents array, as content-stream elements, and the display of the whole page.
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

  // The length of a /Contents array, else 1.
  int32_t GetStreamCount();
  // Entry AIndex (0-based) of the list of content streams, which holds the array's
  // elements that are streams, in order; null past its end. The contents own them.
  TkxPDContentStream* GetStream(int32_t AIndex);
  // Puts a reference to the element's stream object into /Contents: at AIndex when it
  // is 0 or more, at the front when AAtFirst and AIndex is -1, else at the end. A
  // single stream first becomes a new indirect array of both, to which the page's
  // /Contents then refers. The contents own AStream from then on.
  void AddStream(std::unique_ptr<TkxPDContentStream> AStream, bool AAtFirst, int32_t AIndex);

  // Displays the page on AOutDev: StartPage with a new state for the resolution,
  // rotation and crop box, a clip to the crop box, every content stream in order as
  // one stream (state, pending operands and the pending font update run on from one
  // into the next), then the page's widgets (ARenderAnnots) or its signatures, with
  // its other annotations on devices that show them (for print when APrinting), and
  // EndPage in every case. An error inside a content stream ends that stream only;
  // other errors reach the caller after EndPage.
  void Display(TkxPDExportDevice* AOutDev, double AHDPI, double AVDPI, int32_t APageNumber, int32_t ARotate,
               TkxPDRect* ARenderBox, TkxPDRect* ACropBox, bool ARenderAnnots, bool APrinting = false);

private:
  void ReadStreams();
  void DisplayStreams(TkxPDExportDevice* AOutDev, double AHDPI, double AVDPI, int32_t APageNumber, int32_t ARotate,
                      TkxPDRect* ARenderBox, TkxPDRect* ACropBox);
  void DrawAnnotations(TkxPDExportDevice* AOutDev, bool ARenderAnnots, bool ASignatures, bool APrinting,
                       int32_t ARotate);
  // The /Contents array (the page's own or the one made by AddStream); null for a
  // single stream.
  TkxPDArray* ContentsArray() const;
  TkxPDDictionary* PageDict() const;

  std::vector<std::unique_ptr<TkxPDContentStream>> FStreams;
  bool FStreamsRead = false;
};

}  // namespace pdcore
