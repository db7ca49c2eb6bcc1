#pragma once
// Texts of the legacy dialogs that the generation's main string table does not carry.
namespace legacy::uiresstrs {

inline constexpr const char* SListNone = "None";
inline constexpr const char* SEncryptionLevel = " Encryption Level ";
inline constexpr const char* SVersion10 = "1.0 (Acrobat 1.x)";
inline constexpr const char* SVersion11 = "1.1 (Acrobat 2.x)";
inline constexpr const char* SVersion12 = "1.2 (Acrobat 3.x)";
inline constexpr const char* SVersion13 = "1.3 (Acrobat 4.x)";
inline constexpr const char* SVersion14 = "1.4 (Acrobat 5.x)";
inline constexpr const char* SVersion15 = "1.5 (Acrobat 6.x)";
inline constexpr const char* SOwner = "Owner";
inline constexpr const char* SUser = "User";

}  // namespace legacy::uiresstrs
