#pragma once
// Opening a saved file with the desktop's registered application. Only an absolute
// local path is handed on, as a file URL: no command line is ever built from it. Tests
// and applications may put their own opener in place.
#include <memory>
#include <string>

namespace pdcomps {

class IkxShellOpener {
public:
  virtual ~IkxShellOpener() = default;
  // AFileName is the absolute path of an existing file.
  virtual void OpenFile(const std::u16string& AFileName) = 0;
};

// The opener in use: the desktop services of a GUI application (without one, nothing is
// opened).
IkxShellOpener& ShellOpener();
// Puts AOpener in place (null restores the desktop one) and returns the previous one.
std::unique_ptr<IkxShellOpener> SetShellOpener(std::unique_ptr<IkxShellOpener> AOpener);

}  // namespace pdcomps
