#pragma once
// Smallest building blocks of the legacy generation: the component base, a memory
// stream with big-endian access, read-only / write-only stream wrappers, the seekable
// read wrapper the tokenizer derives from, and a list mapping integer keys to objects.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exception.h"

namespace legacy {
class TkxPDFObject;
}

namespace legacy {

class TkxException : public rtl::Exception {
public:
  using rtl::Exception::Exception;
};
class EInvalidID : public TkxException {
public:
  using TkxException::TkxException;
};
class EInvalidStream : public TkxException {
public:
  using TkxException::TkxException;
};
// The unit's own read error, distinct from rtl::EReadError.
class EReadError : public TkxException {
public:
  using TkxException::TkxException;
};
// A value of another class than the one the caller requires.
class EInvalidCast : public rtl::Exception {
public:
  EInvalidCast();
};

// Root of the legacy document component chain. About and Version always read empty.
class TkxComponent {
public:
  TkxComponent() = default;
  virtual ~TkxComponent() = default;
  TkxComponent(const TkxComponent&) = delete;
  TkxComponent& operator=(const TkxComponent&) = delete;

  const std::string& GetAbout() const { return FAbout; }
  void SetAbout(const std::string&) {}
  const std::string& GetVersion() const { return FVersion; }
  void SetVersion(const std::string&) {}

private:
  std::string FAbout;
  std::string FVersion;
};

// Memory stream with big-endian reads and writes (TrueType data). Reads past the end
// deliver zero bytes.
class TkxExtMemStream : public rtl::TMemoryStream {
public:
  TkxExtMemStream() = default;

  int64_t PadCount = 0;  // zero bytes written by the last PadToLongBoundary

  void PadToLongBoundary();
  uint8_t ReadByte();
  uint16_t ReadWord();
  uint16_t ReadUShort() { return ReadWord(); }
  uint32_t ReadULong();
  int64_t ReadString(int64_t ACount, std::string& AText);
  // Moves by ACount, clamped to 0 … size; returns requested minus reached position.
  int64_t Skip(int64_t ACount);
  void WriteByte(uint8_t AValue);
  void WriteBytes(std::initializer_list<uint8_t> ABytes);
  void WriteString(const std::string& AText);
  void WriteULong(uint32_t AValue);
  void WriteUShort(uint16_t AValue);
};

// Read-only view of another stream (not owned). The filter keeps its own position and
// reads the source through a buffer (or directly from the memory of a memory stream),
// so that byte-wise tokenizing costs no call into the source per byte; the source must
// not change while the filter reads it, and its own position is left wherever the last buffer fill put it.
class TkxReadOnlyFilter : public rtl::TStream {
public:
  // ASource nil raises EInvalidStream.
  explicit TkxReadOnlyFilter(rtl::TStream* ASource);

  int64_t Read(void* ABuffer, int64_t ACount) override;
  // Always raises EReadError.
  int64_t Write(const void* ABuffer, int64_t ACount) override;
  // An offset of -1 returns -1 without moving.
  int64_t Seek(int64_t AOffset, rtl::TSeekOrigin AOrigin) override;
  void SetSize(int64_t) override {}
  int64_t GetSize() override { return FSize; }

  rtl::TStream* GetSource() const { return FSource; }
  // The source's size taken at construction.
  int64_t GetSourceSize() const { return FSize; }
  int64_t Pos() const { return FPos; }
  bool AtEnd() const { return FPos >= FSize; }

  void Skip(int64_t ACount);
  // One byte; past the end 0, without moving.
  uint8_t ReadChar() {
    if (FPos >= FSize) return 0;
    return ByteAt(FPos++);
  }
  void ReadString(int64_t ACount, std::string& AText);
  // Reads up to ACount bytes and moves back by the number actually read.
  void PeekString(int64_t ACount, std::string& AText);

protected:
  rtl::TStream* FSource;
  int64_t FSize;
  int64_t FPos = 0;

  // The byte at APos (< FSize), without moving.
  uint8_t ByteAt(int64_t APos) {
    if (FMemory) {
      // A memory source that shrank under the filter reads as zeros rather than out of bounds.
      const std::vector<uint8_t>& bytes = FMemory->Bytes();
      return static_cast<size_t>(APos) < bytes.size() ? bytes[static_cast<size_t>(APos)] : 0;
    }
    return SlowByte(APos);
  }

private:
  static constexpr int64_t cReadBufferSize = 64 * 1024;
  rtl::TMemoryStream* FMemory = nullptr;  // the source, when it is a memory stream
  std::vector<uint8_t> FBuffer;
  int64_t FBufferStart = 0;
  int64_t FBufferLength = 0;

  uint8_t SlowByte(int64_t APos);
  void Fill(int64_t APos);
};

// Adds the one-byte look-ahead of the tokenizer.
class TkxRandomAccessFilter : public TkxReadOnlyFilter {
public:
  using TkxReadOnlyFilter::TkxReadOnlyFilter;

  bool EndOfData = false;

  // The next byte without consuming it; EndOfData tells whether it is the last one.
  // Past the end: 0, EndOfData set, position unchanged.
  uint8_t PeekChar() {
    if (FPos >= FSize) {
      EndOfData = true;
      return 0;
    }
    EndOfData = FPos + 1 >= FSize;
    return ByteAt(FPos);
  }
  void StepBack() {
    if (FPos > 0) --FPos;
  }
};

// Write-only view of another stream (not owned).
class TkxWriteOnlyFilter : public rtl::TStream {
public:
  explicit TkxWriteOnlyFilter(rtl::TStream* ATarget);

  // Always raises EReadError.
  int64_t Read(void* ABuffer, int64_t ACount) override;
  int64_t Write(const void* ABuffer, int64_t ACount) override { return FTarget->Write(ABuffer, ACount); }
  int64_t Seek(int64_t AOffset, rtl::TSeekOrigin AOrigin) override { return FTarget->Seek(AOffset, AOrigin); }
  void SetSize(int64_t) override {}
  int64_t GetSize() override { return FTarget->GetSize(); }

  rtl::TStream* GetTarget() const { return FTarget; }

private:
  rtl::TStream* FTarget;
};

// Growable list of (key, object) entries. Keys are never negative and need not be
// unique; look-ups return the first entry with the key (hashed, not scanned). Items are
// not owned, except those handed over as unique_ptr, which the list frees on Clear and
// destruction.
class TkxObjectList {
public:
  TkxObjectList() = default;
  ~TkxObjectList();
  TkxObjectList(const TkxObjectList&) = delete;
  TkxObjectList& operator=(const TkxObjectList&) = delete;

  int32_t Add(int64_t AKey, TkxPDFObject* AItem);
  // The list keeps and frees AItem.
  int32_t Add(int64_t AKey, std::unique_ptr<TkxPDFObject> AItem);
  // AKey < 0 raises EInvalidID.
  void Insert(int32_t AIndex, int64_t AKey, TkxPDFObject* AItem);
  // An index outside 0 … Count-1 raises rtl::EListError.
  TkxPDFObject* GetItem(int32_t AIndex) const;
  int64_t GetKey(int32_t AIndex) const;
  int32_t IndexOf(int64_t AKey) const;
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  int32_t Capacity() const { return FCapacity; }
  // Count and capacity 0; owned items are freed.
  void Clear();
  void SetCapacity(int32_t ANewCapacity);

private:
  struct Entry {
    int64_t Key;
    TkxPDFObject* Item;
  };
  std::vector<Entry> FItems;
  int32_t FCapacity = 0;
  std::vector<std::unique_ptr<TkxPDFObject>> FOwned;
  mutable std::unordered_map<int64_t, int32_t> FFirstIndex;
  mutable bool FIndexValid = true;

  void Grow();
};

}  // namespace legacy
