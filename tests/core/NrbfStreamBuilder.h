#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/nrbf/NrbfFormat.h"

namespace fr::test {

// Writes MS-NRBF streams byte by byte, so tests can make every record kind a conforming writer
// may produce (and broken ones) without going through our encoder.
class NrbfStreamBuilder {
 public:
  static constexpr const char* kList = "System.Collections.Generic.List`1[[ConfigClass, TestLib, Version=0.0.0.0]]";

  NrbfStreamBuilder& Byte(std::uint8_t v) {
    b_.push_back(v);
    return *this;
  }
  NrbfStreamBuilder& Rec(NrbfRecordType t) { return Byte(static_cast<std::uint8_t>(t)); }
  NrbfStreamBuilder& Int32(std::int32_t v) {
    for (int i = 0; i < 4; ++i) Byte(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    return *this;
  }
  NrbfStreamBuilder& Str(std::string_view s) {
    auto n = static_cast<std::uint32_t>(s.size());
    do {
      std::uint8_t x = n & 0x7F;
      n >>= 7;
      Byte(n ? (x | 0x80) : x);
    } while (n);
    b_.insert(b_.end(), s.begin(), s.end());
    return *this;
  }

  NrbfStreamBuilder& Header(std::int32_t root = 1) {
    Rec(NrbfRecordType::SerializedStreamHeader).Int32(root).Int32(-1).Int32(1).Int32(0);
    return *this;
  }
  NrbfStreamBuilder& Library(std::int32_t id, std::string_view name = "TestLib, Version=0.0.0.0") {
    return Rec(NrbfRecordType::BinaryLibrary).Int32(id).Str(name);
  }
  NrbfStreamBuilder& End() { return Rec(NrbfRecordType::MessageEnd); }

  // ClassInfo: id, name, member names.
  NrbfStreamBuilder& ClassInfo(std::int32_t id, std::string_view name, const std::vector<std::string>& members) {
    Int32(id).Str(name).Int32(static_cast<std::int32_t>(members.size()));
    for (const auto& m : members) Str(m);
    return *this;
  }
  // The list as the standard formatter writes it, typed, with `_items` a reference.
  NrbfStreamBuilder& ListTyped(std::int32_t id, std::int32_t itemsRef, std::int32_t size, std::int32_t lib = 2) {
    return ListTypedHead(id, lib).Ref(itemsRef).Int32(size).Int32(size);
  }
  // Only the list's class record; the caller writes the three values.
  NrbfStreamBuilder& ListTypedHead(std::int32_t id, std::int32_t lib = 2) {
    Rec(NrbfRecordType::SystemClassWithMembersAndTypes).ClassInfo(id, kList, {"_items", "_size", "_version"});
    return Byte(4).Byte(0).Byte(0).Str("ConfigClass[]").Int32(lib).Byte(8).Byte(8);
  }
  // The list without member types: every value is a record.
  NrbfStreamBuilder& ListUntyped(std::int32_t id, std::int32_t itemsRef, std::int32_t size) {
    Rec(NrbfRecordType::SystemClassWithMembers).ClassInfo(id, kList, {"_items", "_size", "_version"});
    return Ref(itemsRef).PrimInt32(size).PrimInt32(size);
  }
  // BinaryArray of class ConfigClass; the caller writes `length` elements.
  NrbfStreamBuilder& ClassArray(std::int32_t id, std::int32_t length, std::int32_t lib = 2) {
    return Rec(NrbfRecordType::BinaryArray).Int32(id).Byte(0).Int32(1).Int32(length).Byte(4).Str("ConfigClass").Int32(lib);
  }
  // ConfigNpcLine metadata (four string members), typed, with library.
  NrbfStreamBuilder& NpcLineTyped(std::int32_t id, std::int32_t lib = 2) {
    Rec(NrbfRecordType::ClassWithMembersAndTypes).ClassInfo(id, "ConfigNpcLine", {"id", "num1", "num2", "map"});
    return Byte(1).Byte(1).Byte(1).Byte(1).Int32(lib);
  }
  NrbfStreamBuilder& WithId(std::int32_t id, std::int32_t metaId) {
    return Rec(NrbfRecordType::ClassWithId).Int32(id).Int32(metaId);
  }

  NrbfStreamBuilder& Ref(std::int32_t id) { return Rec(NrbfRecordType::MemberReference).Int32(id); }
  NrbfStreamBuilder& Null() { return Rec(NrbfRecordType::ObjectNull); }
  NrbfStreamBuilder& Nulls256(std::uint8_t n) { return Rec(NrbfRecordType::ObjectNullMultiple256).Byte(n); }
  NrbfStreamBuilder& Nulls(std::int32_t n) { return Rec(NrbfRecordType::ObjectNullMultiple).Int32(n); }
  NrbfStreamBuilder& ObjStr(std::int32_t id, std::string_view s) {
    return Rec(NrbfRecordType::BinaryObjectString).Int32(id).Str(s);
  }
  NrbfStreamBuilder& PrimInt32(std::int32_t v) { return Rec(NrbfRecordType::MemberPrimitiveTyped).Byte(8).Int32(v); }

  std::size_t Size() const { return b_.size(); }
  const std::vector<std::uint8_t>& Bytes() const { return b_; }

 private:
  std::vector<std::uint8_t> b_;
};

}  // namespace fr::test
