#pragma once
// The encoder side of a filter.
#include <cstdint>
#include <string>

#include "engine/objects/kxObject.h"

namespace pdcore {

class TkxStream;

// An encoder is created over its filter stream's source (not owned).
class TkxEncodeBase : public TkxObject {
public:
  // Encodes data taken from the source and appends the encoded bytes to AOutStream.
  virtual uint32_t Write(TkxStream* AOutStream, uint32_t ACount) = 0;
  // Encodes the first ACount bytes of ABuffer and writes the encoded bytes into the source.
  virtual uint32_t Write(const std::string& ABuffer, uint32_t ACount) { return 0; }
};

// Base of every encoder.
class TkxEncode : public TkxEncodeBase {
public:
  uint32_t Write(TkxStream* AOutStream, uint32_t ACount) override { return 0; }
  uint32_t Write(const std::string& ABuffer, uint32_t ACount) override { return 0; }
};

}  // namespace pdcore
