/*
 * Translates the raw type bytes of a stream into names, and answers which primitives may be values
 * and how wide they are. The functions that take a plain byte also accept numbers without an
 * enumerator, so they can describe a broken stream.
 */
#include "core/nrbf/NrbfFormat.h"

namespace fr {

std::string NrbfFormat::RecordName(std::uint8_t type) {
  // Indexed by the record number itself, so the order must match NrbfRecordType from 0 to 17
  // without a gap. Numbers 18 to 20 end up as unknown.
  static const char* const names[] = {"SerializationHeader", "ClassWithId", "SystemClassWithMembers",
                                      "ClassWithMembers", "SystemClassWithMembersAndTypes",
                                      "ClassWithMembersAndTypes", "BinaryObjectString", "BinaryArray",
                                      "MemberPrimitiveTyped", "MemberReference", "ObjectNull", "MessageEnd",
                                      "BinaryLibrary", "ObjectNullMultiple256", "ObjectNullMultiple",
                                      "ArraySinglePrimitive", "ArraySingleObject", "ArraySingleString"};
  if (type < sizeof(names) / sizeof(names[0])) return names[type];
  if (type == 21) return "MethodCall";
  if (type == 22) return "MethodReturn";
  return "unknown record type " + std::to_string(type);
}

std::string NrbfFormat::PrimitiveName(std::uint8_t type) {
  static const char* const names[] = {nullptr,   "Boolean", "Byte",  "Char",   nullptr,   "Decimal",
                                      "Double",  "Int16",   "Int32", "Int64",  "SByte",   "Single",
                                      "TimeSpan", "DateTime", "UInt16", "UInt32", "UInt64", "Null",
                                      "String"};
  // Entries 0 and 4 are null because no primitive has those numbers; building a std::string from
  // them would be undefined behaviour.
  if (type < sizeof(names) / sizeof(names[0]) && names[type]) return names[type];
  return "unknown primitive type " + std::to_string(type);
}

bool NrbfFormat::IsValuePrimitive(std::uint8_t type) { return type >= 1 && type <= 16 && type != 4; }

int NrbfFormat::FixedSize(NrbfPrimitiveType type) {
  switch (type) {
    case NrbfPrimitiveType::Boolean:
    case NrbfPrimitiveType::Byte:
    case NrbfPrimitiveType::SByte: return 1;
    case NrbfPrimitiveType::Int16:
    case NrbfPrimitiveType::UInt16: return 2;
    case NrbfPrimitiveType::Int32:
    case NrbfPrimitiveType::UInt32:
    case NrbfPrimitiveType::Single: return 4;
    case NrbfPrimitiveType::Double:
    case NrbfPrimitiveType::Int64:
    case NrbfPrimitiveType::UInt64:
    case NrbfPrimitiveType::TimeSpan:
    case NrbfPrimitiveType::DateTime: return 8;
    // Null, String and numbers outside the enum also land here, so 0 means no fixed width rather
    // than an empty value.
    default: return 0;
  }
}

}  // namespace fr
