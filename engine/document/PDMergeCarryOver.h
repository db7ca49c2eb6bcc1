#pragma once
// What copied pages need of their source document's catalog besides their own objects:
// the form fields behind their widgets (which join the target's /AcroForm /Fields), the
// optional-content groups their content uses (which join the target's /OCProperties,
// keeping their on/off state and order), and /P of their annotations, pointed at the
// copied page.
#include <vector>

namespace pdcore {

class TkxPDDictionary;
class TkxPDObjectCopier;

// A widget's /Parent chain is followed this far up to its top field.
inline constexpr int kxMaxFieldDepth = 64;
// A clashing top field name is tried with this many numbers before the copy keeps it.
inline constexpr int kxMaxFieldRenames = 10000;

// ACopier copied APages (the page dictionaries of the target) from ASourceCatalog's
// document into ATargetCatalog's; ATargetCatalog is changed as needed.
void CarryOverFromSource(TkxPDObjectCopier& ACopier, const TkxPDDictionary* ASourceCatalog,
                         TkxPDDictionary& ATargetCatalog, const std::vector<TkxPDDictionary*>& APages);

}  // namespace pdcore
