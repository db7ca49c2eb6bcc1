#pragma once
// What the drawing tests compare against: small PDF files written by hand, rendered by
// poppler (pdftoppm) and MuPDF (mutool draw), and the agreement rule of the rendering
// tests: after a 3×3 box blur of both images, at least 98% of the pixels differ by less
// than 10% in every channel.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace gfxtest {

inline constexpr double cAgreeShare = 0.98;
inline constexpr int cAgreeChannelLimit = 26;  // below 10% of 255, rounded up

// A PDF file put together object by object; object 1 is the catalog, 2 the page tree.
class TPdfFile {
public:
  // Reserves an object number for a later SetObject.
  int Reserve() { FObjects.emplace_back(); return static_cast<int>(FObjects.size()) + 2; }
  int Add(const std::string& ABody) { const int n = Reserve(); SetObject(n, ABody); return n; }
  void SetObject(int ANumber, const std::string& ABody) { FObjects[static_cast<size_t>(ANumber - 3)] = ABody; }
  // A stream object, its data as it stands (no filter).
  int AddStream(const std::string& ADict, const std::string& AData) {
    return Add("<< " + ADict + " /Length " + std::to_string(AData.size()) + " >>\nstream\n" + AData + "\nendstream");
  }
  // One page of AWidth × AHeight points with the content and the resources object; its
  // media box starts at (AOriginX, AOriginY).
  std::string Build(double AWidth, double AHeight, const std::string& AContent, int AResources,
                    const std::string& APageExtras = "", double AOriginX = 0, double AOriginY = 0) {
    const int content = AddStream("", AContent);
    std::string out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    auto object = [&](int ANumber, const std::string& ABody) {
      offsets.resize(std::max<size_t>(offsets.size(), static_cast<size_t>(ANumber)));
      offsets[static_cast<size_t>(ANumber - 1)] = out.size();
      out += std::to_string(ANumber) + " 0 obj\n" + ABody + "\nendobj\n";
    };
    const int page = Reserve();
    SetObject(page, "<< /Type /Page /Parent 2 0 R /MediaBox [" + Num(AOriginX) + " " + Num(AOriginY) + " " +
                        Num(AOriginX + AWidth) + " " + Num(AOriginY + AHeight) + "] /Contents " + std::to_string(content) + " 0 R /Resources " + std::to_string(AResources) +
                        " 0 R " + APageExtras + " >>");
    object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    object(2, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
    for (size_t i = 0; i < FObjects.size(); ++i) object(static_cast<int>(i) + 3, FObjects[i]);
    EndWithXref(out, offsets);
    return out;
  }

  // Appends the cross-reference table of objects 1.. at AOffsets and the trailer (the
  // catalog is object 1).
  static void EndWithXref(std::string& AOut, const std::vector<size_t>& AOffsets) {
    const size_t xref = AOut.size();
    AOut += "xref\n0 " + std::to_string(AOffsets.size() + 1) + "\n0000000000 65535 f \n";
    for (const size_t offset : AOffsets) {
      char line[24];
      std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
      AOut += line;
    }
    AOut += "trailer\n<< /Size " + std::to_string(AOffsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
            std::to_string(xref) + "\n%%EOF\n";
  }

  static std::string Num(double AValue) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", AValue);
    return text;
  }

private:
  std::vector<std::string> FObjects;
};

enum class TPeer { Poppler, MuPdf };

inline const char* PeerName(TPeer APeer) { return APeer == TPeer::Poppler ? "pdftoppm" : "mutool"; }

// The first page of the file as the peer draws it at ADpi, on white; a null image when
// the peer fails (the test reports its output).
inline QImage RenderWithPeer(TPeer APeer, const std::filesystem::path& APdf, double ADpi, std::string* AOutput = nullptr) {
  const std::filesystem::path out = APdf.parent_path() / (APdf.stem().string() + "-" + PeerName(APeer));
  const std::string dpi = TPdfFile::Num(ADpi);
  const testsupport::ToolResult result =
      APeer == TPeer::Poppler
          ? testsupport::RunTool({"pdftoppm", "-r", dpi, "-png", "-singlefile", APdf.string(), out.string()})
          : testsupport::RunTool({"mutool", "draw", "-q", "-r", dpi, "-o", out.string() + ".png", APdf.string(), "1"});
  if (AOutput) *AOutput = result.Output;
  if (result.ExitCode != 0) return {};
  return QImage(QString::fromStdString(out.string() + ".png")).convertToFormat(QImage::Format_RGB32);
}

// Each pixel averaged with its neighbours (those inside the image), per channel.
inline std::vector<int> BoxBlur(const QImage& AImage) {
  const QImage image = AImage.convertToFormat(QImage::Format_RGB32);
  const int w = image.width(), h = image.height();
  std::vector<int> out(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int sum[3] = {0, 0, 0}, count = 0;
      for (int yy = std::max(0, y - 1); yy <= std::min(h - 1, y + 1); ++yy)
        for (int xx = std::max(0, x - 1); xx <= std::min(w - 1, x + 1); ++xx) {
          const QRgb p = image.pixel(xx, yy);
          sum[0] += qRed(p);
          sum[1] += qGreen(p);
          sum[2] += qBlue(p);
          ++count;
        }
      for (int c = 0; c < 3; ++c) out[(static_cast<size_t>(y) * w + x) * 3 + c] = (sum[c] + count / 2) / count;
    }
  return out;
}

// The share of pixels that agree under the rule; 0 when the sizes differ.
inline double Agreement(const QImage& AA, const QImage& AB) {
  if (AA.isNull() || AB.isNull() || AA.size() != AB.size()) return 0;
  const std::vector<int> a = BoxBlur(AA), b = BoxBlur(AB);
  size_t agree = 0;
  for (size_t i = 0; i < a.size(); i += 3)
    if (std::abs(a[i] - b[i]) < cAgreeChannelLimit && std::abs(a[i + 1] - b[i + 1]) < cAgreeChannelLimit &&
        std::abs(a[i + 2] - b[i + 2]) < cAgreeChannelLimit)
      ++agree;
  return static_cast<double>(agree) / static_cast<double>(a.size() / 3);
}

// Keeps an image for a look when PD_GFX_KEEP names a folder.
inline void Keep(const QImage& AImage, const std::string& AName) {
  if (const char* folder = std::getenv("PD_GFX_KEEP"); folder && *folder)
    AImage.save(QString::fromStdString((std::filesystem::path(folder) / (AName + ".png")).string()));
}

}  // namespace gfxtest
