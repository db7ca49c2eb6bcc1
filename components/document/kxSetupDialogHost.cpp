/*
 * Holds the process's single settings dialog host, which starts out null and is owned here until
 * replaced.
 */
#include "components/document/kxSetupDialogHost.h"

namespace pdcomps {

namespace {
std::unique_ptr<IkxSetupDialogHost>& Current() {
  static std::unique_ptr<IkxSetupDialogHost> host;
  return host;
}
}  // namespace

IkxSetupDialogHost* SetupDialogHost() { return Current().get(); }

std::unique_ptr<IkxSetupDialogHost> SetSetupDialogHost(std::unique_ptr<IkxSetupDialogHost> AHost) {
  // Moved out first, so that the assignment below does not destroy the old host.
  std::unique_ptr<IkxSetupDialogHost> previous = std::move(Current());
  Current() = std::move(AHost);
  return previous;
}

}  // namespace pdcomps
