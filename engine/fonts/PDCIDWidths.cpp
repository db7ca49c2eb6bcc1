/*
 * Turns the width arrays of a CIDFont into lists of exceptions and answers metric queries from
 * them. WalkMetrics decodes both array forms and hands each set of values to a callback, which
 * scales it from thousandths and appends it. BuildRuns flattens the list into sorted, disjoint
 * runs that name the winning exception by index, and FindRun searches those. The runs must be
 * rebuilt whenever the exceptions change, since the getters reach the values only through these
 * indices.
 */
#include "engine/fonts/PDCIDWidths.h"

#include <algorithm>
#include <set>

#include "engine/fonts/PDCMapParser.h"
#include "engine/fonts/PDFontLimits.h"
#include "engine/fonts/PDFontObjectReaders.h"
#include "engine/objects/PDArray.h"

namespace pdcore {

namespace {

// A CID of the arrays: an integer within 0 to 65535.
bool CIDOf(const TkxPDBaseObject* AObject, int64_t& ACID) {
  // The range is left to InCIDRange, so that a group with a bad CID is stepped over whole.
  if (!AObject || !AObject->IsInteger()) return false;
  ACID = static_cast<const TkxPDInteger*>(AObject)->GetValue();
  return true;
}

bool InCIDRange(int64_t ACID) { return ACID >= 0 && ACID <= kxMaxCID; }

// Walks an array of the /W or /W2 forms: "first last v1 .. vN" (a range with one set of
// N values) and "first [v1 .. vN v1 .. vN ...]" (one set per CID from first on). Each
// set goes to AAdd(first, last, values); elements beyond kxMaxCIDWidthElements are not
// read.
template <size_t N, typename TAdd>
void WalkMetrics(const TkxPDArray& AArray, TAdd AAdd) {
  const int32_t length = std::min(AArray.GetLength(), kxMaxCIDWidthElements);
  // Counts outer and inner elements together, so that many inner arrays cannot add up past the
  // limit.
  int32_t budget = kxMaxCIDWidthElements;
  int32_t k = 0;
  while (k + 1 < length && budget > 0) {
    int64_t a = 0, b = 0;
    const bool aIsCID = CIDOf(AArray.Get(k), a);
    if (aIsCID && CIDOf(AArray.Get(k + 1), b) && k + 1 + static_cast<int32_t>(N) < length) {
      double values[N];
      bool numbers = true;
      for (size_t i = 0; i < N; ++i) numbers = numbers && NumberOf(AArray.Get(k + 2 + static_cast<int32_t>(i)), values[i]);
      // A reversed range is dropped, but its elements are still stepped over to keep the next
      // group aligned.
      if (numbers && InCIDRange(a) && a <= b) AAdd(a, std::min<int64_t>(b, kxMaxCID), values);
      k += 2 + static_cast<int32_t>(N);
      budget -= 2 + static_cast<int32_t>(N);
    } else if (const TkxPDBaseObject* inner = aIsCID ? AArray.Get(k + 1) : nullptr; inner && inner->IsArray()) {
      const auto& list = static_cast<const TkxPDArray&>(*inner);
      const int32_t count = std::min(list.GetLength(), budget);
      budget -= count + 2;
      int64_t cid = a;
      double values[N];
      size_t have = 0;
      for (int32_t i = 0; i < count && cid <= kxMaxCID; ++i) {
        // Elements that are not numbers are skipped without advancing.
        if (!NumberOf(list.Get(i), values[have])) continue;
        if (++have < N) continue;
        have = 0;
        // A negative first CID still uses up its sets: -1 [500 600] drops 500 and gives 600 to CID
        // 0.
        if (InCIDRange(cid)) AAdd(cid, cid, values);
        ++cid;
      }
      k += 2;
    } else {
      ++k;
      --budget;
    }
  }
}

}  // namespace

void TCIDWidths::ReadW(const TkxPDArray& AArray) {
  WalkMetrics<1>(AArray, [this](int64_t AFirst, int64_t ALast, const double* AValues) {
    Exceps.push_back({static_cast<uint16_t>(AFirst), static_cast<uint16_t>(ALast), AValues[0] * 0.001});
  });
  // Built over the whole list, so entries from an earlier call keep precedence.
  FRuns = BuildRuns(Exceps);
}

void TCIDWidths::ReadDW2(const TkxPDArray& AArray) {
  double vy = 0, height = 0;
  // Both numbers must be readable before either default changes.
  if (AArray.GetLength() < 2 || !NumberOf(AArray.Get(0), vy) || !NumberOf(AArray.Get(1), height)) return;
  DefVY = vy * 0.001;
  DefHeight = height * 0.001;
}

void TCIDWidths::ReadW2(const TkxPDArray& AArray) {
  WalkMetrics<3>(AArray, [this](int64_t AFirst, int64_t ALast, const double* AValues) {
    ExcepsV.push_back({static_cast<uint16_t>(AFirst), static_cast<uint16_t>(ALast), AValues[0] * 0.001,
                       AValues[1] * 0.001, AValues[2] * 0.001});
  });
  FRunsV = BuildRuns(ExcepsV);
}

template <typename TExcep>
std::vector<TCIDWidths::TRun> TCIDWidths::BuildRuns(const std::vector<TExcep>& AExceps) {
  // A sweep over the starts and ends: between two of them the exception with the
  // lowest index among those open holds the span.
  struct TEvent {
    uint32_t At;
    uint32_t Index;
    bool Opens;
  };
  std::vector<TEvent> events;
  events.reserve(AExceps.size() * 2);
  for (uint32_t i = 0; i < AExceps.size(); ++i) {
    events.push_back({AExceps[i].First, i, true});
    // Widened first, because a Last of 65535 closes at 65536.
    events.push_back({uint32_t{AExceps[i].Last} + 1, i, false});
  }
  std::sort(events.begin(), events.end(), [](const TEvent& A, const TEvent& B) { return A.At < B.At; });
  // With exception 0 on 5-10 and exception 1 on 1-20, the runs are 1-4 (1), 5-10 (0) and 11-20
  // (1).
  std::vector<TRun> runs;
  std::set<uint32_t> open;
  for (size_t e = 0; e < events.size();) {
    const uint32_t at = events[e].At;
    // All events at one CID are applied before a span is emitted, so their order in the sort does
    // not matter.
    for (; e < events.size() && events[e].At == at; ++e) {
      if (events[e].Opens) open.insert(events[e].Index);
      else open.erase(events[e].Index);
    }
    if (open.empty() || e == events.size()) continue;
    const uint32_t winner = *open.begin();
    const uint32_t end = events[e].At - 1;
    // Rejoins a span that was cut only by an exception of lower precedence opening or closing
    // inside it.
    if (!runs.empty() && runs.back().Index == winner && runs.back().Last + 1u == at)
      runs.back().Last = static_cast<uint16_t>(end);
    else
      runs.push_back({static_cast<uint16_t>(at), static_cast<uint16_t>(end), winner});
  }
  return runs;
}

const TCIDWidths::TRun* TCIDWidths::FindRun(const std::vector<TRun>& ARuns, uint32_t ACID) {
  auto it = std::upper_bound(ARuns.begin(), ARuns.end(), ACID,
                             [](uint32_t ACode, const TRun& ARun) { return ACode < ARun.First; });
  // The run before the first one starting past ACID is the only candidate, and ACID may still lie
  // in the gap after it.
  if (it == ARuns.begin()) return nullptr;
  --it;
  return ACID <= it->Last ? &*it : nullptr;
}

double TCIDWidths::GetWidth(uint32_t ACID) const {
  const TRun* run = FindRun(FRuns, ACID);
  return run ? Exceps[run->Index].Width : DefWidth;
}

void TCIDWidths::GetVertical(uint32_t ACID, double& AHeight, double& AVx, double& AVy) const {
  if (const TRun* run = FindRun(FRunsV, ACID)) {
    const TCIDWidthExcepV& excep = ExcepsV[run->Index];
    AHeight = excep.Height;
    AVx = excep.Vx;
    AVy = excep.Vy;
    return;
  }
  AHeight = DefHeight;
  // Goes through GetWidth, so a /W exception of 0.6 puts the origin at 0.3.
  AVx = GetWidth(ACID) / 2;
  AVy = DefVY;
}

}  // namespace pdcore
