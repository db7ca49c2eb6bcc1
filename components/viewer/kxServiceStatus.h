#pragma once
// The state of a system service, in the service-state numbers applications compare
// against: 1 stopped, 2 start pending, 3 stop pending, 4 running, 5 continue pending,
// 6 pause pending, 7 paused.
#include <cstdint>
#include <string>

namespace pdcomps {

inline constexpr int32_t kxServiceStopped = 1, kxServiceStartPending = 2, kxServiceStopPending = 3,
                         kxServiceRunning = 4;

// The state of AServiceName on this machine (empty AMachineName), asked of systemd
// through /usr/bin/systemctl or /bin/systemctl (never one found through PATH); a
// service that cannot be asked, a name that is no plain unit name, or another machine
// gives kxServiceStopped.
int32_t QueryServiceState(const std::u16string& AMachineName, const std::u16string& AServiceName);

// The state number of a systemd ActiveState word.
int32_t ServiceStateOfActiveState(const std::string& AActiveState);

// A name that can only name a unit: letters, digits and ":-_.@\", not starting with '-'.
bool IsPlainUnitName(const std::u16string& AName);

}  // namespace pdcomps
