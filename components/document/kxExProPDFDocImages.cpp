// Image export: pages as BMP, JPEG or TIFF files, or one multi-page TIFF.
#include <filesystem>
#include <functional>

#include "components/document/kxExProPDFDoc.h"
#include "components/document/kxPDFResStrs.h"
#include "engine/render/kxTiffProcessor.h"
#include "platform/gfx/GfxConsts.h"
#include "platform/gfx/GfxEmf.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SafeFile.h"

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

// The file AFolder/AName as AWrite fills it, replaced when the export's files are
// committed together.
void WriteFile(const std::string& AFolder, const std::u16string& AName, rtl::TSafeFileGroup& AFiles,
               const std::function<void(rtl::TStream&)>& AWrite) {
  rtl::TSafeFileStream file(FolderEntry(AFolder, AName));
  AWrite(file);
  AFiles.Add(file);
}

}  // namespace

QByteArray TkxExProPDFDocument::EmfOfPage(int32_t APageNumber, int32_t AXDPI, int32_t AYDPI) {
  if (!FPDDoc) return {};
  // As GetMetaFile records it (the screen's annotations with the widgets), played here
  // without leaving memory.
  const gfx::TPicture picture =
      GetPagePicture(APageNumber, AXDPI, AYDPI, true, pdcore::TkxRenderUse::ScreenWithWidgets());
  try {
    return gfx::PictureToEmf(picture, AXDPI, AYDPI);
  } catch (const gfx::EGfxError& e) {
    // A page that cannot be written whole is not written at all.
    throw EPDFException(rtl::FormatMessage(kxPDFResStrs::SEmfExportFailed, {std::to_string(APageNumber), e.what()}));
  }
}

void TkxExProPDFDocument::SaveAsImage(const std::u16string& aPageRange, TkxImageType aImagetype,
                                      const std::u16string& aLocation, const std::u16string& aFileNamePrefix,
                                      const TkxImageProperties* aImageProperties) {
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
  // The files go to their places together, with one sync, once the export ends (also
  // when it stops, or fails on a later page: those written stay).
  rtl::TSafeFileGroup files;
  try {
    for (size_t i = 0; i < pages.size(); ++i) {
      const int32_t page = pages[i];
      std::u16string name = ImageFileName(aImagetype, aFileNamePrefix, GetFileName(), page);
      // EMF files replay the page's recording; the others take its bitmap.
      std::unique_ptr<QImage> bitmap;
      QByteArray emf;
      if (aImagetype == itEMF) {
        emf = EmfOfPage(page, properties.GetxDPI(), properties.GetyDPI());
        if (emf.isEmpty()) continue;
      } else {
        bitmap = GetBitmap(page, properties.GetxDPI(), properties.GetyDPI(), 0);
        if (!bitmap || bitmap->isNull()) continue;
      }
      if (OnSaving) {
        OnSaving(this, name, proceed, skip);
        // Stopping ends the export at once; a multi-page TIFF keeps the pages it holds.
        if (!proceed) break;
      }
      switch (aImagetype) {
        case itBitmap:
          WriteFile(folder, name, files, [&](rtl::TStream& AFile) {
            WriteBmp(BitmapInFormat(*bitmap, properties.GetBMPpixelformat(), properties.GetBMPMonochrome()), AFile);
          });
          break;
        case itJPEG:
          WriteFile(folder, name, files, [&](rtl::TStream& AFile) {
            WriteJpeg(*bitmap, properties.GetJPEGpixelformat(), properties.GetJPEGCompressionQuality(), AFile);
          });
          break;
        case itSinglePageTIFF: tiffWriter->CreateSinglePageTiff(*bitmap, FolderEntry(folder, name)); break;
        case itMultiPageTIFF:
          tiffWriter->CreateMultiPageTiff(*bitmap, FolderEntry(folder, name), static_cast<int32_t>(i), page);
          break;
        case itEMF:
          WriteFile(folder, name, files, [&](rtl::TStream& AFile) { AFile.WriteBuffer(emf.constData(), emf.size()); });
          break;
      }
    }
  } catch (...) {
    try {
      files.Commit();
    } catch (...) {
      // The first failure is the one reported.
    }
    throw;
  }
  files.Commit();
  if (aImagetype == itMultiPageTIFF) tiffWriter->SaveMultiPageTiff();
}

}  // namespace pdcomps
