#include "engine/objects/PDReader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseExceptions.h"
#include "engine/objects/PDBaseObject.h"
#include "engine/objects/PDXRef.h"
#include "engine/objects/kxStream.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exception.h"

namespace pdcore {

namespace {

// The file the reader opened, read through a few cached blocks. Every object look-up
// cuts a window of its own, and each window would position and read the file itself:
// a system call or two per object. The file does not change while it is read, so its
// size is asked once and a seek only moves a position.
class TCachedFile final : public rtl::TStream {
 public:
  explicit TCachedFile(std::shared_ptr<rtl::TStream> AFile) : FFile(std::move(AFile)), FSize(FFile->GetSize()) {}

  int64_t Read(void* ABuffer, int64_t ACount) override {
    if (ACount <= 0 || FPosition >= FSize) return 0;
    auto* out = static_cast<uint8_t*>(ABuffer);
    int64_t done = 0;
    const int64_t want = std::min(ACount, FSize - FPosition);
    while (done < want) {
      const int64_t at = FPosition + done;
      const int64_t left = want - done;
      if (at % kBlockSize == 0 && left >= kBlockSize) {
        // Whole blocks are not worth keeping: the caller reads them once.
        FFile->Seek(at, rtl::soBeginning);
        const int64_t n = FFile->Read(out + done, left - left % kBlockSize);
        if (n <= 0) break;
        done += n;
        continue;
      }
      const TBlock& block = BlockAt(at / kBlockSize);
      const int64_t from = at - block.Start;
      if (from >= block.Count) break;
      const int64_t n = std::min(left, block.Count - from);
      std::memcpy(out + done, block.Bytes.data() + from, static_cast<size_t>(n));
      done += n;
    }
    FPosition += done;
    return done;
  }

  int64_t Write(const void* ABuffer, int64_t ACount) override {
    Invalidate();
    FFile->Seek(FPosition, rtl::soBeginning);
    const int64_t n = FFile->Write(ABuffer, ACount);
    FPosition += std::max<int64_t>(n, 0);
    FSize = FFile->GetSize();
    return n;
  }

  int64_t Seek(int64_t AOffset, rtl::TSeekOrigin AOrigin) override {
    const int64_t base = AOrigin == rtl::soBeginning ? 0 : AOrigin == rtl::soCurrent ? FPosition : FSize;
    // As the file itself: a position before the start leaves the position as it is.
    if (base + AOffset >= 0) FPosition = base + AOffset;
    return FPosition;
  }

  void SetSize(int64_t ANewSize) override {
    Invalidate();
    FFile->SetSize(ANewSize);
    FSize = FFile->GetSize();
  }

  int64_t GetSize() override { return FSize; }

 private:
  static constexpr int64_t kBlockSize = 64 * 1024;
  static constexpr size_t kBlockCount = 16;

  struct TBlock {
    int64_t Start = -1;
    int64_t Count = 0;
    uint64_t LastUse = 0;
    std::vector<uint8_t> Bytes;
  };

  const TBlock& BlockAt(int64_t AIndex) {
    const int64_t start = AIndex * kBlockSize;
    TBlock* victim = &FBlocks[0];
    for (TBlock& block : FBlocks) {
      if (block.Start == start) {
        block.LastUse = ++FUseClock;
        return block;
      }
      if (block.LastUse < victim->LastUse) victim = &block;
    }
    victim->Bytes.resize(static_cast<size_t>(kBlockSize));
    victim->Start = start;
    FFile->Seek(start, rtl::soBeginning);
    victim->Count = std::max<int64_t>(FFile->Read(victim->Bytes.data(), kBlockSize), 0);
    victim->LastUse = ++FUseClock;
    return *victim;
  }

  void Invalidate() {
    for (TBlock& block : FBlocks) block.Start = -1;
  }

  std::shared_ptr<rtl::TStream> FFile;
  int64_t FSize;
  int64_t FPosition = 0;
  uint64_t FUseClock = 0;
  std::array<TBlock, kBlockCount> FBlocks;
};

}  // namespace

TkxPDReader::TkxPDReader(TkxPDBaseDoc* ParentDoc) : FParentDoc(ParentDoc) {}

TkxPDReader::~TkxPDReader() { Close(); }

void TkxPDReader::Close() {
  // The table reads through the whole-file stream, which reads the file.
  FXRef.reset();
  FStream.reset();
  FFile = nullptr;
  FOwnedFile.reset();
  FSharedFile.reset();
}

void TkxPDReader::ShareFile(std::shared_ptr<rtl::TFileStream> AFile) {
  if (AFile && AFile.get() == FFile) FSharedFile = std::move(AFile);
}

void TkxPDReader::LoadFromStream(rtl::TStream* Stream) {
  if (!Stream) throw PDBaseExceptions::ExInvalidStream();
  FXRef.reset();
  FStream.reset();
  if (Stream != FOwnedFile.get()) {
    FOwnedFile.reset();
    FSharedFile.reset();
  }
  FFile = Stream;
  FStream = std::make_unique<TkxFileStream>(FFile, 0, 0, false);
  FXRef = std::make_unique<TkxPDXRef>(FParentDoc, FStream.get());
  // Failures of single sections surface when objects are fetched.
  FXRef->GenerateTable();
}

void TkxPDReader::LoadFromFile(const std::string& Filename) {
  if (!rtl::FileExists(Filename)) throw PDBaseExceptions::ExFileNotFound();
  std::shared_ptr<rtl::TFileStream> file;
  try {
    file = std::make_shared<rtl::TFileStream>(Filename, rtl::fmOpenRead);
  } catch (const rtl::Exception&) {
    throw PDBaseExceptions::ExFileOpenError();
  }
  Close();
  FSharedFile = file;
  FOwnedFile = std::make_unique<TCachedFile>(std::move(file));
  LoadFromStream(FOwnedFile.get());
}

std::unique_ptr<TkxPDBaseObject> TkxPDReader::Fetch(uint32_t ObjectNumber) {
  if (!FXRef) return nullptr;
  std::unique_ptr<TkxPDBaseObject> object = FXRef->Fetch(ObjectNumber);
  if (!object || object->IsError()) return nullptr;
  object->SetIsWritten(false);
  return object;
}

std::unique_ptr<TkxPDBaseObject> TkxPDReader::GetTrailer() const {
  if (!FXRef || !FXRef->GetTrailorDict()) return nullptr;
  // A deep copy: changing the /ID array of one copy must not change the table's.
  return AssignedCopy(*FXRef->GetTrailorDict(), FParentDoc);
}

}  // namespace pdcore
