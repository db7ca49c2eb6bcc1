#pragma once
// The cross-reference table: for every object number, where the object lives. It reads
// classic tables and cross-reference streams along the /Prev chain (hybrid files'
// /XRefStm included), fetches objects from the file or from object streams, repairs
// what it cannot read with one scan of the file, hands out new object numbers, and for
// the file being written records each object's offset and writes the section.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/objects/PDXRefEntry.h"
#include "engine/objects/kxObject.h"

namespace pdcore {

class TkxBaseStream;
class TkxPDBaseDoc;
class TkxPDBaseObject;
class TkxPDDictionary;
class TkxPDLexer;
class TkxPDStream;
class TkxPDXRef;
class TkxStream;
struct TkxPDToken;

// Object numbers at or beyond this bound are not recorded: PDF allows fewer indirect
// objects, and a table this size already takes about 100 MB.
inline constexpr uint32_t kxMaxXRefEntries = 8388608;
// "startxref" is looked for in the last window of this many bytes, then in earlier ones.
inline constexpr uint32_t kxStartXrefWindow = 1024;
// Sections read along one /Prev chain (offsets already read end the chain anyway; this
// bounds a chain of distinct tiny sections).
inline constexpr uint32_t kxMaxXRefSections = 65536;
// Field widths of a cross-reference stream's /W above this cannot be stored.
inline constexpr int32_t kxMaxXRefStreamFieldWidth = 8;
// Object streams kept for later fetches (their decoded data and header, not parsed
// objects); the least recently used goes first, also while the kept streams hold more
// than kxMaxCachedObjectStreamBytes of data together. A stream all of whose objects
// have been handed out is dropped at once.
inline constexpr size_t kxObjectStreamCacheSize = 4096;
inline constexpr int64_t kxMaxCachedObjectStreamBytes = int64_t{8} << 20;
// Decoded data of one object stream beyond this is not read (the objects it would
// hold read as missing).
inline constexpr int64_t kxMaxObjectStreamBytes = int64_t{256} << 20;
// Object streams loaded over a table's life, counted as their objects plus one, and
// their decoded bytes; beyond either budget object streams that are not kept are no
// longer loaded.
inline constexpr uint64_t kxMaxObjectStreamWork = 50000000;
inline constexpr uint64_t kxMaxObjectStreamDecodedBytes = uint64_t{4} << 30;
// An object stream that claims more objects than this is not read.
inline constexpr int32_t kxMaxObjectStreamObjects = 1000000;
// Fetches that nest (an object stream fetched for an object, a filter parameter fetched
// while a stream is parsed) stop at this depth with an error object.
inline constexpr uint32_t kxMaxFetchDepth = 32;

// One object stream: its decoded data and where each object lies in it. Objects are
// parsed when they are asked for, each time anew, so that a fetched object shares
// nothing with the stream and the stream holds no parsed objects.
class TkxObjectStream {
 public:
  // Fetches object AObjStreamNum through AXRef and reads its header; a missing or
  // malformed object stream stays empty.
  TkxObjectStream(TkxPDXRef* AXRef, int32_t AObjStreamNum);
  ~TkxObjectStream();
  TkxObjectStream(const TkxObjectStream&) = delete;
  TkxObjectStream& operator=(const TkxObjectStream&) = delete;

  // Object AObjectIndex, parsed from the data, when the number stored there is
  // AObjNumber; when the index is wrong, the object stored under AObjNumber elsewhere in
  // the stream; else an error object. The caller owns the result.
  std::unique_ptr<TkxPDBaseObject> GetObject(int32_t AObjectIndex, int32_t AObjNumber);
  int32_t GetObjStrNum() const { return FObjStrNum; }
  int32_t GetNoObjects() const { return FNoObjects; }
  // The object number stored at AIndex (0 to GetNoObjects() - 1).
  int32_t GetObjNumber(int32_t AIndex) const { return FObjNumbers[static_cast<size_t>(AIndex)]; }
  // Every object of a non-empty stream has been asked for at least once.
  bool GetAllServed() const { return FNoObjects > 0 && FServedCount == FNoObjects; }
  // Bytes of decoded data held.
  int64_t GetDataSize() const { return static_cast<int64_t>(FData.size()); }

 private:
  void Parse(TkxPDStream& AStream);
  int32_t IndexOfNumber(int32_t AObjNumber);

  TkxPDXRef* FXRef;
  int32_t FObjStrNum;
  int32_t FNoObjects = 0;
  int32_t FServedCount = 0;
  // The decoded data; object i lies from FStarts[i] to FStarts[i + 1] (the last one to
  // the end of the data).
  std::string FData;
  std::vector<int64_t> FStarts;
  std::vector<int32_t> FObjNumbers;
  std::vector<bool> FServed;
  // Built on the first look-up by number (a table whose indices are wrong).
  std::unordered_map<int32_t, int32_t> FIndexOfNumber;
};

// The repair scan.
class TkxPDFFaultTolerance {
 public:
  TkxPDFFaultTolerance();
  ~TkxPDFFaultTolerance();
  TkxPDFFaultTolerance(const TkxPDFFaultTolerance&) = delete;
  TkxPDFFaultTolerance& operator=(const TkxPDFFaultTolerance&) = delete;

  // The first "xref" in the last 1,024 bytes, as an absolute offset plus one; 0 when none.
  uint32_t FindStartXRef(TkxBaseStream* AStream);
  // Scans the whole file once, setting an entry for every "N G obj" found (the last
  // definition wins) and keeping the last trailer. Returns the number of objects found.
  int32_t ReConstructXRefTable(TkxBaseStream* AStream, TkxPDXRef* AXRef);
  bool GetIsXRefTableReConstructed() const { return FIsXRefTableReConstructed; }
  // The trailer the scan found, handed over to the caller; null when none.
  std::unique_ptr<TkxPDBaseObject> TakeTrailerDict();

 private:
  void SkipStreamData(TkxPDLexer& ALexer, TkxPDXRef& AXRef);
  void ReadTrailer(TkxPDLexer& ALexer, TkxBaseStream& AStream, TkxPDXRef& AXRef);
  std::unique_ptr<TkxPDBaseObject> TrailerFromCandidates(TkxBaseStream& AStream, TkxPDXRef& AXRef);
  int32_t IndexObjectStreams(TkxPDXRef& AXRef);

  std::unique_ptr<TkxPDBaseObject> FTrailerDict;
  bool FIsXRefTableReConstructed = false;
  // Objects whose dictionary says /Type /XRef (their dictionary can stand in for a
  // missing trailer) and /Type /Catalog (a /Root for a trailer built from nothing).
  std::vector<uint32_t> FXRefStreamCandidates;
  // Objects whose dictionary says /Type /ObjStm, in file order.
  std::vector<uint32_t> FObjStmCandidates;
  // Numbers of the objects found at the top level.
  std::vector<uint32_t> FTopLevel;
  uint32_t FCatalogCandidate = 0;
  uint32_t FCatalogCandidateGen = 0;
  bool FHaveCatalogCandidate = false;
};

// What the section of a file being written depends on besides its entries.
struct TkxXRefOutputOptions {
  bool Incremental = false;
  // The document is signed on this save.
  bool SignDoc = false;
  // The loaded file's table (its WriteAsStream and GetStartXref); may be null.
  TkxPDXRef* LoadedXRef = nullptr;
  // The number that the trailer's /Root object received in this save.
  uint32_t RootObjNumber = 0;
  // An incremental save whose section lists every object (see NeedsCompleteUpdate),
  // those of the loaded file included, and names no earlier section.
  bool Complete = false;
  // The trailer entries (/Info, /Encrypt, /ID) a cross-reference stream carries besides
  // /Root, /Size and /Prev; may be null.
  const TkxPDDictionary* TrailerEntries = nullptr;
};

class TkxPDXRef : public TkxObject {
 public:
  // AStream: the whole-file stream; not owned. Both may be null.
  TkxPDXRef(TkxPDBaseDoc* AParentDoc, TkxBaseStream* AStream);
  ~TkxPDXRef() override;
  TkxPDXRef(const TkxPDXRef&) = delete;
  TkxPDXRef& operator=(const TkxPDXRef&) = delete;

  // Reads the sections from the last one along the /Prev chain, repairing when they
  // cannot be read; returns false when a section failed. The table holds whatever could
  // be read. PDBaseExceptions::ExInvalidPDFFile for an empty file,
  // ExImproperCrossRefTableOrStream when nothing gives a trailer.
  bool GenerateTable();
  // The offset of the last section, found once and kept; for the table of a file being
  // written, the offset of the section SaveToStream wrote. 0 without a stream.
  uint32_t GetStartXref();
  // Reads object ANum; an error object when it cannot be read, which is remembered: the
  // object is not read again until the table is repaired. The caller owns the result.
  // PDBaseExceptions::ExInvalidStream without a file stream.
  std::unique_ptr<TkxPDBaseObject> Fetch(uint32_t ANum);
  // The trailer dictionary (the table keeps it); null when there is none.
  TkxPDBaseObject* GetTrailorDict() const { return FTrailerDict.get(); }

  uint32_t GetSize() const { return static_cast<uint32_t>(FEntries.size()); }
  // Null outside the table.
  TkxPDXRefEntry* GetEntry(uint32_t Index);
  bool IsEntryFree(uint32_t Index) const;
  void AddEntry(const TkxPDXRefEntry& AEntry);
  // Appends unset entries until there are TillCount (bounded by kxMaxXRefEntries).
  void AddDefaultEntries(uint32_t TillCount);
  // Copies Value's offset, generation and type into entry Index, growing the table to
  // Index + 1024 entries first when needed. Indices at or beyond kxMaxXRefEntries
  // are ignored.
  void SetEntry(uint32_t Index, const TkxPDXRefEntry& Value);
  // An entry was set with SetEntry since the table was created.
  bool GetChanged() const { return FChanged; }

  uint32_t GetLastObjectNumber() const { return FLastObjectNumber; }
  void SetLastObjectNumber(uint32_t AValue) { FLastObjectNumber = AValue; }
  uint32_t GetStartObjectNumber() const { return FStartObjectNumber; }
  void SetStartObjectNumber(uint32_t AValue) { FStartObjectNumber = AValue; }
  TkxPDBaseDoc* GetParentDoc() const { return FParentDoc; }
  TkxBaseStream* GetStream() const { return FStream; }
  // The file used a cross-reference stream.
  bool GetWriteAsStream() const { return FWriteAsStream; }
  void SetWriteAsStream(bool AValue) { FWriteAsStream = AValue; }
  // No section failed to read.
  bool GetOk() const { return FOk; }
  // The table was repaired (a section failed, or the file was scanned for its objects):
  // an update of the file must then list every object itself, since a reader that does
  // not repair cannot follow the file's own sections.
  bool NeedsCompleteUpdate() const;
  TkxPDFFaultTolerance* GetPDFFixer() const { return FPDFFixer.get(); }
  // The offset of the first "endstream" at or after AFrom in the file (the keyword's
  // first byte), -1 when there is none. Searches over bytes searched before are answered
  // from what they found, so that delimiting many streams that lack the keyword (in the
  // repair scan, and in the parser when it is given the table) stays linear. Moves the
  // whole-file stream.
  int64_t FindEndStream(int64_t AFrom);

  // Writes the section of the file being written at Stream's position (a classic table,
  // or for a signed incremental save of a file that used one, a cross-reference stream
  // that also carries the trailer entries) and keeps that position as GetStartXref.
  // Nothing is written when no entry was set. Always returns false.
  bool SaveToStream(TkxStream* Stream, const TkxXRefOutputOptions& AOptions);
  // The numbers objects give up to the output's numbering (TakeNextNumber), kept by the
  // output table of a save so that the writer can give them back afterwards: a save
  // leaves the document's objects as they were, and they stay in use.
  void NoteRenumbered(TkxPDBaseObject& AObject);
  // Gives every noted object its numbers and IsWritten back; ForgetRenumbered drops
  // one that goes before the save ends.
  void RestoreNumbers() noexcept;
  void ForgetRenumbered(const TkxPDBaseObject* AObject);
  // How many objects were noted so far, and dropping the note at AIndex (made for
  // AObject) in constant time, for an object freed before the save ends.
  size_t GetRenumberedCount() const { return FRenumbered.size(); }
  void ForgetRenumberedAt(size_t AIndex, const TkxPDBaseObject* AObject) noexcept;

  // A buffer that the objects of one save reuse for the bytes they write.
  std::string& SaveBuffer() { return FSaveBuffer; }

  // SaveToStream wrote a cross-reference stream, which carries the trailer itself.
  bool GetWroteStream() const { return FWroteStream; }

 private:
  friend class TkxPDFFaultTolerance;
  friend class TkxObjectStream;

  // Reads the section at AOffset; true when it names a /Prev, which replaces AOffset.
  bool Read(uint32_t& AOffset);
  bool ReadXRefTable(TkxPDLexer& ALexer, TkxPDToken& AToken, uint32_t& AOffset);
  bool ReadXRefStream(TkxPDStream& AStream, uint32_t& AOffset);
  bool ReadXRefStreamSection(TkxPDStream& AStream, uint32_t AFirst, uint32_t ACount, const int32_t AWidths[3]);
  // Stores AEntry at AIndex unless a newer section already set it.
  void StoreEntry(uint32_t AIndex, const TkxPDXRefEntry& AEntry);
  // Makes room for AIndex; false beyond kxMaxXRefEntries.
  bool Reserve(uint32_t AIndex);
  // The dictionary of the file from AStart on, parsed alone; null when there is none.
  std::unique_ptr<TkxPDBaseObject> ParseDictionaryAt(int64_t AStart);
  void KeepTrailer(const TkxPDBaseObject& ADict);
  void FixPDF();

  // ARepairable: a repair scan may find the object.
  std::unique_ptr<TkxPDBaseObject> FetchEntry(uint32_t ANum, bool& ARepairable);
  std::unique_ptr<TkxPDBaseObject> FetchUncompressed(uint32_t ANum, const TkxPDXRefEntry& AEntry, bool& AHeaderFailed);
  std::unique_ptr<TkxPDBaseObject> FetchCompressed(uint32_t ANum, const TkxPDXRefEntry& AEntry);
  TkxObjectStream* GetObjectStream(uint32_t AObjStreamNum);
  void DropObjectStream(uint32_t AObjStreamNum);
  void ClearObjectStreams();

  void WriteClassicTable(TkxStream* Stream, const std::vector<std::pair<uint32_t, uint32_t>>& ARuns);
  void WriteXRefStream(TkxStream* Stream, const std::vector<std::pair<uint32_t, uint32_t>>& ARuns,
                       const TkxXRefOutputOptions& AOptions);

  std::unique_ptr<TkxPDFFaultTolerance> FPDFFixer;
  bool FWriteAsStream = false;
  std::vector<TkxPDXRefEntry> FEntries;
  uint32_t FStartXref = 0;
  TkxBaseStream* FStream;
  std::unique_ptr<TkxPDBaseObject> FTrailerDict;
  bool FOk = true;
  int32_t FXRefEntriesCount = 0;
  bool FChanged = false;
  TkxPDBaseDoc* FParentDoc;
  uint32_t FStart = 0;
  bool FEncrypted = false;
  uint32_t FStartObjectNumber = 0;
  uint32_t FLastObjectNumber = 0;

  // Parsed object streams, most recently used first.
  std::list<std::unique_ptr<TkxObjectStream>> FObjectStreams;
  std::unordered_map<uint32_t, std::list<std::unique_ptr<TkxObjectStream>>::iterator> FObjectStreamIndex;
  int64_t FCachedBytes = 0;
  uint64_t FObjectStreamWork = 0;
  uint64_t FObjectStreamBytes = 0;
  // Offsets of the sections read, so that /Prev and /XRefStm loops end.
  std::unordered_set<uint32_t> FReadSections;
  // Objects being fetched and object streams being loaded right now: a reference back
  // to one of them is a loop and yields an error object.
  std::vector<uint32_t> FFetching;
  std::vector<uint32_t> FLoadingObjStreams;
  // Objects whose fetch failed, until the table is repaired or the encryption known.
  std::vector<bool> FFailedFetches;
  bool FRepairing = false;
  bool FStartXrefKnown = false;
  bool FWroteStream = false;
  // Sixteen bytes: a full save of a large merge notes every object. Objects hold
  // generations up to 65535, or the direct marker.
  struct TRenumbered {
    TkxPDBaseObject* Object;
    uint32_t ObjNumber;
    uint16_t GenNumber;
    bool DirectGen;
    bool IsWritten;
  };
  std::vector<TRenumbered> FRenumbered;
  std::string FSaveBuffer;
  int64_t FFileSize = -1;
  // Start of each "endstream" search made -> what it found (-1: nothing up to the end).
  std::map<int64_t, int64_t> FEndStreamSearches;
};

}  // namespace pdcore
