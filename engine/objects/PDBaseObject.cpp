/*
 * Writes PDF objects to a stream, numbering indirect ones afresh and recording their offsets in
 * the output table. Scalars pass their text to SaveValue, which adds the object frame; containers
 * go through SaveGraph, which keeps its own stack so that referenced objects are written before
 * the object that names them. The order matters because WriteReference can only give a target's
 * new number once that target has been written. The output table carries the running object
 * number, and a per-thread counter limits direct nesting.
 */
#include "engine/objects/PDBaseObject.h"

#include <array>
#include <cstdint>

#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDBaseExceptions.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDString.h"
#include "engine/objects/PDValueSlot.h"
#include "engine/objects/PDXRef.h"
#include "engine/objects/kxMethods.h"
#include "engine/objects/kxStream.h"

namespace pdcore {

namespace {
// Indexed by TkxPDObjTypes, so the order must follow the enum: otDict is 10 and finds "dict". A
// new kind needs a text at the same position, since a slot left out would be a null pointer for
// GetTypeName.
constexpr std::array<const char*, otNone + 1> CTypeNames = {
    "boolean", "integer", "real", "AnsiString", "name", "command", "null",
    "eof", "error", "array", "dict", "indirect ref", "stream", "none"};

// Kept per thread, so saves running on different threads do not use up each other's depth.
thread_local int32_t GNestingDepth = 0;
}  // namespace

// ---- TkxPDBaseObject

void TkxPDBaseObject::Assign(const TkxPDBaseObject& ASourceObj) {
  // A direct source reports kxDirectObjNumber, which makes this object direct too but resets its
  // ValidObjNumber to 0. CopyNumbers is the way to carry that number over.
  SetObjNumber(ASourceObj.GetObjNumber());
  SetGenNumber(ASourceObj.GetGenNumber());
}

uint32_t TkxPDBaseObject::SaveToStream(TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef) {
  return 0;
}

// The tests run in a fixed order and the first match wins, so a class that answers true to two of
// them is reported as the earlier kind.
TkxPDObjTypes TkxPDBaseObject::GetType() const {
  if (IsBoolean()) return otBoolean;
  if (IsInteger()) return otInteger;
  if (IsReal()) return otReal;
  if (IsString()) return otString;
  if (IsName()) return otName;
  if (IsNull()) return otNull;
  if (IsArray()) return otArray;
  if (IsDict()) return otDict;
  if (IsStream()) return otStream;
  if (IsIndirectRef()) return otIndirectRef;
  if (IsCommand()) return otCommand;
  if (IsError()) return otError;
  if (IsEOF()) return otEOF;
  return otNone;
}

std::string TkxPDBaseObject::GetTypeName() const { return CTypeNames[GetType()]; }

uint32_t TkxPDBaseObject::WriteText(TkxStream* Stream, std::string_view AText) {
  if (AText.empty()) return 0;
  return Stream->Write(reinterpret_cast<const uint8_t*>(AText.data()),
                       static_cast<uint32_t>(AText.size()));
}

// PDF encryption can derive a string's key from the numbers of the indirect object around it, so
// the numbers are read at the time of the call. Renumbering, or SetValidObjNumber on a direct
// container, has to come first.
uint32_t TkxPDBaseObject::WriteStringWithKey(TkxPDString& AString, TkxPDBaseDoc* ADoc, TkxStream* Stream,
                                             bool OnlyChanged, TkxPDXRef* XRef) {
  if (OnlyChanged && !GetIsChanged()) return 0;
  if (!ADoc) return AString.SaveToStream(Stream, OnlyChanged, XRef);
  if (IsDirectObject()) return AString.SaveEncrypted(Stream, XRef, *ADoc, GetValidObjNumber(), 0);
  return AString.SaveEncrypted(Stream, XRef, *ADoc, GetObjNumber(), GetGenNumber());
}

void TkxPDBaseObject::CheckStream(TkxStream* Stream) {
  if (!Stream) throw PDBaseExceptions::ExInvalidStream();
}

void TkxPDBaseObject::TakeNextNumber(TkxPDXRef* XRef) {
  // Without an output table the object keeps its number (nothing to renumber against).
  if (XRef) {
    // Must precede SetObjNumber, which overwrites the old number that the table is to note. With a
    // last number of 11, the object becomes 12 and so does the table's last number.
    XRef->NoteRenumbered(*this);
    XRef->SetLastObjectNumber(XRef->GetLastObjectNumber() + 1);
    SetObjNumber(XRef->GetLastObjectNumber());
  }
  SetGenNumber(0);
}

// Number 7 whose target was written as 3 gives "3 0 R". If the target was not written, a full save
// gives "null" and an incremental one "7 0 R".
uint32_t TkxPDBaseObject::WriteReference(uint32_t ANumber, TkxPDBaseDoc* ADoc, bool OnlyChanged, TkxStream* Stream) {
  uint32_t number = ANumber;
  if (ADoc) {
    if (const uint32_t written = ADoc->WrittenNumber(number)) {
      number = written;
    } else if (!OnlyChanged) {
      // A full save renumbers: the old number would name some other object of the new
      // file. A reference to nothing is the null object.
      return WriteText(Stream, "null");
    }
  }
  return WriteText(Stream, IntegerToString(number) + " 0 R");
}

uint32_t TkxPDBaseObject::WriteInlineValue(const TkxValueSlot& AValue, TkxPDBaseDoc* ADoc, bool OnlyChanged,
                                           TkxStream* Stream) {
  switch (AValue.Kind()) {
    case TkxValueSlot::TKind::Integer: return WriteText(Stream, IntegerToString(AValue.IntegerValue()));
    case TkxValueSlot::TKind::Real: return WriteText(Stream, FloatToStringLocale(AValue.RealValue()));
    case TkxValueSlot::TKind::Boolean: return WriteText(Stream, AValue.BooleanValue() ? "true" : "false");
    case TkxValueSlot::TKind::Null: return WriteText(Stream, "null");
    case TkxValueSlot::TKind::Name: {
      const TkxNameData& name = *AValue.NameValue();
      return WriteText(Stream, "/" + (name.Plain ? name.Text : TkxPDName::GetEncodedName(name.Text)));
    }
    case TkxValueSlot::TKind::Reference:
      return WriteReference(AValue.ReferenceNumber(), ADoc, OnlyChanged, Stream);
    // An object slot writes nothing here and yields 0; the caller has to save the object itself.
    case TkxValueSlot::TKind::Object: break;
  }
  return 0;
}

// Call after TakeNextNumber, because both the entry and the text use the current number. The
// position is read before any text goes out, so the offset points at the first digit of "12 0
// obj".
uint32_t TkxPDBaseObject::WriteObjHeader(TkxStream* Stream, TkxPDXRef* XRef) {
  if (XRef) {
    XRef->SetEntry(GetObjNumber(), TkxPDXRefEntry(static_cast<uint32_t>(Stream->GetPosition()), 0,
                                                  xeUnCompressed));
  }
  return WriteText(Stream, IntegerToString(GetObjNumber()) + " " + IntegerToString(GetGenNumber()) + " obj\r\n");
}

uint32_t TkxPDBaseObject::SaveValue(TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef,
                                    std::string_view AValueText) {
  CheckStream(Stream);
  if (OnlyChanged && !GetIsChanged()) return 0;
  const bool indirect = !IsDirectObject();
  uint32_t written = 0;
  if (indirect) {
    TakeNextNumber(XRef);
    written += WriteObjHeader(Stream, XRef);
  }
  SetIsWritten(true);
  written += WriteText(Stream, AValueText);
  if (indirect) written += WriteText(Stream, "\r\nendobj\r\n");
  return written;
}

// Returns the byte count of this object's own SaveEnd; what the referenced objects wrote is not
// included.
uint32_t TkxPDBaseObject::SaveGraph(TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef) {
  CheckStream(Stream);
  // Counts direct nesting only: a direct container's value re-enters here.
  TkxNestingGuard guard;
  struct TFrame {
    TkxPDBaseObject* Object;
    TkxSaveStep Step;
    size_t Next = 0;
    // The object's number in its document and where the output table noted it, so that
    // an object a full save read for itself alone can go once written (the first frame
    // is the caller's object, which stays).
    TkxPDBaseDoc* From = nullptr;
    uint32_t Number = 0;
    size_t NoteAt = SIZE_MAX;
  };
  // Growing this vector may move its frames, so references into it must not be used after a push.
  std::vector<TFrame> frames;
  frames.push_back(TFrame{this, {}});
  SaveBegin(frames.back().Step, Stream, OnlyChanged, XRef);
  uint32_t result = 0;
  // If the first object refers to 5 and 6, and 5 also refers to 6, the stack grows to first, 5, 6.
  // Then 6 is written, 5 follows, and the first object finds 6 already written and skips it.
  while (!frames.empty()) {
    TFrame& frame = frames.back();
    const TkxSaveStep& step = frame.Step;
    if (frame.Next < step.Refs.size()) {
      const uint32_t number = step.Refs[frame.Next++];
      if (step.Doc->IsObjectWritten(number)) continue;
      TkxPDBaseObject* target = step.Doc->GetObject(number);
      // A number without an object is passed over; in a full save WriteReference later puts "null"
      // in its place.
      if (!target || (step.SkipNulls && target->IsNull())) continue;
      // The container writes the string, since it knows the document whose encryption applies.
      if (step.EncryptStrings && target->IsString()) {
        frame.Object->WriteReferencedString(static_cast<TkxPDString&>(*target), Stream, OnlyChanged, XRef);
      } else {
        // Has an effect on direct targets only; an indirect one keeps its own number.
        if (step.PassKeyNumber) target->SetValidObjNumber(step.KeyNumber);
        if (target->SavesInSteps()) {
          // Its own references come first; it reports back when it is done.
          frames.push_back(TFrame{target, {}, 0, step.Doc, number, XRef ? XRef->GetRenumberedCount() : SIZE_MAX});
          target->SaveBegin(frames.back().Step, Stream, OnlyChanged, XRef);
          continue;
        }
        target->SaveToStream(Stream, OnlyChanged, XRef);
      }
      // Asked after the write, because the save itself may have changed the target, and the
      // container must then count as changed as well.
      if (target->GetIsChanged()) frame.Object->ReferencedObjectChanged();
    } else {
      // Copied out because pop_back destroys the frame, while SaveEnd still needs the step inside
      // it and so runs before the pop.
      TkxPDBaseObject* object = frame.Object;
      TkxPDBaseDoc* from = frame.From;
      const uint32_t number = frame.Number;
      const size_t noteAt = frame.NoteAt;
      const uint32_t written = object->SaveEnd(step, Stream, OnlyChanged, XRef);
      frames.pop_back();
      if (frames.empty()) {
        result = written;
      } else {
        if (object->GetIsChanged()) frames.back().Object->ReferencedObjectChanged();
        // The object may be gone after ReleaseWritten, so its changed flag is read earlier and the
        // table drops its note first. The caller's own object has no From and never gets here.
        if (!OnlyChanged && from && XRef && from->IsReadForSaveAlone(number, object)) {
          XRef->ForgetRenumberedAt(noteAt, object);
          from->ReleaseWritten(number, object);
        }
      }
    }
  }
  return result;
}

// ---- TkxNestingGuard

TkxNestingGuard::TkxNestingGuard() {
  // Tested before counting: a throwing constructor gets no destructor call, so an increment made
  // first would never be undone.
  if (GNestingDepth >= kxMaxObjectNesting) throw PDBaseExceptions::ExObjectsNestedTooDeeply();
  ++GNestingDepth;
}

TkxNestingGuard::~TkxNestingGuard() { --GNestingDepth; }

// ---- TkxPDBoolean

TkxPDBoolean::TkxPDBoolean(bool AValue) : TkxPDBaseObject(kxDirectObjNumber, kxDirectObjNumber) { SetBool(AValue); }

// The value lives in flag bit kfOwn1, so it is set in the body, once the base and its flags exist.
TkxPDBoolean::TkxPDBoolean(bool AValue, uint32_t AObjNumber, uint32_t AGenNumber)
    : TkxPDBaseObject(AObjNumber, AGenNumber) {
  SetBool(AValue);
}

// A direct source passes kxDirectObjNumber on, so the copy is direct too. The changed and written
// flags and ValidObjNumber start afresh.
std::unique_ptr<TkxPDBaseObject> TkxPDBoolean::Clone() const {
  return std::make_unique<TkxPDBoolean>(GetValue(), GetObjNumber(), GetGenNumber());
}

void TkxPDBoolean::Assign(const TkxPDBaseObject& ASourceObj) {
  if (auto* source = dynamic_cast<const TkxPDBoolean*>(&ASourceObj)) SetBool(source->GetValue());
}

uint32_t TkxPDBoolean::SaveToStream(TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef) {
  return SaveValue(Stream, OnlyChanged, XRef, GetValue() ? "true" : "false");
}

// ---- TkxPDInteger

TkxPDInteger::TkxPDInteger(int32_t AValue)
    : TkxPDBaseObject(kxDirectObjNumber, kxDirectObjNumber), FValue(AValue) {}

TkxPDInteger::TkxPDInteger(int32_t AValue, uint32_t AObjNumber, uint32_t AGenNumber)
    : TkxPDBaseObject(AObjNumber, AGenNumber), FValue(AValue) {}

std::unique_ptr<TkxPDBaseObject> TkxPDInteger::Clone() const {
  return std::make_unique<TkxPDInteger>(FValue, GetObjNumber(), GetGenNumber());
}

// The numbers come from a source of any kind, the value only from another TkxPDInteger. Assigning
// a real with number 9 sets the number to 9 and leaves the value alone.
void TkxPDInteger::Assign(const TkxPDBaseObject& ASourceObj) {
  TkxPDBaseObject::Assign(ASourceObj);
  if (auto* source = dynamic_cast<const TkxPDInteger*>(&ASourceObj)) FValue = source->FValue;
}

uint32_t TkxPDInteger::SaveToStream(TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef) {
  return SaveValue(Stream, OnlyChanged, XRef, IntegerToString(FValue));
}

// ---- TkxPDReal

TkxPDReal::TkxPDReal(double AValue)
    : TkxPDBaseObject(kxDirectObjNumber, kxDirectObjNumber), FValue(AValue) {}

TkxPDReal::TkxPDReal(double AValue, uint32_t AObjNumber, uint32_t AGenNumber)
    : TkxPDBaseObject(AObjNumber, AGenNumber), FValue(AValue) {}

std::unique_ptr<TkxPDBaseObject> TkxPDReal::Clone() const {
  return std::make_unique<TkxPDReal>(FValue, GetObjNumber(), GetGenNumber());
}

// Follows the same rule as TkxPDInteger: an integer source gives its numbers but not its value.
void TkxPDReal::Assign(const TkxPDBaseObject& ASourceObj) {
  TkxPDBaseObject::Assign(ASourceObj);
  if (auto* source = dynamic_cast<const TkxPDReal*>(&ASourceObj)) FValue = source->FValue;
}

uint32_t TkxPDReal::SaveToStream(TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef) {
  return SaveValue(Stream, OnlyChanged, XRef, FloatToStringLocale(FValue));
}

// ---- TkxPDNull

TkxPDNull::TkxPDNull() : TkxPDBaseObject(kxDirectObjNumber, kxDirectObjNumber) {}

TkxPDNull::TkxPDNull(uint32_t AObjNumber, uint32_t AGenNumber)
    : TkxPDBaseObject(AObjNumber, AGenNumber) {}

std::unique_ptr<TkxPDBaseObject> TkxPDNull::Clone() const { return std::make_unique<TkxPDNull>(); }

uint32_t TkxPDNull::SaveToStream(TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef) {
  return SaveValue(Stream, OnlyChanged, XRef, "null");
}

// ---- TkxPDIndirectRef

TkxPDIndirectRef::TkxPDIndirectRef(uint32_t AObjNumber, uint32_t AGenNumber)
    : TkxPDBaseObject(AObjNumber, AGenNumber) {}

std::unique_ptr<TkxPDBaseObject> TkxPDIndirectRef::Clone() const {
  return std::make_unique<TkxPDIndirectRef>(GetObjNumber(), GetGenNumber());
}

// Bypasses SaveValue because the number here is the target's. SaveValue would take the reference
// for an indirect object, give it a new number and wrap it in "obj" and "endobj".
uint32_t TkxPDIndirectRef::SaveToStream(TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef) {
  CheckStream(Stream);
  if (OnlyChanged && !GetIsChanged()) return 0;
  // Every object written in a save has generation 0.
  SetGenNumber(0);
  return WriteText(Stream, IntegerToString(GetObjNumber()) + " 0 R");
}

// ---- Tokens

TkxPDCommand::TkxPDCommand(std::string AValue) : TkxPDBaseObject(0, 0), FValue(std::move(AValue)) {}

// Only the text needs copying, as the constructor gives every token number 0 and generation 0.
std::unique_ptr<TkxPDBaseObject> TkxPDCommand::Clone() const {
  return std::make_unique<TkxPDCommand>(FValue);
}

// Tokens do not override SaveToStream, so saving one writes nothing and returns 0.
TkxPDError::TkxPDError() : TkxPDBaseObject(0, 0) {}

std::unique_ptr<TkxPDBaseObject> TkxPDError::Clone() const { return std::make_unique<TkxPDError>(); }

TkxPDEOF::TkxPDEOF() : TkxPDBaseObject(0, 0) {}

std::unique_ptr<TkxPDBaseObject> TkxPDEOF::Clone() const { return std::make_unique<TkxPDEOF>(); }

}  // namespace pdcore
