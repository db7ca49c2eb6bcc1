// Name-tree look-ups and named destinations: leaves and kids with /Limits, hexadecimal
// keys, loops and over-deep trees that must end, and the two places a destination name is
// kept (the catalog's /Dests and its /Names /Dests tree).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/document/PDDestination.h"
#include "engine/document/PDNameTree.h"
#include "engine/document/PDPage.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "tests/engine/document/NavigationTestPdf.h"

using namespace pdcore;
using navtest::TNavDoc;

namespace {

constexpr uint32_t kTree = 30;

// The page number an explicit destination names; 0 for none.
int PageOf(TNavDoc& AFile, TkxPDArray* ADest) {
  if (!ADest) return 0;
  TkxPDDestination dest(&AFile.Doc, nullptr, ADest);
  return dest.GetPage() ? dest.GetPage()->GetPageNum() : 0;
}

TkxPDArray* LookUp(TNavDoc& AFile, const std::string& AKey) {
  return AsArray(LookUpNameTree(AsDictionary(AFile.Object(kTree)), AKey));
}

struct TTreeCase {
  const char* Name;
  std::map<uint32_t, std::string> Objects;  // object 30 is the root
  const char* Key;
  int Page;  // 0: not found
};

class NameTrees : public ::testing::TestWithParam<TTreeCase> {};

TEST_P(NameTrees, FindTheValueOfAKey) {
  const TTreeCase& c = GetParam();
  TNavDoc file(pagetest::MakePdf(4, "", c.Objects));
  EXPECT_EQ(PageOf(file, LookUp(file, c.Key)), c.Page) << c.Name;
}

// Pages are objects 3 to 6.
INSTANTIATE_TEST_SUITE_P(
    Cases, NameTrees,
    ::testing::Values(
        TTreeCase{"leaf", {{30, "<< /Names [(a) [3 0 R /Fit] (b) [4 0 R /Fit]] >>"}}, "b", 2},
        TTreeCase{"missing key", {{30, "<< /Names [(a) [3 0 R /Fit]] >>"}}, "c", 0},
        TTreeCase{"kids with limits",
                  {{30, "<< /Kids [31 0 R 32 0 R] >>"},
                   {31, "<< /Limits [(a) (c)] /Names [(a) [3 0 R /Fit] (c) [4 0 R /Fit]] >>"},
                   {32, "<< /Limits [(d) (f)] /Names [(d) [5 0 R /Fit] (f) [6 0 R /Fit]] >>"}},
                  "f", 4},
        // Limits that leave the key out are trusted, as the peers trust them.
        TTreeCase{"limits that leave the key out",
                  {{30, "<< /Kids [31 0 R] >>"}, {31, "<< /Limits [(x) (z)] /Names [(a) [3 0 R /Fit]] >>"}},
                  "a", 0},
        TTreeCase{"kid without limits",
                  {{30, "<< /Kids [31 0 R] >>"}, {31, "<< /Names [(k) [5 0 R /XYZ 0 0 0]] >>"}},
                  "k", 3},
        TTreeCase{"hexadecimal key", {{30, "<< /Names [<73656374696F6E2E31> [4 0 R /Fit]] >>"}}, "section.1", 2},
        TTreeCase{"a loop back to the root ends",
                  {{30, "<< /Kids [31 0 R] >>"}, {31, "<< /Kids [30 0 R 31 0 R] >>"}},
                  "a", 0},
        TTreeCase{"a value that is a reference", {{30, "<< /Names [(r) 33 0 R] >>"}, {33, "[6 0 R /Fit]"}}, "r", 4}));

TEST(NameTree, ATreeDeeperThanTheBoundIsNotFollowedDown) {
  auto chain = [](int ADepth) {
    std::map<uint32_t, std::string> objects;
    for (int i = 0; i < ADepth; ++i)
      objects[kTree + static_cast<uint32_t>(i)] = "<< /Kids [" + std::to_string(kTree + i + 1) + " 0 R] >>";
    objects[kTree + static_cast<uint32_t>(ADepth)] = "<< /Names [(deep) [4 0 R /Fit]] >>";
    return objects;
  };
  TNavDoc shallow(pagetest::MakePdf(2, "", chain(kxMaxNameTreeDepth)));
  EXPECT_EQ(PageOf(shallow, LookUp(shallow, "deep")), 2);
  TNavDoc deep(pagetest::MakePdf(2, "", chain(kxMaxNameTreeDepth + 1)));
  EXPECT_EQ(PageOf(deep, LookUp(deep, "deep")), 0);
}

struct TNamedCase {
  const char* Name;
  const char* Catalog;  // entries of the catalog
  const char* Dest;     // object 40: what an item points to
  int Page;
};

class NamedDestinations : public ::testing::TestWithParam<TNamedCase> {};

TEST_P(NamedDestinations, ResolveToTheirExplicitDestination) {
  const TNamedCase& c = GetParam();
  TNavDoc file(pagetest::MakePdf(
      4, c.Catalog,
      {{30, "<< /Names [(both) [3 0 R /Fit] (s) << /D [5 0 R /FitH 20] >> (tree) [6 0 R /Fit]] >>"},
       {31, "<< /both [4 0 R /Fit] /n [6 0 R /XYZ 1 2 3] /d << /D [5 0 R /Fit] >> /bad 7 >>"},
       {40, c.Dest}}));
  EXPECT_EQ(PageOf(file, TkxPDDestination::ResolveExplicit(&file.Doc, file.Object(40))), c.Page) << c.Name;
}

constexpr const char* kBoth = "/Names << /Dests 30 0 R >> /Dests 31 0 R";
INSTANTIATE_TEST_SUITE_P(
    Cases, NamedDestinations,
    ::testing::Values(TNamedCase{"explicit", kBoth, "[5 0 R /Fit]", 3},
                      TNamedCase{"string in the tree", kBoth, "(s)", 3},
                      TNamedCase{"name in /Dests", kBoth, "/n", 4},
                      TNamedCase{"/Dests value with /D", kBoth, "/d", 3},
                      // A string looks in the tree first, a name in /Dests first.
                      TNamedCase{"string found in both", kBoth, "(both)", 1},
                      TNamedCase{"name found in both", kBoth, "/both", 2},
                      // Either falls back to the other place.
                      TNamedCase{"string only in /Dests", "/Dests 31 0 R", "(n)", 4},
                      TNamedCase{"name only in the tree", "/Names << /Dests 30 0 R >>", "/tree", 4},
                      TNamedCase{"a value that is no destination", kBoth, "/bad", 0},
                      TNamedCase{"an unknown name", kBoth, "(none)", 0},
                      TNamedCase{"no name places at all", "", "(s)", 0},
                      TNamedCase{"a number", kBoth, "7", 0}));

}  // namespace
