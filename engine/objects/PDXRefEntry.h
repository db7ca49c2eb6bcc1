#pragma once
// One entry of a cross-reference table.
#include <cstdint>

#include "engine/objects/kxObject.h"

namespace pdcore {

enum TkxPDXRefEntrytype { xeFree, xeUnCompressed, xeCompressed };

// An offset with all bits set marks an entry that no section has set yet.
inline constexpr uint32_t kxUnsetXRefOffset = 0xFFFFFFFF;

class TkxPDXRefEntry : public TkxObject {
public:
  TkxPDXRefEntry() = default;
  TkxPDXRefEntry(uint32_t AOffset, uint32_t AGenNum, TkxPDXRefEntrytype AEntryType)
      : FEntryType(AEntryType), FOffset(AOffset), FGenNum(AGenNum) {}
  TkxPDXRefEntry(const TkxPDXRefEntry&) = default;
  TkxPDXRefEntry& operator=(const TkxPDXRefEntry&) = default;

  // File offset; for an object in an object stream, that stream's object number.
  uint32_t GetOffset() const { return FOffset; }
  void SetOffset(uint32_t AValue) { FOffset = AValue; }
  // Generation; for an object in an object stream, its index there. 65535 whenever
  // the stored value exceeds 65534.
  uint32_t GetGenNum() const { return FGenNum > 65534 ? 65535 : FGenNum; }
  void SetGenNum(uint32_t AValue) { FGenNum = AValue; }
  TkxPDXRefEntrytype GetEntryType() const { return FEntryType; }
  void SetEntryType(TkxPDXRefEntrytype AValue) { FEntryType = AValue; }

private:
  TkxPDXRefEntrytype FEntryType = xeFree;
  uint32_t FOffset = kxUnsetXRefOffset;
  uint32_t FGenNum = 65535;
};

}  // namespace pdcore
