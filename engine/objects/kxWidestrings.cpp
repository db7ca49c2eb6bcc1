/*
 * Keeps an ordered list of UTF-16 strings, each with an optional object pointer, and moves it to
 * and from streams as text lines. When FOwnsObject is set the list frees its objects: Clear,
 * Delete and kxPutObject delete what they drop, so an object may then sit in one entry only.
 * Loading reads the rest of the stream, clears the list and hands the decoded text to AddLines,
 * which splits it into entries. Saving writes each entry followed by CR LF.
 */
#include "engine/objects/kxWidestrings.h"

#include <algorithm>
#include <memory>

#include "platform/rtl/CodePage.h"

namespace pdcore {

namespace {
// Only a to z are folded, so 'a' (97) becomes 'A' (65); other letters, accented ones included,
// must match exactly.
char16_t FoldAscii(char16_t AChar) { return AChar >= u'a' && AChar <= u'z' ? static_cast<char16_t>(AChar - 32) : AChar; }

// Reads from the stream's current position, without asking for its size, until Read returns 0 or
// less.
std::vector<uint8_t> ReadRest(rtl::TStream& AStream) {
  std::vector<uint8_t> data;
  uint8_t chunk[4096];
  for (int64_t n; (n = AStream.Read(chunk, sizeof chunk)) > 0;) data.insert(data.end(), chunk, chunk + n);
  return data;
}
}  // namespace

// An exception leaving a destructor would end the program, so one thrown while clearing stops
// here.
TkxWideStringList::~TkxWideStringList() {
  try {
    Clear();
  } catch (...) {
  }
}

void TkxWideStringList::Clear() {
  if (FWideStringList.empty()) return;
  // The objects are destroyed after the entries are gone, so that an object's destructor
  // never sees a half-cleared list.
  std::vector<TkxObject*> objects;
  if (FOwnsObject)
    for (auto& e : FWideStringList)
      if (e.FObject) objects.push_back(e.FObject);
  FWideStringList.clear();
  for (TkxObject* o : objects) delete o;
}

int TkxWideStringList::Add(const std::u16string& AText) { return AddObject(AText, nullptr); }

int TkxWideStringList::AddObject(const std::u16string& AText, TkxObject* AObject) {
  FWideStringList.push_back(TWString{AText, AObject});
  return GetCount() - 1;
}

// An index past the end first pads the list with blank entries: with 2 entries, Insert(5) grows it
// to 5 and adds the text as entry 5. A negative index is ignored.
void TkxWideStringList::Insert(int AIndex, const std::u16string& AText) {
  if (AIndex < 0) return;
  if (AIndex < GetCount()) {
    FWideStringList.insert(FWideStringList.begin() + AIndex, TWString{AText, nullptr});
    return;
  }
  FWideStringList.resize(static_cast<size_t>(AIndex));
  Add(AText);
}

std::u16string TkxWideStringList::Delete(int AIndex) {
  if (!InRange(AIndex)) return {};
  TkxObject* obj = FWideStringList[static_cast<size_t>(AIndex)].FObject;
  FWideStringList.erase(FWideStringList.begin() + AIndex);
  if (FOwnsObject) delete obj;
  return {};
}

std::u16string TkxWideStringList::Get(int AIndex) const {
  return InRange(AIndex) ? FWideStringList[static_cast<size_t>(AIndex)].FString : std::u16string();
}

// An index equal to the count appends; one further out is ignored, with no padding as in Insert.
void TkxWideStringList::Put(int AIndex, const std::u16string& AText) {
  if (InRange(AIndex))
    FWideStringList[static_cast<size_t>(AIndex)].FString = AText;
  else if (AIndex == GetCount())
    Add(AText);
}

TkxObject* TkxWideStringList::kxGetObject(int AIndex) const {
  return InRange(AIndex) ? FWideStringList[static_cast<size_t>(AIndex)].FObject : nullptr;
}

void TkxWideStringList::kxPutObject(int AIndex, TkxObject* AValue) {
  if (InRange(AIndex)) {
    TWString& e = FWideStringList[static_cast<size_t>(AIndex)];
    // Storing the same pointer again must do nothing, or an owning list would delete the object it
    // keeps.
    if (e.FObject == AValue) return;
    TkxObject* old = e.FObject;
    e.FObject = AValue;
    if (FOwnsObject) delete old;
  } else if (AIndex == GetCount()) {
    AddObject(std::u16string(), AValue);
  }
}

int TkxWideStringList::IndexOf(const std::u16string& AText) const {
  for (int i = 0; i < GetCount(); ++i)
    if (FWideStringList[static_cast<size_t>(i)].FString == AText) return i;
  return -1;
}

int TkxWideStringList::IndexOfIgnoreCase(const std::u16string& AText) const {
  for (int i = 0; i < GetCount(); ++i) {
    const std::u16string& s = FWideStringList[static_cast<size_t>(i)].FString;
    // The sizes are compared first because std::equal reads as many characters from AText as s
    // has.
    if (s.size() == AText.size() &&
        std::equal(s.begin(), s.end(), AText.begin(), [](char16_t a, char16_t b) { return FoldAscii(a) == FoldAscii(b); }))
      return i;
  }
  return -1;
}

void TkxWideStringList::Swap(int AIndex1, int AIndex2) {
  if (InRange(AIndex1) && InRange(AIndex2)) ExchangeItems(AIndex1, AIndex2);
}

void TkxWideStringList::ExchangeItems(int AIndex1, int AIndex2) {
  std::swap(FWideStringList[static_cast<size_t>(AIndex1)], FWideStringList[static_cast<size_t>(AIndex2)]);
}

void TkxWideStringList::CustomSort(const TkxWideStringListSortCompare& ACompare) {
  if (GetCount() > 1) QuickSort(0, GetCount() - 1, ACompare);
}

// Sorts in place, recursing into the left part and looping on the right. Equal entries may change
// their order.
void TkxWideStringList::QuickSort(int AL, int AR, const TkxWideStringListSortCompare& ACompare) {
  int i;
  do {
    i = AL;
    int j = AR;
    int p = (AL + AR) / 2;
    do {
      while (ACompare(*this, i, p) < 0) ++i;
      while (ACompare(*this, j, p) > 0) --j;
      if (i <= j) {
        if (i != j) {
          ExchangeItems(i, j);
          // The comparer takes indexes, so p must follow the pivot entry when a swap moves it. For
          // c, a, b the pivot is a at 1; swapping 0 and 1 gives a, c, b and p becomes 0.
          if (p == i)
            p = j;
          else if (p == j)
            p = i;
        }
        ++i;
        --j;
      }
    } while (i <= j);
    if (AL < j) QuickSort(AL, j, ACompare);
    AL = i;
  } while (i < AR);
}

void TkxWideStringList::SaveToStream(rtl::TStream& AStream) const {
  std::vector<uint8_t> out;
  for (const auto& e : FWideStringList) {
    // Low byte first and no byte order mark: 'A' is written as 41 00 in hex.
    for (char16_t u : e.FString + u"\r\n") {
      out.push_back(static_cast<uint8_t>(u & 0xFF));
      out.push_back(static_cast<uint8_t>(u >> 8));
    }
  }
  AStream.WriteBuffer(out.data(), static_cast<int64_t>(out.size()));
}

void TkxWideStringList::SaveToStreamA(rtl::TStream& AStream) const {
  std::string out;
  for (const auto& e : FWideStringList) out += rtl::WideToAnsi(e.FString) + "\r\n";
  AStream.WriteBuffer(out.data(), static_cast<int64_t>(out.size()));
}

void TkxWideStringList::SaveToFile(const std::u16string& AFileName) const {
  rtl::TFileStream file(rtl::WideToUtf8(AFileName), rtl::fmCreate);
  SaveToStream(file);
}

// CR, LF and CR LF each end one line. A break at the very end adds no empty entry, so saved text
// loads back with the same count unless an entry itself contains a break.
void TkxWideStringList::AddLines(const std::u16string& AText) {
  size_t i = 0, n = AText.size();
  while (i < n) {
    size_t j = i;
    while (j < n && AText[j] != u'\r' && AText[j] != u'\n') ++j;
    Add(AText.substr(i, j - i));
    // The j++ steps over the break whichever character it is; an LF right after a CR is then
    // skipped as part of the same break.
    if (j < n && AText[j++] == u'\r' && j < n && AText[j] == u'\n') ++j;
    i = j;
  }
}

void TkxWideStringList::LoadFromStream(rtl::TStream& AStream) {
  std::vector<uint8_t> data = ReadRest(AStream);
  std::u16string text;
  text.reserve(data.size() / 2);
  // An odd last byte is dropped, since the loop needs both halves of a character.
  for (size_t i = 0; i + 1 < data.size(); i += 2) text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
  if (!text.empty() && text[0] == u'\xFEFF') text.erase(0, 1);
  // Cleared only after reading and decoding, so an exception there leaves the old entries in
  // place.
  Clear();
  AddLines(text);
}

void TkxWideStringList::LoadFromStreamA(rtl::TStream& AStream) {
  std::vector<uint8_t> data = ReadRest(AStream);
  Clear();
  AddLines(rtl::AnsiToWide(std::string_view(reinterpret_cast<const char*>(data.data()), data.size())));
}

void TkxWideStringList::LoadFromFile(const std::u16string& AFileName) {
  rtl::TFileStream file(rtl::WideToUtf8(AFileName), rtl::fmOpenRead);
  LoadFromStream(file);
}

}  // namespace pdcore
