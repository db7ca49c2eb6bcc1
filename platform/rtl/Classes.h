#pragma once
// The class library's seekable byte streams: an abstract stream, a growable memory
// stream and a file stream. Positions and sizes are 64-bit.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace rtl {

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
public:
  virtual ~TStream() = default;

  // Reads or writes up to ACount bytes; returns how many were transferred.
  virtual int64_t Read(void* ABuffer, int64_t ACount) = 0;
  virtual int64_t Write(const void* ABuffer, int64_t ACount) = 0;
  // Moves the position and returns the new one; positions past the end are allowed.
  virtual int64_t Seek(int64_t AOffset, TSeekOrigin AOrigin) = 0;
  virtual void SetSize(int64_t ANewSize) = 0;

  virtual int64_t GetSize();
  int64_t GetPosition() { return Seek(0, soCurrent); }
  void SetPosition(int64_t APos) { Seek(APos, soBeginning); }

  // Transfers exactly ACount bytes or raises EReadError / EWriteError.
  void ReadBuffer(void* ABuffer, int64_t ACount);
  void WriteBuffer(const void* ABuffer, int64_t ACount);
  // Copies ACount bytes from ASource (all of it from its start when ACount is 0).
  int64_t CopyFrom(TStream& ASource, int64_t ACount);
};

class TMemoryStream : public TStream {
public:
  TMemoryStream() = default;

  int64_t Read(void* ABuffer, int64_t ACount) override;
  int64_t Write(const void* ABuffer, int64_t ACount) override;
  int64_t Seek(int64_t AOffset, TSeekOrigin AOrigin) override;
  void SetSize(int64_t ANewSize) override;
  int64_t GetSize() override { return static_cast<int64_t>(FData.size()); }

  void Clear();
  void LoadFromStream(TStream& AStream);
  void LoadFromFile(const std::string& AFileName);
  void SaveToStream(TStream& AStream);
  void SaveToFile(const std::string& AFileName);

  // Direct access to the bytes; valid until the next size change.
  uint8_t* GetMemory() { return FData.data(); }
  const uint8_t* GetMemory() const { return FData.data(); }
  const std::vector<uint8_t>& Bytes() const { return FData; }

private:
  std::vector<uint8_t> FData;
  int64_t FPosition = 0;
};

// File open modes. The share flags are accepted for callers that pass them and
// have no effect: files are not locked on this platform.
enum : uint16_t {
  fmOpenRead = 0x0000,
  fmOpenWrite = 0x0001,
  fmOpenReadWrite = 0x0002,
  fmShareCompat = 0x0000,
  fmShareExclusive = 0x0010,
  fmShareDenyWrite = 0x0020,
  fmShareDenyRead = 0x0030,
  fmShareDenyNone = 0x0040,
  fmCreate = 0xFF00,
};

class TFileStream : public TStream {
public:
  // Raises EFOpenError or EFCreateError when the file cannot be opened or created.
  TFileStream(const std::string& AFileName, uint16_t AMode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  int64_t Read(void* ABuffer, int64_t ACount) override;
  int64_t Write(const void* ABuffer, int64_t ACount) override;
  int64_t Seek(int64_t AOffset, TSeekOrigin AOrigin) override;
  void SetSize(int64_t ANewSize) override;
  int64_t GetSize() override;

  const std::string& GetFileName() const { return FFileName; }
  int GetHandle() const { return FHandle; }
  // Forces written data to the disk (fsync); raises EWriteError on failure.
  void Flush();

private:
  std::string FFileName;
  int FHandle = -1;
  int64_t FPosition = 0;
};

// Reads a whole file into memory; raises EFOpenError.
std::vector<uint8_t> ReadFileBytes(const std::string& AFileName);
bool FileExists(const std::string& AFileName);

}  // namespace rtl
