/*
 * Converts a file identifier between text and raw bytes; what FileIDText writes is read back by
 * the bracketed branch of FileIDBytes.
 */
#include "engine/objects/EncryptionSettings.h"

#include "engine/objects/kxMethods.h"

namespace pdcore {

namespace {
// A hexadecimal identifier of 16 bytes has 32 digits.
constexpr size_t kHexFileIDMinLength = 32;
}  // namespace

Bytes FileIDBytes(const std::string& AFileID) {
  if (AFileID.empty()) return {};
  // Brackets are tested before length, so "<AB12>" is read as hexadecimal digits although its six
  // characters are far below 32.
  if (AFileID.size() >= 2 && AFileID.front() == '<' && AFileID.back() == '>')
    return HexToByteArray(std::string_view(AFileID).substr(1, AFileID.size() - 2));
  if (AFileID.size() >= kHexFileIDMinLength) return HexToByteArray(AFileID);
  return Bytes(AFileID.begin(), AFileID.end());
}

std::string FileIDText(const Bytes& AFileID) {
  return "<" + StringToHex2(std::string_view(reinterpret_cast<const char*>(AFileID.data()), AFileID.size())) + ">";
}

}  // namespace pdcore
