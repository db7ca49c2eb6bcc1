/*
 * Asks systemd for a unit's ActiveState by running systemctl and turns the printed word into a
 * service-state number. QueryServiceState checks the request, picks the executable, waits for the
 * process and hands its output to ServiceStateOfActiveState. Failures come back as
 * kxServiceStopped, so a caller can't tell them from a service that is really stopped. The calling
 * thread blocks during the wait.
 */
#include "components/viewer/kxServiceStatus.h"

#include <QProcess>
#include <QFileInfo>
#include <QString>

namespace pdcomps {

namespace {

constexpr int kQueryTimeoutMs = 5000;
constexpr size_t kMaxUnitName = 255;
// Only the system's own systemctl is run: never one that PATH or the current folder
// would find first.
constexpr const char* kSystemctlPaths[] = {"/usr/bin/systemctl", "/bin/systemctl"};

QString SystemSystemctl() {
  for (const char* path : kSystemctlPaths) {
    const QFileInfo file(QString::fromLatin1(path));
    if (file.isFile() && file.isExecutable()) return file.filePath();
  }
  return {};
}

}  // namespace

bool IsPlainUnitName(const std::u16string& AName) {
  if (AName.empty() || AName.size() > kMaxUnitName || AName.front() == u'-') return false;
  for (char16_t c : AName) {
    const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                       c == u':' || c == u'-' || c == u'_' || c == u'.' || c == u'@' || c == u'\\';
    if (!plain) return false;
  }
  return true;
}

// Matches whole words, case included; "inactive", "failed" and empty text all fall through to
// stopped.
int32_t ServiceStateOfActiveState(const std::string& AActiveState) {
  if (AActiveState == "active" || AActiveState == "reloading") return kxServiceRunning;
  if (AActiveState == "activating") return kxServiceStartPending;
  if (AActiveState == "deactivating") return kxServiceStopPending;
  return kxServiceStopped;
}

int32_t QueryServiceState(const std::u16string& AMachineName, const std::u16string& AServiceName) {
  if (!AMachineName.empty() || !IsPlainUnitName(AServiceName)) return kxServiceStopped;
  const QString systemctl = SystemSystemctl();
  if (systemctl.isEmpty()) return kxServiceStopped;
  // The name goes as one argument after "--": it can never become an option or a command.
  QProcess query;
  query.start(systemctl, {QStringLiteral("show"), QStringLiteral("--property=ActiveState"), QStringLiteral("--value"),
                          QStringLiteral("--"), QString::fromStdU16String(AServiceName)});
  // waitForFinished also returns false when the process could not start, so a failed launch and a
  // timeout both end here.
  if (!query.waitForFinished(kQueryTimeoutMs) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) {
    query.kill();
    return kxServiceStopped;
  }
  // The printed word ends in a newline; untrimmed, "active\n" would match nothing and read as
  // stopped.
  return ServiceStateOfActiveState(query.readAllStandardOutput().trimmed().toStdString());
}

}  // namespace pdcomps
