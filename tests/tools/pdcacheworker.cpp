// One of several processes that share a page cache: "pdcacheworker BASE ID COUNT MAX"
// stores one page of each of COUNT documents of its own (ID tells them from the other
// processes') into the cache under BASE, which keeps MAX documents, with a new cache
// object now and then as a new viewer process would make. Exits 0 when every store
// worked.
#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "components/viewer/kxPDFCacheManager.h"
#include "platform/gfx/GfxPicture.h"
#include "platform/gfx/GfxPictureFile.h"
#include "tests/components/viewer/FakeViewerDocument.h"

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  const std::u16string base = QString::fromLocal8Bit(argv[1]).toStdU16String();
  const int id = std::atoi(argv[2]), count = std::atoi(argv[3]), max = std::atoi(argv[4]);
  pdcomps::testing::TkxFakeViewerDocument document(pdcomps::testing::TkxFakeViewerDocument::Letter(1));
  std::unique_ptr<pdcomps::TkxPDFCacheManager> cache;
  // A small page picture of its own (no application object here for the fake's text).
  gfx::TPictureRecorder recorder(64, 64);
  recorder.FillDeviceRect({0, 0, 64, 64}, gfx::cWhite);
  const QByteArray page = gfx::SavePicture(recorder.Finish());
  try {
    for (int k = 0; k < count; ++k) {
      if (k % 7 == 0) {
        cache = std::make_unique<pdcomps::TkxPDFCacheManager>(base);
        cache->SetMaxDocuments(max);
      }
      document.Key = {QStringLiteral("%1").arg(id * 100000 + k, 64, 16, QLatin1Char('0')).toStdString(), true};
      cache->Push(document, 1, page);
    }
  } catch (const std::exception& e) {
    std::printf("worker %d: %s\n", id, e.what());
    return 1;
  }
  return 0;
}
