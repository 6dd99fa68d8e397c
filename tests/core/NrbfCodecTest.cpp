/*
 * Checks ConfigCodec in both directions between lists of config records and NRBF, the binary
 * object format of .NET. Round trips compare the decoded records with the originals, and one test
 * compares the encoder's bytes with a stream put together by hand. The other decoding tests use
 * NrbfStreamBuilder to write records one at a time, in forms and orders that the encoder does not
 * produce. Object ids tie such a stream together: the header names the root list, the list refers
 * to its array, and the array refers to or contains the rows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/ConfigCar.h"
#include "core/ConfigClassInfo.h"
#include "core/ConfigNpcLine.h"
#include "core/ConfigQuest.h"
#include "core/ConfigStage.h"
#include "core/nrbf/ConfigCodec.h"
#include "core/nrbf/NrbfConfigWriter.h"
#include "core/NrbfStreamBuilder.h"

namespace fr {
namespace {

using test::NrbfStreamBuilder;
using RT = NrbfRecordType;

// Takes ConfigString so that a test can pass std::nullopt: a null text and an empty one are
// different values in the stream and must stay so.
std::shared_ptr<ConfigNpcLine> Line(ConfigString id, ConfigString n1, ConfigString n2, ConfigString map) {
  auto l = std::make_shared<ConfigNpcLine>();
  l->id = std::move(id);
  l->num1 = std::move(n1);
  l->num2 = std::move(n2);
  l->map = std::move(map);
  return l;
}

// Price and stats are worked out from the level, so that rows differ: level 2 gives a price of 800
// and stats of 2 % 7 - 3 = -1. The txt member is not set here.
std::shared_ptr<ConfigCar> Car(const std::string& id, std::int32_t lv, float speed) {
  auto c = std::make_shared<ConfigCar>();
  c->id = id;
  c->name = "Cab " + id;
  c->icon = "car_0" + id;
  c->model = id;
  c->maxspeed = speed;
  c->accel = 3.5f;
  c->boost = 2.25f;
  c->lv = lv;
  c->price = 400.0f * static_cast<float>(lv);
  c->stats = lv % 7 - 3;
  return c;
}

// ASSERT macros need a void function, so a failed decode is reported with EXPECT and becomes an
// empty list, which the size checks of the callers can then catch.
ConfigList Decode(const std::vector<std::uint8_t>& bytes) {
  ConfigDecodeResult r = ConfigCodec::DeserializeObj(bytes);
  EXPECT_TRUE(r.list.has_value()) << r.error;
  return r.list ? *r.list : ConfigList{};
}

void ExpectSame(const ConfigList& a, const ConfigList& b) {
  // Must be an ASSERT: with lists of different length the loop would index past the end of the
  // shorter one.
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(ConfigClassInfo::Equal(*a[i], *b[i])) << "row " << i;
}

// No input is its own case: the result is false but the error text stays empty. A caller must
// therefore test the result and not the text.
TEST(NrbfCodecTest, EmptyInputGivesNothing) {
  ConfigDecodeResult r = ConfigCodec::DeserializeObj({});
  EXPECT_FALSE(r);
  EXPECT_EQ(r.error, "");
}

TEST(NrbfCodecTest, RoundTripsEveryRecordClassAndEdgeValue) {
  auto stage = std::make_shared<ConfigStage>();
  // Goes through the field descriptions instead of naming members, so a field added to the
  // description later is covered without a change here.
  for (const auto& f : ConfigStage::StaticInfo().Fields()) f.Str(*stage) = "v_" + std::string(f.Name());
  stage->difficulty = "";           // empty stays empty
  stage->front.reset();             // null stays null
  stage->txt = "Tür, 出租车 & 🚕";  // multi-byte text
  // The length prefix holds 7 bits per byte. 200 is above 127 and needs two bytes; 20000 is above
  // 16383 and needs three.
  stage->name = std::string(200, 'n');      // two-byte length prefix
  stage->terrain = std::string(20000, 't');  // three-byte length prefix
  auto quest = std::make_shared<ConfigQuest>();
  quest->id = "1";
  quest->reward = "0,150|1,2";
  // INT32_MIN and -0.0f are values that a detour through another type or through text could easily
  // change.
  auto odd = Car("9", INT32_MIN, -0.0f);
  odd->accel = std::numeric_limits<float>::denorm_min();
  odd->boost = std::numeric_limits<float>::max();
  odd->stats = INT32_MAX;

  std::vector<ConfigList> cases = {
      {},
      {Car("0", 1, 20.0f)},
      {Car("0", 1, 20.0f), Car("0", 2, 21.5f), Car("1", 1, 23.0f)},  // capacity 4: one null
      {Car("0", 1, 1), Car("0", 2, 2), Car("0", 3, 3), Car("0", 4, 4)},  // full capacity: no null
      {stage, quest, odd, Line("npccar_01", "1", "3", std::nullopt)},    // mixed classes
  };
  ConfigList big;
  // The array's capacity doubles as a list grows. 513 rows just pass 512, so it becomes 1024 and
  // leaves 511 empty slots, too many for the null record whose count is one byte.
  for (int i = 0; i < 513; ++i) big.push_back(Line("npccar_" + std::to_string(i), "1", "2", "city"));
  cases.push_back(big);  // capacity 1024: a run of 511 nulls
  for (const ConfigList& list : cases) {
    std::vector<std::uint8_t> bytes = ConfigCodec::SerializeObj(list);
    ConfigList back = Decode(bytes);
    ExpectSame(list, back);
    // Stricter than comparing records: if -0.0f came back as 0.0f, the bytes would differ here
    // even though the two compare as equal.
    EXPECT_EQ(ConfigCodec::SerializeObj(back), bytes) << "encoding is deterministic";
  }
}

// The expected stream is written by hand, so a mistake shared by encoder and decoder, which a
// round trip cannot show, is caught here.
TEST(NrbfCodecTest, EncoderWritesTheStandardLayout) {
  const std::string lib = NrbfConfigWriter::kLibraryName;
  NrbfStreamBuilder b;
  b.Header(1).Library(2, lib);
  b.Rec(RT::SystemClassWithMembersAndTypes)
      .ClassInfo(1, "System.Collections.Generic.List`1[[ConfigClass, " + lib + "]]", {"_items", "_size", "_version"});
  // The types come first and then their details: 4 marks _items as a class, the two 0s mark
  // primitives. After that follow the class name with its library id 2, and an 8, meaning Int32,
  // for each of _size and _version.
  b.Byte(4).Byte(0).Byte(0).Str("ConfigClass[]").Int32(2).Byte(8).Byte(8);
  b.Ref(3).Int32(2).Int32(2);
  // Two rows need only two slots, but the array is written with a capacity of 4, so a run of two
  // nulls fills it up.
  b.ClassArray(3, 4, 2).Ref(4).Ref(5).Nulls256(2);
  b.Rec(RT::ClassWithMembersAndTypes).ClassInfo(4, "ConfigNpcLine", {"id", "num1", "num2", "map"});
  b.Byte(1).Byte(1).Byte(1).Byte(1).Int32(2);
  // The rows have already taken ids 4 and 5, so the first text gets 6. A null text is written as a
  // null record and uses up no id.
  b.ObjStr(6, "npccar_01").ObjStr(7, "1").ObjStr(8, "3").Null();
  // Row 5 borrows the member names and types of row 4. Its "1" was already written as text 7, so
  // both numbers only refer to it, while the empty text is new and gets id 10.
  b.WithId(5, 4).ObjStr(9, "npccar_02").Ref(7).Ref(7).ObjStr(10, "");  // shared texts become references
  b.End();
  ConfigList list = {Line("npccar_01", "1", "3", std::nullopt), Line("npccar_02", "1", "1", "")};
  EXPECT_EQ(ConfigCodec::SerializeObj(list), b.Bytes());
}

// Null rows are left out and not kept as gaps, so three entries come back as one and row numbers
// can shift.
TEST(NrbfCodecTest, EncoderWritesPrimitiveMembersRawAndSkipsNullRows) {
  ConfigList list = {nullptr, Car("0", 2, 20.5f), nullptr};
  ConfigList back = Decode(ConfigCodec::SerializeObj(list));
  ASSERT_EQ(back.size(), 1u);
  const auto& car = static_cast<const ConfigCar&>(*back[0]);
  EXPECT_EQ(car.lv, 2);
  EXPECT_EQ(car.maxspeed, 20.5f);
  EXPECT_EQ(car.price, 800.0f);
  // A record listed twice is written once and comes back shared.
  auto shared = Car("1", 1, 22.0f);
  ConfigList twice = Decode(ConfigCodec::SerializeObj({shared, shared}));
  ASSERT_EQ(twice.size(), 2u);
  // Compares the pointers, not the contents: both rows must be the same object, as they were
  // before encoding.
  EXPECT_EQ(twice[0], twice[1]);
}

// Streams from other conforming writers use record kinds our encoder never emits.
TEST(NrbfCodecTest, ReadsUntypedClassRecordsAndBoxedPrimitives) {
  NrbfStreamBuilder b;
  b.Header(1).ListUntyped(1, 2, 1);
  b.Rec(RT::ArraySingleObject).Int32(2).Int32(1);
  b.Library(7);
  // This record kind names its members but gives no types, so each value has to carry its own:
  // texts as string records, and numbers as boxed primitives with a type code in front.
  b.Rec(RT::ClassWithMembers).ClassInfo(3, "ConfigCar",
                                       {"id", "name", "icon", "model", "txt", "maxspeed", "accel", "boost", "lv", "price", "stats"});
  b.Int32(7);
  b.ObjStr(10, "0").ObjStr(11, "Cab").Null().ObjStr(12, "1").Nulls256(1);
  for (float v : {24.0f, 3.0f, 2.5f}) {
    // Type code 11 is a single-precision float. Its four bytes are copied bit for bit into an
    // integer, since converting the value would write other bytes.
    b.Rec(RT::MemberPrimitiveTyped).Byte(11);
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    b.Int32(static_cast<std::int32_t>(bits));
  }
  b.PrimInt32(4);
  b.Rec(RT::MemberPrimitiveTyped).Byte(11).Int32(0x44fa0000);  // 2000.0f
  b.PrimInt32(5);
  b.End();
  ConfigList list = Decode(b.Bytes());
  ASSERT_EQ(list.size(), 1u);
  const auto& car = static_cast<const ConfigCar&>(*list[0]);
  EXPECT_EQ(car.name, "Cab");
  EXPECT_FALSE(car.icon.has_value());
  EXPECT_FALSE(car.txt.has_value());
  EXPECT_EQ(car.maxspeed, 24.0f);
  EXPECT_EQ(car.boost, 2.5f);
  EXPECT_EQ(car.lv, 4);
  EXPECT_EQ(car.price, 2000.0f);
  EXPECT_EQ(car.stats, 5);
}

TEST(NrbfCodecTest, OnlySizeItemsCountAndNullPaddingTakesAllThreeForms) {
  // _items has 9 slots, _size is 2; the padding uses ObjectNull, ObjectNullMultiple256 and
  // ObjectNullMultiple, and the string members use a null run too.
  NrbfStreamBuilder b;
  b.Header(1).Library(2).ListTyped(1, 3, 2);
  // The slots add up to the declared nine: two rows, then 1 + 3 + 2 nulls in three notations, then
  // one more row.
  b.ClassArray(3, 9).Ref(4).Ref(5).Null().Nulls256(3).Nulls(2).Ref(6);
  b.NpcLineTyped(4).ObjStr(20, "a").Nulls256(2).ObjStr(21, "m");
  b.WithId(5, 4).ObjStr(22, "b").Nulls(3);
  // This row is valid and referenced by the array, but it sits in the last slot, beyond _size, so
  // it must not show up in the result.
  b.WithId(6, 4).ObjStr(23, "beyond _size").Null().Null().Null();
  b.End();
  ConfigList list = Decode(b.Bytes());
  ASSERT_EQ(list.size(), 2u);
  auto& a = static_cast<const ConfigNpcLine&>(*list[0]);
  EXPECT_EQ(a.id, "a");
  EXPECT_FALSE(a.num1 || a.num2);
  EXPECT_EQ(a.map, "m");
  EXPECT_EQ(static_cast<const ConfigNpcLine&>(*list[1]).id, "b");
}

TEST(NrbfCodecTest, ResolvesForwardReferencesSharedStringsAndInlineRecords) {
  NrbfStreamBuilder b;
  // The root is object 5, which is defined last, so the reader has to find it by id and cannot
  // take the first record.
  b.Header(5);
  // Records and strings before the list; the list and its array refer back, the first record
  // refers forward to a string defined by the last one.
  b.Library(2).NpcLineTyped(10).Ref(31).ObjStr(30, "1").Ref(30).ObjStr(32, "city_a");
  b.Library(3);  // libraries may come anywhere between records
  b.Rec(RT::ArraySingleObject).Int32(6).Int32(3);
  b.Ref(10);
  b.Library(4);  // ...even right before an inline record inside an array
  b.Rec(RT::ClassWithMembersAndTypes).ClassInfo(11, "ConfigNpcLine", {"map", "id", "num2", "num1"});  // any member order
  // The values follow this record's own member order: map, id, num2, num1. The id is declared as a
  // plain object (2) and not as a string (1), and must be read all the same.
  b.Byte(1).Byte(2).Byte(1).Byte(1).Int32(4).Ref(32).ObjStr(33, "ped_01").Ref(30).Ref(30);
  // Uses the reordered layout of record 11, not that of record 10. It also defines text 31, which
  // the very first record has been waiting for as its id.
  b.WithId(12, 11).Ref(32).ObjStr(31, "npccar_01").Ref(33).Ref(30);
  b.Rec(RT::ClassWithMembersAndTypes).ClassInfo(5, NrbfStreamBuilder::kList, {"_items", "_size", "_version"});
  // Here _items is declared as an object array and _version as a plain object, so _version comes
  // boxed with its own type while _size is a bare Int32.
  b.Byte(5).Byte(0).Byte(2).Byte(8).Int32(3).Ref(6).Int32(3).PrimInt32(9);
  b.End().Byte(0).Byte(0).Byte(0);  // zero padding after the end record is ignored
  ConfigList list = Decode(b.Bytes());
  ASSERT_EQ(list.size(), 3u);
  auto line = [&](size_t i) { return static_cast<const ConfigNpcLine&>(*list[i]); };
  EXPECT_EQ(line(0).id, "npccar_01");
  EXPECT_EQ(line(0).num1, "1");
  EXPECT_EQ(line(0).num2, "1");
  EXPECT_EQ(line(0).map, "city_a");
  EXPECT_EQ(line(1).id, "ped_01");
  EXPECT_EQ(line(1).map, "city_a");
  EXPECT_EQ(line(2).id, "npccar_01");
  EXPECT_EQ(line(2).num2, "ped_01");
}

// The list is empty, but the records after it still have to be read exactly. They carry no overall
// byte length to skip by, so one wrong element size would misplace everything that follows.
TEST(NrbfCodecTest, IgnoresUnreferencedObjectsOfEveryPrimitiveType) {
  NrbfStreamBuilder b;
  b.Header(1).Library(2).ListTyped(1, 3, 0).ClassArray(3, 0);
  // A primitive array of each fixed-size type, plus chars and decimals.
  std::int32_t id = 50;
  // Codes 3 and 5, char and decimal, have no fixed size and are written separately below. Counting
  // the filler bytes up from 0 gives the two booleans valid values, 0 and 1.
  for (std::uint8_t t : {1, 2, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}) {
    int size = NrbfFormat::FixedSize(static_cast<NrbfPrimitiveType>(t));
    b.Rec(RT::ArraySinglePrimitive).Int32(id++).Int32(2).Byte(t);
    for (int i = 0; i < 2 * size; ++i) b.Byte(static_cast<std::uint8_t>(i));
  }
  // Three characters in six bytes: one, two and three bytes of UTF-8. The count is in characters,
  // so the reader has to decode them to find the end.
  b.Rec(RT::ArraySinglePrimitive).Int32(id++).Int32(3).Byte(3).Byte('a').Byte(0xC3).Byte(0xA9).Byte(0xE2).Byte(0x82).Byte(0xAC);
  // A decimal travels as text with a length prefix.
  b.Rec(RT::ArraySinglePrimitive).Int32(id++).Int32(1).Byte(5).Str("12.50");
  b.Rec(RT::ArraySingleString).Int32(id).Int32(3).ObjStr(id + 1, "x").Null().Ref(id + 1);
  // The string array used up two ids, its own and that of the text "x" inside it.
  id += 2;
  b.Rec(RT::ArraySingleObject).Int32(id++).Int32(2).Rec(RT::MemberPrimitiveTyped).Byte(6);
  for (int i = 0; i < 8; ++i) b.Byte(0);
  b.Rec(RT::MemberPrimitiveTyped).Byte(3).Byte('z');
  b.End();
  ConfigDecodeResult r = ConfigCodec::DeserializeObj(b.Bytes());
  ASSERT_TRUE(r) << r.error;
  EXPECT_TRUE(r.list->empty());
}

// A null _items with a size of 0 is a valid empty table. The result holds a list without rows,
// unlike empty input, which gives no list.
TEST(NrbfCodecTest, NullItemsArrayIsAnEmptyTable) {
  NrbfStreamBuilder b;
  b.Header(1).Library(2).ListTypedHead(1).Null().Int32(0).Int32(0).End();
  ConfigDecodeResult r = ConfigCodec::DeserializeObj(b.Bytes());
  ASSERT_TRUE(r) << r.error;
  EXPECT_TRUE(r.list->empty());
}

// The fuzzer's seeds are meant to be valid streams of different shapes; keep them so.
TEST(NrbfCodecTest, FuzzSeedCorpusDecodes) {
  // FR_SOURCE_DIR comes from the build, so the corpus is found whatever folder the test is started
  // in.
  const std::filesystem::path dir = std::filesystem::path(FR_SOURCE_DIR) / "tools/fuzz/corpus/config_decode";
  std::map<std::string, size_t> rows;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ConfigDecodeResult r = ConfigCodec::DeserializeObj(bytes);
    EXPECT_TRUE(r) << entry.path() << ": " << r.error;
    // A seed that fails to decode is entered with 0 rows, so it shows up in the final comparison
    // as well.
    rows[entry.path().filename().string()] = r.list ? r.list->size() : 0;
  }
  // Compares the whole folder by file name and row count. A seed that is added, renamed or removed
  // needs its entry changed here.
  EXPECT_EQ(rows, (std::map<std::string, size_t>{{"forward_refs_quests.bin", 2},
                                                 {"null_runs_arrays.bin", 1},
                                                 {"typed_lines.bin", 2},
                                                 {"untyped_car.bin", 1}}));
}

}  // namespace
}  // namespace fr
