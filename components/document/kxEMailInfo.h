#pragma once
// The e-mail settings that a document component carries for the application. They are
// kept only: nothing sends mail, and the password is never written anywhere and is
// wiped when replaced and when the settings go.
#include <cstdint>
#include <string>
#include <vector>

namespace pdcomps {

using TkxStringList = std::vector<std::u16string>;

inline constexpr int32_t kxDefaultMailPort = 25;

class TkxEMailInfo {
public:
  TkxEMailInfo() = default;
  ~TkxEMailInfo();
  TkxEMailInfo(const TkxEMailInfo&) = default;
  // Copies every value of AOther.
  TkxEMailInfo& operator=(const TkxEMailInfo& AOther);

  std::u16string Host;
  std::u16string UserID;
  std::u16string FromAddress;
  std::u16string FromName;
  std::u16string ReplyTo;
  std::u16string Subject;
  double Date = 0;  // days since 30 December 1899; 0 = none
  bool AuthenticationRequired = false;
  int32_t Port = kxDefaultMailPort;
  TkxStringList Attachments;
  TkxStringList Body;
  TkxStringList RecipientList;
  TkxStringList CCList;
  TkxStringList BCCList;

  const std::u16string& GetPassword() const { return FPassword; }
  void SetPassword(const std::u16string& AValue);

private:
  std::u16string FPassword;
};

}  // namespace pdcomps
