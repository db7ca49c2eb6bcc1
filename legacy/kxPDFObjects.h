#pragma once
// The legacy PDF object model: one class per kind, every value owned by its container.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePage.h"
#include "legacy/kxClasses.h"

namespace legacy {

// Kind codes; the ordinals are stored and compared.
enum TkxPDFObjectKind : uint8_t {
  okBoolean = 0,
  okInteger = 1,
  okInt64 = 2,
  okReal = 3,
  okString = 4,
  okName = 5,
  okArray = 6,
  okDictionary = 7,
  okStream = 8,
  okNull = 9,
  okIndirectReference = 10,
  okIndirectObject = 11,
};

// Deepest nesting of arrays and dictionaries that a parser builds from a file; the
// recursive walks over objects (clone, text, destruction) stay within the stack for it.
inline constexpr int cMaxObjectNestingDepth = 256;

class TkxPDFObject {
public:
  virtual ~TkxPDFObject() = default;
  TkxPDFObject(const TkxPDFObject&) = delete;
  TkxPDFObject& operator=(const TkxPDFObject&) = delete;

  TkxPDFObjectKind Kind() const { return FKind; }
  // A deep, independent copy.
  virtual std::unique_ptr<TkxPDFObject> Clone() const = 0;
  // "Integer Object" and so on; the 64-bit integer kind answers "Int64 Object".
  std::string_view KindName() const;

  bool IsBoolean() const { return FKind == okBoolean; }
  bool IsInteger() const { return FKind == okInteger; }
  bool IsInt64() const { return FKind == okInt64; }
  bool IsReal() const { return FKind == okReal; }
  bool IsString() const { return FKind == okString; }
  bool IsName() const { return FKind == okName; }
  bool IsArray() const { return FKind == okArray; }
  bool IsDict() const { return FKind == okDictionary; }
  bool IsStream() const { return FKind == okStream; }
  bool IsNull() const { return FKind == okNull; }
  bool IsReference() const { return FKind == okIndirectReference; }
  bool IsIndirectObject() const { return FKind == okIndirectObject; }

protected:
  explicit TkxPDFObject(TkxPDFObjectKind AKind) : FKind(AKind) {}

private:
  TkxPDFObjectKind FKind;
};

// Kind name of a possibly nil object (nil answers "Null Object").
std::string_view KindNameOf(const TkxPDFObject* AObject);

// The object as class T when it is of T's kind, else nil (nil for nil).
template <typename T>
T* AsKind(TkxPDFObject* AObject) {
  return AObject && AObject->Kind() == T::ClassKind ? static_cast<T*>(AObject) : nullptr;
}
template <typename T>
const T* AsKind(const TkxPDFObject* AObject) {
  return AObject && AObject->Kind() == T::ClassKind ? static_cast<const T*>(AObject) : nullptr;
}
// The same, raising EInvalidCast for another kind or nil.
template <typename T>
T& CastKind(TkxPDFObject* AObject);
template <typename T>
const T& CastKind(const TkxPDFObject* AObject);
// A typed clone.
template <typename T>
std::unique_ptr<T> CloneAs(const T& AObject) {
  return std::unique_ptr<T>(static_cast<T*>(AObject.Clone().release()));
}

class TkxPDFBooleanObject : public TkxPDFObject {
public:
  static constexpr TkxPDFObjectKind ClassKind = okBoolean;
  explicit TkxPDFBooleanObject(bool AValue) : TkxPDFObject(ClassKind), Value(AValue) {}
  std::unique_ptr<TkxPDFObject> Clone() const override;
  // "true" / "false"
  std::string AsText() const { return Value ? "true" : "false"; }
  bool Value;
};

class TkxPDFIntegerObject : public TkxPDFObject {
public:
  static constexpr TkxPDFObjectKind ClassKind = okInteger;
  explicit TkxPDFIntegerObject(int32_t AValue) : TkxPDFObject(ClassKind), Value(AValue) {}
  std::unique_ptr<TkxPDFObject> Clone() const override;
  std::string AsText() const { return std::to_string(Value); }
  int32_t Value;
};

class TkxPDFInt64Object : public TkxPDFObject {
public:
  static constexpr TkxPDFObjectKind ClassKind = okInt64;
  explicit TkxPDFInt64Object(int64_t AValue) : TkxPDFObject(ClassKind), Value(AValue) {}
  std::unique_ptr<TkxPDFObject> Clone() const override;
  std::string AsText() const { return std::to_string(Value); }
  int64_t Value;
};

class TkxPDFRealObject : public TkxPDFObject {
public:
  static constexpr TkxPDFObjectKind ClassKind = okReal;
  explicit TkxPDFRealObject(double AValue) : TkxPDFObject(ClassKind), Value(AValue) {}
  std::unique_ptr<TkxPDFObject> Clone() const override;
  // Ten decimals after a ".", the value first reduced to ten significant digits; always
  // plain decimal notation.
  std::string AsText() const;
  double Value;
};

// Text keeps the delimiters: "(…)" holding the unescaped bytes, or "<…>" holding the
// hex digits as read.
class TkxPDFStringObject : public TkxPDFObject {
public:
  static constexpr TkxPDFObjectKind ClassKind = okString;
  explicit TkxPDFStringObject(std::string AText) : TkxPDFObject(ClassKind), Text(std::move(AText)) {}
  TkxPDFStringObject(std::string AText, bool AIsHex)
      : TkxPDFObject(ClassKind), Text(std::move(AText)), IsHex(AIsHex) {}
  std::unique_ptr<TkxPDFObject> Clone() const override;
  // Text without its first and last character.
  std::string Content() const;
  // Hex: the digits decoded (FEFF gives UTF-16BE); literal: Content through the code page.
  rtl::WideString AsWideString() const;
  std::string Text;
  bool IsHex = false;
};

// Text keeps the leading "/"; "#xx" sequences stay as read.
class TkxPDFNameObject : public TkxPDFObject {
public:
  static constexpr TkxPDFObjectKind ClassKind = okName;
  explicit TkxPDFNameObject(std::string AText) : TkxPDFObject(ClassKind), Text(std::move(AText)) {}
  std::unique_ptr<TkxPDFObject> Clone() const override;
  std::string NameWithoutSlash() const { return Text.empty() ? std::string() : Text.substr(1); }
  std::string Text;
};

class TkxPDFNullObject : public TkxPDFObject {
public:
  static constexpr TkxPDFObjectKind ClassKind = okNull;
  TkxPDFNullObject() : TkxPDFObject(ClassKind) {}
  std::unique_ptr<TkxPDFObject> Clone() const override;
};

// The text of a scalar (boolean, integer, 64-bit integer, real, name, null: "null";
// string: its stored Text); empty for the other kinds and nil.
std::string ScalarText(const TkxPDFObject* AObject);
// The value of an integer (32 or 64 bits) or real; false for anything else.
bool NumberValue(const TkxPDFObject* AObject, double& AValue);

class TkxPDFArrayObject : public TkxPDFObject {
public:
  static constexpr TkxPDFObjectKind ClassKind = okArray;
  TkxPDFArrayObject() : TkxPDFObject(ClassKind) {}
  std::unique_ptr<TkxPDFObject> Clone() const override;

  int32_t Add(std::unique_ptr<TkxPDFObject> AObject);
  int32_t AddInteger(int32_t AValue);
  // Before AIndex (0 … Count); other indexes raise EInvalidIndex.
  void Insert(int32_t AIndex, std::unique_ptr<TkxPDFObject> AObject);
  // Replaces the entry and hands the previous one back to the caller; EInvalidIndex
  // outside the array.
  std::unique_ptr<TkxPDFObject> SetItem(int32_t AIndex, std::unique_ptr<TkxPDFObject> AObject);
  // Removes and frees the entry; nothing outside the array.
  void Delete(int32_t AIndex);
  // The entry, nil outside the array.
  TkxPDFObject* GetItem(int32_t AIndex) const;
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  // First entry whose scalar text equals AText (booleans, integers, reals, strings and
  // names only), -1 when none.
  int32_t IndexOfValue(std::string_view AText) const;

private:
  std::vector<std::unique_ptr<TkxPDFObject>> FItems;
};

// Insertion-ordered; duplicate keys allowed, look-ups take the first.
class TkxPDFDictObject : public TkxPDFObject {
public:
  static constexpr TkxPDFObjectKind ClassKind = okDictionary;
  TkxPDFDictObject() : TkxPDFObject(ClassKind) {}
  std::unique_ptr<TkxPDFObject> Clone() const override;

  void Add(std::unique_ptr<TkxPDFNameObject> AKey, std::unique_ptr<TkxPDFObject> AValue);
  void AddObject(std::string_view AKey, std::unique_ptr<TkxPDFObject> AValue);
  // Nothing when ANameText is empty.
  void AddName(std::string_view AKey, std::string_view ANameText);
  void AddInteger(std::string_view AKey, int32_t AValue);
  void AddReal(std::string_view AKey, double AValue);
  void AddInt64(std::string_view AKey, int64_t AValue);

  int32_t IndexOf(std::string_view AKey) const;
  TkxPDFObject* GetValue(std::string_view AKey) const;
  // Index 0 … Count-1 (EInvalidIndex otherwise).
  const TkxPDFNameObject* KeyAt(int32_t AIndex) const;
  TkxPDFObject* ValueAt(int32_t AIndex) const;
  int32_t Count() const { return static_cast<int32_t>(FKeys.size()); }

  // Frees the old value of an existing key in place, else appends.
  void SetValue(std::string_view AKey, std::unique_ptr<TkxPDFObject> AValue);
  void SetValueByName(const TkxPDFNameObject& AKey, std::unique_ptr<TkxPDFObject> AValue);
  void SetName(std::string_view AKey, std::string_view ANameText);
  void SetBoolean(std::string_view AKey, bool AValue);
  void SetInteger(std::string_view AKey, int32_t AValue);
  // An index not below Count raises EInvalidIndex; the old value goes back to the caller.
  std::unique_ptr<TkxPDFObject> SetValueAt(int32_t AIndex, std::unique_ptr<TkxPDFObject> AValue);
  // Removes the value and hands it to the caller (nil when absent), the key is freed.
  std::unique_ptr<TkxPDFObject> Extract(std::string_view AKey);
  void DeleteAt(int32_t AIndex);
  void Remove(std::string_view AKey);
  void DeleteKey(std::string_view AKey) { Remove(AKey); }
  // SetValue with a clone of each of AOther's values; nothing for nil.
  void Merge(const TkxPDFDictObject* AOther);

private:
  // Dictionaries of more entries than this are looked up through a hash of their keys.
  static constexpr size_t cHashedLookupThreshold = 16;
  std::vector<std::unique_ptr<TkxPDFNameObject>> FKeys;
  std::vector<std::unique_ptr<TkxPDFObject>> FValues;
  mutable std::unordered_map<std::string, int32_t> FIndex;
  mutable bool FIndexValid = false;

  void InvalidateIndex() { FIndexValid = false; FIndex.clear(); }
};

class TkxPDFStreamObject : public TkxPDFObject {
public:
  static constexpr TkxPDFObjectKind ClassKind = okStream;
  explicit TkxPDFStreamObject(std::unique_ptr<TkxPDFDictObject> ADict);
  TkxPDFStreamObject(std::unique_ptr<TkxPDFDictObject> ADict, std::unique_ptr<rtl::TMemoryStream> AData);
  std::unique_ptr<TkxPDFObject> Clone() const override;

  std::unique_ptr<TkxPDFDictObject> Dict;    // never nil
  std::unique_ptr<rtl::TMemoryStream> Data;  // nil until data is read or set
};

class TkxPDFIndirectReference : public TkxPDFObject {
public:
  static constexpr TkxPDFObjectKind ClassKind = okIndirectReference;
  TkxPDFIndirectReference(int32_t ADocumentId, int32_t AObjectNumber, uint16_t AGeneration)
      : TkxPDFObject(ClassKind), DocumentId(ADocumentId), ObjectNumber(AObjectNumber), Generation(AGeneration) {}
  std::unique_ptr<TkxPDFObject> Clone() const override;
  int32_t DocumentId;
  int32_t ObjectNumber;
  uint16_t Generation;
};

class TkxPDFIndirectObject : public TkxPDFObject {
public:
  static constexpr TkxPDFObjectKind ClassKind = okIndirectObject;
  TkxPDFIndirectObject(int32_t ADocumentId, int32_t AObjectNumber, uint16_t AGeneration,
                       std::unique_ptr<TkxPDFObject> AValue, bool AMarkUsed = false);
  std::unique_ptr<TkxPDFObject> Clone() const override;
  void MarkUsed() { ++UseCount; }

  int32_t DocumentId;
  int32_t ObjectNumber;
  uint16_t Generation;
  int32_t NewNumber = 0;  // assigned by the writer
  int32_t UseCount = 0;   // how often the reader found it reachable
  std::unique_ptr<TkxPDFObject> Value;
};

template <typename T>
T& CastKind(TkxPDFObject* AObject) {
  if (T* t = AsKind<T>(AObject)) return *t;
  throw EInvalidCast();
}
template <typename T>
const T& CastKind(const TkxPDFObject* AObject) {
  if (const T* t = AsKind<T>(AObject)) return *t;
  throw EInvalidCast();
}

}  // namespace legacy
