/*
 * Holds the process's one file opener, created on first use as the desktop opener and replaceable
 * at run time.
 */
#include "components/document/kxShellOpen.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QString>
#include <QUrl>

namespace pdcomps {

namespace {

class TDesktopOpener : public IkxShellOpener {
public:
  void OpenFile(const std::u16string& AFileName) override {
    // The cast also gives null when there is no application object at all.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdU16String(AFileName)));
  }
};

std::unique_ptr<IkxShellOpener>& Current() {
  static std::unique_ptr<IkxShellOpener> opener = std::make_unique<TDesktopOpener>();
  return opener;
}

}  // namespace

IkxShellOpener& ShellOpener() { return *Current(); }

std::unique_ptr<IkxShellOpener> SetShellOpener(std::unique_ptr<IkxShellOpener> AOpener) {
  std::unique_ptr<IkxShellOpener> previous = std::move(Current());
  // Null is never stored, which is what lets ShellOpener dereference without a check.
  Current() = AOpener ? std::move(AOpener) : std::make_unique<TDesktopOpener>();
  return previous;
}

}  // namespace pdcomps
