#pragma once
// Builds the decoding filter chain of a stream object from its dictionary's /Filter
// (or /F) and /DecodeParms (or /DP) entries, over the stream's raw data.
//
// Ownership: every filter stream of a chain owns the stream below it, down to and
// including the source handed to GetFilter, so freeing the outermost stream frees the
// chain. A filter that the engine cannot decode (unknown names, "Crypt") becomes an
// end-of-data stream that hands out the undecoded bytes; it owns its source as well.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/objects/FilterStream.h"
#include "engine/objects/kxObject.h"

namespace pdcore {

class TkxPDBaseObject;
class TkxPDDictionary;
class TkxPDStream;

class TkxPDFilterManager : public TkxObject {
public:
  // A new stream object whose data is the decoded view of AStream and whose dictionary
  // is ADict; both are taken over. Returns null, leaving both with the caller, when the
  // filter entry is neither a name, an array nor null. A null ADict raises
  // PDBaseExceptions::ExInvalidObject, a null AStream PDBaseExceptions::ExInvalidStream.
  static std::unique_ptr<TkxPDStream> GetFilter(std::unique_ptr<TkxPDDictionary>& ADict,
                                                std::unique_ptr<TkxStream>& AStream);
  // One filter stream over ASource, which it owns. AName is the filter name without
  // the slash (full or abbreviated, case-sensitive); AParams its decode parameters (a
  // dictionary; anything else, or null, gives the defaults); ADict the stream
  // dictionary (JBIG2Decode reads its globals from there).
  static std::unique_ptr<TkxFilterStream> MakeFilter(const std::string& AName, const TkxPDBaseObject* AParams,
                                                     const TkxPDDictionary* ADict,
                                                     std::unique_ptr<TkxStream> ASource);

  // The bound on the decoded size of each filter of a chain (see TkxDecodeLimits); 0
  // restores the default.
  static uint64_t GetMaxDecodedSize();
  static void SetMaxDecodedSize(uint64_t AValue);
};

}  // namespace pdcore
