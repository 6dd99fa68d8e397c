/*
 * Checks how sheet tables become typed records. The table name picks the record class, the first
 * row names the fields, and the later rows are parsed cell by cell into a list. A result has three
 * outcomes to keep apart: converted, skipped without an error because no record class fits, and
 * stopped with an error that names the sheet, row, column and text. Tests build tables in memory
 * and read the converter's log through a capture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ConfigCar.h"
#include "core/ConfigNpcLine.h"
#include "core/TableConverter.h"
#include "platform/Log.h"

namespace fr {
namespace {

// The converter logs every cell; the tests read the log through LogCapture, not on stderr.
class QuietLog : public ::testing::Environment {
 public:
  void SetUp() override { Log::SetStderr(false); }
  void TearDown() override { Log::SetStderr(true); }
};
// The initializer registers the environment before the tests run. GoogleTest takes ownership of it
// and deletes it, so it must be a plain new and must not be deleted here.
const auto* const kQuiet = ::testing::AddGlobalTestEnvironment(new QuietLog);

// Rows are numbered from 1 as in a spreadsheet, so the header is row 1 and the first record is row
// 2 in error texts.
ConfigTable Table(std::string name, std::vector<std::vector<std::string>> rows) {
  ConfigTable t;
  t.name = std::move(name);
  int n = 1;
  for (auto& cells : rows) t.rows.push_back(ConfigTableRow{n++, std::move(cells)});
  return t;
}

TEST(TableConverterTest, ClassComesFromTheTableName) {
  EXPECT_EQ(TableConverter::GetClassNameByName("ConfigCar"), "ConfigCar");
  EXPECT_EQ(TableConverter::GetClassNameByName("string_menu"), "GameStringConf");
  EXPECT_EQ(TableConverter::GetClassNameByName("strings"), "GameStringConf");
  // The match is case-sensitive: a capital S leaves the name as it is.
  EXPECT_EQ(TableConverter::GetClassNameByName("Strings"), "Strings");
  // Indexes start at 0 and there is no zero digit: 26 one-letter names cover 0 to 25, 676
  // two-letter names cover 26 to 701, and 702 starts the three-letter ones.
  for (auto [i, name] : std::vector<std::pair<size_t, const char*>>{
           {0, "A"}, {25, "Z"}, {26, "AA"}, {51, "AZ"}, {52, "BA"}, {701, "ZZ"}, {702, "AAA"}, {16383, "XFD"}})
    EXPECT_EQ(TableConverter::ColumnName(i), name);
}

TEST(TableConverterTest, TablesWithoutARecordClassAreSkippedWithALogLine) {
  LogCapture log;
  for (const char* name : {"Notes", "string_ui"}) {
    TableConvertResult r = TableConverter::HandleATable(Table(name, {{"id"}, {"1"}}));
    EXPECT_FALSE(r.converted);
    // An empty error tells a skipped table from one that failed to parse, as converted is false
    // for both.
    EXPECT_TRUE(r.error.empty());
    EXPECT_TRUE(log.Contains(std::string("the type is null  : ") + name + "\n"));
  }
}

TEST(TableConverterTest, RowsBecomeRecordsByHeaderName) {
  LogCapture log;
  TableConvertResult r = TableConverter::HandleATable(Table(
      "ConfigCar", {{"lv", "id", "note", "", "maxspeed", "price"},
                    {"2", "0", "ignored", "x", "21.5", "400"},
                    {"", "", "", "", "", ""},  // a blank line of the sheet
                    {" 3 ", "1", "", "", "-1e1"}}));  // short row: price cell missing
  // The missing price cell is empty text, which is not a number.
  EXPECT_FALSE(r.converted);
  // The blank line is passed over but still counted, so the short row is row 4, and price at index
  // 5 is column F.
  EXPECT_EQ(r.error, "sheet ConfigCar, row 4, column F (price): \"\" is not a decimal number (float)");

  r = TableConverter::HandleATable(Table("ConfigCar", {{"lv", "id", "note", "", "maxspeed", "price"},
                                                       {"2", "0", "ignored", "x", "21.5", "400"},
                                                       {"", "", "", "", "", ""},
                                                       {" 3 ", "1", "", "", "-1e1", "0"}}));
  ASSERT_TRUE(r.converted) << r.error;
  ASSERT_EQ(r.list.size(), 2u);
  // The cast relies on the table name having selected ConfigCar as the class of the records.
  const auto& a = static_cast<const ConfigCar&>(*r.list[0]);
  EXPECT_EQ(a.lv, 2);
  EXPECT_EQ(a.id, "0");
  EXPECT_EQ(a.maxspeed, 21.5f);
  EXPECT_EQ(a.price, 400.0f);
  EXPECT_FALSE(a.name.has_value()) << "a field without a column stays null";
  const auto& b = static_cast<const ConfigCar&>(*r.list[1]);
  // The spaces around " 3 " do not stop it from parsing as a whole number.
  EXPECT_EQ(b.lv, 3);
  EXPECT_EQ(b.maxspeed, -10.0f);
  EXPECT_TRUE(log.Contains("============maxspeed=========21.5\n"));
  EXPECT_TRUE(log.Contains("============id=========1\n"));
  // Neither the note column nor the one with a blank header matches a field, so their cells are
  // not logged.
  EXPECT_FALSE(log.Contains("ignored"));
}

TEST(TableConverterTest, NumberCellsThatDoNotParseStopTheTable) {
  struct Case {
    const char* column;
    const char* text;
    const char* expected;
  };
  // Whole numbers are not rounded or wrapped: 1.5 is refused, and so is 9999999999, which is above
  // the int32 limit of 2147483647. A decimal comma is refused for floats.
  for (const Case& c : std::vector<Case>{
           {"lv", "1.5", "sheet ConfigCar, row 2, column B (lv): \"1.5\" is not a whole number (int32)"},
           {"stats", "9999999999", "sheet ConfigCar, row 2, column B (stats): \"9999999999\" is not a whole number (int32)"},
           {"boost", "2,5", "sheet ConfigCar, row 2, column B (boost): \"2,5\" is not a decimal number (float)"},
           {"accel", "fast", "sheet ConfigCar, row 2, column B (accel): \"fast\" is not a decimal number (float)"}}) {
    TableConvertResult r = TableConverter::HandleATable(Table("ConfigCar", {{"id", c.column}, {"0", c.text}}));
    EXPECT_FALSE(r.converted);
    EXPECT_TRUE(r.list.empty());
    EXPECT_EQ(r.error, c.expected);
  }
  // Text members take any text, numbers included.
  TableConvertResult r = TableConverter::HandleATable(Table("ConfigNpcLine", {{"id", "num1"}, {"npccar_01", "fast"}}));
  ASSERT_TRUE(r.converted);
  EXPECT_EQ(static_cast<const ConfigNpcLine&>(*r.list[0]).num1, "fast");
}

TEST(TableConverterTest, HeaderOnlyOrEmptyTablesGiveEmptyLists) {
  // A known class with no records still counts as converted, even when the header row itself is
  // absent.
  for (const ConfigTable& t : {Table("ConfigQuest", {{"id", "type"}}), Table("ConfigQuest", {})}) {
    TableConvertResult r = TableConverter::HandleATable(t);
    EXPECT_TRUE(r.converted);
    EXPECT_TRUE(r.list.empty());
  }
}

}  // namespace
}  // namespace fr
