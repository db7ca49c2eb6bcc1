#pragma once
// The engine's logger interface. Logging has no effect in this build: nothing is
// written anywhere and FileName stays empty.
#include <string>
#include <vector>

namespace pdcore {

class TkxLogger {
public:
  TkxLogger() = default;
  virtual ~TkxLogger() = default;

  void Log(const std::string& AInfo) {}
  void Log(const std::string& AInfo, const std::vector<std::string>& AArgs) {}
  void LogInfo(const std::string& AInfo) {}
  void LogInfo(const std::string& AInfo, const std::vector<std::string>& AArgs) {}
  void LogError(const std::string& AError) {}
  void LogError(const std::string& AError, const std::vector<std::string>& AArgs) {}

  const std::string& GetFileName() const { return FFileName; }
  void SetFileName(const std::string& AValue) {}

private:
  std::string FFileName;
};

}  // namespace pdcore
