#pragma once
// How a save reaches the document settings dialog, which lives in a library of its own
// (over Qt Widgets) so that the document component links no widgets. An application
// that wants the dialog installs it (InstallPDFSettingsDialog of the dialog library).
#include <memory>

namespace pdcomps {

class TkxCustomPDFDocument;

// Modal results of the dialog.
inline constexpr int kxModalResultOK = 1;
inline constexpr int kxModalResultCancel = 2;

class IkxSetupDialogHost {
public:
  virtual ~IkxSetupDialogHost() = default;
  // Shows the dialog for ADocument modally; kxModalResultOK or kxModalResultCancel.
  virtual int Execute(TkxCustomPDFDocument& ADocument) = 0;
};

// Null until an application installs one.
IkxSetupDialogHost* SetupDialogHost();
// Returns the previous host.
std::unique_ptr<IkxSetupDialogHost> SetSetupDialogHost(std::unique_ptr<IkxSetupDialogHost> AHost);

}  // namespace pdcomps
