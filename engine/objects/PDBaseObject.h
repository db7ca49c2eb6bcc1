#pragma once
// The PDF object model: the abstract object with its numbering and output protocol,
// the scalar values, the indirect reference and the lexer's token kinds.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/objects/PDObjectPool.h"
#include "engine/objects/kxObject.h"

namespace pdcore {

class TkxStream;
class TkxPDXRef;
class TkxPDBaseDoc;
class TkxPDString;
class TkxValueSlot;

// The object number of direct objects (those written inline inside another object).
inline constexpr uint32_t kxDirectObjNumber = 0xFFFFFFFF;

// Writing, copying and collecting references descend through directly nested
// containers; beyond this depth they raise PDBaseExceptions::ExObjectsNestedTooDeeply
// instead of exhausting the stack. (Chains of referenced objects are walked without
// recursion and have no such bound.)
inline constexpr int32_t kxMaxObjectNesting = 1000;

enum TkxPDObjTypes {
  otBoolean, otInteger, otReal, otString, otName, otCommand, otNull, otEOF, otError, otArray,
  otDict, otIndirectRef, otStream, otNone
};

class TkxPDBaseObject;
// A list of objects it does not own.
using TkxPDBaseObjects = std::vector<TkxPDBaseObject*>;
// Object enumeration callback; clear AContinue to stop.
using TkxEnumObjectsEvent = std::function<void(TkxPDBaseObject* AObject, bool& AContinue)>;

// What a container or stream object records when it starts writing itself: the
// objects it refers to, written before it, and how.
struct TkxSaveStep {
  TkxPDBaseDoc* Doc = nullptr;  // resolves the references; none: nothing is visited
  std::vector<uint32_t> Refs;   // object numbers
  uint32_t RememberedNumber = 0;
  uint32_t KeyNumber = 0;        // ValidObjNumber handed to what it writes
  bool TookNumber = false;
  bool EncryptStrings = false;   // referenced strings are written encrypted
  bool PassKeyNumber = true;
  bool SkipNulls = false;        // referenced null objects are not written
};

class TkxPDBaseObject : public TkxObject, public TkxPooled {
public:
  TkxPDBaseObject(const TkxPDBaseObject&) = delete;
  TkxPDBaseObject& operator=(const TkxPDBaseObject&) = delete;
  ~TkxPDBaseObject() override = default;

  virtual void SetIsChanged(bool AValue) { SetFlag(kfChanged, AValue); }
  virtual bool IsBoolean() const { return false; }
  virtual bool IsInteger() const { return false; }
  virtual bool IsReal() const { return false; }
  virtual bool IsString() const { return false; }
  virtual bool IsName() const { return false; }
  virtual bool IsNull() const { return false; }
  virtual bool IsArray() const { return false; }
  virtual bool IsDict() const { return false; }
  virtual bool IsStream() const { return false; }
  virtual bool IsIndirectRef() const { return false; }
  virtual bool IsCommand() const { return false; }
  virtual bool IsError() const { return false; }
  virtual bool IsEOF() const { return false; }
  virtual bool IsName(const std::string& AName) const { return false; }
  virtual bool IsCommand(const std::string& ACommand) const { return false; }
  virtual bool IsDict(const std::string& ADictType) const { return false; }
  // A new, independently owned object of the same kind (arrays share their storage).
  virtual std::unique_ptr<TkxPDBaseObject> Clone() const = 0;
  // Base behaviour: copies the object and generation numbers.
  virtual void Assign(const TkxPDBaseObject& ASourceObj);
  // Writes the object in PDF syntax and returns the number of bytes this call wrote.
  // An indirect object takes the next number of XRef (the output file's table) and
  // records its offset there. Base behaviour: writes nothing.
  virtual uint32_t SaveToStream(TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef);

  uint32_t GetObjNumber() const { return IsDirectObject() ? kxDirectObjNumber : FNumber; }
  void SetObjNumber(uint32_t AValue) {
    // A direct object keeps its ValidObjNumber where an indirect one keeps its number.
    SetFlag(kfDirect, AValue == kxDirectObjNumber);
    FNumber = AValue == kxDirectObjNumber ? 0 : AValue;
  }
  // Generations are those of the format, 0 to 65535 (larger ones are held as 65535), or
  // kxDirectObjNumber.
  uint32_t GetGenNumber() const { return GetFlag(kfDirectGen) ? kxDirectObjNumber : FGen; }
  void SetGenNumber(uint32_t AValue) {
    SetFlag(kfDirectGen, AValue == kxDirectObjNumber);
    FGen = AValue == kxDirectObjNumber ? 0 : static_cast<uint16_t>(AValue > 0xFFFF ? 0xFFFF : AValue);
  }
  // Only direct objects have one; 0 for indirect objects, which ignore it.
  uint32_t GetValidObjNumber() const { return IsDirectObject() ? FNumber : 0; }
  void SetValidObjNumber(uint32_t AValue) {
    if (IsDirectObject()) FNumber = AValue;
  }
  bool GetIsWritten() const { return GetFlag(kfWritten); }
  void SetIsWritten(bool AValue) { SetFlag(kfWritten, AValue); }
  bool GetIsChanged() const { return GetFlag(kfChanged); }
  bool IsDirectObject() const { return GetFlag(kfDirect); }

  bool IsNumber() const { return IsInteger() || IsReal(); }
  TkxPDObjTypes GetType() const;
  std::string GetTypeName() const;

protected:
  // Containers and stream objects write in steps, so that the objects they refer to,
  // and the objects those refer to, are written first without recursing along the
  // chain: SaveBegin takes the object's number and fills AStep; SaveGraph writes the
  // referenced objects depth-first, each before the object that refers to it, then
  // SaveEnd writes the object itself and returns its byte count.
  virtual bool SavesInSteps() const { return false; }
  virtual void SaveBegin(TkxSaveStep& AStep, TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef) {}
  virtual uint32_t SaveEnd(const TkxSaveStep& AStep, TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef) {
    return 0;
  }
  // An object this one refers to was changed by its own save.
  virtual void ReferencedObjectChanged() { SetIsChanged(true); }
  // Writes a referenced string when strings are encrypted.
  virtual void WriteReferencedString(TkxPDString& AString, TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef) {}
  // The whole output of an object that SavesInSteps.
  uint32_t SaveGraph(TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef);
  // A string of this container written encrypted for ADoc: with this object's numbers
  // when it is indirect, with ValidObjNumber and 0 when direct; plainly without a
  // document; nothing in an incremental save of an unchanged container.
  uint32_t WriteStringWithKey(TkxPDString& AString, TkxPDBaseDoc* ADoc, TkxStream* Stream, bool OnlyChanged,
                              TkxPDXRef* XRef);

  TkxPDBaseObject(uint32_t AObjNumber, uint32_t AGenNumber) {
    SetObjNumber(AObjNumber);
    SetGenNumber(AGenNumber);
  }

  // Writes AText; returns its length.
  static uint32_t WriteText(TkxStream* Stream, std::string_view AText);
  // Raises PDBaseExceptions::ExInvalidStream when there is no output stream.
  static void CheckStream(TkxStream* Stream);
  // Renumbering on output: takes XRef's next object number, generation 0. XRef notes
  // the numbers it had, which the writer gives back after the save.
  void TakeNextNumber(TkxPDXRef* XRef);
  // Writes a reference to object ANumber held by a container of ADoc as the output
  // names its target: the number the target took when it was written; "null" in a full
  // save for a target that is not written (there is none, or it writes nothing under a
  // number of its own); otherwise the number as it stands. The reference itself is left
  // as it is.
  static uint32_t WriteReference(uint32_t ANumber, TkxPDBaseDoc* ADoc, bool OnlyChanged, TkxStream* Stream);
  // Writes a scalar held in a container's slot as the object it stands for would write
  // itself there (a reference as WriteReference does); returns the bytes written.
  static uint32_t WriteInlineValue(const TkxValueSlot& AValue, TkxPDBaseDoc* ADoc, bool OnlyChanged,
                                   TkxStream* Stream);
  // Records this object's offset (the stream's position) in XRef as an uncompressed
  // entry with AGenNumber and writes "N G obj\r\n" with the current numbers.
  uint32_t WriteObjHeader(TkxStream* Stream, TkxPDXRef* XRef);
  // The whole frame of a scalar value: skip when unchanged in an incremental save,
  // renumbering, entry and "obj"/"endobj" lines for indirect objects, IsWritten.
  uint32_t SaveValue(TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef, std::string_view AValueText);

  // Bits of FFlags; subclasses keep flags of their own in kfOwn1 and kfOwn2.
  static constexpr uint16_t kfDirect = 1;
  static constexpr uint16_t kfDirectGen = 2;
  static constexpr uint16_t kfWritten = 4;
  static constexpr uint16_t kfChanged = 8;
  static constexpr uint16_t kfOwn1 = 16;
  static constexpr uint16_t kfOwn2 = 32;
  bool GetFlag(uint16_t AFlag) const { return (FFlags & AFlag) != 0; }
  void SetFlag(uint16_t AFlag, bool AValue) {
    FFlags = static_cast<uint16_t>(AValue ? FFlags | AFlag : FFlags & ~AFlag);
  }
  // Copies the numbers (and the direct object's ValidObjNumber) of ASource.
  void CopyNumbers(const TkxPDBaseObject& ASource) {
    FNumber = ASource.FNumber;
    FGen = ASource.FGen;
    FFlags = static_cast<uint16_t>((FFlags & ~(kfDirect | kfDirectGen)) | (ASource.FFlags & (kfDirect | kfDirectGen)));
  }

private:
  // Sixteen bytes with the virtual table: the object number (for a direct object its
  // ValidObjNumber), the generation and the flags.
  uint32_t FNumber = 0;
  uint16_t FGen = 0;
  uint16_t FFlags = 0;
};

// Counts the depth of nested writing, copying and reference collecting on this thread.
class TkxNestingGuard {
public:
  // Raises PDBaseExceptions::ExObjectsNestedTooDeeply beyond kxMaxObjectNesting.
  TkxNestingGuard();
  ~TkxNestingGuard();
  TkxNestingGuard(const TkxNestingGuard&) = delete;
  TkxNestingGuard& operator=(const TkxNestingGuard&) = delete;
};

class TkxPDBoolean : public TkxPDBaseObject {
public:
  explicit TkxPDBoolean(bool AValue);
  TkxPDBoolean(bool AValue, uint32_t AObjNumber, uint32_t AGenNumber);

  bool GetValue() const { return GetFlag(kfOwn1); }
  void SetBool(bool AValue) { SetFlag(kfOwn1, AValue); }

  bool IsBoolean() const override { return true; }
  std::unique_ptr<TkxPDBaseObject> Clone() const override;
  // Copies the value only, not the numbers.
  void Assign(const TkxPDBaseObject& ASourceObj) override;
  uint32_t SaveToStream(TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef) override;
};

class TkxPDInteger : public TkxPDBaseObject {
public:
  explicit TkxPDInteger(int32_t AValue);
  TkxPDInteger(int32_t AValue, uint32_t AObjNumber, uint32_t AGenNumber);

  int32_t GetValue() const { return FValue; }
  void SetValue(int32_t AValue) { FValue = AValue; }

  bool IsInteger() const override { return true; }
  std::unique_ptr<TkxPDBaseObject> Clone() const override;
  void Assign(const TkxPDBaseObject& ASourceObj) override;
  uint32_t SaveToStream(TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef) override;

private:
  int32_t FValue;
};

class TkxPDReal : public TkxPDBaseObject {
public:
  explicit TkxPDReal(double AValue);
  TkxPDReal(double AValue, uint32_t AObjNumber, uint32_t AGenNumber);

  double GetValue() const { return FValue; }
  void SetValue(double AValue) { FValue = AValue; }

  bool IsReal() const override { return true; }
  std::unique_ptr<TkxPDBaseObject> Clone() const override;
  void Assign(const TkxPDBaseObject& ASourceObj) override;
  // The value in the locale-independent format of kxMethods (never an exponent).
  uint32_t SaveToStream(TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef) override;

private:
  double FValue;
};

class TkxPDNull : public TkxPDBaseObject {
public:
  TkxPDNull();
  TkxPDNull(uint32_t AObjNumber, uint32_t AGenNumber);

  bool IsNull() const override { return true; }
  // A direct null: the numbers are not copied.
  std::unique_ptr<TkxPDBaseObject> Clone() const override;
  uint32_t SaveToStream(TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef) override;
};

// A reference to an indirect object; its number and generation are the object's own.
class TkxPDIndirectRef : public TkxPDBaseObject {
public:
  TkxPDIndirectRef(uint32_t AObjNumber, uint32_t AGenNumber);

  bool IsIndirectRef() const override { return true; }
  std::unique_ptr<TkxPDBaseObject> Clone() const override;
  // Writes "N 0 R"; never renumbered by itself: its container sets the target's new
  // number first.
  uint32_t SaveToStream(TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef) override;
};

// A keyword or operator token of the lexer ("obj", "R", "[", content operators).
class TkxPDCommand : public TkxPDBaseObject {
public:
  explicit TkxPDCommand(std::string AValue);

  const std::string& Value() const { return FValue; }

  bool IsCommand() const override { return true; }
  // Exact, case-sensitive comparison.
  bool IsCommand(const std::string& ACommand) const override { return FValue == ACommand; }
  std::unique_ptr<TkxPDBaseObject> Clone() const override;

private:
  std::string FValue;
};

// Input that the lexer or parser does not turn into a value.
class TkxPDError : public TkxPDBaseObject {
public:
  TkxPDError();
  bool IsError() const override { return true; }
  std::unique_ptr<TkxPDBaseObject> Clone() const override;
};

// The end of the input.
class TkxPDEOF : public TkxPDBaseObject {
public:
  TkxPDEOF();
  bool IsEOF() const override { return true; }
  std::unique_ptr<TkxPDBaseObject> Clone() const override;
};

}  // namespace pdcore
