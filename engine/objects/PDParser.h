#pragma once
// The parser: assembles the lexer's tokens into complete objects (arrays, dictionaries,
// indirect references, stream objects whose data it delimits in the file and wraps in
// their decoding filters) and decrypts the strings of encrypted documents.
//
// A parser lives for one task (one object fetch, one cross-reference section, one
// object stream, one repair scan, one content stream, one appearance string). It raises
// nothing of its own: malformed input yields objects, error tokens or shortened
// containers; errors of the stream layer, decryption and the filter manager propagate.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/objects/PDBaseObject.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDLexer.h"
#include "engine/objects/PDValueSlot.h"
#include "engine/objects/kxObject.h"

namespace pdcore {

class TkxPDBaseDoc;
class TkxPDXRef;
class TkxStream;

// Arrays and dictionaries nested deeper than this are not descended into: the
// delimiter that would open one more level becomes an error token and what it held is
// read as elements of the enclosing container. Hostile input cannot exhaust the stack.
inline constexpr int32_t kxMaxParseNesting = 500;

// The file-key text that turns string decryption on in GetObject.
inline constexpr std::string_view kxDecryptStringsKey = "Crpt";

class TkxPDParser : public TkxObject {
public:
  // AXRef: the cross-reference table whose parent document decides encryption and
  // becomes the parent document of the containers built (may be null). The parser owns
  // ALexer. Rewinds the lexer's stream and reads the current and look-ahead tokens.
  TkxPDParser(TkxPDXRef* AXRef, std::unique_ptr<TkxPDLexer> ALexer, bool AAllowStreams);
  ~TkxPDParser() override;
  TkxPDParser(const TkxPDParser&) = delete;
  TkxPDParser& operator=(const TkxPDParser&) = delete;

  // Parses one object from the current token on; the caller owns the result. AObjNum and
  // AGenNum are the numbers of the indirect object being read (they select the key of its
  // strings and stream data); a non-empty AFileKey switches string decryption on.
  // AEncryptAlg (a TkxCryptAlgorithm ordinal) and AKeyLength are passed to nested calls
  // only: the document's encryption settings decide.
  std::unique_ptr<TkxPDBaseObject> GetObject(std::string_view AFileKey = {}, int32_t AEncryptAlg = 0,
                                             int32_t AKeyLength = 0, uint32_t AObjNum = 0,
                                             uint32_t AGenNum = 0);

  // The lexer's stream (content interpreters read inline image data from it).
  TkxStream* GetStream() const;
  int64_t GetPosition() const;
  TkxPDLexer* GetLexer() const { return FLexer.get(); }

  // The lexer's token offsets (the position just after a token's first byte) of the
  // token consumed last, of the current token and of the look-ahead token.
  uint32_t GetOffset1() const { return FOffset1; }
  uint32_t GetOffset2() const { return FOffset2; }
  uint32_t GetOffset3() const { return FOffset3; }

private:
  struct TParseContext {
    bool DecryptStrings;
    uint32_t ObjNum;
    uint32_t GenNum;
  };

  TkxPDToken& Current() { return *FCurrent; }
  TkxPDToken& LookAhead() { return *FLookAhead; }
  void Shift();
  void ReadBothTokens();

  // One value: scalars stay in their slot, everything else is an object.
  TkxValueSlot ParseValue(const TParseContext& ACtx, int32_t ADepth);
  std::unique_ptr<TkxPDBaseObject> ParseArray(const TParseContext& ACtx, int32_t ADepth);
  std::unique_ptr<TkxPDBaseObject> ParseDictionary(const TParseContext& ACtx, int32_t ADepth);
  TkxValueSlot ParseNumberOrReference();
  std::unique_ptr<TkxPDBaseObject> ParseString(const TParseContext& ACtx);
  std::unique_ptr<TkxPDBaseObject> ParseStreamData(std::unique_ptr<TkxPDDictionary> ADict,
                                                   const TParseContext& ACtx);
  // The data length that a direct integer /Length gives when "endstream" follows the data
  // there (after one optional end-of-line); -1 otherwise.
  int64_t CheckedLength(const TkxPDDictionary& ADict, TkxStream& AStream, int64_t AStart);
  // The end of the data from AStart: the position of "endstream" without the end-of-line
  // before it; AStart - 1 when the keyword does not follow.
  int64_t SearchDataEnd(TkxStream& AStream, int64_t AStart);
  TkxPDBaseDoc* ParentDoc() const;

  TkxPDXRef* FXRef;
  std::unique_ptr<TkxPDLexer> FLexer;
  TkxPDToken FTokens[2];
  // Into FTokens; Shift swaps them.
  TkxPDToken* FCurrent = &FTokens[0];
  TkxPDToken* FLookAhead = &FTokens[1];
  int32_t FInlineImage = 0;
  bool FAllowStreams;
  uint32_t FOffset1 = 0;
  uint32_t FOffset2 = 0;
  uint32_t FOffset3 = 0;
  // The last "endstream" search: where it started and the data end it found (-1: none).
  int64_t FSearchFrom = -1;
  int64_t FSearchDataEnd = -1;
  // The elements and entries of the arrays and dictionaries being read, innermost on
  // top: a container takes its own off the top when it ends, so that its storage is
  // allocated once, at its final size.
  std::vector<TkxValueSlot> FElementStack;
  std::vector<TkxDictEntry> FEntryStack;
};

}  // namespace pdcore
