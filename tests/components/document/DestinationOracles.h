#pragma once
// Where outline items lead, as the oracles read them: MuPDF's outline listing (page, and
// the view in points from the top-left of the page as shown: its crop box, turned by its
// /Rotate) and pypdf's (page, view type, and the numbers as stored), for comparing
// destinations, named ones included.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/document/NavigationTestPdf.h"
#include "tests/support/TestSupport.h"

namespace destoracle {

struct TMuPdfTarget {
  std::string Title;
  int Page = 0;        // 0: no page of the document
  std::string View;    // "XYZ", "Fit", "FitH", "FitV", "FitR", or empty
  double Zoom = NAN;   // XYZ's zoom in percent; NAN for none
  double X = NAN;      // the view's point, NAN where it leaves it open
  double Y = NAN;
  std::string Uri;     // an item with a web address
};

// "#page=3&zoom=nan,72,92", "#page=4&view=FitH,392", "#page=5&view=Fit",
// "#page=4&viewrect=...", or an address.
inline std::vector<TMuPdfTarget> MuPdfTargets(const std::filesystem::path& AFile) {
  std::vector<TMuPdfTarget> targets;
  for (const navtest::TToolOutlineItem& item : navtest::MutoolOutline(AFile)) {
    TMuPdfTarget t;
    t.Title = item.Title;
    t.Page = item.Page;
    const std::string& s = item.Target;
    auto numbers = [](const std::string& AText) {
      std::vector<double> values;
      std::stringstream in(AText);
      for (std::string part; std::getline(in, part, ',');) values.push_back(std::strtod(part.c_str(), nullptr));
      return values;
    };
    if (const size_t at = s.find("&zoom="); at != std::string::npos) {
      const std::vector<double> v = numbers(s.substr(at + 6));
      t.View = "XYZ";
      if (v.size() == 3) t.Zoom = v[0], t.X = v[1], t.Y = v[2];
    } else if (const size_t view = s.find("&view="); view != std::string::npos) {
      const std::string rest = s.substr(view + 6);
      const size_t comma = rest.find(',');
      t.View = rest.substr(0, comma);
      if (comma != std::string::npos) {
        const double value = std::strtod(rest.c_str() + comma + 1, nullptr);
        (t.View == "FitV" || t.View == "FitBV" ? t.X : t.Y) = value;
      }
    } else if (s.find("&viewrect=") != std::string::npos) {
      t.View = "FitR";
    } else if (s.rfind("#", 0) != 0 && s != "(null)") {
      t.Uri = s;
    }
    targets.push_back(t);
  }
  return targets;
}

struct TPypdfTarget {
  std::string Title;
  int Page = 0;
  std::string Type;  // "/XYZ", "/FitH", ...
  double Left = NAN, Top = NAN, Zoom = NAN;
};

inline std::vector<TPypdfTarget> PypdfTargets(const std::filesystem::path& AFile) {
  const testsupport::ToolResult r = testsupport::RunTool(
      {"/usr/bin/python3", (testsupport::SourceDir() / "tests/components/document/oracles/outline_targets.py").string(),
       AFile.string()});
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  std::vector<TPypdfTarget> targets;
  std::istringstream in(r.Output);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> f;
    std::stringstream fields(line);
    for (std::string part; std::getline(fields, part, '\t');) f.push_back(part);
    if (f.size() < 3) continue;
    f.resize(6);
    auto value = [](const std::string& AText) { return AText.empty() ? NAN : std::strtod(AText.c_str(), nullptr); };
    targets.push_back({f[0], std::atoi(f[1].c_str()), f[2], value(f[3]), value(f[4]), value(f[5])});
  }
  return targets;
}

}  // namespace destoracle
