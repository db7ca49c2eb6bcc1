/*
 * Cuts a signed file along its last /ByteRange and reports through gtest expectations when the two
 * ranges do not enclose exactly one hex string. That string is decoded and trimmed to the length
 * its own DER header states, while the bytes around it are joined as the signed data. A file that
 * does not fit comes back with Der and Data empty.
 */
#pragma once
// The parts of a signed PDF file as the tests take it apart: /ByteRange, the signature's
// DER from /Contents and the signed bytes, which openssl cms then verifies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/objects/kxMethods.h"
#include "engine/objects/kxSigner.h"

namespace signedfile {

// B is the offset of '<', C the offset just after '>', and D the byte count from C to the end of
// the file.
struct TSigned {
  uint64_t B = 0, C = 0, D = 0;
  std::string Der;
  std::string Data;
};

// Total size, header included, of the outermost SEQUENCE (0x30), or 0 for other data. A length
// byte from 0x80 up counts the big-endian length bytes after it: 30 82 01 0A gives 2 + 2 + 266 =
// 270.
inline size_t DerLength(const std::string& ADer) {
  if (ADer.size() < 2 || static_cast<uint8_t>(ADer[0]) != 0x30) return 0;
  const uint8_t first = static_cast<uint8_t>(ADer[1]);
  if (first < 0x80) return 2 + first;
  const size_t count = first & 0x7F;
  size_t length = 0;
  for (size_t i = 0; i < count; ++i) length = length << 8 | static_cast<uint8_t>(ADer[2 + i]);
  return 2 + count + length;
}

inline TSigned Dissect(const std::string& AFile) {
  TSigned result;
  const size_t at = AFile.rfind("/ByteRange [");
  EXPECT_NE(at, std::string::npos);
  if (at == std::string::npos) return result;
  uint64_t zero = 1;
  EXPECT_EQ(std::sscanf(AFile.c_str() + at, "/ByteRange [%lu %lu %lu %lu]", &zero, &result.B, &result.C, &result.D), 4);
  EXPECT_EQ(zero, 0u);
  EXPECT_LE(result.C, result.B + pdcore::kxSigContentsSpan);
  EXPECT_EQ(result.C + result.D, AFile.size());
  EXPECT_EQ(AFile[result.B], '<');
  EXPECT_EQ(AFile[result.C - 1], '>');
  // EXPECT only records a failure and goes on, so ranges that do not fit must leave here.
  if (result.C + result.D != AFile.size() || result.C <= result.B) return result;
  const std::string hex = AFile.substr(result.B + 1, result.C - result.B - 2);
  const pdcore::Bytes bytes = pdcore::HexToByteArray(hex);
  std::string der(bytes.begin(), bytes.end());
  der.resize(std::min(der.size(), DerLength(der)));
  result.Der = der;
  result.Data = AFile.substr(0, result.B) + AFile.substr(result.C, result.D);
  return result;
}

}  // namespace signedfile
