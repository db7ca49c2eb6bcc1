/*
 * Checks the object store, the writing of objects as PDF text, and the viewer preferences. The
 * store owns indirect objects, finds them by document, object number and generation, and follows
 * references to the value behind them. Writing relies on the store too: a reference is printed
 * with the number assigned for output, so an object has to be stored and numbered first. The local
 * builders fix the document id at 101, which a lookup must match.
 */
#include "legacy/kxPDFTypes.h"

#include <gtest/gtest.h>

#include "legacy/kxPDFUtils.h"

using namespace legacy;

namespace {
std::unique_ptr<TkxPDFIndirectObject> Obj(int32_t ANumber, std::unique_ptr<TkxPDFObject> AValue, uint16_t AGen = 0) {
  return std::make_unique<TkxPDFIndirectObject>(101, ANumber, AGen, std::move(AValue));
}
std::unique_ptr<TkxPDFIndirectReference> Ref(int32_t ANumber, uint16_t AGen = 0) {
  return std::make_unique<TkxPDFIndirectReference>(101, ANumber, AGen);
}
}  // namespace

TEST(kxPDFTypes, ComposedKeys) {
  struct Case { int32_t Doc, Number, Gen; int64_t Key; };
  // The key is the decimal digits of the three numbers side by side: 101, 123 and 2 give 1011232.
  // Different triples can therefore give the same key, as the next test shows.
  for (Case c : {Case{101, 12, 0, 101120}, Case{101, 7, 0, 10170}, Case{101, 123, 2, 1011232},
                 Case{101, 0, 0, 10100}, Case{101, 1234567, 0, 10112345670LL}}) {
    EXPECT_EQ(ComposeStoreKey(c.Doc, c.Number, c.Gen), c.Key);
  }
  EXPECT_GE(ComposeStoreKey(2147483647, 2147483647, 65535), 0);  // wraps without overflow
}

TEST(kxPDFTypes, StoreAddFindAndOwnership) {
  TkxPDFObjectStore store;
  // Numbering starts at 1 in an empty store.
  EXPECT_EQ(store.NewObjectNumber(), 1);
  EXPECT_THROW(store.Add(nullptr), ENullObjectError);
  // The store takes ownership, and the returned plain pointer is for access only.
  TkxPDFIndirectObject* first = store.Add(Obj(12, std::make_unique<TkxPDFIntegerObject>(1)));
  store.Add(Obj(12, std::make_unique<TkxPDFIntegerObject>(2)));  // same numbers: the first answers
  store.Add(Obj(1, std::make_unique<TkxPDFIntegerObject>(3), 10));
  store.Add(Obj(11, std::make_unique<TkxPDFIntegerObject>(4), 0));
  // The duplicate of object 12 is stored and counted, although lookups never reach it.
  EXPECT_EQ(store.Count(), 4);
  EXPECT_EQ(store.Find(Ref(12).get()), first);
  // An indirect object can serve as the search key just like a reference.
  EXPECT_EQ(store.Find(first), first);
  // Generation and document must both match; the object number alone is not enough.
  EXPECT_EQ(store.Find(Ref(12, 1).get()), nullptr);
  EXPECT_EQ(store.Find(std::make_unique<TkxPDFIndirectReference>(102, 12, 0).get()), nullptr);
  EXPECT_EQ(store.Find(std::make_unique<TkxPDFNullObject>().get()), nullptr);
  // Object 1 generation 10 and object 11 generation 0 share a composed key but are both found.
  EXPECT_EQ(CastKind<TkxPDFIntegerObject>(store.Find(Ref(1, 10).get())->Value.get()).Value, 3);
  EXPECT_EQ(CastKind<TkxPDFIntegerObject>(store.Find(Ref(11).get())->Value.get()).Value, 4);
  // Object 1 generation 10 and object 11 generation 0 both compose to 101110, and a raw key gives
  // the earlier index 2. IndexOfKey compares the separate numbers and so gets 3.
  EXPECT_EQ(store.IndexOfRawKey(101110), 2);
  EXPECT_EQ(store.IndexOfKey(101, 11, 0), 3);
  EXPECT_EQ(store.IndexOfKey(101, 99, 0), -1);
  // Unlike an array, the store raises on an index past the end.
  EXPECT_THROW(store.GetItem(4), rtl::Exception);
  EXPECT_EQ(store.GetItem(0), first);
}

TEST(kxPDFTypes, ResolveFollowsChainsAndStopsOnCycles) {
  TkxPDFObjectStore store;
  auto dict = std::make_unique<TkxPDFDictObject>();
  dict->AddName("/Type", "/Page");
  store.Add(Obj(1, std::move(dict)));
  store.Add(Obj(2, Ref(1)));
  store.Add(Obj(3, Ref(4)));  // 3 -> 4 -> 3
  store.Add(Obj(4, Ref(3)));
  store.Add(Obj(5, Ref(5)));
  store.Add(Obj(6, std::make_unique<TkxPDFNameObject>("/FlateDecode")));
  store.Add(Obj(7, std::make_unique<TkxPDFNullObject>()));

  auto r2 = Ref(2);
  // Two hops: object 2 holds a reference to object 1, which holds the dictionary.
  TkxPDFObject* direct = store.ResolveDirect(r2.get());
  ASSERT_TRUE(direct && direct->IsDict());
  EXPECT_EQ(store.ResolveDict(r2.get()), direct);
  EXPECT_EQ(store.ResolveDirect(nullptr), nullptr);
  EXPECT_EQ(store.ResolveDirect(Ref(99).get()), nullptr);
  // A cycle has no final value, so it must end in null, the same answer as for a missing object.
  EXPECT_EQ(store.ResolveDirect(Ref(3).get()), nullptr);
  EXPECT_EQ(store.ResolveDirect(Ref(5).get()), nullptr);
  EXPECT_EQ(store.ResolveDict(Ref(3).get()), nullptr);
  EXPECT_EQ(store.ResolveDict(Ref(99).get()), nullptr);
  EXPECT_EQ(store.ResolveDict(nullptr), nullptr);
  EXPECT_EQ(store.ResolveDirect(store.GetItem(1)), direct);  // an indirect object resolves through its value
  // Finding a value of the wrong kind is an error, whereas a dictionary that cannot be reached is
  // just null.
  EXPECT_THROW(store.ResolveInteger(Ref(1).get()), EUnexpectedObjectError);
  EXPECT_THROW(store.ResolveName(std::make_unique<TkxPDFNullObject>().get()), EUnexpectedObjectError);
  EXPECT_EQ(store.ResolveName(Ref(6).get())->Text, "/FlateDecode");

  // Receives ownership when an array has to be made up for a single value. It must outlive the use
  // of the returned pointer.
  std::unique_ptr<TkxPDFArrayObject> created;
  TkxPDFArrayObject* array = store.ResolveArray(Ref(6).get(), created);
  ASSERT_TRUE(array);
  EXPECT_EQ(array, created.get());
  EXPECT_EQ(array->Count(), 1);
  // The lone name is wrapped, so callers can loop over one filter or several in the same way.
  EXPECT_EQ(CastKind<TkxPDFNameObject>(array->GetItem(0)).Text, "/FlateDecode");
  // Frees the wrapper, so the earlier array pointer must not be used from here on.
  created.reset();
  EXPECT_EQ(store.ResolveArray(Ref(7).get(), created), nullptr);
  EXPECT_EQ(store.ResolveArray(Ref(3).get(), created), nullptr);
  TkxPDFArrayObject direct_array;
  // A real array is returned as it is, with no wrapper.
  EXPECT_EQ(store.ResolveArray(&direct_array, created), &direct_array);
  EXPECT_THROW(store.ResolveArray(Ref(1).get(), created), EUnexpectedObjectError);
}

TEST(kxPDFTypes, ObjectText) {
  TkxPDFObjectStore store;
  // Add returns the stored object, which lets the output number be set at once.
  store.Add(Obj(1, std::make_unique<TkxPDFIntegerObject>(5)))->NewNumber = 7;
  store.Add(Obj(2, std::make_unique<TkxPDFIntegerObject>(6)));  // not numbered by the writer

  TkxPDFArrayObject array;
  array.AddInteger(1);
  array.AddInteger(2);
  EXPECT_EQ(ObjectText(&array, &store), "[ 1 2 ]");
  EXPECT_EQ(ObjectText(std::make_unique<TkxPDFArrayObject>().get(), &store), "[ ]");
  array.Add(Ref(1));
  array.Add(Ref(2));
  array.Add(Ref(3));
  array.Add(nullptr);
  // Object 1 is written under its new number 7. The unnumbered object 2, the absent object 3 and
  // the null element all become null, so no reference points to something that is not written.
  EXPECT_EQ(ObjectText(&array, &store), "[ 1 2 7 0 R null null null ]");

  TkxPDFDictObject dict;
  dict.AddName("/Type", "/Page");
  dict.AddObject("/T", std::make_unique<TkxPDFStringObject>("(a(b)\\)"));
  dict.AddObject("/H", std::make_unique<TkxPDFStringObject>("<41 42>", true));
  dict.AddReal("/R", 1.5);
  // Parentheses and backslashes inside a literal string are escaped on output, while the outer
  // pair stays bare. Hex strings are written unchanged, and lines end in CR LF.
  EXPECT_EQ(ObjectText(&dict, &store),
            "<<\r\n/Type /Page\r\n/T (a\\(b\\)\\\\)\r\n/H <41 42>\r\n/R 1.5000000000\r\n>>");

  auto sd = std::make_unique<TkxPDFDictObject>();
  sd->AddInteger("/Length", 2);
  auto data = std::make_unique<rtl::TMemoryStream>();
  data->Write("xy", 2);
  TkxPDFStreamObject stream(std::move(sd), std::move(data));
  EXPECT_EQ(ObjectText(&stream, &store), "<<\r\n/Length 2\r\n>>\r\nstream\r\nxy\r\nendstream");

  TkxPDFIndirectObject object(101, 9, 0, std::make_unique<TkxPDFBooleanObject>(false));
  object.NewNumber = 3;
  // The heading uses NewNumber 3, not the object's own number 9.
  EXPECT_EQ(ObjectText(&object, &store), "\r\n3 0 obj\r\nfalse\r\nendobj\r\n");
  // Without a store a reference cannot be renumbered, so it is written as null.
  EXPECT_EQ(ObjectText(Ref(1).get(), nullptr), "null");
}

TEST(kxPDFTypes, ViewerPreferences) {
  TkxPDFViewerPreferences prefs;
  EXPECT_EQ(prefs.AsText(), "");
  // A stored false counts as the default and gives no line. With no line left, the whole text is
  // empty rather than an empty dictionary.
  prefs.Dict->SetBoolean("/HideToolbar", false);
  EXPECT_FALSE(prefs.GetHideToolbar());
  EXPECT_EQ(prefs.AsText(), "");
  prefs.SetCenterWindow(true);
  prefs.SetFitWindow(true);
  prefs.Dict->SetName("/Direction", "/R2L");
  prefs.Dict->SetInteger("/ViewArea", 3);  // not a name: no line
  EXPECT_TRUE(prefs.GetCenterWindow());
  // The lines follow a fixed order, not the order of setting: /CenterWindow was set first but
  // comes second.
  EXPECT_EQ(prefs.AsText(), "<<\r\n/FitWindow true\r\n/CenterWindow true\r\n/Direction /R2L\r\n>>");
  // Switching a preference off removes its key instead of storing false.
  prefs.SetFitWindow(false);
  EXPECT_EQ(prefs.Dict->IndexOf("/FitWindow"), -1);

  TkxPDFCatalog catalog;
  auto d = std::make_unique<TkxPDFDictObject>();
  d->SetBoolean("/HideMenubar", true);
  catalog.SetViewerPreferencesDict(std::move(d));
  EXPECT_TRUE(catalog.ViewerPreferences->GetHideMenubar());
  // Null resets the preferences, and the object itself stays available for reading.
  catalog.SetViewerPreferencesDict(nullptr);
  EXPECT_FALSE(catalog.ViewerPreferences->GetHideMenubar());
}
