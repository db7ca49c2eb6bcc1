#pragma once
// Interned names: one copy of each distinct name text, shared by every name object and
// dictionary key that holds it, and compared by identity. The names that PDF itself
// defines (Type, Page, Font, ...) are built into the library and live for the whole
// process; any other name lives while something holds it.
//
// A handle may be copied and freed on any thread; the shared table of names that are
// not built in takes a lock only to look a name up for the first time in a handle and
// to drop a name nothing holds any more.
#include <atomic>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace pdcore {

// The bytes a name writes as "#" and two hexadecimal digits.
constexpr bool IsNameEscapeByte(uint8_t AByte) {
  switch (AByte) {
    case 0x07: case 0x09: case 0x0A: case 0x0C: case 0x0D: case 0x20:
    case '#': case '%': case '(': case ')': case '/': case '<': case '>':
    case '[': case ']': case '{': case '}':
      return true;
    default:
      return false;
  }
}

struct TkxNameData {
  std::string Text;  // decoded: no "#" escapes
  uint32_t Hash = 0;
  // The text is written as it stands, without "#" escapes.
  bool Plain = true;
  bool BuiltIn = false;
  mutable std::atomic<int32_t> Refs{0};
};

class TkxNameAtom {
public:
  // The empty name.
  TkxNameAtom() noexcept;
  // The name of ADecodedText, interned.
  explicit TkxNameAtom(std::string_view ADecodedText);
  TkxNameAtom(const TkxNameAtom& AOther) noexcept : FData(AOther.FData) { Acquire(); }
  TkxNameAtom(TkxNameAtom&& AOther) noexcept : FData(AOther.FData) { AOther.FData = Empty(); }
  TkxNameAtom& operator=(const TkxNameAtom& AOther) noexcept {
    if (FData != AOther.FData) {
      AOther.Acquire();
      Release();
      FData = AOther.FData;
    }
    return *this;
  }
  TkxNameAtom& operator=(TkxNameAtom&& AOther) noexcept {
    if (this != &AOther) {
      Release();
      FData = AOther.FData;
      AOther.FData = Empty();
    }
    return *this;
  }
  ~TkxNameAtom() { Release(); }

  const std::string& Text() const noexcept { return FData->Text; }
  // Written without "#" escapes (GetEncodedName would leave it as it is).
  bool IsPlain() const noexcept { return FData->Plain; }
  bool IsBuiltIn() const noexcept { return FData->BuiltIn; }
  operator const std::string&() const noexcept { return FData->Text; }
  operator std::string_view() const noexcept { return FData->Text; }
  size_t size() const noexcept { return FData->Text.size(); }
  bool empty() const noexcept { return FData->Text.empty(); }
  const char* c_str() const noexcept { return FData->Text.c_str(); }

  // The handle's data, held by the caller as a plain pointer (a value slot); Adopt takes
  // such a pointer back into a handle without counting it again.
  const TkxNameData* Detach() noexcept {
    const TkxNameData* data = FData;
    FData = Empty();
    return data;
  }
  static TkxNameAtom Adopt(const TkxNameData* AData) noexcept { return TkxNameAtom(AData); }
  static TkxNameAtom Share(const TkxNameData* AData) noexcept {
    TkxNameAtom atom(AData);
    atom.Acquire();
    return atom;
  }
  static void ReleaseData(const TkxNameData* AData) noexcept;
  const TkxNameData* Data() const noexcept { return FData; }

  friend bool operator==(const TkxNameAtom& A, const TkxNameAtom& B) noexcept { return A.FData == B.FData; }
  friend bool operator==(const TkxNameAtom& A, std::string_view B) noexcept { return A.Text() == B; }
  friend bool operator==(const TkxNameAtom& A, const std::string& B) noexcept { return A.Text() == B; }
  friend bool operator==(const TkxNameAtom& A, const char* B) noexcept { return A.Text() == B; }
  // Byte order of the texts.
  friend std::strong_ordering operator<=>(const TkxNameAtom& A, const TkxNameAtom& B) noexcept {
    if (A.FData == B.FData) return std::strong_ordering::equal;
    return A.Text().compare(B.Text()) <=> 0;
  }
  friend std::strong_ordering operator<=>(const TkxNameAtom& A, std::string_view B) noexcept {
    return std::string_view(A.Text()).compare(B) <=> 0;
  }

  // Names not built in that something holds now (for tests).
  static size_t SharedCount();

private:
  explicit TkxNameAtom(const TkxNameData* AData) noexcept : FData(AData) {}
  static const TkxNameData* Empty() noexcept;
  void Acquire() const noexcept {
    if (!FData->BuiltIn) FData->Refs.fetch_add(1, std::memory_order_relaxed);
  }
  void Release() noexcept {
    if (!FData->BuiltIn) ReleaseData(FData);
  }

  const TkxNameData* FData;
};

// The data of ADecodedText counted once for the caller (who releases it with
// TkxNameAtom::ReleaseData), or built in.
const TkxNameData* InternName(std::string_view ADecodedText);

}  // namespace pdcore
