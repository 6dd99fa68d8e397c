/*
 * Serialises a configuration table into one in-memory byte stream. Write first drops null entries,
 * then emits the header, library, list object, backing array and records in that order. The array
 * names its records before they appear, so a first pass over the list hands out their ids. The
 * nextId counter continues from there for strings, which keeps record and string ids from
 * colliding. Capacity and WriteNulls together reproduce the unused tail of the list's backing
 * array.
 */
#include "core/nrbf/NrbfConfigWriter.h"

#include <string>
#include <unordered_map>

#include "core/ConfigClassInfo.h"
#include "core/nrbf/NrbfFormat.h"
#include "core/nrbf/NrbfOutput.h"

namespace fr {

namespace {

constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kArrayId = 3;

// A list filled by Add grows its backing array from 0 to 4 slots and then doubles.
std::int32_t Capacity(std::size_t count) {
  // Without this case an empty list would come out with 4 slots, because the doubling starts at 4.
  if (count == 0) return 0;
  // Five records go from 4 to 8; exactly four stay at 4.
  std::size_t c = 4;
  while (c < count) c *= 2;
  return static_cast<std::int32_t>(c);
}

void WriteNulls(NrbfOutput& out, std::int64_t n) {
  // A full array, or an empty list with capacity 0, has no tail and gets no null record.
  if (n <= 0) return;
  if (n == 1) {
    out.Record(NrbfRecordType::ObjectNull);
  } else if (n < 256) {
    // The count has to fit in one byte here, so 255 still takes this form and 256 needs the
    // four-byte one.
    out.Record(NrbfRecordType::ObjectNullMultiple256);
    out.Byte(static_cast<std::uint8_t>(n));
  } else {
    out.Record(NrbfRecordType::ObjectNullMultiple);
    out.Int32(static_cast<std::int32_t>(n));
  }
}

}  // namespace

std::vector<std::uint8_t> NrbfConfigWriter::Write(const ConfigList& list) {
  // Plain pointers into `list`, which must stay alive during the call; the same record may occur
  // here more than once.
  std::vector<const ConfigClass*> rows;
  for (const auto& r : list)
    if (r) rows.push_back(r.get());
  const std::string library = kLibraryName;

  NrbfOutput out;
  out.Record(NrbfRecordType::SerializedStreamHeader);
  out.Int32(kRootId);
  out.Int32(-1);
  out.Int32(1);
  out.Int32(0);

  out.Record(NrbfRecordType::BinaryLibrary);
  out.Int32(kLibraryId);
  out.String(library);

  out.Record(NrbfRecordType::SystemClassWithMembersAndTypes);
  out.Int32(kRootId);
  out.String("System.Collections.Generic.List`1[[ConfigClass, " + library + "]]");
  out.Int32(3);
  out.String("_items");
  out.String("_size");
  out.String("_version");
  out.Byte(static_cast<std::uint8_t>(NrbfBinaryType::Class));
  out.Byte(static_cast<std::uint8_t>(NrbfBinaryType::Primitive));
  out.Byte(static_cast<std::uint8_t>(NrbfBinaryType::Primitive));
  // Extra type details follow the three type bytes in member order: class name and library id for
  // _items, then one primitive code for each counter.
  out.String("ConfigClass[]");
  out.Int32(kLibraryId);
  out.Byte(static_cast<std::uint8_t>(NrbfPrimitiveType::Int32));
  out.Byte(static_cast<std::uint8_t>(NrbfPrimitiveType::Int32));
  // The values start here, in the order of the names above. _items is a forward reference, since
  // the array record comes later.
  out.Record(NrbfRecordType::MemberReference);
  out.Int32(kArrayId);
  out.Int32(static_cast<std::int32_t>(rows.size()));  // _size
  out.Int32(static_cast<std::int32_t>(rows.size()));  // _version: one change per Add

  // Record ids are handed out as the array refers to them, then strings as they are written.
  std::int32_t nextId = kArrayId + 1;
  std::unordered_map<const ConfigClass*, std::int32_t> recordIds;
  std::vector<const ConfigClass*> order;  // distinct records, in first-listed order
  std::vector<std::int32_t> itemIds;
  for (const ConfigClass* r : rows) {
    // emplace leaves an existing entry alone, so a repeated record gets its first id back and does
    // not use up a new one. Rows A, B, A give the ids 4, 5, 4, and the first string then gets 6.
    auto [it, added] = recordIds.emplace(r, nextId);
    if (added) {
      ++nextId;
      order.push_back(r);
    }
    itemIds.push_back(it->second);
  }

  const std::int32_t capacity = Capacity(rows.size());
  out.Record(NrbfRecordType::BinaryArray);
  out.Int32(kArrayId);
  out.Byte(static_cast<std::uint8_t>(NrbfArrayType::Single));
  out.Int32(1);
  out.Int32(capacity);
  out.Byte(static_cast<std::uint8_t>(NrbfBinaryType::Class));
  out.String("ConfigClass");
  out.Int32(kLibraryId);
  for (std::int32_t id : itemIds) {
    out.Record(NrbfRecordType::MemberReference);
    out.Int32(id);
  }
  // Five records leave 8 - 5 = 3 slots, written as a single null record with count 3.
  WriteNulls(out, capacity - static_cast<std::int64_t>(itemIds.size()));

  std::unordered_map<const ConfigClassInfo*, std::int32_t> metadataIds;
  // Shared by all records and fields, so a text in one record can refer back to a string written
  // in an earlier one.
  std::unordered_map<std::string, std::int32_t> stringIds;
  for (const ConfigClass* r : order) {
    const ConfigClassInfo& info = r->Info();
    const std::int32_t id = recordIds[r];
    // Keyed by the address of the info object: records share metadata only if Info() returns the
    // same object for them.
    auto meta = metadataIds.find(&info);
    if (meta != metadataIds.end()) {
      out.Record(NrbfRecordType::ClassWithId);
      out.Int32(id);
      out.Int32(meta->second);
    } else {
      metadataIds.emplace(&info, id);
      out.Record(NrbfRecordType::ClassWithMembersAndTypes);
      out.Int32(id);
      out.String(info.Name());
      out.Int32(static_cast<std::int32_t>(info.Fields().size()));
      for (const ConfigField& f : info.Fields()) out.String(f.Name());
      for (const ConfigField& f : info.Fields())
        out.Byte(static_cast<std::uint8_t>(f.Type() == ConfigFieldType::String ? NrbfBinaryType::String : NrbfBinaryType::Primitive));
      for (const ConfigField& f : info.Fields()) {
        // String members add no byte here, so this run can be shorter than the type bytes above
        // it.
        if (f.Type() == ConfigFieldType::Int32) out.Byte(static_cast<std::uint8_t>(NrbfPrimitiveType::Int32));
        if (f.Type() == ConfigFieldType::Single) out.Byte(static_cast<std::uint8_t>(NrbfPrimitiveType::Single));
      }
      out.Int32(kLibraryId);
    }
    for (const ConfigField& f : info.Fields()) {
      switch (f.Type()) {
        case ConfigFieldType::Int32: out.Int32(f.Int(*r)); break;
        case ConfigFieldType::Single: out.Single(f.Single(*r)); break;
        case ConfigFieldType::String: {
          const ConfigString& s = f.Str(*r);
          if (!s) {
            // A null text stays distinct from an empty one, which is written as a string of length
            // 0.
            out.Record(NrbfRecordType::ObjectNull);
            break;
          }
          // Looked up before inserting, so a repeated text is not copied just to be thrown away.
          if (auto it = stringIds.find(*s); it != stringIds.end()) {
            out.Record(NrbfRecordType::MemberReference);
            out.Int32(it->second);
            break;
          }
          // Stored before nextId advances, so the map and the record below carry the same number.
          stringIds.emplace(*s, nextId);
          out.Record(NrbfRecordType::BinaryObjectString);
          out.Int32(nextId++);
          out.String(*s);
          break;
        }
      }
    }
  }
  out.Record(NrbfRecordType::MessageEnd);
  return out.Take();
}

}  // namespace fr
