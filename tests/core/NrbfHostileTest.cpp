/*
 * Feeds hand-built and damaged NRBF streams to ConfigCodec::DeserializeObj and checks how it
 * refuses them. The first test is a table: each entry builds one bad stream with
 * NrbfStreamBuilder, and a single loop decodes them all and compares the error text and, where
 * given, the byte offset. The second decodes a large legal stream and checks that its rows share
 * one string instead of copying it. The third starts from the encoder's own output, then cuts it
 * at each length and overwrites its bytes one at a time.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ConfigCar.h"
#include "core/ConfigNpcLine.h"
#include "core/nrbf/ConfigCodec.h"
#include "core/NrbfStreamBuilder.h"

namespace fr {
namespace {

using test::NrbfStreamBuilder;
using RT = NrbfRecordType;
using Bytes = std::vector<std::uint8_t>;

// The order matters to the streams below: five text members come first, then the numeric ones, so
// a run of five nulls ends right before maxspeed.
const std::vector<std::string> kCarMembers = {"id", "name", "icon", "model", "txt", "maxspeed",
                                              "accel", "boost", "lv", "price", "stats"};
const std::vector<std::string> kLineMembers = {"id", "num1", "num2", "map"};

// A list of one ConfigNpcLine whose four values the caller writes.
NrbfStreamBuilder OneLine() {
  // Stops right after the record's metadata, so the next thing a caller appends is read as the
  // value of id, then num1, num2 and map. Ids in use are 1 for the list, 2 for the library, 3 for
  // the array and 4 for the record.
  NrbfStreamBuilder b;
  b.Header(1).Library(2).ListTyped(1, 3, 1).ClassArray(3, 1).Ref(4).NpcLineTyped(4);
  return b;
}

// One row of the table: make returns the stream, and phrase is a piece of text that the decoder's
// error must contain.
struct Case {
  const char* name;
  std::function<Bytes(std::size_t& offset)> make;  // may set the offset the error must name
  const char* phrase;
};

// Every malformed stream is refused with an error text naming the offset and what was
// expected; nothing crashes, nothing allocates from a hostile count.
TEST(NrbfHostileTest, MalformedStreamsAreRefusedWithOffset) {
  // Marks a case that names no offset. It is the largest size_t, which no stream here can reach,
  // so it can't be mistaken for a real position.
  const std::size_t any = static_cast<std::size_t>(-1);
  // Many streams simply stop after the faulty bytes. The decoder must report the fault itself,
  // before it gets to complain about the missing rest.
  std::vector<Case> cases = {
      {"not a header", [](std::size_t& at) { at = 0; return Bytes{5, 1, 0, 0, 0}; }, "expected the SerializationHeader"},
      {"wrong version",
       [](std::size_t& at) {
         NrbfStreamBuilder b;
         b.Rec(RT::SerializedStreamHeader).Int32(1).Int32(-1).Int32(2).Int32(0);
         // The record type takes byte 0, the root id bytes 1 to 4 and the header id bytes 5 to 8,
         // so the major version, here 2, starts at offset 9.
         at = 9;
         return b.Bytes();
       },
       "format version 1.0"},
      {"unknown class",
       [](std::size_t& at) {
         NrbfStreamBuilder b;
         b.Header(1).Library(2);
         // Must be taken before the record is appended: one type byte and a four-byte object id
         // precede the class name, hence the 5.
         at = b.Size() + 5;
         b.Rec(RT::ClassWithMembersAndTypes).ClassInfo(1, "System.Diagnostics.Process", {"a"});
         return b.Bytes();
       },
       "found class 'System.Diagnostics.Process'"},
      {"list of another element type",
       [](std::size_t&) {
         NrbfStreamBuilder b;
         // A generic list, but of System.Object instead of ConfigClass, so the element type inside
         // the name has to be examined too.
         b.Header(1).Rec(RT::SystemClassWithMembers).ClassInfo(1, "System.Collections.Generic.List`1[[System.Object, x]]", {});
         return b.Bytes();
       },
       "found class"},
      {"huge member count",
       [](std::size_t& at) {
         NrbfStreamBuilder b;
         b.Header(1).Library(2).Rec(RT::ClassWithMembers).Int32(4).Str("ConfigNpcLine");
         // The offset of the count itself: the count must be compared with the four members of the
         // class before any name is read or room reserved.
         at = b.Size();
         b.Int32(0x7fffffff);
         return b.Bytes();
       },
       "expected 4 members in class ConfigNpcLine"},
      {"unknown member",
       [](std::size_t&) {
         NrbfStreamBuilder b;
         // The count of four is right, so only a comparison of the names can find the fault.
         b.Header(1).Rec(RT::ClassWithMembers).ClassInfo(4, "ConfigNpcLine", {"id", "num1", "num2", "evil"});
         return b.Bytes();
       },
       "has no member 'evil'"},
      {"duplicate member",
       [](std::size_t&) {
         NrbfStreamBuilder b;
         // Again four names, each one known to the class; only the repetition is wrong, and it
         // leaves num1 out.
         b.Header(1).Rec(RT::ClassWithMembers).ClassInfo(4, "ConfigNpcLine", {"id", "id", "num2", "map"});
         return b.Bytes();
       },
       "appears twice"},
      {"member declared with the wrong type",
       [](std::size_t&) {
         NrbfStreamBuilder b;
         b.Header(1).Library(2).Rec(RT::ClassWithMembersAndTypes).ClassInfo(4, "ConfigCar", kCarMembers);
         // The type bytes come first for all eleven members, five strings (1) and six primitives
         // (0). Then the primitive kind follows for each of the six, and last the library id.
         for (int i = 0; i < 5; ++i) b.Byte(1);
         for (int i = 0; i < 6; ++i) b.Byte(0);
         for (int i = 0; i < 6; ++i) b.Byte(11);  // lv and stats declared Single
         return b.Int32(2).Bytes();
       },
       "member 'lv' of class ConfigCar must be declared as an Int32"},
      {"null for an Int32 member",
       [](std::size_t& at) {
         NrbfStreamBuilder b;
         b.Header(1).Library(2).ListTyped(1, 3, 1).ClassArray(3, 1).Ref(4);
         // This record kind carries no member types, so each value must be a record of its own.
         // One run of five nulls fills the text members, and the three Singles after it bring the
         // reader to lv.
         b.Rec(RT::ClassWithMembers).ClassInfo(4, "ConfigCar", kCarMembers).Int32(2).Nulls256(5);
         b.Rec(RT::MemberPrimitiveTyped).Byte(11).Int32(0).Rec(RT::MemberPrimitiveTyped).Byte(11).Int32(0);
         b.Rec(RT::MemberPrimitiveTyped).Byte(11).Int32(0);
         at = b.Size();
         return b.Null().Bytes();
       },
       "expected an Int32 value for member 'lv' of class ConfigCar, found null"},
      {"Double where a Single belongs",
       [](std::size_t&) {
         NrbfStreamBuilder b;
         b.Header(1).Library(2).ListTyped(1, 3, 1).ClassArray(3, 1).Ref(4);
         b.Rec(RT::ClassWithMembers).ClassInfo(4, "ConfigCar", kCarMembers).Int32(2).Nulls256(5);
         // A Double takes eight bytes, written here as two zero Int32 halves, so the value is
         // complete and only its type is wrong for maxspeed.
         b.Rec(RT::MemberPrimitiveTyped).Byte(6).Int32(0).Int32(0);
         return b.Bytes();
       },
       "found a Double"},
      {"primitive for a string member", [](std::size_t&) { return OneLine().PrimInt32(3).Bytes(); }, "expected a string for member 'id'"},
      {"record inline as a string member",
       [](std::size_t&) { return OneLine().NpcLineTyped(9).Null().Null().Null().Null().Bytes(); },
       "found a ConfigNpcLine record"},
      {"huge primitive array",
       [](std::size_t&) {
         NrbfStreamBuilder b;
         // Claims 2^31-1 elements with no data behind them. The length has to be weighed against
         // the bytes left before storage is set aside.
         b.Header(1).Rec(RT::ArraySinglePrimitive).Int32(2).Int32(0x7fffffff).Byte(9);
         return b.Bytes();
       },
       "cannot fit"},
      {"huge null-filled item array",
       [](std::size_t&) {
         NrbfStreamBuilder b;
         // Here the length can't be refused for lack of bytes, since a single five-byte null
         // record legally fills all 2^31-1 slots. The run must be kept as a count, and the error
         // comes only when item 0 is looked at.
         b.Header(1).Library(2).ListTyped(1, 3, 0x7fffffff).ClassArray(3, 0x7fffffff).Nulls(0x7fffffff).End();
         return b.Bytes();
       },
       "item 0 of the list is null"},
      {"huge rank",
       [](std::size_t&) {
         NrbfStreamBuilder b;
         // Each dimension needs a four-byte length, so a rank of 2^30 would need 4 GiB of lengths
         // that are not there.
         b.Header(1).Rec(RT::BinaryArray).Int32(2).Byte(2).Int32(0x40000000);
         return b.Bytes();
       },
       "cannot fit"},
      {"element count overflow",
       [](std::size_t&) {
         NrbfStreamBuilder b;
         // Each length is fine alone, but 65536 * 65536 is 2^32, which wraps to 0 in 32 bits. The
         // product must be checked in a wider type or before multiplying.
         b.Header(1).Rec(RT::BinaryArray).Int32(2).Byte(2).Int32(2).Int32(65536).Int32(65536).Byte(2);
         return b.Bytes();
       },
       "at most 2^31-1 elements"},
      {"string length past the end",
       [](std::size_t&) {
         NrbfStreamBuilder b;
         // Seven bits per byte, lowest first: four bytes of 0xFF give 28 one bits and 0x07 adds
         // three more, which makes 2^31-1. The prefix is well formed, but no text follows.
         b.Header(1).Rec(RT::BinaryObjectString).Int32(2).Byte(0xFF).Byte(0xFF).Byte(0xFF).Byte(0xFF).Byte(0x07);
         return b.Bytes();
       },
       "bytes are left"},
      {"string length of six bytes",
       [](std::size_t&) {
         NrbfStreamBuilder b;
         // The fifth byte, 0x8F, still has its high bit set and so asks for a sixth, which a
         // 32-bit length never needs.
         b.Header(1).Rec(RT::BinaryObjectString).Int32(2).Byte(0xFF).Byte(0xFF).Byte(0xFF).Byte(0xFF).Byte(0x8F).Byte(1);
         return b.Bytes();
       },
       "at most 5 bytes"},
      {"invalid UTF-8",
       [](std::size_t& at) {
         NrbfStreamBuilder b;
         b.Header(1).Rec(RT::BinaryObjectString).Int32(2).Byte(3).Byte('a');
         // The error must point at the first bad byte, not at the start of the string. 0xC0 0x80
         // is an overlong form of the zero character, which UTF-8 forbids.
         at = b.Size();
         return b.Byte(0xC0).Byte(0x80).Bytes();
       },
       "UTF-8"},
      {"dangling string reference",
       [](std::size_t& at) {
         NrbfStreamBuilder b = OneLine();
         // A reference may come before its object, so this one can be judged only once the stream
         // has ended. The decoder has to remember where the reference stood.
         at = b.Size();
         return b.Ref(99).Null().Null().Null().End().Bytes();
       },
       "dangling reference: object 99"},
      {"dangling item reference",
       [](std::size_t&) {
         NrbfStreamBuilder b;
         return b.Header(1).Library(2).ListTyped(1, 3, 1).ClassArray(3, 1).Ref(77).End().Bytes();
       },
       "dangling reference: object 77"},
      {"list containing itself",
       [](std::size_t&) { return NrbfStreamBuilder().Header(1).Library(2).ListTyped(1, 1, 0).End().Bytes(); },
       "reference cycle"},
      {"array containing itself",
       [](std::size_t&) {
         NrbfStreamBuilder b;
         b.Header(1).Library(2).ListTyped(1, 3, 0).ClassArray(3, 0);
         // Array 9 refers forward to 10, which is nested in it and refers back to 9. The list's
         // own array is empty, so the cycle must be found even among objects the list does not
         // reach.
         return b.Rec(RT::ArraySingleObject).Int32(9).Int32(2).Ref(10).Rec(RT::ArraySingleObject).Int32(10).Int32(1).Ref(9).End().Bytes();
       },
       "reference cycle"},
      {"record referring to itself",
       [](std::size_t&) { return OneLine().Ref(4).Null().Null().Null().End().Bytes(); }, "refers to its own record"},
      {"string member referring to an array",
       [](std::size_t&) { return OneLine().Ref(3).Null().Null().Null().End().Bytes(); }, "found an array"},
      {"object id defined twice",
       [](std::size_t&) { return OneLine().ObjStr(4, "x").Bytes(); }, "object id 4 is defined twice"},
      {"unknown metadata id",
       [](std::size_t&) { return NrbfStreamBuilder().Header(1).WithId(5, 42).Bytes(); }, "metadata id, found 42"},
      {"unknown library",
       [](std::size_t&) { return NrbfStreamBuilder().Header(1).Library(2).NpcLineTyped(4, 9).Bytes(); },
       "earlier BinaryLibrary record, found library id 9"},
      {"null run overrunning an array",
       [](std::size_t&) {
         NrbfStreamBuilder b;
         // The run claims three nulls where two slots remain; accepting it would write past the
         // array or swallow values that belong elsewhere.
         return b.Header(1).Library(2).ListTyped(1, 3, 0).ClassArray(3, 2).Nulls256(3).Bytes();
       },
       "overruns the 2 elements"},
      {"null run overrunning the members",
       [](std::size_t&) { return OneLine().Null().Nulls(4).Bytes(); }, "overruns the 3 members"},
      {"zero null count", [](std::size_t&) { return OneLine().Nulls(0).Bytes(); }, "positive null count"},
      {"root id names nothing",
       [](std::size_t& at) {
         // The root id directly follows the type byte of the header, so the error points back
         // there although it takes the whole stream to know that 42 is undefined.
         at = 1;
         return NrbfStreamBuilder().Header(42).Library(2).ListTyped(1, 3, 0).ClassArray(3, 0).End().Bytes();
       },
       "root object id 42"},
      {"root is a record",
       [](std::size_t&) {
         NrbfStreamBuilder b;
         b.Header(4).Library(2).NpcLineTyped(4).Null().Null().Null().Null().End();
         return b.Bytes();
       },
       "expected the root object to be the list"},
      {"size beyond the array",
       [](std::size_t&) { return NrbfStreamBuilder().Header(1).Library(2).ListTyped(1, 3, 5).ClassArray(3, 2).Nulls256(2).End().Bytes(); },
       "_size 5 exceeds the 2 slots"},
      {"negative size",
       [](std::size_t&) { return NrbfStreamBuilder().Header(1).Library(2).ListTyped(1, 3, -1).ClassArray(3, 0).End().Bytes(); },
       "non-negative _size"},
      {"null item inside the size",
       [](std::size_t&) {
         NrbfStreamBuilder c;
         // The record behind slot 1 is valid and defined after the array. Only the null in slot 0,
         // which lies within _size, is at fault.
         c.Header(1).Library(2).ListTyped(1, 3, 2).ClassArray(3, 2).Null().Ref(4).NpcLineTyped(4).ObjStr(5, "a").Nulls256(3).End();
         return c.Bytes();
       },
       "item 0 of the list is null"},
      {"string item",
       [](std::size_t&) {
         return NrbfStreamBuilder().Header(1).Library(2).ListTyped(1, 3, 1).ClassArray(3, 1).ObjStr(4, "row").End().Bytes();
       },
       "expected a configuration record as item 0"},
      {"items is a string",
       [](std::size_t&) { return NrbfStreamBuilder().Header(1).Library(2).ListTyped(1, 3, 0).ObjStr(3, "x").End().Bytes(); },
       "expected member '_items' to be an array"},
      {"items is a string array",
       [](std::size_t&) {
         NrbfStreamBuilder b;
         // The array is empty, so no element can give it away; the declared element type alone
         // must be enough to refuse it.
         return b.Header(1).Library(2).ListTyped(1, 3, 0).Rec(RT::ArraySingleString).Int32(3).Int32(0).End().Bytes();
       },
       "one-dimensional, zero-based array of ConfigClass"},
      {"items with a lower bound",
       [](std::size_t&) {
         NrbfStreamBuilder b;
         b.Header(1).Library(2).ListTyped(1, 3, 0);
         // Array kind 3 stores lower bounds after the lengths: rank 1, length 0, lower bound 1,
         // then the element type.
         return b.Rec(RT::BinaryArray).Int32(3).Byte(3).Int32(1).Int32(0).Int32(1).Byte(2).End().Bytes();
       },
       "one-dimensional"},
      {"method call", [](std::size_t&) { return NrbfStreamBuilder().Header(1).Byte(21).Bytes(); }, "found MethodCall"},
      {"reference at top level", [](std::size_t&) { return NrbfStreamBuilder().Header(1).Ref(3).Bytes(); }, "found MemberReference"},
      {"end record inside an object", [](std::size_t&) { return OneLine().End().Bytes(); }, "found MessageEnd"},
      {"no end record",
       [](std::size_t& at) {
         // Plain auto copies the builder. The chain returns a reference to a temporary that is
         // gone at the end of the statement.
         auto b = NrbfStreamBuilder().Header(1).Library(2).ListTyped(1, 3, 0).ClassArray(3, 0);
         at = b.Size();
         return b.Bytes();
       },
       "expected a record or MessageEnd"},
      {"junk after the end record",
       [](std::size_t& at) {
         // The zero byte after the end record is allowed padding, so the expected offset is that
         // of the 7 behind it.
         auto b = NrbfStreamBuilder().Header(1).Library(2).ListTyped(1, 3, 0).ClassArray(3, 0).End().Byte(0);
         at = b.Size();
         return b.Byte(7).Bytes();
       },
       "only zero bytes after MessageEnd"},
      {"bad primitive type",
       [](std::size_t&) { return OneLine().Rec(RT::MemberPrimitiveTyped).Byte(18).Bytes(); }, "primitive value type"},
  };
  for (const Case& c : cases) {
    // Reset for each case, so an offset set by one can't leak into the next.
    std::size_t at = any;
    Bytes bytes = c.make(at);
    ConfigDecodeResult r = ConfigCodec::DeserializeObj(bytes);
    EXPECT_FALSE(r.list.has_value()) << c.name;
    EXPECT_NE(r.error.find(c.phrase), std::string::npos) << c.name << ": " << r.error;
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the text begins with "offset ".
    EXPECT_EQ(r.error.rfind("offset ", 0), 0u) << c.name << ": " << r.error;
    if (at != any) {
      // Compares everything before the first colon, so that "offset 9" does not pass for "offset
      // 90".
      EXPECT_EQ(r.error.substr(0, r.error.find(':')), "offset " + std::to_string(at)) << c.name << ": " << r.error;
    }
    if (std::getenv("FR_SHOW_ERRORS")) std::printf("%-40s %s\n", c.name, r.error.c_str());
  }
}

// A legal file may point every text member of every row at one string record. The decoded
// rows share that one text: a file of 21 MB holding a 20 MiB string and 53,000 rows of four
// references to it decodes into one 20 MiB text, not 4 TB of copies.
TEST(NrbfHostileTest, MembersReferringToOneStringShareItsText) {
  const int rows = 53000;
  NrbfStreamBuilder b;
  b.Header(1).Library(2).ListTyped(1, 3, rows).ClassArray(3, rows);
  // The array comes first and refers forward to rows 10 to 53009, which keeps clear of ids 1, 2, 3
  // and 5 used by the list, library, array and string.
  for (int i = 0; i < rows; ++i) b.Ref(10 + i);
  // The first row defines the string in its first member; the others only refer to it, some
  // before (the later members of row one refer back) and none of them copies it.
  b.NpcLineTyped(10).ObjStr(5, std::string(20u << 20, 'x')).Ref(5).Ref(5).Ref(5);
  // Later rows reuse the metadata of row 10 instead of repeating the member names, so each costs 9
  // bytes plus four references of 5, and another 5 in the array.
  for (int i = 1; i < rows; ++i) b.WithId(10 + i, 10).Ref(5).Ref(5).Ref(5).Ref(5);
  const Bytes bytes = b.End().Bytes();
  // The string alone is 20,971,520 bytes, so passing this limit shows that the rows were written
  // as well.
  ASSERT_GT(bytes.size(), 21000000u);

  ConfigDecodeResult r = ConfigCodec::DeserializeObj(bytes);
  ASSERT_TRUE(r) << r.error;
  ASSERT_EQ(r.list->size(), static_cast<std::size_t>(rows));
  // The cast is unchecked; it holds because the stream defines no class but ConfigNpcLine.
  const auto& first = static_cast<const ConfigNpcLine&>(*r.list->front());
  ASSERT_TRUE(first.id);
  EXPECT_EQ(first.id->size(), 20u << 20);
  // Counted instead of checked one by one: 53,000 rows of four members could otherwise print
  // 212,000 failures.
  int copies = 0;
  for (const auto& row : *r.list) {
    const auto& line = static_cast<const ConfigNpcLine&>(*row);
    // Comparing the text would not do, since separate copies are equal too; the question is
    // whether the storage is the same.
    for (const ConfigString* s : {&line.id, &line.num1, &line.num2, &line.map})
      if (!s->SharesWith(first.id)) ++copies;
  }
  EXPECT_EQ(copies, 0) << "members holding their own copy of the text";
}

// Cutting a good file anywhere, or spoiling any one byte, never crashes; cuts are always refused.
TEST(NrbfHostileTest, TruncatedAndCorruptedFilesNeverCrash) {
  ConfigList list;
  for (int i = 0; i < 3; ++i) {
    auto car = std::make_shared<ConfigCar>();
    car->id = "0";
    car->name = "Cab";
    car->lv = i + 1;
    car->maxspeed = 20.0f + static_cast<float>(i);
    list.push_back(car);
  }
  // Only id is set, so the file mixes two record classes and has members left at their defaults.
  auto line = std::make_shared<ConfigNpcLine>();
  line->id = "npccar_01";
  list.push_back(line);
  Bytes good = ConfigCodec::SerializeObj(list);
  // The intact file must decode, or the refusals below would prove nothing about the cuts.
  ASSERT_TRUE(ConfigCodec::DeserializeObj(good));
  // Runs from one byte up to one short of the whole, so neither the empty input nor the complete
  // file is among the cuts.
  for (std::size_t n = 1; n < good.size(); ++n) {
    Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    ConfigDecodeResult r = ConfigCodec::DeserializeObj(cut);
    EXPECT_FALSE(r.list.has_value()) << "cut at " << n;
    EXPECT_EQ(r.error.rfind("offset ", 0), 0u) << "cut at " << n;
  }
  int refused = 0;
  for (std::size_t i = 0; i < good.size(); ++i) {
    // Values at the edges: 0x7F is the largest length that fits one prefix byte, while 0xFF sets
    // the high bit that asks for another.
    for (std::uint8_t v : {0x00, 0x01, 0x7F, 0xFF}) {
      Bytes bad = good;
      // Writing the value already there would leave the file undamaged.
      if (bad[i] == v) continue;
      bad[i] = v;
      ConfigDecodeResult r = ConfigCodec::DeserializeObj(bad);
      // Success is allowed here: a changed letter inside a text, for example, can still leave a
      // valid file. Only refusals are held to the error format.
      if (!r) {
        ++refused;
        EXPECT_EQ(r.error.rfind("offset ", 0), 0u);
      }
    }
  }
  // Makes sure the format check in the loop ran at least once.
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace fr
