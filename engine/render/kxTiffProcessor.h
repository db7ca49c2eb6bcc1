#pragma once
// TIFF output of rendered pages over libtiff: a page as a TIFF file of its own, or pages
// collected one after another into one multi-page file. Pages arrive as bitmaps.
//
// A multi-page file is written frame by frame straight into its place, with no
// temporary files: it appears (through a safe replacement) once it holds its first page,
// and every page added later becomes part of it only once it is complete, so an output
// that stops, fails or is never finished leaves a valid TIFF of the pages written so
// far, or no file at all.
#include <QImage>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/objects/kxTypes.h"

namespace pdcore {

// libtiff or the disk refused a page; also a multi-page call out of sequence.
class ExTiffError : public EDocforge {
public:
  using EDocforge::EDocforge;
};

class TTiffOutput;

class TkxTiffProcessor {
public:
  TkxTiffProcessor();
  // Ends an unfinished multi-page output: its file keeps the pages written so far.
  ~TkxTiffProcessor();
  TkxTiffProcessor(const TkxTiffProcessor&) = delete;
  TkxTiffProcessor& operator=(const TkxTiffProcessor&) = delete;

  // Kept for the callers' sequence; every setting is chosen per page.
  void InitialiseTiff();
  // Writes the page as the TIFF file ATFilename, replacing it safely (a failure leaves
  // the old file as it was). The resolution comes from the image's dots per metre,
  // rounded to whole dots per inch. Pages are written as 8-bit RGB, with an alpha channel
  // when the image has one that is not opaque everywhere, or as 8-bit grey for grey
  // images; LZW-compressed.
  void CreateSinglePageTiff(const QImage& APage, const std::string& ATFilename);
  // Adds the page to the multi-page output: AIndexNo 0 starts the file ATFilename (ending
  // any output before it), later indexes append to it in the order of the calls and do
  // not read ATFilename. APageNum is not needed by this writer. ExTiffError for a later
  // page when no output is open; after a failed page the output is over and later pages
  // are refused too.
  void CreateMultiPageTiff(const QImage& APage, const std::string& ATFilename, int32_t AIndexNo, int32_t APageNum);
  // Ends the multi-page output; nothing when none is open.
  void SaveMultiPageTiff();

private:
  std::unique_ptr<TTiffOutput> FMulti;
  uint32_t FMultiPages = 0;
  std::string FMultiName;  // of the output started last, named when an error has ended it
};

}  // namespace pdcore
