/*
 * Supplies the pairing of Unicode values and CIDs for a character collection from zlib-compressed
 * text linked into the program. LoadCIDMap drives the work: it inflates the resource, parses the
 * lines into two parallel vectors and then builds the reverse index from CID to Unicode. The
 * finished maps are static and shared by all callers. A resource that fails to inflate gives an
 * empty map, not an error.
 */
#include "legacy/search/kxCharCollection.h"

#include <array>
#include <charconv>
#include <mutex>

#include <zlib.h>

namespace legacy {

namespace {

// A compiled-in resource inflates to no more than this.
constexpr size_t cMaxResourceSize = size_t{16} * 1024 * 1024;

struct TResource {
  const char* Data;
  const unsigned* Size;
};

// The order must follow TkxCharCollection, because LoadCIDMap uses the enumerator's value as the
// index here.
const std::array<TResource, 5> cResources = {{
    {resources::ADOBEIDENTITY, &resources::ADOBEIDENTITYSize},
    {resources::ADOBECNS1, &resources::ADOBECNS1Size},
    {resources::ADOBEGB1, &resources::ADOBEGB1Size},
    {resources::ADOBEJAPAN1, &resources::ADOBEJAPAN1Size},
    {resources::ADOBEKOREA1, &resources::ADOBEKOREA1Size},
}};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// "<hex>" at APos (advanced past it and the blanks after it).
bool ReadHex(std::string_view ALine, size_t& APos, uint32_t& AValue) {
  if (APos >= ALine.size() || ALine[APos] != '<') return false;
  const size_t end = ALine.find('>', APos);
  // At most eight digits, so the value fits in 32 bits: '<' and eight digits put '>' at distance
  // 9. Failure leaves APos where it was.
  if (end == std::string_view::npos || end == APos + 1 || end - APos > 9) return false;
  const auto res = std::from_chars(ALine.data() + APos + 1, ALine.data() + end, AValue, 16);
  if (res.ptr != ALine.data() + end) return false;
  APos = end + 1;
  while (APos < ALine.size() && IsBlank(ALine[APos])) ++APos;
  return true;
}

}  // namespace

std::string InflateResource(const char* AData, unsigned ASize) {
  std::string out;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return out;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(AData));
  z.avail_in = ASize;
  char buffer[65536];
  int rc = Z_OK;
  // Runs until the stream ends or inflate reports an error. Truncated input ends it too, as
  // inflate returns Z_BUF_ERROR when it can make no progress. Output is kept only after
  // Z_STREAM_END, so a partial text is never returned.
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - z.avail_out);
    if (out.size() > cMaxResourceSize) rc = Z_DATA_ERROR;
  }
  inflateEnd(&z);
  if (rc != Z_STREAM_END) out.clear();
  return out;
}

bool CollectionOfName(std::string_view AName, TkxCharCollection& ACollection) {
  static constexpr std::pair<std::string_view, TkxCharCollection> kNames[] = {
      {"AdobeIdentity", TkxCharCollection::ccIdentity}, {"AdobeCNS1", TkxCharCollection::ccCNS1},
      {"AdobeGB1", TkxCharCollection::ccGB1},           {"AdobeJapan1", TkxCharCollection::ccJapan1},
      {"AdobeKorea1", TkxCharCollection::ccKorea1}};
  for (const auto& [name, collection] : kNames)
    if (name == AName) {
      ACollection = collection;
      return true;
    }
  return false;
}

void ParseCIDMap(std::string_view AText, TkxCollectionMap& AMap) {
  size_t start = 0;
  int32_t lines = 0;
  while (start < AText.size() && lines++ < cMaxCollectionLines) {
    size_t end = AText.find('\n', start);
    if (end == std::string_view::npos) end = AText.size();
    std::string_view line = AText.substr(start, end - start);
    start = end + 1;
    size_t pos = 0;
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
    uint32_t first = 0, last = 0;
    if (!ReadHex(line, pos, first)) continue;
    last = first;
    const bool range = ReadHex(line, pos, last);
    uint32_t cid = 0;
    size_t digitsEnd = pos;
    while (digitsEnd < line.size() && line[digitsEnd] >= '0' && line[digitsEnd] <= '9') ++digitsEnd;
    if (digitsEnd == pos || std::from_chars(line.data() + pos, line.data() + digitsEnd, cid).ec != std::errc()) continue;
    // A failed second ReadHex may have left a partial value in last, hence the reset. A reversed
    // range shrinks to its first code.
    if (!range || last < first) last = first;
    if (first > 0xFFFF || last > 0xFFFF) continue;
    // "<0041> <0043> 34" gives 41 with 34, 42 with 35 and 43 with 36. Both vectors grow together,
    // as BuildIndex pairs them by position.
    for (uint32_t u = first; u <= last; ++u, ++cid) {
      if (static_cast<int64_t>(AMap.Codes.size()) >= cMaxCollectionPairs) return;
      AMap.Codes.push_back(static_cast<uint16_t>(u));
      AMap.CIDs.push_back(static_cast<uint16_t>(cid));
    }
  }
}

void TkxCollectionMap::BuildIndex() {
  FUnicodeByCID.clear();
  for (size_t i = 0; i < CIDs.size(); ++i) {
    const uint16_t cid = CIDs[i];
    if (cid >= FUnicodeByCID.size()) FUnicodeByCID.resize(size_t{cid} + 1, u'\0');
    // Zero marks a free slot, so the first pair with a nonzero code keeps the CID.
    if (FUnicodeByCID[cid] == u'\0') FUnicodeByCID[cid] = static_cast<char16_t>(Codes[i]);
  }
}

const TkxCollectionMap& LoadCIDMap(TkxCharCollection ACollection) {
  static std::array<TkxCollectionMap, 5> maps;
  static std::array<std::once_flag, 5> once;
  const size_t i = static_cast<size_t>(ACollection);
  // One flag per collection: concurrent first callers of the same map wait for its load, while
  // other collections load independently.
  std::call_once(once[i], [i] {
    const std::string text = InflateResource(cResources[i].Data, *cResources[i].Size);
    ParseCIDMap(text, maps[i]);
    maps[i].BuildIndex();
  });
  return maps[i];
}

}  // namespace legacy
