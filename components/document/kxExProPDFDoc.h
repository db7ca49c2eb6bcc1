#pragma once
// The document component's third layer: rendering, image export, search and page
// elements, which need the engine's content interpretation and rendering.
#include <QPainter>
#include <memory>

#include "components/document/kxExPDFDoc.h"
#include "components/document/kxImageExport.h"
#include "components/document/kxPDFPageElements.h"
#include "components/document/kxPDFSearch.h"
#include "engine/render/PDDocumentRender.h"
#include "platform/gfx/GfxPicture.h"

namespace rtl {
class TMemoryStream;
}

namespace pdcore {
class TkxGlyphBoxes;
}

namespace pdcomps {

class TkxExProPDFDocument : public TkxExPDFDocument {
public:
  explicit TkxExProPDFDocument(QObject* AOwner = nullptr);
  ~TkxExProPDFDocument() override;

  // ---- Rendering (kxExProPDFDocRender.cpp). Pages from 1; EInvalidPageError for a
  // page the document lacks, before anything is drawn. A picture ("metafile") is the
  // render device's recording of the unturned page; sizes are the page's points times
  // the resolution over 72. Nothing (an empty stream, a null image) without a document.
  // For printing: the widgets and the annotations with the print flag; otherwise as the
  // screen shows the page (no hidden or no-view annotations). GetMetaFile, GetBitmap
  // and the image export show the screen's annotations with the widgets.

  // Records page aPageNum into the stream (left at 0); width, height and angle are
  // used only where a recording is drawn.
  void RenderToStream(rtl::TStream& aEMFPlusStream, int32_t aPageNum, double aWidth, double aHeight, double axDPI,
                      double ayDPI, int32_t aRotationAngle, bool aAntiAliasing, bool aForPrinting);
  // The page's recording, with annotations, at the resolutions (rotation not applied).
  std::unique_ptr<rtl::TMemoryStream> GetMetaFile(int32_t aPageNumber, int32_t axDPI, int32_t ayDPI,
                                                  int32_t aRotationAngle);
  // The page painted into a bitmap at the resolutions, turned by the angle, with
  // annotations; its resolution fields hold the two resolutions.
  std::unique_ptr<QImage> GetBitmap(int32_t aPageNumber, int32_t axDPI, int32_t ayDPI, int32_t aRotationAngle);
  // Draws the page onto aDC's (0, 0, aWidth, aHeight), white first, turned clockwise.
  void RenderToDC(QPainter& aDC, uint32_t aWidth, uint32_t aHeight, int32_t aPageNum, double axDPI, double ayDPI,
                  int32_t aRotationAngle, bool aAntiAliasing, bool aForPrinting);
  // The page at 72 dpi scaled into the canvas's page-sized rectangle (96 pixels per
  // inch); aTextPrecision is not used.
  void RenderToCanvas(int32_t PageNo, QPainter& ACanvas, TkxTextOutputPrecision aTextPrecision,
                      int32_t RotationAngle);
  // The page's picture in memory, unturned, as RenderToStream records it (none without
  // a document).
  gfx::TPicture GetPagePicture(int32_t aPageNum, double axDPI, double ayDPI, bool aAntiAliasing,
                               pdcore::TkxRenderUse aUse);
  // Paints a recording that GetMetaFile or RenderToStream made (from the stream's
  // position) into (0, 0, width, height), white first; an angle outside 0, ±90, ±180,
  // ±270 paints the white only.
  void RenderImageToCanvas(QPainter& ADC, rtl::TStream& AMetaFile, uint32_t AWidth, uint32_t AHeight,
                           int32_t ARotation);
  // A bitmap of the page (96 pixels per inch) on the system clipboard; with a region,
  // the part (Left, Top) of Right x Bottom pixels.
  void RenderToClipBoard(int32_t aPageNumber);
  void RenderToClipBoard(int32_t aPageNumber, const TRect& aRegion);
  // No effect.
  void ActivateLinks(const std::u16string&) {}
  void ActivateLinks() {}

  // ---- Image export (kxExProPDFDocImages.cpp). One BMP, JPEG, EMF or TIFF file per
  // page into aLocation (the current folder when empty), or one multi-page TIFF; a name
  // taken from the document is reduced to a plain file name. A file of the same name in
  // aLocation is replaced without asking (an application that must not lose one checks
  // in OnSaving, which may rename each file or stop the export); only a regular file of
  // the caller's passes its permission bits on. Files go to their place only when
  // complete; a stopped or failed export leaves the files written before, and a
  // multi-page TIFF holding the pages written so far.
  void SaveAsImage(const std::u16string& aPageRange, TkxImageType aImagetype, const std::u16string& aLocation,
                   const std::u16string& aFileNamePrefix, const TkxImageProperties* aImageProperties);
  std::u16string CreateFileSpecStr(const std::u16string& APath) const { return FileSpecOfPath(APath); }
  // The page as an enhanced metafile (EMF) at the resolutions, with annotations: its
  // recording replayed through the EMF writer. Empty without a document.
  QByteArray EmfOfPage(int32_t APageNumber, int32_t AXDPI, int32_t AYDPI);

  // ---- Text search (kxExProPDFDocSearch.cpp). Pages from 1; rectangles in pixels at
  // 96 per inch from the page's top left. Without a document nothing is found.

  // Starts an iteration at PageNum (0: from page 1 on until a page has hits; a page
  // outside the document: page 1 only). The hit belongs to the component and lives
  // until the iteration moves to another page.
  TkxSearchElement* SearchFirst(const std::u16string& SearchText, TkxSearchTypes AOptions, int32_t PageNum);
  // The hit after the one returned last, moving on through the pages; on a page
  // without hits an element with that page and an empty line; null at the end or
  // before any SearchFirst.
  TkxSearchElement* SearchNext(TkxSearchElement* aCurrentSearchElement);
  void SearchAll(const std::u16string& SearchText, TkxSearchTypes AOptions, const TkxSearchEvent& SearchEvent,
                 int32_t StartPage);
  // Appends (the list is not cleared).
  void SearchAll(const std::u16string& SearchText, TkxSearchTypes AOptions, TkxSearchStringList& SearchList,
                 int32_t StartPage);
  // Hits grouped by text, then by page.
  void SearchAll(const std::vector<std::u16string>& SearchTexts, TkxSearchTypes AOptions, TkxSearchStringList& SearchList,
                 int32_t StartPage);
  void SearchInPage(int32_t PageNum, const std::u16string& SearchText, TkxSearchTypes AOptions,
                    TkxSearchStringList& SearchList);
  // For each line of the page in the region (pixels at 96 per inch), the characters
  // whose boxes lie inside it, with the line's rectangle.
  void GetText(int32_t PageNum, const TRect& aRegion, TkxSearchStringList& AResultList);
  // Masks each hit from AStartPage on (0: from page 1) white and writes the mark-up text
  // there (TextOut); the count.
  int32_t SearchAndReplace(const std::u16string& SearchText, const std::u16string& AReplaceHTMLText,
                           int32_t AStartPage, TkxSearchTypes ASearchOptions);

  // ---- Page elements (kxExProPDFDocElements.cpp)

  // Displays the page through the enumeration device, which hands each element of the
  // kinds asked for to CallBackEvent: images as they are painted, then the texts.
  void EnumPageElements(int32_t aPageNumber, TkxElementTypes aElementTypes, TkxMeasurementUnit aMUnit,
                        TkxPDFTextType TextType, const TkxEnumPageElementCallBack& CallBackEvent);
  // The elements as a list the caller owns.
  std::unique_ptr<TkxPDFPageElementList> GetPageElements(int32_t APageNo, TkxElementTypes ElementTypes,
                                                         TkxMeasurementUnit MMUnit);

  // ---- Text extraction with layout (kxExProPDFDocText.cpp)
  std::unique_ptr<pdcore::TkxWideStringList> ExtractTextFormatted(int32_t APageNo);

protected:
  int32_t SearchInStr(const std::u16string& SearchText, const std::u16string& ALine, int32_t AStart,
                      TkxSearchTypes AOptions) const {
    return SearchInText(SearchText, ALine, AStart, AOptions);
  }
  // The page's lines as the text collector gives them (with their character boxes);
  // ABoxes shares glyph measurement across the pages of one call (null: the device's own).
  std::unique_ptr<pdcore::TkxWideStringList> PageTextLines(int32_t APageNum, pdcore::TkxGlyphBoxes* ABoxes);

private:
  void SearchLines(const pdcore::TkxWideStringList& ALines, int32_t APageNum, const std::u16string& SearchText,
                   TkxSearchTypes AOptions, TkxSearchStringList& SearchList) const;
  void SearchPageInto(int32_t APageNum, const std::u16string& SearchText, TkxSearchTypes AOptions,
                      TkxSearchStringList& SearchList, pdcore::TkxGlyphBoxes* ABoxes);
  std::unique_ptr<pdcore::TkxGlyphBoxes> NewGlyphBoxes();

  std::unique_ptr<TkxSearchStringList> FSearchList;
  std::u16string FSearchStr;
  TkxSearchTypes FSearchOptions;
  int32_t FCurrentSearchPage = 0;
  bool FSearchStarted = false;
  // SearchNext's element for a page without hits.
  std::unique_ptr<TkxSearchElement> FNoHitElement;
};

}  // namespace pdcomps
