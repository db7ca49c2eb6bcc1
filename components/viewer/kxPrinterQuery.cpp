/*
 * Holds the process's single printer query behind a mutex and makes it on first use.
 */
#include "components/viewer/kxPrinterQuery.h"

#include <mutex>

namespace pdcomps {

namespace {

std::mutex& QueryLock() {
  static std::mutex lock;
  return lock;
}

std::unique_ptr<TkxPrinterQuery>& InstalledQuery() {
  static std::unique_ptr<TkxPrinterQuery> query;
  return query;
}

}  // namespace

TkxPrinterQuery& PrinterQuery() {
  std::lock_guard guard(QueryLock());
  auto& query = InstalledQuery();
  // Installing null empties the slot, so the next call makes the CUPS query here.
  if (!query) query = MakeCupsPrinterQuery();
  return *query;
}

// The previous query is destroyed here; references to it end.
void SetPrinterQuery(std::unique_ptr<TkxPrinterQuery> AQuery) {
  std::lock_guard guard(QueryLock());
  InstalledQuery() = std::move(AQuery);
}

}  // namespace pdcomps
