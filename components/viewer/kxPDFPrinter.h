#pragma once
// The print component: prints the pages of a linked document component, or one page
// picture, through a QPrinter. Each page is rendered into a picture sized for the
// printer (turned to the paper's orientation and fitted when asked) and drawn on the
// printer's page; copies and collation are the component's own loop. Around it: the
// selected printer's capabilities, its advanced settings (gated by what the printer
// offers), printer selection, and a service status query.
#include <QPointer>
#include <QPrinter>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "components/document/kxExProPDFDoc.h"
#include "components/document/kxPDFClasses.h"
#include "components/viewer/kxAdvancedPrinterSettings.h"
#include "components/viewer/kxPrintGeometry.h"
#include "components/viewer/kxPrinterCapabilities.h"
#include "platform/gfx/GfxPicture.h"

namespace pdcomps {

// The print dialog's choice of pages.
enum TkxPrintRange { prAllPages, prSelection, prPageNums };
enum TkxPrintDialogOption { poPrintToFile, poPageNums, poSelection, poWarning, poHelp, poDisablePrintToFile };
using TkxPrintDialogOptions = rtl::Set<TkxPrintDialogOption>;

class TkxPDFPrinter : public TkxPDFBaseComponent {
public:
  explicit TkxPDFPrinter(QObject* AOwner = nullptr);
  ~TkxPDFPrinter() override;

  // ---- Published
  const std::u16string& GetTitle() const { return FTitle; }
  void SetTitle(const std::u16string& AValue) { FTitle = AValue; }
  TkxExProPDFDocument* GetPDFDocument() const { return FPDFDocument.data(); }
  // MinPage and MaxPage follow a loaded document; a destroyed document is forgotten.
  void SetPDFDocument(TkxExProPDFDocument* AValue);
  TkxPDFPageScaling GetScaling() const { return FScaling; }
  void SetScaling(TkxPDFPageScaling AValue) { FScaling = AValue; }
  bool GetShowSetupDialog() const { return FShowSetupDialog; }
  void SetShowSetupDialog(bool AValue) { FShowSetupDialog = AValue; }
  TkxTextOutputPrecision GetTextOutputPrecision() const { return FTextOutputPrecision; }
  void SetTextOutputPrecision(TkxTextOutputPrecision AValue) { FTextOutputPrecision = AValue; }
  bool GetAutoRotate() const { return FAutoRotate; }
  void SetAutoRotate(bool AValue) { FAutoRotate = AValue; }
  bool GetIgnoreHardMargin() const { return FIgnoreHardMargin; }
  void SetIgnoreHardMargin(bool AValue) { FIgnoreHardMargin = AValue; }
  TkxRenderingOptions GetRenderingOptions() const { return FRenderingOptions; }
  void SetRenderingOptions(TkxRenderingOptions AValue) { FRenderingOptions = AValue; }

  // ---- The print dialog's settings
  int32_t GetFromPage() const { return FFromPage; }
  void SetFromPage(int32_t AValue) { FFromPage = AValue; }
  int32_t GetToPage() const { return FToPage; }
  void SetToPage(int32_t AValue) { FToPage = AValue; }
  int32_t GetMinPage() const { return FMinPage; }
  void SetMinPage(int32_t AValue) { FMinPage = AValue; }
  int32_t GetMaxPage() const { return FMaxPage; }
  void SetMaxPage(int32_t AValue) { FMaxPage = AValue; }
  TkxPrintRange GetPrintRange() const { return FPrintRange; }
  void SetPrintRange(TkxPrintRange AValue) { FPrintRange = AValue; }
  int32_t GetCopies() const { return FCopies; }
  void SetCopies(int32_t AValue) { FCopies = AValue; }
  bool GetCollate() const { return FCollate; }
  void SetCollate(bool AValue) { FCollate = AValue; }
  TkxPrintDialogOptions GetOptions() const { return FOptions; }
  void SetOptions(TkxPrintDialogOptions AValue) { FOptions = AValue; }
  // Shows the system print dialog over the settings; false when it is cancelled.
  bool Execute();
  // The printer the component prints on (its name, output file, resolution, paper).
  QPrinter& GetPrinter() { return *FPrinter; }

  // ---- Public
  TkxPrinterCapabilities& GetPrinterCapabilities() { return FPrinterCapabilities; }
  TkxAdvancedPrinterSettings* GetAdvancedPrinterSettings() { return FAdvancedPrinterSettings.get(); }
  // Owned from now on; its events are connected to this printer's answers.
  void SetAdvancedPrinterSettings(std::unique_ptr<TkxAdvancedPrinterSettings> AValue);
  TkxRotationAngle GetRotationAngle() const { return FRotationAngle; }
  void SetRotationAngle(TkxRotationAngle AValue) { FRotationAngle = AValue; }
  // Where the last page picture was drawn, and the printing offset, in device pixels.
  int32_t GetLeft() const { return FLeft; }
  int32_t GetTop() const { return FTop; }

  // Resets a loaded linked document.
  void Reset();
  std::vector<std::u16string> GetInstalledPrinters() const;
  // -1 selects the default printer.
  bool SelectPrinterByIndex(int32_t APrinterIndex);
  // Exact, case-sensitive match; no match changes nothing.
  bool SelectPrinterByName(const std::u16string& APrinterName);
  // The state of a service of this machine (1 stopped ... 4 running ... 7 paused); 1 when
  // it cannot be asked. Another machine cannot be asked.
  int32_t ServiceGetStatus(const std::u16string& AMachineName, const std::u16string& AServiceName);
  // Reads the selected printer's capabilities and its device mode.
  void PopulateCapability();

  // The picture of a page, or of a given picture (bytes in the picture's binary form,
  // GfxPictureFile.h), sized and turned for the printer; none when the job was cancelled.
  virtual gfx::TPicture GeneratePageMetafile(int32_t APageNo);
  virtual gfx::TPicture GeneratePageMetafile(const QByteArray& AMetafile);
  gfx::TPicture GeneratePageMetafile(const gfx::TPicture& APicture);
  virtual void PrintDoc();
  // Prints a page picture (the binary form of a recording such as GetMetaFile makes)
  // Copies times; bytes that are no picture print blank sheets.
  virtual void PrintDoc(const QByteArray* AMetafile);
  void PrintDoc(const gfx::TPicture& APicture);

private:
  TkxPrintArea PrintArea() const;
  bool JobCancelled() const;
  // The placement of a picture of AWidth x AHeight pixels at 96 per inch; keeps the
  // margin and position in FMargin, FLeft and FTop.
  TkxPagePlacement Place(double AWidth, double AHeight);
  void ConnectSettings();
  void BeginJob(QPainter& APainter, int32_t& ACopies);
  std::u16string JobTitle() const;

  TkxTextOutputPrecision FTextOutputPrecision = tpDefault;
  TkxPDFPageScaling FScaling = psFitPage;
  QPointer<TkxExProPDFDocument> FPDFDocument;
  TkxPrinterCapabilities FPrinterCapabilities;
  // The printer selected last through this component.
  std::u16string FDevice;
  std::unique_ptr<TkxAdvancedPrinterSettings> FAdvancedPrinterSettings;
  bool FAutoRotate = false;
  std::u16string FTitle;
  bool FShowSetupDialog = true;
  TkxRotationAngle FRotationAngle = ra0;
  QPoint FMargin;
  int32_t FLeft = 0;
  int32_t FTop = 0;
  bool FIgnoreHardMargin = false;
  TkxRenderingOptions FRenderingOptions;

  std::unique_ptr<QPrinter> FPrinter;
  int32_t FFromPage = 0, FToPage = 0, FMinPage = 0, FMaxPage = 0;
  TkxPrintRange FPrintRange = prAllPages;
  int32_t FCopies = 1;
  bool FCollate = true;
  TkxPrintDialogOptions FOptions;
};

}  // namespace pdcomps
