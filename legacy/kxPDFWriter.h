#pragma once
// Saving a legacy document as a complete new PDF file (TkxCustomPDFDocument::SaveToFile,
// kxPDFWriter.cpp) and the two services a save reaches outside the library: the
// settings dialog shown before it and the shell that opens the saved file.
#include <functional>
#include <memory>
#include <string>

#include "legacy/kxCstPDFDoc.h"

namespace legacy {

// The text the writer puts into every saved document's /Producer.
inline constexpr const char* cProducerName = "Lorvane Folioworks V2.5";

// Creates the built-in settings dialog. The dialog lives in the user-interface layer,
// which registers its factory; without one (or when it gives none) a save that is to
// show the dialog raises ESetupDialogUnavailable.
using TkxSettingsDialogFactory = std::function<std::unique_ptr<TkxBaseDlg>()>;
void SetSettingsDialogFactory(TkxSettingsDialogFactory AFactory);

// Opens a file with the desktop's registered application. The default hands the file to
// xdg-open without waiting; a program can put its own handler in place (nil restores
// the default).
using TkxShellOpenHandler = std::function<void(const std::string& AFileName)>;
void SetShellOpenHandler(TkxShellOpenHandler AHandler);
void ShellOpenFile(const std::string& AFileName);

}  // namespace legacy
