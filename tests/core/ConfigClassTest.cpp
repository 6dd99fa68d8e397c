/*
 * Pins down the configuration records and the field tables that describe them, all in memory
 * without reading a file. Each record class has one shared ConfigClassInfo, which lists its
 * fields, reaches a member by its name, creates records and compares two of them. The tests go
 * through that table and check the result on the plain members, or the other way round. The last
 * test covers the parsers that turn text into int and float values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/ConfigCar.h"
#include "core/ConfigClassInfo.h"
#include "core/ConfigNpcLine.h"
#include "core/ConfigQuest.h"
#include "core/ConfigStage.h"

namespace fr {
namespace {

// Keeps the table's own order, so comparing the result catches a moved field as well as a renamed
// one.
std::vector<std::string> Names(const ConfigClassInfo& info) {
  std::vector<std::string> out;
  for (const auto& f : info.Fields()) out.emplace_back(f.Name());
  return out;
}

// The member lists are the file format: names (with their odd spellings), order and types.
TEST(ConfigClassTest, MemberTablesMatchTheFileFormat) {
  EXPECT_EQ(Names(ConfigCar::StaticInfo()),
            (std::vector<std::string>{"id", "name", "icon", "model", "txt", "maxspeed", "accel", "boost", "lv", "price", "stats"}));
  std::vector<ConfigFieldType> carTypes;
  for (const auto& f : ConfigCar::StaticInfo().Fields()) carTypes.push_back(f.Type());
  using T = ConfigFieldType;
  // Types pair with the names above by position: five texts, three floats, then lv as an integer
  // between boost and price, and stats as an integer at the end.
  EXPECT_EQ(carTypes, (std::vector<T>{T::String, T::String, T::String, T::String, T::String, T::Single, T::Single,
                                      T::Single, T::Int32, T::Single, T::Int32}));
  EXPECT_EQ(Names(ConfigStage::StaticInfo()),
            (std::vector<std::string>{
                "id", "map", "name", "terrain", "txt", "time", "icon", "type", "front", "expend", "difficulty", "rank",
                "reward", "guest_num", "guset1_num", "guest1_start", "guset1_roadid", "guest1_goal",
                "guest1_goal_roadid", "guest1_goal_name", "guest1_goal_pic", "guest1_addtime", "guset2_num",
                "guest2_start", "guset2_roadid", "guest2_goal", "guest2_goal_roadid", "guest2_goal_name",
                "guest2_goal_pic", "guest2_addtime", "guset3_num", "guest3_start", "guset3_roadid", "guest3_goal",
                "guest3_goal_roadid", "guest3_goal_name", "guest3_goal_pic"}));
  EXPECT_EQ(Names(ConfigQuest::StaticInfo()),
            (std::vector<std::string>{"id", "type", "type2", "icon", "name", "txt", "reward", "front", "source"}));
  EXPECT_EQ(Names(ConfigNpcLine::StaticInfo()), (std::vector<std::string>{"id", "num1", "num2", "map"}));
  // Figures such as a stage's time or a quest's reward are texts in these three classes; only
  // ConfigCar has numeric members.
  for (const auto* info : {&ConfigStage::StaticInfo(), &ConfigQuest::StaticInfo(), &ConfigNpcLine::StaticInfo()})
    for (const auto& f : info->Fields()) EXPECT_EQ(f.Type(), T::String) << info->Name() << "." << f.Name();
}

// Text members are optionals that start out null, while numbers start at zero. Text() gives an
// empty string for null, so a caller that must tell the two apart has to look at the optional
// itself.
TEST(ConfigClassTest, FreshRecordsHoldNullsAndZeros) {
  ConfigCar car;
  EXPECT_FALSE(car.id.has_value());
  EXPECT_EQ(car.lv, 0);
  EXPECT_EQ(car.maxspeed, 0.0f);
  EXPECT_TRUE(ConfigClass::IsNullOrEmpty(car.name));
  EXPECT_EQ(ConfigClass::Text(car.name), "");
}

TEST(ConfigClassTest, FieldAccessGoesToTheRightMember) {
  ConfigCar car;
  const ConfigClassInfo& info = car.Info();
  // Writes go through the table and the checks below read the members directly, so an entry bound
  // to the wrong member shows up. FindField gives null for an unknown name, so a name that may be
  // absent needs a test before the arrow.
  info.FindField("price")->Single(car) = 1500.5f;
  info.FindField("lv")->Int(car) = 3;
  info.FindField("model")->Str(car) = "2";
  EXPECT_EQ(car.price, 1500.5f);
  EXPECT_EQ(car.lv, 3);
  EXPECT_EQ(car.model, "2");
  EXPECT_EQ(info.FindField("nope"), nullptr);
  // Compares addresses: the lookup must hand out the one shared table, not an equal copy.
  EXPECT_EQ(ConfigClassInfo::Find("ConfigStage"), &ConfigStage::StaticInfo());
  EXPECT_EQ(ConfigClassInfo::Find("GameStringConf"), nullptr);
  // Class names are matched with their case.
  EXPECT_EQ(ConfigClassInfo::Find("configcar"), nullptr);
  auto made = ConfigClassInfo::Find("ConfigQuest")->Create();
  // The record is held through its base class, yet Info() must still lead to the table of the
  // class that was asked for.
  EXPECT_EQ(&made->Info(), &ConfigQuest::StaticInfo());
}

TEST(ConfigClassTest, EqualTellsNullFromEmptyAndComparesFloatBits) {
  ConfigCar a, b;
  EXPECT_TRUE(ConfigClassInfo::Equal(a, b));
  // Now b.name is an empty text and a.name is still null, which counts as a difference.
  b.name = "";
  EXPECT_FALSE(ConfigClassInfo::Equal(a, b));
  a.name = "";
  // Both records get the same NaN. With == a NaN differs even from itself, so this pair is equal
  // only when the bits are compared.
  a.boost = std::nanf("");
  b.boost = a.boost;
  EXPECT_TRUE(ConfigClassInfo::Equal(a, b));
  // The opposite case: -0.0f == 0.0f is true, but the sign bit differs, so the records do too.
  b.boost = -0.0f;
  a.boost = 0.0f;
  EXPECT_FALSE(ConfigClassInfo::Equal(a, b));
  ConfigQuest q;
  // Records of different classes are unequal, whatever their members hold.
  EXPECT_FALSE(ConfigClassInfo::Equal(a, q));
}

TEST(ConfigClassTest, NumberParsingIsInvariantAndStrict) {
  struct IntCase {
    const char* text;
    bool ok;
    std::int32_t value;
  };
  // Spaces around the number and a single sign are accepted. 2147483648 is one past the largest
  // 32-bit value and must be refused, not wrapped to a negative number.
  for (const IntCase& c : std::vector<IntCase>{{"5", true, 5},
                                               {" -12 ", true, -12},
                                               {"+7", true, 7},
                                               {"2147483647", true, 2147483647},
                                               {"-2147483648", true, INT32_MIN},
                                               {"2147483648", false, 0},
                                               {"", false, 0},
                                               {"  ", false, 0},
                                               {"5.0", false, 0},
                                               {"1,000", false, 0},
                                               {"0x10", false, 0},
                                               {"+-1", false, 0},
                                               {"12a", false, 0}}) {
    // -99 is no expected value in the table, so a parser that reports success without storing a
    // result fails the value check. After a refusal the content of v is left unchecked.
    std::int32_t v = -99;
    EXPECT_EQ(ConfigClass::TryParseInt32(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  struct FloatCase {
    const char* text;
    bool ok;
    float value;
  };
  // The point is the only decimal sign, so "3,5" is refused whatever the locale. 1e99 is beyond
  // the float range of about 3.4e38 and must fail instead of becoming infinity.
  for (const FloatCase& c : std::vector<FloatCase>{{"3.5", true, 3.5f},
                                                   {"-0.25", true, -0.25f},
                                                   {"+2", true, 2.0f},
                                                   {".5", true, 0.5f},
                                                   {"1e3", true, 1000.0f},
                                                   {" 26 ", true, 26.0f},
                                                   {"3,5", false, 0},
                                                   {"", false, 0},
                                                   {"inf", false, 0},
                                                   {"nan", false, 0},
                                                   {"1e99", false, 0},
                                                   {"1.5x", false, 0}}) {
    float v = -99;
    EXPECT_EQ(ConfigClass::TryParseSingle(c.text, v), c.ok) << c.text;
    if (c.ok) {
      // Exact comparison works because each accepted value, such as 3.5 or -0.25, has an exact
      // binary form.
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

}  // namespace
}  // namespace fr
