/*
 * Stamps a text watermark on a range of pages. InsertWatermark expands the placeholders that are
 * the same for the whole call, then a TkxStamper takes the pages one at a time: it places the
 * template, finds or makes a font, fills in the page's placeholders, builds a content stream and
 * links it into the page. Position and text reach the processor through the caller's template, so
 * both must be set before the stream is built. A new font or transparency state is made at most
 * once per call and shared by its pages.
 */
#include "legacy/kxStamping.h"

#include <cstdlib>
#include <memory>

#include "legacy/kxPDFResStrs.h"
#include "legacy/kxPDFUtils.h"
#include "legacy/kxPageBoxes.h"
#include "legacy/kxPageRanges.h"
#include "legacy/kxUtils.h"
#include "legacy/kxWatermark.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlMath.h"

namespace legacy {

namespace {

// Names asked of the application on one page; its values may themselves hold
// placeholders, which must not make the expansion run away.
constexpr int32_t cMaxCustomPlaceholders = 4096;

constexpr const char* cDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char* cMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};

rtl::WideString Wide(const std::string& AText) { return rtl::AnsiToWide(AText); }

std::string TwoDigits(int AValue) { return (AValue < 10 ? "0" : "") + std::to_string(AValue); }

// Twelve-hour clock: hour 0 reads 12 AM, hour 12 reads 12 PM and 13:05 reads 1:05 PM.
std::string Clock(const std::tm& ATime, bool ASeconds) {
  const int LHour = ATime.tm_hour % 12 == 0 ? 12 : ATime.tm_hour % 12;
  std::string LText = std::to_string(LHour) + ":" + TwoDigits(ATime.tm_min);
  if (ASeconds) LText += ":" + TwoDigits(ATime.tm_sec);
  return LText + (ATime.tm_hour < 12 ? " AM" : " PM");
}

std::tm Now() {
  const std::time_t LNow = std::time(nullptr);
  std::tm LTime{};
  localtime_r(&LNow, &LTime);
  return LTime;
}

// 1-based position of APattern in AText at or after AFrom (1-based), 0 when none.
size_t PosFrom(const rtl::WideString& APattern, const rtl::WideString& AText, size_t AFrom) {
  if (AFrom < 1) AFrom = 1;
  if (AFrom > AText.size()) return 0;
  const size_t LAt = AText.find(APattern, AFrom - 1);
  return LAt == rtl::WideString::npos ? 0 : LAt + 1;
}

TkxPDFDictObject* DictOf(TkxPDFObjectStore& AStore, TkxPDFObject* AObject) {
  return AsKind<TkxPDFDictObject>(AStore.ResolveDirect(AObject));
}

// ARes[AKind][AName] := a copy of ARef, unless the name is already there.
void AddResource(TkxPDFObjectStore& AStore, TkxPDFDictObject* ARes, std::string_view AKind,
                 const TkxPDFIndirectReference& ARef, const std::string& AName) {
  if (ARes == nullptr) throw EUnexpectedError(resstrs::SErrorInsertingPageResource);
  TkxPDFObject* LEntry = ARes->GetValue(AKind);
  if (LEntry == nullptr) {
    auto LDict = std::make_unique<TkxPDFDictObject>();
    LDict->AddObject(AName, ARef.Clone());
    ARes->SetValue(AKind, std::move(LDict));
    return;
  }
  TkxPDFDictObject* LKindDict = DictOf(AStore, LEntry);
  if (LKindDict == nullptr) throw EUnexpectedError(resstrs::SErrorInsertingPageResource);
  // Pages can share one resource dictionary, so an earlier page of the call may have entered the
  // name already; adding it again would duplicate the key.
  if (LKindDict->IndexOf(AName) < 0) LKindDict->AddObject(AName, ARef.Clone());
}

bool RefersTo(const TkxPDFObject* AObject, const TkxPDFIndirectObject* ATarget) {
  const auto* LRef = AsKind<TkxPDFIndirectReference>(AObject);
  return LRef != nullptr && ATarget != nullptr && LRef->DocumentId == ATarget->DocumentId &&
         LRef->ObjectNumber == ATarget->ObjectNumber && LRef->Generation == ATarget->Generation;
}

// One stamping call: the state shared by the pages of the range.
class TkxStamper {
public:
  // Position overwrites the template's X and Y for each page, so the caller's values are kept
  // here. The destructor puts them back, also when a page raises an exception.
  TkxStamper(TkxCustomPDFDocument& ADoc, TkxTextWatermarkTemplate& ATemplate, rtl::WideString ABaseText)
      : FDoc(ADoc), FTemplate(ATemplate), FBaseText(std::move(ABaseText)), FAngle(ATemplate.Angle),
        FX(ATemplate.X), FY(ATemplate.Y), FOpacity(ATemplate.OpacityStroke),
        FProcessor(&ADoc, ADoc.GetMeasurementUnit(), &ATemplate) {}
  ~TkxStamper() {
    FTemplate.X = FX;
    FTemplate.Y = FY;
  }
  TkxStamper(const TkxStamper&) = delete;
  TkxStamper& operator=(const TkxStamper&) = delete;

  void StampPage(int32_t APageNo);

private:
  void Position(int32_t APageNo, const TkxPageBox& ABoxPoints);
  void EnsureFont();
  void LinkContents(TkxPDFDictObject& APage, int32_t APageNo, const TkxPDFIndirectReference& AStream);
  TkxPDFIndirectObject* Bracket(int32_t ANumber) const {
    return ANumber < 0 ? nullptr : FDoc.Objects->Find(FDoc.DocumentId, ANumber, 0);
  }

  TkxCustomPDFDocument& FDoc;
  TkxTextWatermarkTemplate& FTemplate;
  rtl::WideString FBaseText;
  int32_t FAngle;
  double FX, FY;
  int32_t FOpacity;
  TkxWatermarkProcessor FProcessor;
  bool FFirstDone = false;
  std::string FFontName;  // the font resource name made for this call
  std::unique_ptr<TkxPDFIndirectReference> FFontRef;
  std::string FGSName;
  std::unique_ptr<TkxPDFIndirectReference> FGSRef;
};

// Works from FX and FY, not from the template's current values, so offsets do not add up from page
// to page. With points as the unit and a box of 20, 30, 420, 630, an X of 10 and a Y of 50 become
// 30 and 580: X counts from the left edge, Y down from the top.
void TkxStamper::Position(int32_t APageNo, const TkxPageBox& ABoxPoints) {
  FTemplate.Angle = FAngle;
  const TkxPageBox LBox = FDoc.GetPageCropBox(APageNo, FDoc.GetMeasurementUnit());
  // Decided in points, as the processor decides where Y is measured from: a box whose
  // corner rounds to 0 only in a larger unit must not be measured from its bottom.
  if (rtl::PascalRound(ABoxPoints[0]) == 0 && rtl::PascalRound(ABoxPoints[1]) == 0) {
    FTemplate.X = FX;
    FTemplate.Y = FY;
  } else {
    FTemplate.X = LBox[0] + FX;
    FTemplate.Y = LBox[3] - FY;
  }
}

// The font of the call, made the first time a page has no matching font of its own.
void TkxStamper::EnsureFont() {
  if (FFontRef) return;
  FFontName = NewFontResourceName();
  FFontRef = FDoc.GetFontReference(FTemplate.Font, FFontName, FTemplate.EmbedTrueTypeFonts, FTemplate.FontEncoding,
                                   FBaseText);
}

void TkxStamper::StampPage(int32_t APageNo) {
  auto* LPage = AsKind<TkxPDFDictObject>(FDoc.Pages[static_cast<size_t>(APageNo - 1)]->Value.get());
  if (LPage == nullptr)
    throw EUnexpectedError(rtl::FormatMessage(resstrs::SUnexpectedContentObject, {std::to_string(APageNo)}));
  TkxPDFObjectStore& LStore = *FDoc.Objects;
  const TkxPageBox LBox = FDoc.GetPageCropBox(APageNo, muPoints);

  // Every page searches its own fonts: a name found on another page with the same box
  // need not be in this page's resources.
  Position(APageNo, LBox);
  TkxPDFDictObject* LPageRes = DictOf(LStore, LPage->GetValue("/Resources"));
  const TkxPDFDictObject* LFonts = LPageRes ? DictOf(LStore, LPageRes->GetValue("/Font")) : nullptr;
  const std::string LFound = FDoc.FindFontResource(LFonts, FTemplate.Font, FTemplate.FontEncoding);
  // Made with the first page instead of in the constructor, so a call whose range is refused adds
  // no state. At an opacity of 100 FGSRef stays null and the page gets no /ExtGState entry.
  if (!FFirstDone) {
    FFirstDone = true;
    if (FOpacity != 100) {
      FGSName = NewExtGStateName();
      FGSRef = FDoc.AddTransparencyState(FOpacity, FOpacity);
    }
  }
  if (LFound.empty()) EnsureFont();
  // Filled in before OnCalcVariables is asked, so the handler does not get the template's own
  // PageNo as a name.
  rtl::WideString LText = ReplaceTextAll(FBaseText, u"<%PageNo%>", Wide(std::to_string(APageNo)));
  if (FDoc.OnCalcVariables) {
    LText = ReplaceCustomPlaceholders(LText, APageNo, [&](const rtl::WideString& AName, int32_t APage) {
      // Starts empty, so a placeholder the handler leaves unanswered disappears from the text.
      rtl::WideString LValue;
      FDoc.OnCalcVariables(&FDoc, AName, LValue, APage);
      return LValue;
    });
  }
  FTemplate.Text = LText;
  std::unique_ptr<TkxPDFIndirectObject> LStream = FProcessor.BuildWatermarkStream(
      LFound.empty() ? FFontName : LFound, FGSName, LStore.NewObjectNumber(), FDoc.DocumentId, LBox);
  TkxPDFIndirectObject* LStored = LStore.Add(std::move(LStream));
  const std::unique_ptr<TkxPDFIndirectReference> LStreamRef = MakeReference(*LStored);

  if (LPage->GetValue("/Resources") == nullptr) {
    auto LResObject = std::make_unique<TkxPDFIndirectObject>(FDoc.DocumentId, LStore.NewObjectNumber(), 0,
                                                             std::make_unique<TkxPDFDictObject>(), true);
    LPage->SetValue("/Resources", MakeReference(*LStore.Add(std::move(LResObject))));
  }
  // Looked up again, since the dictionary may have been created just above while LPageRes is still
  // null.
  TkxPDFDictObject* LRes = DictOf(LStore, LPage->GetValue("/Resources"));
  if (FGSRef) AddResource(LStore, LRes, "/ExtGState", *FGSRef, FGSName);
  // FFontRef may remain from an earlier page while this page uses a font of its own, so LFound is
  // tested too.
  if (LFound.empty() && FFontRef) AddResource(LStore, LRes, "/Font", *FFontRef, FFontName);
  LinkContents(*LPage, APageNo, *LStreamRef);
}

// An overlay stamp on a single stream S gives the array q, S, Q, stamp; a stamp underneath gives
// stamp, S. The q and Q pair saves and restores the graphics state; without it a scale or rotation
// left behind by S would also act on the stamp.
void TkxStamper::LinkContents(TkxPDFDictObject& APage, int32_t APageNo, const TkxPDFIndirectReference& AStream) {
  TkxPDFObjectStore& LStore = *FDoc.Objects;
  TkxPDFObject* LContents = APage.GetValue("/Contents");
  // A page without content gets the stamp as its content, so that it is drawn.
  if (LContents == nullptr || LContents->IsNull()) {
    APage.SetValue("/Contents", AStream.Clone());
    return;
  }
  TkxPDFIndirectObject* LQ = Bracket(FDoc.StampStartStream);
  TkxPDFIndirectObject* LEndQ = Bracket(FDoc.StampEndStream);
  TkxPDFArrayObject* LArray = AsKind<TkxPDFArrayObject>(LContents);
  if (LArray == nullptr && LContents->IsReference()) {
    TkxPDFIndirectObject* LTarget = LStore.Find(LContents);
    // The reference may lead to an array, which is then changed in place, or to one stream. A
    // target that cannot be found is handled like one stream.
    LArray = LTarget ? AsKind<TkxPDFArrayObject>(LTarget->Value.get()) : nullptr;
    if (LArray == nullptr) {
      // One content stream: it becomes the first (overlay) or last entry of an array.
      auto LNew = std::make_unique<TkxPDFArrayObject>();
      if (!FTemplate.Overlay) LNew->Add(AStream.Clone());
      const bool LWrap = FTemplate.Overlay && LQ && LEndQ;
      if (LWrap) {
        LNew->Add(MakeReference(*LQ));
        LQ->MarkUsed();
      }
      LNew->Add(LContents->Clone());
      if (LWrap) {
        LNew->Add(MakeReference(*LEndQ));
        LEndQ->MarkUsed();
      }
      if (FTemplate.Overlay) LNew->Add(AStream.Clone());
      APage.SetValue("/Contents", std::move(LNew));
      return;
    }
  }
  if (LArray == nullptr)
    throw EUnexpectedError(rtl::FormatMessage(resstrs::SUnexpectedContentObject, {std::to_string(APageNo)}));
  if (!FTemplate.Overlay) {
    LArray->Insert(0, AStream.Clone());
    return;
  }
  // After an earlier overlay call the array already holds q, S, Q, stamp. Finding q there means
  // the new stamp just goes to the end, with no second pair around the old one.
  bool LBracketed = false;
  for (int32_t i = 0; i < LArray->Count() && !LBracketed; ++i) LBracketed = RefersTo(LArray->GetItem(i), LQ);
  // Both streams must exist, since a q without its Q would leave the saved state unrestored.
  if (!LBracketed && LQ && LEndQ) {
    LArray->Insert(0, MakeReference(*LQ));
    LArray->Add(MakeReference(*LEndQ));
    LQ->MarkUsed();
    LEndQ->MarkUsed();
  }
  LArray->Add(AStream.Clone());
}

// The "q" and "Q" streams that wrap a page's own content under overlay stamps.
void EnsureBracketStreams(TkxCustomPDFDocument& ADoc) {
  auto Make = [&](char AOperator) {
    auto LDict = std::make_unique<TkxPDFDictObject>();
    LDict->AddInteger("/Length", 1);
    auto LData = std::make_unique<rtl::TMemoryStream>();
    LData->WriteBuffer(&AOperator, 1);
    const int32_t LNumber = ADoc.Objects->NewObjectNumber();
    ADoc.Objects->Add(std::make_unique<TkxPDFIndirectObject>(
        ADoc.DocumentId, LNumber, 0, std::make_unique<TkxPDFStreamObject>(std::move(LDict), std::move(LData))));
    return LNumber;
  };
  // The numbers stay in the document, so later calls use the same two streams, which is how
  // LinkContents recognises a page it has wrapped. A stream is made anew when its number is unset
  // or its object is gone.
  if (ADoc.StampStartStream < 0 || ADoc.Objects->Find(ADoc.DocumentId, ADoc.StampStartStream, 0) == nullptr)
    ADoc.StampStartStream = Make('q');
  if (ADoc.StampEndStream < 0 || ADoc.Objects->Find(ADoc.DocumentId, ADoc.StampEndStream, 0) == nullptr)
    ADoc.StampEndStream = Make('Q');
}

}  // namespace

// The month counts from 0 and the year from 1900, so 0, 5 and 124 give 1/5/2024. The form is fixed
// and does not follow the locale.
rtl::WideString FormatShortDate(const std::tm& ATime) {
  return Wide(std::to_string(ATime.tm_mon + 1) + "/" + std::to_string(ATime.tm_mday) + "/" +
              std::to_string(ATime.tm_year + 1900));
}

rtl::WideString FormatLongDate(const std::tm& ATime) {
  return Wide(std::string(cDayNames[ATime.tm_wday % 7]) + ", " + cMonthNames[ATime.tm_mon % 12] + " " +
              std::to_string(ATime.tm_mday) + ", " + std::to_string(ATime.tm_year + 1900));
}

rtl::WideString FormatShortTime(const std::tm& ATime) { return Wide(Clock(ATime, false)); }
rtl::WideString FormatLongTime(const std::tm& ATime) { return Wide(Clock(ATime, true)); }

// The replacements run one after another over the growing text, so their order matters: an author
// entry that contains <%Title%> is expanded further down, while a title that contains <%Author%>
// keeps it.
rtl::WideString ReplaceCallPlaceholders(const rtl::WideString& AText, TkxCustomPDFDocument& ADoc) {
  rtl::WideString LText = ReplaceTextAll(AText, u"<%TotPage%>", Wide(std::to_string(ADoc.GetPageCount())));
  LText = ReplaceTextAll(LText, u"<%ShortDate%>", FormatShortDate(Now()));
  LText = ReplaceTextAll(LText, u"<%ShortTime%>", FormatShortTime(Now()));
  LText = ReplaceTextAll(LText, u"<%LongDate%>", FormatLongDate(Now()));
  LText = ReplaceTextAll(LText, u"<%LongTime%>", FormatLongTime(Now()));
  const TkxPDFInfo& LInfo = *ADoc.DocumentInfo;
  LText = ReplaceTextAll(LText, u"<%Author%>", LInfo.GetAuthor());
  LText = ReplaceTextAll(LText, u"<%Creator%>", LInfo.GetCreator());
  LText = ReplaceTextAll(LText, u"<%Subject%>", LInfo.GetSubject());
  LText = ReplaceTextAll(LText, u"<%Title%>", LInfo.GetTitle());
  return LText;
}

rtl::WideString ReplaceCustomPlaceholders(const rtl::WideString& AText, int32_t APageNo,
                                          const TkxPlaceholderValue& AValue) {
  // Positions are 1-based, as the expansion has always counted them.
  rtl::WideString t = AText;
  int64_t E = -1;
  int32_t LAsked = 0;
  while (E < static_cast<int64_t>(t.size())) {
    const size_t o = PosFrom(u"<%", t, static_cast<size_t>(E + 2));
    if (o == 0) break;
    const size_t LEnd = PosFrom(u"%>", t, o);
    if (LEnd == 0) break;
    E = static_cast<int64_t>(LEnd);
    // There is no name to ask for: "<%%>" gives a distance of 2 and "<%>" gives 1, while a
    // one-letter name gives 3.
    if (LEnd - o < 3) continue;
    const size_t LInner = PosFrom(u"<%", t, o + 2);
    if (LInner != 0 && LInner < LEnd) {
      E = static_cast<int64_t>(o + 2);
      continue;
    }
    // Once the limit is passed, the remaining placeholders stay in the text as they are.
    if (++LAsked > cMaxCustomPlaceholders) break;
    // In "A<%X%>B" o is 2 and LEnd is 5. The substring counts from 0, so it takes one character at
    // index 3, the X.
    const rtl::WideString LName = t.substr(o + 1, LEnd - o - 2);
    const rtl::WideString LValue = AValue(LName, APageNo);
    // Replaces all occurrences at once, so a name repeated in the text is asked for just once
    // unless a value brings it back.
    t = ReplaceTextAll(t, u"<%" + LName + u"%>", LValue);
    E = static_cast<int64_t>(o);
  }
  return t;
}

void TkxCustomPDFDocument::InsertWatermark(TkxWatermarkTemplate& ATemplate, const std::string& APageRange) {
  auto* LTemplate = dynamic_cast<TkxTextWatermarkTemplate*>(&ATemplate);
  // A template of another kind or one with an empty text is passed over without an error, before
  // the range is looked at.
  if (LTemplate == nullptr || LTemplate->Text.empty()) return;
  const rtl::WideString LBase = ReplaceCallPlaceholders(LTemplate->Text, *this);
  LTemplate->Text = LBase;
  // Must come before the stamper is made, as that copies the angle. The remainder keeps its sign:
  // -450 becomes -90, and 360 becomes 0.
  if (std::abs(LTemplate->Angle) >= 360) LTemplate->Angle %= 360;
  TkxStamper LStamper(*this, *LTemplate, LBase);
  // LinkContents looks these streams up but does not create them, so they must exist before the
  // first page is stamped.
  if (LTemplate->Overlay) EnsureBracketStreams(*this);
  // A bad range raises its exception before a page is touched. A page listed twice is stamped
  // twice.
  const TkxPageNumbers LPages = ParsePageRange(APageRange, GetPageCount());
  for (int32_t LPageNo : LPages) LStamper.StampPage(LPageNo);
}

}  // namespace legacy
