#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <map>
#include <vector>

#include "core/ConfigClass.h"
#include "core/ConfigClassInfo.h"
#include "core/nrbf/NrbfFormat.h"
#include "core/nrbf/NrbfInput.h"

namespace fr {

// Decodes one MS-NRBF stream holding a configuration table: a generic list of ConfigClass
// whose items are records of the four configuration classes.
//
// The reader is meant for files that may be damaged or hostile:
//  - it instantiates only the list and the four record classes; any other class is an error,
//    and so is a member the class does not have, a missing member or a member of the wrong type;
//  - it never recurses: nested records are read with an explicit stack of frames;
//  - nothing is sized from a count in the stream before checking that the bytes left can hold
//    it; runs of nulls stay runs, so a tiny null record cannot blow up into a huge array;
//  - references may point forward or backward; they are resolved after the end record, and a
//    reference to nothing, or a cycle between lists and arrays, is an error;
//  - members referring to one string record share its text (no copies), so the decoded text
//    never outgrows the strings actually in the stream;
//  - object ids are kept in ordered maps, so no choice of ids makes a lookup slow.
// Every error is an NrbfError carrying the byte offset and what was expected there.
class NrbfConfigReader {
 public:
  explicit NrbfConfigReader(std::span<const std::uint8_t> bytes);
  // The records of the list, in order (only the first `_size` items). Throws NrbfError.
  ConfigList Read();

 private:
  enum class Kind : std::uint8_t { String, Record, List, Array };
  struct Object {
    Kind kind;
    std::size_t offset;  // where its record starts
    std::size_t index;   // into strings_, records_, lists_ or arrays_
  };
  // One member type of a class record; `cls` is the class name of Class/SystemClass members.
  struct MemberType {
    NrbfBinaryType type = NrbfBinaryType::Object;
    NrbfPrimitiveType prim = NrbfPrimitiveType::Int32;
  };
  struct Meta {
    std::string name;
    std::size_t offset = 0;
    const ConfigClassInfo* info = nullptr;  // null: the list
    std::vector<int> slot;                  // member i -> field index, or list slot 0..2
    bool typed = false;
    std::vector<MemberType> types;
  };
  // A value read for a member or an array element.
  struct Value {
    enum class Tag : std::uint8_t { Null, Ref, Prim } tag = Tag::Null;
    NrbfPrimitiveType prim = NrbfPrimitiveType::Int32;
    std::int64_t count = 1;  // Null: length of the run
    std::int32_t id = 0;     // Ref
    std::uint64_t raw = 0;   // Prim: the value's bits (integers, floats, chars)
    std::size_t offset = 0;
    bool fresh = false;      // Ref to an object whose record is this very value
  };
  struct ListObj {
    bool itemsNull = false;
    std::int32_t items = 0;
    std::size_t itemsOffset = 0;
    std::int32_t size = 0;
    std::int32_t version = 0;
  };
  struct ArrayObj {
    NrbfBinaryType elemType = NrbfBinaryType::Object;
    std::string elemClass;
    std::int64_t length = 0;
    bool singleDimension = true;
    std::vector<Value> elems;  // Null runs kept as runs; empty for primitive arrays
  };
  struct Fixup {
    std::size_t record;
    const ConfigField* field;
    std::int32_t id;
    std::size_t offset;
  };
  struct Frame {
    bool members;  // members of a class record, else elements of an array
    std::size_t target;
    std::size_t meta;  // members only
    std::int64_t next = 0;
    std::int64_t total = 0;
  };

  void ReadHeader();
  bool ReadTopRecord();
  Value ReadValueRecord(std::string_view what);
  void ReadLibrary();
  // Reads an object record whose type byte was just read; registers it and, when it has
  // members or elements to read, pushes a frame. Returns its id.
  std::int32_t ReadObjectRecord(NrbfRecordType type, std::size_t offset);
  std::int32_t ReadClassRecord(NrbfRecordType type, std::size_t offset);
  std::int32_t ReadArrayRecord(NrbfRecordType type, std::size_t offset);
  MemberType ReadTypeInfo(NrbfBinaryType type, std::string* className);
  void CheckLibrary(std::int32_t id, std::size_t offset);
  void CheckDeclaredTypes(const Meta& meta);
  std::uint64_t ReadPrimitive(NrbfPrimitiveType type, std::string_view what);
  void ReadMember(std::size_t frameIndex);
  void ReadElement(std::size_t frameIndex);
  void ApplyRecordMember(std::size_t record, const ConfigField& field, const Value& v);
  void ApplyListMember(std::size_t list, int slot, const Value& v, std::string_view member);
  std::size_t Register(std::int32_t id, Kind kind, std::size_t offset, std::size_t index);
  const Object* Find(std::int32_t id) const;
  std::string Describe(const Object& o) const;
  void CheckTrailer();
  void ResolveStrings();
  void CheckCycles();
  ConfigList TakeItems(const Object& root);

  NrbfInput in_;
  std::int32_t rootId_ = 0;
  std::size_t headerOffset_ = 0;
  // Ordered maps: ids come from the stream, and a hash table keyed by them could be made to
  // collide; these stay O(log n) whatever the ids are.
  std::map<std::int32_t, Object> objects_;
  std::map<std::int32_t, std::size_t> libraries_;  // id -> offset
  std::map<std::int32_t, std::size_t> metaById_;    // object id -> metas_ index
  std::vector<Meta> metas_;
  std::vector<std::shared_ptr<const std::string>> strings_;
  std::vector<std::shared_ptr<ConfigClass>> records_;
  std::vector<ListObj> lists_;
  std::vector<ArrayObj> arrays_;
  std::vector<Fixup> fixups_;
  std::vector<Frame> stack_;
};

}  // namespace fr
