#pragma once
// Where printed pages put their ink, by ghostscript's bbox device, against where a source
// page fitted once into the printer's printable area belongs, in the printed page's PDF
// points (from its lower left corner).
#include <gtest/gtest.h>

#include <QPrinter>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace printtest {

struct TBox {
  double Left = 0, Bottom = 0, Right = 0, Top = 0;
};

inline std::ostream& operator<<(std::ostream& AOut, const TBox& ABox) {
  return AOut << "[" << ABox.Left << " " << ABox.Bottom << " " << ABox.Right << " " << ABox.Top << "]";
}

// The ink box of every page of APdf.
inline std::vector<TBox> InkBoxes(const std::filesystem::path& APdf) {
  const testsupport::ToolResult r =
      testsupport::RunTool({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=bbox", APdf.string()});
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  std::vector<TBox> boxes;
  std::istringstream lines(r.Output);
  for (std::string line; std::getline(lines, line);) {
    TBox box;
    if (std::sscanf(line.c_str(), "%%%%HiResBoundingBox: %lf %lf %lf %lf", &box.Left, &box.Bottom, &box.Right,
                    &box.Top) == 4)
      boxes.push_back(box);
  }
  return boxes;
}

// A source page of AWidth x AHeight points (already turned to the paper when the
// printer turns it), fitted once into APrinter's printable area at its corner.
inline TBox FittedBox(double AWidth, double AHeight, const QPrinter& APrinter) {
  const QPageLayout layout = APrinter.pageLayout();
  const QRectF paper = layout.fullRectPoints();
  const QRectF area = layout.paintRectPoints();
  const double f = std::min(area.width() / AWidth, area.height() / AHeight);
  TBox box;
  box.Left = area.left();
  box.Right = area.left() + AWidth * f;
  box.Top = paper.height() - area.top();
  box.Bottom = box.Top - AHeight * f;
  return box;
}

inline void ExpectSameBox(const TBox& APrinted, const TBox& AExpected, double ATolerance, const std::string& AWhat) {
  EXPECT_NEAR(APrinted.Left, AExpected.Left, ATolerance) << AWhat << ": printed " << APrinted << ", fitted " << AExpected;
  EXPECT_NEAR(APrinted.Bottom, AExpected.Bottom, ATolerance) << AWhat << ": printed " << APrinted << ", fitted " << AExpected;
  EXPECT_NEAR(APrinted.Right, AExpected.Right, ATolerance) << AWhat << ": printed " << APrinted << ", fitted " << AExpected;
  EXPECT_NEAR(APrinted.Top, AExpected.Top, ATolerance) << AWhat << ": printed " << APrinted << ", fitted " << AExpected;
}

// A page of AWidth x AHeight points filled to its edges in grey, with a black mark in
// its upper left corner: its ink box is the page.
inline std::string FilledPageContent(double AWidth, double AHeight) {
  return "0.8 g 0 0 " + std::to_string(AWidth) + " " + std::to_string(AHeight) + " re f 0 g 10 " +
         std::to_string(AHeight - 40) + " 30 30 re f";
}

}  // namespace printtest
