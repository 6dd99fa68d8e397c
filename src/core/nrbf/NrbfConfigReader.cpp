/*
 * Decodes a binary stream into the configuration records of one list, in two phases: read
 * everything, then resolve and check. Read() drives a loop over stack_, where each frame is a
 * class record or array whose values are still to be read. An inline object pushes a frame on top
 * of its parent, so nested data is consumed in stream order. Objects land in the per-kind vectors,
 * and objects_ maps a stream id to a kind and an index there. References stay as ids until the end
 * record; then ResolveStrings, CheckCycles and TakeItems run in that order, and TakeItems relies
 * on the checks before it.
 */
#include "core/nrbf/NrbfConfigReader.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "core/nrbf/NrbfError.h"

namespace fr {

namespace {

// Stops right after the element class name, so IsListName has to examine what follows to tell
// ConfigClass from a longer name that starts the same way.
constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[ConfigClass";
constexpr std::size_t kListMembers = 3;
// The position here is the slot number that ListSlot returns and that CheckDeclaredTypes and
// ApplyListMember test for: 0 is _items, 1 is _size, 2 is _version. Reordering the table means
// changing those tests too.
const char* const kListMemberNames[kListMembers] = {"_items", "_size", "_version"};

// "System.Collections.Generic.List`1[[ConfigClass, <any library>]]"; the library text is ignored.
bool IsListName(std::string_view name) {
  if (name.substr(0, kListPrefix.size()) != kListPrefix) return false;
  std::string_view rest = name.substr(kListPrefix.size());
  if (rest.size() < 2 || rest.substr(rest.size() - 2) != "]]") return false;
  rest.remove_suffix(2);
  // After the closing brackets are cut off, the rest is either empty or the library part, which
  // starts with a comma. "ConfigClass, Lib]]" leaves ", Lib" and passes; "ConfigClassX]]" leaves
  // "X" and is refused.
  if (!rest.empty() && rest[0] != ',') return false;
  // A further bracket would mean another type argument or a nested generic, so the name would not
  // be a plain list of ConfigClass.
  return rest.find_first_of("[]") == std::string_view::npos;
}

// Gives -1 for an unknown name, which ReadClassRecord turns into an error, just as it does for a
// negative FieldIndex.
int ListSlot(std::string_view member) {
  for (std::size_t i = 0; i < kListMembers; ++i)
    if (member == kListMemberNames[i]) return static_cast<int>(i);
  return -1;
}

// "a Double", "an Int32".
std::string APrimitive(NrbfPrimitiveType p) {
  std::string n = NrbfFormat::PrimitiveName(static_cast<std::uint8_t>(p));
  return (n.find_first_of("AEIOU") == 0 ? "an " : "a ") + n;
}

std::string Quote(std::string_view s) { return "'" + std::string(s) + "'"; }

// The article is part of the text because callers paste it straight into messages such as "must be
// declared as an Int32".
const char* FieldTypeName(ConfigFieldType t) {
  switch (t) {
    case ConfigFieldType::String: return "a string";
    case ConfigFieldType::Int32: return "an Int32";
    default: return "a Single";
  }
}

// True for the records that carry an object id of their own and go to ReadObjectRecord. Nulls,
// references, libraries and MessageEnd are not among them, so the callers handle those before
// asking.
bool IsObjectRecord(std::uint8_t t) {
  switch (static_cast<NrbfRecordType>(t)) {
    case NrbfRecordType::ClassWithId:
    case NrbfRecordType::SystemClassWithMembers:
    case NrbfRecordType::ClassWithMembers:
    case NrbfRecordType::SystemClassWithMembersAndTypes:
    case NrbfRecordType::ClassWithMembersAndTypes:
    case NrbfRecordType::BinaryObjectString:
    case NrbfRecordType::BinaryArray:
    case NrbfRecordType::ArraySinglePrimitive:
    case NrbfRecordType::ArraySingleObject:
    case NrbfRecordType::ArraySingleString: return true;
    default: return false;
  }
}

}  // namespace

NrbfConfigReader::NrbfConfigReader(std::span<const std::uint8_t> bytes) : in_(bytes) {}

// Neither the tables nor the input position are reset here, so one reader serves one call.
ConfigList NrbfConfigReader::Read() {
  ReadHeader();
  for (;;) {
    if (stack_.empty()) {
      if (!ReadTopRecord()) break;
      continue;
    }
    // An index and not a reference, because reading a member or element can push a frame and make
    // stack_ reallocate.
    std::size_t fi = stack_.size() - 1;
    // A finished frame is dropped only on the pass after its last value. If that last value was an
    // inline object, its own frame lies on top and is drained first.
    if (stack_[fi].next >= stack_[fi].total) {
      stack_.pop_back();
      continue;
    }
    if (stack_[fi].members)
      ReadMember(fi);
    else
      ReadElement(fi);
  }
  CheckTrailer();
  // Looked up only now because the header names the root before any object has been read. The id
  // sits one byte after the header's type byte, hence headerOffset_ + 1 in the message.
  const Object* root = Find(rootId_);
  if (!root)
    in_.Fail(headerOffset_ + 1, "the root object id " + std::to_string(rootId_) + " names no object in the stream");
  if (root->kind != Kind::List)
    in_.Fail(root->offset, "expected the root object to be the list of ConfigClass, found " + Describe(*root));
  // CheckCycles walks only lists and arrays, so references held by string members have to be
  // settled here. TakeItems must come last: it dereferences lookups without a null test, counting
  // on CheckCycles to have refused ids that name nothing.
  ResolveStrings();
  CheckCycles();
  return TakeItems(*root);
}

void NrbfConfigReader::ReadHeader() {
  headerOffset_ = in_.Offset();
  std::uint8_t t = in_.ReadByte("the SerializationHeader record");
  if (t != static_cast<std::uint8_t>(NrbfRecordType::SerializedStreamHeader))
    in_.Fail(headerOffset_, "expected the SerializationHeader record (type 0), found " + NrbfFormat::RecordName(t));
  rootId_ = in_.ReadInt32("the root object id");
  in_.ReadInt32("the header id");
  // Taken before both numbers are read, so a wrong major or minor version is reported at the start
  // of the pair.
  std::size_t vo = in_.Offset();
  std::int32_t major = in_.ReadInt32("the major version");
  std::int32_t minor = in_.ReadInt32("the minor version");
  if (major != 1 || minor != 0)
    in_.Fail(vo, "expected format version 1.0, found " + std::to_string(major) + "." + std::to_string(minor));
}

// Runs only while stack_ is empty. MessageEnd therefore ends the stream only between complete
// objects; inside an unfinished one ReadValueRecord meets it and fails. Returns false at
// MessageEnd, true when there may be more to read.
bool NrbfConfigReader::ReadTopRecord() {
  std::size_t off = in_.Offset();
  std::uint8_t t = in_.ReadByte("a record or MessageEnd");
  if (t == static_cast<std::uint8_t>(NrbfRecordType::MessageEnd)) return false;
  if (t == static_cast<std::uint8_t>(NrbfRecordType::BinaryLibrary)) {
    ReadLibrary();
    return true;
  }
  if (!IsObjectRecord(t))
    in_.Fail(off, "expected an object record, BinaryLibrary or MessageEnd, found " + NrbfFormat::RecordName(t));
  ReadObjectRecord(static_cast<NrbfRecordType>(t), off);
  return true;
}

// Reads one value that is introduced by a record type byte. For an inline object, only the head
// has been consumed on return: a class record or a non-empty array of non-primitives has pushed a
// frame, and its contents follow in later turns of the loop in Read.
NrbfConfigReader::Value NrbfConfigReader::ReadValueRecord(std::string_view what) {
  for (;;) {
    // Starts out as a single null, so the ObjectNull case can return it unchanged and the two run
    // forms only set the count.
    Value v;
    v.offset = in_.Offset();
    std::uint8_t t = in_.ReadByte(what);
    switch (static_cast<NrbfRecordType>(t)) {
      case NrbfRecordType::BinaryLibrary:
        ReadLibrary();
        continue;  // libraries may come right before the record that needs them
      case NrbfRecordType::ObjectNull:
        return v;
      case NrbfRecordType::ObjectNullMultiple256:
        v.count = in_.ReadByte("the null count");
        return v;
      case NrbfRecordType::ObjectNullMultiple: {
        std::size_t co = in_.Offset();
        v.count = in_.ReadInt32("the null count");
        if (v.count <= 0) in_.Fail(co, "expected a positive null count, found " + std::to_string(v.count));
        return v;
      }
      case NrbfRecordType::MemberReference: {
        v.tag = Value::Tag::Ref;
        v.id = in_.ReadInt32("the referenced object id");
        return v;
      }
      case NrbfRecordType::MemberPrimitiveTyped: {
        // Position of the primitive type byte, so the error points at it and not at the record
        // start kept in v.offset.
        std::size_t po = in_.Offset();
        std::uint8_t p = in_.ReadByte("the primitive type");
        if (!NrbfFormat::IsValuePrimitive(p))
          in_.Fail(po, "expected a primitive value type, found " + NrbfFormat::PrimitiveName(p));
        v.tag = Value::Tag::Prim;
        v.prim = static_cast<NrbfPrimitiveType>(p);
        v.raw = ReadPrimitive(v.prim, "the primitive value");
        return v;
      }
      default:
        if (!IsObjectRecord(t))
          in_.Fail(v.offset, "expected " + std::string(what) + " (a value record), found " + NrbfFormat::RecordName(t));
        v.tag = Value::Tag::Ref;
        // Marks that the object is already registered, so ApplyRecordMember and ReadElement may
        // look it up and check its kind at once. A MemberReference leaves this false, since its
        // target may come later in the stream.
        v.fresh = true;
        v.id = ReadObjectRecord(static_cast<NrbfRecordType>(t), v.offset);
        return v;
    }
  }
}

void NrbfConfigReader::ReadLibrary() {
  // The caller has already consumed the type byte; stepping back one gives the start of the
  // record.
  std::size_t off = in_.Offset() - 1;
  std::int32_t id = in_.ReadInt32("the library id");
  in_.ReadString("the library name");
  auto [it, added] = libraries_.emplace(id, off);
  if (!added)
    in_.Fail(off, "library id " + std::to_string(id) + " is defined twice (first at offset " +
                      std::to_string(it->second) + ")");
}

// Libraries have to precede their use: the id is looked up when it is read, not after the end
// record as object references are.
void NrbfConfigReader::CheckLibrary(std::int32_t id, std::size_t offset) {
  if (!libraries_.count(id))
    in_.Fail(offset, "expected the id of an earlier BinaryLibrary record, found library id " + std::to_string(id));
}

// Strings are complete once read and push no frame. The text is held by a shared pointer so that
// each member naming this record can share it.
std::int32_t NrbfConfigReader::ReadObjectRecord(NrbfRecordType type, std::size_t offset) {
  if (type == NrbfRecordType::BinaryObjectString) {
    std::int32_t id = in_.ReadInt32("the string id");
    strings_.push_back(std::make_shared<const std::string>(in_.ReadString("the string value")));
    Register(id, Kind::String, offset, strings_.size() - 1);
    return id;
  }
  if (type == NrbfRecordType::BinaryArray || type == NrbfRecordType::ArraySinglePrimitive ||
      type == NrbfRecordType::ArraySingleObject || type == NrbfRecordType::ArraySingleString)
    return ReadArrayRecord(type, offset);
  return ReadClassRecord(type, offset);
}

std::int32_t NrbfConfigReader::ReadClassRecord(NrbfRecordType type, std::size_t offset) {
  std::int32_t id = in_.ReadInt32("the object id");
  std::size_t metaIndex = 0;
  // This form carries no member list and borrows the layout of an earlier class record. Since
  // metaById_ also gets an entry for records read this way, the metadata id may name one of them
  // as well.
  if (type == NrbfRecordType::ClassWithId) {
    std::size_t mo = in_.Offset();
    std::int32_t metaId = in_.ReadInt32("the metadata id");
    auto it = metaById_.find(metaId);
    if (it == metaById_.end())
      in_.Fail(mo, "expected the id of an earlier class record as metadata id, found " + std::to_string(metaId));
    metaIndex = it->second;
  } else {
    Meta m;
    m.offset = offset;
    std::size_t no = in_.Offset();
    m.name = in_.ReadString("the class name");
    if (!IsListName(m.name)) {
      m.info = ConfigClassInfo::Find(m.name);
      if (!m.info)
        in_.Fail(no, "expected a configuration class (the list of ConfigClass, ConfigCar, ConfigStage, "
                     "ConfigQuest or ConfigNpcLine), found class " + Quote(m.name));
    }
    // The count must match exactly. Together with the refusal of unknown and repeated names below,
    // that proves each expected member is present exactly once, so no separate test for absent
    // members is needed.
    std::size_t expected = m.info ? m.info->Fields().size() : kListMembers;
    std::string cls = m.info ? std::string(m.info->Name()) : std::string("List");
    std::size_t co = in_.Offset();
    std::int32_t count = in_.ReadInt32("the member count");
    if (count < 0 || static_cast<std::size_t>(count) != expected)
      in_.Fail(co, "expected " + std::to_string(expected) + " members in class " + cls + ", found " +
                       std::to_string(count));
    m.slot.resize(expected);
    std::vector<bool> seen(expected, false);
    for (std::size_t i = 0; i < expected; ++i) {
      std::size_t mo = in_.Offset();
      std::string member = in_.ReadString("a member name");
      int s = m.info ? m.info->FieldIndex(member) : ListSlot(member);
      if (s < 0) in_.Fail(mo, "class " + cls + " has no member " + Quote(member));
      if (seen[static_cast<std::size_t>(s)]) in_.Fail(mo, "member " + Quote(member) + " of class " + cls + " appears twice");
      seen[static_cast<std::size_t>(s)] = true;
      // Members may come in any order; slot maps stream position to field. A list declaring _size,
      // _items, _version gets slot {1, 0, 2}, so its first value goes to _size.
      m.slot[i] = s;
    }
    m.typed = type == NrbfRecordType::SystemClassWithMembersAndTypes || type == NrbfRecordType::ClassWithMembersAndTypes;
    if (m.typed) {
      m.types.resize(expected);
      // The stream holds the type bytes of all members first and then the extra details of those
      // that need them. That takes two passes; reading the details inside this loop would lose the
      // position.
      for (std::size_t i = 0; i < expected; ++i) {
        std::size_t bo = in_.Offset();
        std::uint8_t b = in_.ReadByte("a member's binary type");
        if (b > static_cast<std::uint8_t>(NrbfBinaryType::PrimitiveArray))
          in_.Fail(bo, "expected a binary type (0 to 7), found " + std::to_string(b));
        m.types[i].type = static_cast<NrbfBinaryType>(b);
      }
      // Class names of members are read and dropped here. The values themselves are checked when
      // they are applied.
      for (std::size_t i = 0; i < expected; ++i) m.types[i] = ReadTypeInfo(m.types[i].type, nullptr);
      CheckDeclaredTypes(m);
    }
    // Only these two forms end with a library id; the system forms have none.
    if (type == NrbfRecordType::ClassWithMembers || type == NrbfRecordType::ClassWithMembersAndTypes) {
      // Saved beforehand because ReadInt32 moves the input past the id, while the error should
      // point at the id.
      std::size_t lo = in_.Offset();
      CheckLibrary(in_.ReadInt32("the library id"), lo);
    }
    metaIndex = metas_.size();
    metas_.push_back(std::move(m));
  }
  // Bound after the push_back above, which could have moved the elements. Nothing below adds to
  // metas_, so the reference holds to the end of the method.
  const Meta& meta = metas_[metaIndex];
  std::size_t target;
  if (meta.info) {
    records_.push_back(meta.info->Create());
    target = records_.size() - 1;
    Register(id, Kind::Record, offset, target);
  } else {
    lists_.emplace_back();
    target = lists_.size() - 1;
    Register(id, Kind::List, offset, target);
  }
  // Register has already refused a repeated id, so this always inserts.
  metaById_.emplace(id, metaIndex);
  // The values come next in the stream, so the frame must be on top before Read takes its next
  // turn. The total counts members, not value records: one null record can cover several.
  stack_.push_back(Frame{true, target, metaIndex, 0, static_cast<std::int64_t>(meta.slot.size())});
  return id;
}

// Reads the extra data that follows a binary type: a primitive type byte, a class name, or a class
// name with a library id. The other types have none and consume nothing. A null className means
// the name is read only to get past it.
NrbfConfigReader::MemberType NrbfConfigReader::ReadTypeInfo(NrbfBinaryType type, std::string* className) {
  MemberType mt;
  mt.type = type;
  switch (type) {
    case NrbfBinaryType::Primitive:
    case NrbfBinaryType::PrimitiveArray: {
      std::size_t po = in_.Offset();
      std::uint8_t p = in_.ReadByte("a primitive type");
      if (!NrbfFormat::IsValuePrimitive(p)) in_.Fail(po, "expected a primitive value type, found " + NrbfFormat::PrimitiveName(p));
      mt.prim = static_cast<NrbfPrimitiveType>(p);
      break;
    }
    case NrbfBinaryType::SystemClass: {
      std::string n = in_.ReadString("a class name");
      if (className) *className = std::move(n);
      break;
    }
    case NrbfBinaryType::Class: {
      std::string n = in_.ReadString("a class name");
      std::size_t lo = in_.Offset();
      CheckLibrary(in_.ReadInt32("the library id"), lo);
      if (className) *className = std::move(n);
      break;
    }
    default: break;
  }
  return mt;
}

// Compares the declared types with the fields before any value is read. A member declared as
// Object passes whatever its field, because its value then arrives as a record carrying its own
// type and ApplyRecordMember or ApplyListMember checks that.
void NrbfConfigReader::CheckDeclaredTypes(const Meta& meta) {
  for (std::size_t i = 0; i < meta.slot.size(); ++i) {
    // types follows the stream order, like slot, so both are indexed by i; only the result of
    // slot[i] is a field index.
    const MemberType& mt = meta.types[i];
    bool ok;
    std::string member, want;
    if (meta.info) {
      const ConfigField& f = meta.info->Fields()[static_cast<std::size_t>(meta.slot[i])];
      member = std::string(f.Name());
      switch (f.Type()) {
        case ConfigFieldType::String: ok = mt.type == NrbfBinaryType::String || mt.type == NrbfBinaryType::Object; break;
        case ConfigFieldType::Int32:
          ok = mt.type == NrbfBinaryType::Object || (mt.type == NrbfBinaryType::Primitive && mt.prim == NrbfPrimitiveType::Int32);
          break;
        default:
          ok = mt.type == NrbfBinaryType::Object || (mt.type == NrbfBinaryType::Primitive && mt.prim == NrbfPrimitiveType::Single);
          break;
      }
      want = FieldTypeName(f.Type());
    } else {
      int s = meta.slot[i];
      member = kListMemberNames[s];
      if (s == 0) {
        ok = mt.type == NrbfBinaryType::Object || mt.type == NrbfBinaryType::ObjectArray ||
             mt.type == NrbfBinaryType::Class || mt.type == NrbfBinaryType::SystemClass;
        want = "an array of ConfigClass";
      } else {
        ok = mt.type == NrbfBinaryType::Object || (mt.type == NrbfBinaryType::Primitive && mt.prim == NrbfPrimitiveType::Int32);
        want = "an Int32";
      }
    }
    if (!ok) {
      std::string found = mt.type == NrbfBinaryType::Primitive || mt.type == NrbfBinaryType::PrimitiveArray
                              ? NrbfFormat::PrimitiveName(static_cast<std::uint8_t>(mt.prim)) +
                                    (mt.type == NrbfBinaryType::PrimitiveArray ? " array" : "")
                              : "binary type " + std::to_string(static_cast<int>(mt.type));
      in_.Fail(meta.offset, "member " + Quote(member) + " of class " + (meta.info ? std::string(meta.info->Name()) : "List") +
                                " must be declared as " + want + ", found " + found);
    }
  }
}

// Returns the bits of the value and leaves their interpretation to the caller. Types without a
// fixed size must still be consumed exactly, or the next record would be read from the wrong
// place.
std::uint64_t NrbfConfigReader::ReadPrimitive(NrbfPrimitiveType type, std::string_view what) {
  int size = NrbfFormat::FixedSize(type);
  if (size > 0) return in_.ReadFixed(size, what);
  if (type == NrbfPrimitiveType::Char) return in_.ReadChar(what);
  if (type == NrbfPrimitiveType::Decimal) {
    in_.ReadString(what);  // decimal text; no configuration member holds one
    return 0;
  }
  in_.Fail(in_.Offset(), "expected a primitive value type for " + std::string(what));
}

std::int32_t NrbfConfigReader::ReadArrayRecord(NrbfRecordType type, std::size_t offset) {
  ArrayObj a;
  std::int32_t id = in_.ReadInt32("the array id");
  // Only a placeholder unless the elements are primitive; the other cases never use it.
  NrbfPrimitiveType prim = NrbfPrimitiveType::Int32;
  if (type != NrbfRecordType::BinaryArray) {
    std::size_t lo = in_.Offset();
    std::int32_t len = in_.ReadInt32("the array length");
    if (len < 0) in_.Fail(lo, "expected a non-negative array length, found " + std::to_string(len));
    a.length = len;
    if (type == NrbfRecordType::ArraySinglePrimitive) {
      a.elemType = NrbfBinaryType::Primitive;
      prim = ReadTypeInfo(NrbfBinaryType::Primitive, nullptr).prim;
    } else {
      a.elemType = type == NrbfRecordType::ArraySingleString ? NrbfBinaryType::String : NrbfBinaryType::Object;
    }
  } else {
    std::size_t to = in_.Offset();
    std::uint8_t kind = in_.ReadByte("the array kind");
    if (kind > static_cast<std::uint8_t>(NrbfArrayType::RectangularOffset))
      in_.Fail(to, "expected an array kind (0 to 5), found " + std::to_string(kind));
    auto at = static_cast<NrbfArrayType>(kind);
    bool offsets = at == NrbfArrayType::SingleOffset || at == NrbfArrayType::JaggedOffset ||
                   at == NrbfArrayType::RectangularOffset;
    // The single and jagged kinds must have rank 1. Only the rectangular kinds may have more
    // dimensions.
    bool oneDim = at != NrbfArrayType::Rectangular && at != NrbfArrayType::RectangularOffset;
    std::size_t ro = in_.Offset();
    std::int32_t rank = in_.ReadInt32("the array rank");
    if (rank < 1 || (oneDim && rank != 1))
      in_.Fail(ro, "expected an array rank of " + std::string(oneDim ? "1" : "at least 1") + ", found " + std::to_string(rank));
    // Each dimension takes a 4-byte length, plus a 4-byte lower bound in the offset kinds.
    // Checking first keeps a huge rank from starting a loop the remaining bytes cannot feed.
    in_.CheckCount(rank, offsets ? 8 : 4, "array rank");
    std::int64_t total = 1;
    for (std::int32_t r = 0; r < rank; ++r) {
      std::size_t lo = in_.Offset();
      std::int32_t len = in_.ReadInt32("an array length");
      if (len < 0) in_.Fail(lo, "expected a non-negative array length, found " + std::to_string(len));
      // Cannot overflow: the total was at most 2^31-1 after the previous round and so is len,
      // which keeps the product below 2^62. With lengths 65536 and 65536 the second round gives
      // 2^32 and is refused.
      total *= len;
      if (total > std::numeric_limits<std::int32_t>::max())
        in_.Fail(lo, "expected an array of at most 2^31-1 elements");
    }
    bool zeroBased = true;
    // The read stands on the left of && on purpose. The other way round, one non-zero bound would
    // short-circuit the later reads and leave their bytes in the stream.
    if (offsets)
      for (std::int32_t r = 0; r < rank; ++r) zeroBased = in_.ReadInt32("an array lower bound") == 0 && zeroBased;
    // Jagged arrays are excluded although their rank is 1. TakeItems accepts only arrays with this
    // flag as _items.
    a.singleDimension = (at == NrbfArrayType::Single || at == NrbfArrayType::SingleOffset) && zeroBased;
    a.length = total;
    std::size_t eo = in_.Offset();
    std::uint8_t bt = in_.ReadByte("the array element type");
    if (bt > static_cast<std::uint8_t>(NrbfBinaryType::PrimitiveArray))
      in_.Fail(eo, "expected a binary type (0 to 7), found " + std::to_string(bt));
    a.elemType = static_cast<NrbfBinaryType>(bt);
    prim = ReadTypeInfo(a.elemType, &a.elemClass).prim;
  }
  if (a.elemType == NrbfBinaryType::Primitive) {
    // Raw values, nothing a configuration table can use; read them to find the next record.
    int size = NrbfFormat::FixedSize(prim);
    // Types without a fixed size are counted as at least one byte each, so a large length is
    // refused before the loop starts.
    in_.CheckCount(a.length, static_cast<std::size_t>(std::max(size, 1)), "array length");
    for (std::int64_t i = 0; i < a.length; ++i) ReadPrimitive(prim, "an array element");
  }
  std::int64_t length = a.length;
  // Primitive elements were consumed above, so such an array gets no frame and keeps elems empty.
  // For other arrays the length is not checked against the bytes left, as a short null record can
  // stand for many elements; elems grows only with the values actually read.
  bool hasElements = a.elemType != NrbfBinaryType::Primitive && length > 0;
  arrays_.push_back(std::move(a));
  std::size_t target = arrays_.size() - 1;
  Register(id, Kind::Array, offset, target);
  if (hasElements) stack_.push_back(Frame{false, target, 0, 0, length});
  return id;
}

void NrbfConfigReader::ReadMember(std::size_t fi) {
  // A copy, because ReadValueRecord may push a frame and reallocate stack_. Its next field is the
  // member index at the start of this call.
  const Frame f = stack_[fi];
  const std::size_t i = static_cast<std::size_t>(f.next);
  // Reading the value may add metadata (an inline record) and frames: look metas_ up by index.
  bool rawPrimitive = metas_[f.meta].typed && metas_[f.meta].types[i].type == NrbfBinaryType::Primitive;
  NrbfPrimitiveType prim = rawPrimitive ? metas_[f.meta].types[i].prim : NrbfPrimitiveType::Int32;

  Value v;
  if (rawPrimitive) {
    v.offset = in_.Offset();
    v.tag = Value::Tag::Prim;
    v.prim = prim;
    v.raw = ReadPrimitive(prim, "a member value");
  } else {
    v = ReadValueRecord("the value of a member");
  }
  std::int64_t used = 1;
  if (v.tag == Value::Tag::Null) {
    used = v.count;
    // A run may cover several members but must end within this object. With total 4 and next 1, a
    // run of 3 fits and a run of 4 is refused.
    if (used > f.total - f.next)
      in_.Fail(v.offset, "a run of " + std::to_string(used) + " nulls overruns the " + std::to_string(f.total - f.next) +
                             " members left in the object");
  }
  // A value that is not null is applied once. A null run is applied to each member it covers, so
  // it fails as soon as it reaches a numeric field.
  for (std::int64_t k = 0; k < used; ++k) {
    const Meta& meta = metas_[f.meta];
    int slot = meta.slot[i + static_cast<std::size_t>(k)];
    if (meta.info)
      ApplyRecordMember(f.target, meta.info->Fields()[static_cast<std::size_t>(slot)], v);
    else
      ApplyListMember(f.target, slot, v, kListMemberNames[slot]);
  }
  // Goes through the index again, since stack_ may have moved. If an inline object was pushed,
  // this frame resumes at the following member once that one is done.
  stack_[fi].next += used;
}

void NrbfConfigReader::ApplyRecordMember(std::size_t record, const ConfigField& field, const Value& v) {
  ConfigClass& r = *records_[record];
  auto where = [&] { return "member " + Quote(field.Name()) + " of class " + std::string(r.Info().Name()); };
  switch (field.Type()) {
    case ConfigFieldType::String:
      if (v.tag == Value::Tag::Null) {
        field.Str(r).reset();
      } else if (v.tag == Value::Tag::Prim) {
        in_.Fail(v.offset, "expected a string for " + where() + ", found " + APrimitive(v.prim));
      } else if (v.fresh) {
        // Not null: ReadObjectRecord registered this id just before returning it.
        const Object* o = Find(v.id);
        if (o->kind != Kind::String) in_.Fail(v.offset, "expected a string for " + where() + ", found " + Describe(*o));
        field.Str(r) = ConfigString::Shared(strings_[o->index]);
      } else {
        // The target may not have been read yet, so the lookup waits for ResolveStrings. The entry
        // keeps the address of the field, so the fields have to stay alive and in place until
        // then.
        fixups_.push_back(Fixup{record, &field, v.id, v.offset});
      }
      return;
    case ConfigFieldType::Int32:
    case ConfigFieldType::Single: {
      NrbfPrimitiveType want = field.Type() == ConfigFieldType::Int32 ? NrbfPrimitiveType::Int32 : NrbfPrimitiveType::Single;
      // There is no conversion between number types: an Int32 in a Single field is an error, as is
      // a null in either.
      if (v.tag != Value::Tag::Prim || v.prim != want) {
        std::string found = v.tag == Value::Tag::Null  ? "null"
                            : v.tag == Value::Tag::Ref ? "an object reference"
                                                       : APrimitive(v.prim);
        in_.Fail(v.offset, std::string("expected ") + FieldTypeName(field.Type()) + " value for " + where() + ", found " + found);
      }
      // Both types occupy the low 32 bits. For a Single the pattern is reinterpreted, not
      // converted: 0x3F800000 becomes 1.0, while for an Int32 0xFFFFFFFF becomes -1.
      auto bits = static_cast<std::uint32_t>(v.raw);
      if (want == NrbfPrimitiveType::Int32)
        field.Int(r) = static_cast<std::int32_t>(bits);
      else
        field.Single(r) = std::bit_cast<float>(bits);
      return;
    }
  }
}

void NrbfConfigReader::ApplyListMember(std::size_t list, int slot, const Value& v, std::string_view member) {
  ListObj& l = lists_[list];
  if (slot == 0) {
    if (v.tag == Value::Tag::Null) {
      l.itemsNull = true;
      return;
    }
    if (v.tag == Value::Tag::Prim) in_.Fail(v.offset, "expected an array of ConfigClass for member '_items', found a primitive value");
    // Just the id is stored, for an inline array as well as for a reference. TakeItems checks that
    // it names an array of the right shape.
    l.items = v.id;
    l.itemsOffset = v.offset;
    return;
  }
  if (v.tag != Value::Tag::Prim || v.prim != NrbfPrimitiveType::Int32)
    in_.Fail(v.offset, "expected an Int32 value for member " + Quote(member) + " of the list");
  (slot == 1 ? l.size : l.version) = static_cast<std::int32_t>(static_cast<std::uint32_t>(v.raw));
}

void NrbfConfigReader::ReadElement(std::size_t fi) {
  const Frame f = stack_[fi];
  // Copied before the read, because an inline array among the elements can grow arrays_ and move
  // its entries.
  NrbfBinaryType elemType = arrays_[f.target].elemType;
  Value v = ReadValueRecord("an array element");
  std::int64_t used = 1;
  if (v.tag == Value::Tag::Null) {
    used = v.count;
    if (used > f.total - f.next)
      in_.Fail(v.offset, "a run of " + std::to_string(used) + " nulls overruns the " + std::to_string(f.total - f.next) +
                             " elements left in the array");
  } else if (elemType == NrbfBinaryType::String) {
    // Only an inline object can be looked up now; a plain reference may point forward, so o stays
    // null for it.
    const Object* o = v.fresh ? Find(v.id) : nullptr;
    if (v.tag == Value::Tag::Prim || (o && o->kind != Kind::String))
      in_.Fail(v.offset, "expected a string element in a string array");
  }
  std::vector<Value>& elems = arrays_[f.target].elems;
  if (used > 0) {
    // Adjacent runs are merged, so a run of 3 followed by a run of 2 is one entry with count 5 and
    // the offset of the first. An index into elems is therefore not an element index once a null
    // has occurred. A run of zero adds nothing.
    if (v.tag == Value::Tag::Null && !elems.empty() && elems.back().tag == Value::Tag::Null)
      elems.back().count += used;  // keep runs of nulls as one entry
    else
      elems.push_back(v);
  }
  stack_[fi].next += used;
}

// Strings, records, lists and arrays share one id space, so an id used for a string cannot be used
// again for an array. The first entry is left in place and supplies the offset in the message.
std::size_t NrbfConfigReader::Register(std::int32_t id, Kind kind, std::size_t offset, std::size_t index) {
  auto [it, added] = objects_.emplace(id, Object{kind, offset, index});
  if (!added)
    in_.Fail(offset, "object id " + std::to_string(id) + " is defined twice (first at offset " +
                         std::to_string(it->second.offset) + ")");
  return index;
}

// Returns null for an unknown id. The pointer stays valid while further objects are registered,
// because std::map does not move its nodes on insertion.
const NrbfConfigReader::Object* NrbfConfigReader::Find(std::int32_t id) const {
  auto it = objects_.find(id);
  return it == objects_.end() ? nullptr : &it->second;
}

std::string NrbfConfigReader::Describe(const Object& o) const {
  switch (o.kind) {
    case Kind::String: return "a string";
    case Kind::Record: return "a " + std::string(records_[o.index]->Info().Name()) + " record";
    case Kind::List: return "a list";
    default: return "an array";
  }
}

void NrbfConfigReader::CheckTrailer() {
  // Zero padding after the end record is tolerated; npos means that nothing else was found.
  std::size_t bad = in_.FirstNonZero();
  if (bad != std::string::npos) in_.Fail(bad, "expected only zero bytes after MessageEnd");
}

void NrbfConfigReader::ResolveStrings() {
  for (const Fixup& fx : fixups_) {
    auto where = [&] {
      return "member " + Quote(fx.field->Name()) + " of class " + std::string(records_[fx.record]->Info().Name());
    };
    const Object* o = Find(fx.id);
    if (!o)
      in_.Fail(fx.offset, "dangling reference: object " + std::to_string(fx.id) + " (for " + where() + ") is not in the stream");
    // Tested before the general kind check so that a record naming itself gets the more precise
    // message. Either test would refuse it.
    if (o->kind == Kind::Record && o->index == fx.record)
      in_.Fail(fx.offset, "reference cycle: " + where() + " refers to its own record");
    if (o->kind != Kind::String) in_.Fail(fx.offset, "expected a string for " + where() + ", found " + Describe(*o));
    // Every member naming this string record gets the one decoded text, not a copy: a few
    // bytes of references cannot turn into gigabytes of text.
    fx.field->Str(*records_[fx.record]) = ConfigString::Shared(strings_[o->index]);
  }
}

void NrbfConfigReader::CheckCycles() {
  // Lists and arrays are the only objects that refer to other objects; walk them depth first
  // with an explicit stack (white 0, on the path 1, done 2).
  std::vector<std::uint8_t> listMark(lists_.size(), 0), arrayMark(arrays_.size(), 0);
  struct Step {
    Kind kind;
    std::size_t index;
    std::size_t next;
  };
  std::vector<Step> path;
  // Returns a reference so that the same lambda both reads and sets the mark.
  auto mark = [&](Kind k, std::size_t i) -> std::uint8_t& { return k == Kind::List ? listMark[i] : arrayMark[i]; };
  auto visit = [&](Kind k, std::size_t i) {
    if (mark(k, i) != 0) return;
    mark(k, i) = 1;
    path.push_back(Step{k, i, 0});
    while (!path.empty()) {
      // Refers into path, so it must not be used after the push_back at the bottom of the loop;
      // the next turn fetches it anew.
      Step& s = path.back();
      std::int32_t childId = 0;
      std::size_t refOffset = 0;
      bool found = false;
      if (s.kind == Kind::List) {
        const ListObj& l = lists_[s.index];
        if (s.next == 0 && !l.itemsNull) {
          childId = l.items;
          refOffset = l.itemsOffset;
          found = true;
        }
        // A list has a single outgoing reference, its _items. Setting next makes the second visit
        // find nothing and close the list.
        s.next = 1;
      } else {
        const std::vector<Value>& elems = arrays_[s.index].elems;
        while (s.next < elems.size() && elems[s.next].tag != Value::Tag::Ref) ++s.next;
        if (s.next < elems.size()) {
          childId = elems[s.next].id;
          refOffset = elems[s.next].offset;
          found = true;
          ++s.next;
        }
      }
      if (!found) {
        // Done objects stay marked, so an array reached by two paths is walked once and is not
        // taken for a cycle.
        mark(s.kind, s.index) = 2;
        path.pop_back();
        continue;
      }
      const Object* o = Find(childId);
      if (!o) in_.Fail(refOffset, "dangling reference: object " + std::to_string(childId) + " is not in the stream");
      // Strings and records end the walk, as records refer only to strings. The position in the
      // parent has already advanced, so this moves on to its next child.
      if (o->kind != Kind::List && o->kind != Kind::Array) continue;
      std::uint8_t& m = mark(o->kind, o->index);
      // Mark 1 means the child is still open on the current path. If list 1 has array 2 as its
      // _items and array 2 holds a reference to 1, the walk returns to list 1 while it is open and
      // fails.
      if (m == 1) in_.Fail(refOffset, "reference cycle: object " + std::to_string(childId) + " contains itself");
      if (m == 0) {
        m = 1;
        path.push_back(Step{o->kind, o->index, 0});
      }
    }
  };
  // Starts from each list and array, not just the root, so dangling ids are also found in objects
  // the root does not reach.
  for (std::size_t i = 0; i < lists_.size(); ++i) visit(Kind::List, i);
  for (std::size_t i = 0; i < arrays_.size(); ++i) visit(Kind::Array, i);
}

ConfigList NrbfConfigReader::TakeItems(const Object& root) {
  const ListObj& l = lists_[root.index];
  if (l.size < 0) in_.Fail(root.offset, "expected a non-negative _size, found " + std::to_string(l.size));
  // A null _items is accepted only for an empty list and then gives an empty result.
  if (l.itemsNull) {
    if (l.size != 0) in_.Fail(root.offset, "_items is null but _size is " + std::to_string(l.size));
    return {};
  }
  const Object* ao = Find(l.items);  // dangling ids were refused by CheckCycles
  if (ao->kind != Kind::Array)
    in_.Fail(l.itemsOffset, "expected member '_items' to be an array of ConfigClass, found " + Describe(*ao));
  const ArrayObj& a = arrays_[ao->index];
  // Elements must be declared as Object or exactly as ConfigClass. The actual kind of each item is
  // still checked in the loop below.
  bool configArray = a.elemType == NrbfBinaryType::Object ||
                     (a.elemType == NrbfBinaryType::Class && a.elemClass == "ConfigClass");
  if (!a.singleDimension || !configArray)
    in_.Fail(ao->offset, "expected member '_items' to be a one-dimensional, zero-based array of ConfigClass");
  // The array may be longer than the list, since a list keeps spare slots at the end. With _size 3
  // and 4 slots, three items are taken and the fourth slot is not looked at.
  if (l.size > a.length)
    in_.Fail(root.offset, "_size " + std::to_string(l.size) + " exceeds the " + std::to_string(a.length) + " slots of _items");
  ConfigList out;
  // Bounded by the entries really read from the stream, so a large _size alone cannot cause a
  // large allocation.
  out.reserve(std::min<std::size_t>(static_cast<std::size_t>(l.size), a.elems.size()));
  // Counts entries of elems, which equals the item index here: a null run, the only entry that
  // spans several slots, fails as soon as it is met before _size. Since _size is at most the array
  // length, the loop ends with exactly _size items.
  std::int64_t k = 0;
  for (const Value& v : a.elems) {
    if (k >= l.size) break;
    std::string item = "item " + std::to_string(k) + " of the list";
    if (v.tag == Value::Tag::Null) in_.Fail(v.offset, item + " is null; expected a configuration record");
    if (v.tag == Value::Tag::Prim) in_.Fail(v.offset, item + " is a primitive value; expected a configuration record");
    // Not null, because CheckCycles has looked up each reference held by an array.
    const Object* o = Find(v.id);
    if (o->kind != Kind::Record) in_.Fail(v.offset, "expected a configuration record as " + item + ", found " + Describe(*o));
    out.push_back(records_[o->index]);
    ++k;
  }
  return out;
}

}  // namespace fr
