// The rendering library stands beside pdcore: pdcore itself never needs Qt Gui, so a
// program that only reads and writes files does not load it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/render/kxTiffProcessor.h"
#include "tests/support/TestSupport.h"

namespace {

// The file of a shared library mapped into this process.
std::string MappedLibrary(const std::string& AName) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    const size_t at = line.find('/');
    if (at != std::string::npos && line.find("/" + AName) != std::string::npos) return line.substr(at);
  }
  return {};
}

TEST(RenderLibrary, OnlyTheRenderLibraryNeedsQtGui) {
  PD_SKIP_WITHOUT_TOOL("readelf");
  pdcore::TkxTiffProcessor processor;  // keeps the render library linked
  const std::string core = MappedLibrary("libpdcore.so"), render = MappedLibrary("libpdcore-render.so");
  ASSERT_FALSE(core.empty());
  ASSERT_FALSE(render.empty());
  const testsupport::ToolResult coreNeeds = testsupport::RunTool({"readelf", "-d", core});
  const testsupport::ToolResult renderNeeds = testsupport::RunTool({"readelf", "-d", render});
  ASSERT_EQ(coreNeeds.ExitCode, 0) << coreNeeds.Output;
  EXPECT_EQ(coreNeeds.Output.find("libQt6Gui"), std::string::npos) << coreNeeds.Output;
  EXPECT_NE(renderNeeds.Output.find("libQt6Gui"), std::string::npos) << renderNeeds.Output;
  EXPECT_NE(renderNeeds.Output.find("libpdcore.so"), std::string::npos) << renderNeeds.Output;
}

}  // namespace
