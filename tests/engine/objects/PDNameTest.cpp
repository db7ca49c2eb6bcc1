#include <gtest/gtest.h>

#include "engine/objects/PDName.h"
#include "engine/objects/kxMethods.h"
#include "tests/engine/objects/PDObjectsTestUtil.h"

using namespace pdcore;

namespace {

struct TNameCase {
  const char* Text;     // as read or given
  std::string Decoded;  // stored value
  const char* Written;  // output
};

const TNameCase CNames[] = {
    {"A#20B", "A B", "/A#20B"},
    {"Arial#2CBold", "Arial,Bold", "/Arial,Bold"},
    {"#2F", "/", "/#2F"},
    {"A#2341", "A#41", "/A#2341"},  // a decoded "#" starts no escape
    {"AB#", "AB", "/AB"},
    {"AB#4", "AB4", "/AB4"},         // "#" with fewer than two characters: removed, stop
    {"A#G1B", "AB", "/AB"},          // a bad escape goes with its two characters
    {"a#4a#4A", "aJJ", "/aJJ"},
    {" ", " ", "/ "},                // nothing but blanks: unescaped
    {"\x01\x02", "\x01\x02", "/\x01\x02"},
    {"Type", "Type", "/Type"},
    {"", "", "/"},
    {"x#28y#29#5B#5D#7B#7D#3C#3E#25", "x(y)[]{}<>%", "/x#28y#29#5B#5D#7B#7D#3C#3E#25"},
    {"tab#09lf#0Acr#0Dff#0Cbel#07", "tab\tlf\ncr\rff\fbel\a", "/tab#09lf#0Acr#0Dff#0Cbel#07"},
    {"hi#80#FF", "hi\x80\xFF", "/hi\x80\xFF"},  // bytes from 0x80 up are written as they are
};

TEST(PDName, DecodesAndEncodesEscapes) {
  for (const auto& c : CNames) {
    TkxPDName name(c.Text);
    EXPECT_EQ(name.GetValue(), c.Decoded) << c.Text;
    EXPECT_EQ(pdtest::Save(name), c.Written) << c.Text;
    // One routine with the shared conversion.
    EXPECT_EQ(GetDecodedName(c.Text), c.Decoded) << c.Text;
  }
}

TEST(PDName, NameWithEmbeddedSpaceIsEscaped) {
  TkxPDName name("x");
  name.SetName("a b");
  EXPECT_EQ(pdtest::Save(name), "/a#20b");
  // SetName stores without decoding.
  name.SetName("a#20b");
  EXPECT_EQ(name.GetValue(), "a#20b");
}

TEST(PDName, IsNameDecodesItsArgumentAndIsCaseSensitive) {
  TkxPDName name("Type");
  EXPECT_TRUE(name.IsName("Type"));
  EXPECT_TRUE(name.IsName("T#79pe"));
  EXPECT_FALSE(name.IsName("type"));
  EXPECT_TRUE(name.IsName());
}

TEST(PDName, CloneKeepsTextNumbersAndChangedFlag) {
  TkxPDName name("A#2341", 5, 0);
  name.SetIsChanged(true);
  auto clone = name.Clone();
  auto& cloned = static_cast<TkxPDName&>(*clone);
  EXPECT_EQ(cloned.GetValue(), "A#41");  // not decoded again
  EXPECT_EQ(cloned.GetObjNumber(), 5u);
  EXPECT_TRUE(cloned.GetIsChanged());

  TkxPDName target("x");
  target.Assign(name);
  EXPECT_EQ(target.GetValue(), "A#41");
  EXPECT_EQ(target.GetObjNumber(), 5u);
}

}  // namespace
