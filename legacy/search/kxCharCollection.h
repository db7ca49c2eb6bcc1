#pragma once
// The character-collection maps compiled into the program (Adobe-CNS1, -GB1, -Japan1,
// -Korea1 and Identity): lines "<uuuu> cid" and "<uuuu> <uuuu> cid" pairing Unicode values
// with CIDs. Each map is read once for the process, on first use, and shared.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace legacy {

namespace resources {
extern const char ADOBEIDENTITY[], ADOBECNS1[], ADOBEGB1[], ADOBEJAPAN1[], ADOBEKOREA1[];
extern const unsigned ADOBEIDENTITYSize, ADOBECNS1Size, ADOBEGB1Size, ADOBEJAPAN1Size, ADOBEKOREA1Size;
}  // namespace resources

// Lines of one map read at most.
inline constexpr int32_t cMaxCollectionLines = 1 << 20;
inline constexpr int64_t cMaxCollectionPairs = 1 << 20;

enum class TkxCharCollection : uint8_t { ccIdentity, ccCNS1, ccGB1, ccJapan1, ccKorea1 };

class TkxCollectionMap {
public:
  // The pairs in resource order.
  std::vector<uint16_t> Codes;
  std::vector<uint16_t> CIDs;
  // The Unicode value of a CID (the first pair naming it), 0 when none.
  char16_t UnicodeOfCID(uint32_t ACID) const {
    return ACID < FUnicodeByCID.size() ? FUnicodeByCID[ACID] : u'\0';
  }
  void BuildIndex();

private:
  std::vector<char16_t> FUnicodeByCID;
};

// The collection of a Registry + Ordering name ("AdobeJapan1"); false for another name.
bool CollectionOfName(std::string_view AName, TkxCharCollection& ACollection);
// The loaded map.
const TkxCollectionMap& LoadCIDMap(TkxCharCollection ACollection);
// Appends the pairs of a decompressed map to AMap (the format above; empty lines and
// trailing blanks are skipped, damaged lines too).
void ParseCIDMap(std::string_view AText, TkxCollectionMap& AMap);

// zlib-inflates a compiled-in resource (empty when it is damaged).
std::string InflateResource(const char* AData, unsigned ASize);

}  // namespace legacy
