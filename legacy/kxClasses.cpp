/*
 * Implements a big-endian memory stream, two one-directional views of another stream and a keyed
 * object list. The read-only view works from its own position FPos: bytes come straight from the
 * vector of a memory source, or else through one window that Fill loads and that FBufferStart and
 * FBufferLength describe. The list keeps its entries in order beside a hash of each key's first
 * position, which is dropped when positions shift and rebuilt by the next look-up.
 */
#include "legacy/kxClasses.h"

#include <algorithm>
#include <cstring>

#include "legacy/kxPDFObjects.h"
#include "legacy/kxPDFResStrs.h"
#include "platform/rtl/Format.h"

namespace legacy {

EInvalidCast::EInvalidCast() : rtl::Exception(resstrs::SInvalidCast) {}

// ---- TkxExtMemStream ----

void TkxExtMemStream::PadToLongBoundary() {
  // Padding goes to the end of the data wherever the position was, and the position stays at the
  // end. A size of 10 leaves a rest of 2, so 2 zero bytes bring it to 12.
  Seek(0, rtl::soEnd);
  const int64_t rest = GetSize() % 4;
  if (rest != 0) {
    static constexpr uint8_t zeros[4] = {0, 0, 0, 0};
    PadCount = 4 - rest;
    Write(zeros, PadCount);
  } else {
    PadCount = 0;
  }
}

uint8_t TkxExtMemStream::ReadByte() {
  uint8_t b = 0;
  Read(&b, 1);
  return b;
}

uint16_t TkxExtMemStream::ReadWord() {
  // The zeroed buffer supplies the bytes a short read leaves out: with only 0x12 left, the result
  // is 0x1200.
  uint8_t b[2] = {0, 0};
  Read(b, 2);
  return static_cast<uint16_t>((b[0] << 8) | b[1]);
}

uint32_t TkxExtMemStream::ReadULong() {
  uint8_t b[4] = {0, 0, 0, 0};
  Read(b, 4);
  return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}

int64_t TkxExtMemStream::ReadString(int64_t ACount, std::string& AText) {
  // Limiting the count to what is left keeps a huge ACount from allocating a huge string; a
  // negative one gives an empty text.
  const int64_t avail = std::max<int64_t>(0, GetSize() - GetPosition());
  AText.assign(static_cast<size_t>(std::clamp<int64_t>(ACount, 0, avail)), '\0');
  const int64_t n = AText.empty() ? 0 : Read(AText.data(), static_cast<int64_t>(AText.size()));
  AText.resize(static_cast<size_t>(n));
  return n;
}

int64_t TkxExtMemStream::Skip(int64_t ACount) {
  // At position 90 of 100, skipping 20 stops at 100 and returns 10; at position 5, skipping -8
  // stops at 0 and returns -3.
  const int64_t wanted = GetPosition() + ACount;
  const int64_t reached = std::clamp<int64_t>(wanted, 0, GetSize());
  Seek(reached, rtl::soBeginning);
  return wanted - reached;
}

void TkxExtMemStream::WriteByte(uint8_t AValue) { Write(&AValue, 1); }

void TkxExtMemStream::WriteBytes(std::initializer_list<uint8_t> ABytes) {
  for (uint8_t b : ABytes) WriteByte(b);
}

void TkxExtMemStream::WriteString(const std::string& AText) {
  Write(AText.data(), static_cast<int64_t>(AText.size()));
}

void TkxExtMemStream::WriteULong(uint32_t AValue) {
  const uint8_t b[4] = {static_cast<uint8_t>(AValue >> 24), static_cast<uint8_t>(AValue >> 16),
                        static_cast<uint8_t>(AValue >> 8), static_cast<uint8_t>(AValue)};
  Write(b, 4);
}

void TkxExtMemStream::WriteUShort(uint16_t AValue) {
  const uint8_t b[2] = {static_cast<uint8_t>(AValue >> 8), static_cast<uint8_t>(AValue)};
  Write(b, 2);
}

// ---- TkxReadOnlyFilter ----

TkxReadOnlyFilter::TkxReadOnlyFilter(rtl::TStream* ASource) : FSource(ASource), FSize(0) {
  if (!ASource) throw EInvalidStream(resstrs::SInvalidNullStream);
  FSize = ASource->GetSize();
  FMemory = dynamic_cast<rtl::TMemoryStream*>(ASource);
}

void TkxReadOnlyFilter::Fill(int64_t APos) {
  // The window is allocated on the first fill, so a memory source, which never gets here, costs no
  // buffer.
  if (FBuffer.empty()) FBuffer.resize(static_cast<size_t>(cReadBufferSize));
  FSource->Seek(APos, rtl::soBeginning);
  const int64_t want = std::min<int64_t>(cReadBufferSize, FSize - APos);
  int64_t got = 0;
  // A stream may deliver less than asked in one call, so reading goes on until the window is full
  // or nothing more comes.
  while (got < want) {
    const int64_t n = FSource->Read(FBuffer.data() + got, want - got);
    if (n <= 0) break;
    got += n;
  }
  // The window is recorded even when it came out short or empty; callers compare against
  // FBufferLength to notice that.
  FBufferStart = APos;
  FBufferLength = got;
}

uint8_t TkxReadOnlyFilter::SlowByte(int64_t APos) {
  if (APos < FBufferStart || APos >= FBufferStart + FBufferLength) {
    Fill(APos);
    if (APos >= FBufferStart + FBufferLength) return 0;  // the source delivered less than its size
  }
  return FBuffer[static_cast<size_t>(APos - FBufferStart)];
}

int64_t TkxReadOnlyFilter::Read(void* ABuffer, int64_t ACount) {
  if (ACount <= 0 || FPos >= FSize) return 0;
  const int64_t n = std::min(ACount, FSize - FPos);
  auto* out = static_cast<uint8_t*>(ABuffer);
  if (FMemory) {
    // The vector's present size counts here, not FSize, which may be larger if the source has
    // shrunk since construction.
    const int64_t available = std::min<int64_t>(n, static_cast<int64_t>(FMemory->Bytes().size()) - FPos);
    if (available <= 0) return 0;
    std::memcpy(out, FMemory->Bytes().data() + FPos, static_cast<size_t>(available));
    FPos += available;
    return available;
  }
  int64_t done = 0;
  while (done < n) {
    const int64_t p = FPos + done;
    if (p < FBufferStart || p >= FBufferStart + FBufferLength) {
      Fill(p);
      // After a fill that delivered anything, the window starts at p, so the chunk below is at
      // least one byte and the loop advances. An empty fill ends the read with a short count.
      if (FBufferLength == 0) break;
    }
    const int64_t chunk = std::min(n - done, FBufferStart + FBufferLength - p);
    std::memcpy(out + done, FBuffer.data() + (p - FBufferStart), static_cast<size_t>(chunk));
    done += chunk;
  }
  FPos += done;
  return done;
}

int64_t TkxReadOnlyFilter::Write(const void*, int64_t) { throw EReadError(resstrs::SWriteOnlyCannotRead); }

int64_t TkxReadOnlyFilter::Seek(int64_t AOffset, rtl::TSeekOrigin AOrigin) {
  if (AOffset == -1) return -1;
  int64_t base = 0;
  if (AOrigin == rtl::soCurrent) base = FPos;
  else if (AOrigin == rtl::soEnd) base = FSize;
  // Only the lower end is clamped. A position beyond FSize is kept, and reads there return
  // nothing.
  FPos = std::max<int64_t>(0, base + AOffset);
  return FPos;
}

void TkxReadOnlyFilter::Skip(int64_t ACount) { FPos = std::max<int64_t>(0, FPos + ACount); }

void TkxReadOnlyFilter::ReadString(int64_t ACount, std::string& AText) {
  // The inner maximum keeps the upper limit at 0 when FPos lies past the end, since std::clamp
  // needs its limits in order.
  AText.assign(static_cast<size_t>(std::clamp<int64_t>(ACount, 0, std::max<int64_t>(0, FSize - FPos))), '\0');
  const int64_t n = AText.empty() ? 0 : Read(AText.data(), static_cast<int64_t>(AText.size()));
  AText.resize(static_cast<size_t>(n));
}

void TkxReadOnlyFilter::PeekString(int64_t ACount, std::string& AText) {
  ReadString(ACount, AText);
  // ReadString has cut the text to the bytes really read, so its size is exactly the distance
  // moved.
  FPos -= static_cast<int64_t>(AText.size());
}

// ---- TkxWriteOnlyFilter ----

TkxWriteOnlyFilter::TkxWriteOnlyFilter(rtl::TStream* ATarget) : FTarget(ATarget) {
  if (!ATarget) throw EInvalidStream(resstrs::SInvalidNullStream);
}

int64_t TkxWriteOnlyFilter::Read(void*, int64_t) { throw EReadError(resstrs::SWriteOnlyCannotRead); }

// ---- TkxObjectList ----

TkxObjectList::~TkxObjectList() = default;

void TkxObjectList::Grow() {
  // Capacity grows in steps of 4 up to 8, of 16 up to 64 and of a quarter above: 0, 4, 8, 12, 28,
  // 44, 60, 76, 95.
  int32_t delta = 4;
  if (FCapacity > 64) delta = FCapacity / 4;
  else if (FCapacity > 8) delta = 16;
  SetCapacity(FCapacity + delta);
}

void TkxObjectList::SetCapacity(int32_t ANewCapacity) {
  if (ANewCapacity < Count()) ANewCapacity = Count();
  FItems.reserve(static_cast<size_t>(ANewCapacity));
  FCapacity = ANewCapacity;
}

int32_t TkxObjectList::Add(int64_t AKey, TkxPDFObject* AItem) {
  const int32_t index = Count();
  Insert(index, AKey, AItem);
  return index;
}

int32_t TkxObjectList::Add(int64_t AKey, std::unique_ptr<TkxPDFObject> AItem) {
  // The raw overload may throw on a bad key. AItem still owns the object then and frees it, and
  // the list is unchanged.
  const int32_t index = Add(AKey, AItem.get());
  FOwned.push_back(std::move(AItem));
  return index;
}

void TkxObjectList::Insert(int32_t AIndex, int64_t AKey, TkxPDFObject* AItem) {
  if (AKey < 0) throw EInvalidID(rtl::FormatMessage(resstrs::SInvalidUniqueID, {std::to_string(AKey)}));
  if (AIndex < 0 || AIndex > Count())
    throw rtl::EListError(rtl::FormatMessage(resstrs::SListIndexOutOfBounds, {std::to_string(AIndex)}));
  if (Count() == FCapacity) Grow();
  FItems.insert(FItems.begin() + AIndex, Entry{AKey, AItem});
  // Count already includes the new entry. An append shifts nothing, so the hash can be extended,
  // and emplace leaves an earlier entry of the same key in place. An insertion further up moves
  // later entries and makes the stored positions stale.
  if (AIndex == Count() - 1) {
    if (FIndexValid) FFirstIndex.emplace(AKey, AIndex);
  } else {
    FIndexValid = false;
  }
}

TkxPDFObject* TkxObjectList::GetItem(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count())
    throw rtl::EListError(rtl::FormatMessage(resstrs::SListIndexOutOfBounds, {std::to_string(AIndex)}));
  return FItems[static_cast<size_t>(AIndex)].Item;
}

int64_t TkxObjectList::GetKey(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count())
    throw rtl::EListError(rtl::FormatMessage(resstrs::SListIndexOutOfBounds, {std::to_string(AIndex)}));
  return FItems[static_cast<size_t>(AIndex)].Key;
}

int32_t TkxObjectList::IndexOf(int64_t AKey) const {
  if (!FIndexValid) {
    FFirstIndex.clear();
    // Going upwards with emplace keeps the lowest index per key: keys 7, 3, 7 give 7 at 0 and 3 at
    // 1. This const look-up writes to mutable members, so threads sharing a list need a lock.
    for (int32_t i = 0; i < Count(); ++i) FFirstIndex.emplace(FItems[static_cast<size_t>(i)].Key, i);
    FIndexValid = true;
  }
  auto it = FFirstIndex.find(AKey);
  return it == FFirstIndex.end() ? -1 : it->second;
}

void TkxObjectList::Clear() {
  // Swapping with a temporary releases the storage, which clear() would keep, so the real capacity
  // follows FCapacity down.
  std::vector<Entry>().swap(FItems);
  FOwned.clear();
  FCapacity = 0;
  FFirstIndex.clear();
  FIndexValid = true;
}

}  // namespace legacy
