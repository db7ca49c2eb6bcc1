/*
 * Copies and destroys the mail settings, wiping the password a settings object held before the
 * text is replaced or freed.
 */
#include "components/document/kxEMailInfo.h"

#include "components/document/kxCrypt.h"

namespace pdcomps {

TkxEMailInfo::~TkxEMailInfo() { WipeSecret(FPassword); }

TkxEMailInfo& TkxEMailInfo::operator=(const TkxEMailInfo& AOther) {
  // Without this test a self-assignment would have SetPassword wipe the very text it is about to
  // copy.
  if (this == &AOther) return *this;
  Host = AOther.Host;
  UserID = AOther.UserID;
  FromAddress = AOther.FromAddress;
  FromName = AOther.FromName;
  ReplyTo = AOther.ReplyTo;
  Subject = AOther.Subject;
  Date = AOther.Date;
  AuthenticationRequired = AOther.AuthenticationRequired;
  Port = AOther.Port;
  Attachments = AOther.Attachments;
  Body = AOther.Body;
  RecipientList = AOther.RecipientList;
  CCList = AOther.CCList;
  BCCList = AOther.BCCList;
  // A field added to the class must be copied in this function too.
  SetPassword(AOther.FPassword);
  return *this;
}

void TkxEMailInfo::SetPassword(const std::u16string& AValue) {
  WipeSecret(FPassword);
  FPassword = AValue;
}

}  // namespace pdcomps
