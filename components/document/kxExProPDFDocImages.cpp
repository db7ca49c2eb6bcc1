// Image export: pages as BMP, JPEG or TIFF files, or one multi-page TIFF.
#include <filesystem>

#include "components/document/kxAttachmentFiles.h"
#include "components/document/kxExProPDFDoc.h"
#include "engine/render/kxTiffProcessor.h"
#include "platform/rtl/CodePage.h"

namespace pdcomps {

namespace {

std::string ExportFolder(const std::u16string& ALocation) {
  if (!ALocation.empty()) return rtl::WideToUtf8(ALocation);
  std::error_code error;
  const std::filesystem::path current = std::filesystem::current_path(error);
  return error ? std::string(".") : current.string();
}

std::string FolderEntry(const std::string& AFolder, const std::u16string& AName) {
  return AFolder.back() == '/' ? AFolder + rtl::WideToUtf8(AName) : AFolder + "/" + rtl::WideToUtf8(AName);
}

void WriteBytes(const std::string& AFolder, const std::u16string& AName, const QByteArray& ABytes) {
  ReplaceAttachmentFile(AFolder, AName, [&ABytes](const pdcore::TkxExtractWriter& AWrite) {
    AWrite(ABytes.constData(), static_cast<size_t>(ABytes.size()));
  });
}

}  // namespace

void TkxExProPDFDocument::SaveAsImage(const std::u16string& aPageRange, TkxImageType aImagetype,
                                      const std::u16string& aLocation, const std::u16string& aFileNamePrefix,
                                      const TkxImageProperties* aImageProperties) {
  // Pictures of our own are no enhanced metafiles: there is no writer for them yet.
  if (aImagetype == itEMF) RaiseNotAvailable("EMF image export");
  const TkxImageProperties defaults;
  const TkxImageProperties& properties = aImageProperties ? *aImageProperties : defaults;
  const TkxPageNumbers pages = GetPages(aPageRange, GetPageCount());
  const std::string folder = ExportFolder(aLocation);
  const bool tiff = aImagetype == itSinglePageTIFF || aImagetype == itMultiPageTIFF;
  std::unique_ptr<pdcore::TkxTiffProcessor> tiffWriter;
  if (tiff) {
    tiffWriter = std::make_unique<pdcore::TkxTiffProcessor>();
    tiffWriter->InitialiseTiff();
  }
  // Seen by the handler as it left them on the page before.
  bool proceed = true, skip = false;
  for (size_t i = 0; i < pages.size(); ++i) {
    const int32_t page = pages[i];
    std::u16string name = ImageFileName(aImagetype, aFileNamePrefix, GetFileName(), page);
    std::unique_ptr<QImage> bitmap = GetBitmap(page, properties.GetxDPI(), properties.GetyDPI(), 0);
    if (!bitmap || bitmap->isNull()) continue;
    if (OnSaving) {
      OnSaving(this, name, proceed, skip);
      // Stopping ends the export at once; a multi-page TIFF keeps the pages it holds.
      if (!proceed) break;
    }
    switch (aImagetype) {
      case itBitmap:
        WriteBytes(folder, name,
                   BmpBytes(BitmapInFormat(*bitmap, properties.GetBMPpixelformat(), properties.GetBMPMonochrome())));
        break;
      case itJPEG:
        WriteBytes(folder, name,
                   JpegBytes(*bitmap, properties.GetJPEGpixelformat(), properties.GetJPEGCompressionQuality()));
        break;
      case itSinglePageTIFF: tiffWriter->CreateSinglePageTiff(*bitmap, FolderEntry(folder, name)); break;
      case itMultiPageTIFF:
        tiffWriter->CreateMultiPageTiff(*bitmap, FolderEntry(folder, name), static_cast<int32_t>(i), page);
        break;
      case itEMF: break;
    }
  }
  if (aImagetype == itMultiPageTIFF) tiffWriter->SaveMultiPageTiff();
}

}  // namespace pdcomps
