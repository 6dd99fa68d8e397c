#pragma once
#include <cstdint>
#include <vector>

#include "core/ConfigClass.h"

namespace fr {

// Encodes a configuration table the way the format's reference binary formatter lays out a
// List<ConfigClass> of records (all integers little-endian):
//
//   SerializationHeader             root id 1, header id -1, version 1.0
//   BinaryLibrary                   id 2, kLibraryName
//   SystemClassWithMembersAndTypes  id 1, "System.Collections.Generic.List`1[[ConfigClass, <library>]]"
//                                   members _items (Class "ConfigClass[]", library 2),
//                                           _size (Int32), _version (Int32)
//                                   values: MemberReference 3, record count, record count
//   BinaryArray                     id 3, single, rank 1, length = list capacity (0, then 4, 8,
//                                   16, ... as the list grows), element type Class "ConfigClass"
//                                   of library 2; elements: MemberReference to each record (ids 4,
//                                   5, ... in list order; a record listed twice keeps its id), then
//                                   the unused capacity as ObjectNull (one), ObjectNullMultiple256
//                                   (2 to 255) or ObjectNullMultiple (256 and more)
//   per record, in list order       the first record of each class: ClassWithMembersAndTypes with
//                                   the class name, member names and types (String, or Primitive
//                                   Int32 / Single) and library 2; the later ones: ClassWithId
//                                   naming the first one's id as metadata.
//                                   Values in member order: a text seen before is a
//                                   MemberReference to its BinaryObjectString, a new one is a
//                                   BinaryObjectString with the next free id, null is ObjectNull;
//                                   Int32 and Single are written raw
//   MessageEnd
//
// Null entries of the list are left out: a table has no empty rows.
class NrbfConfigWriter {
 public:
  static constexpr const char* kLibraryName = "FareRush.GameData, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
  static std::vector<std::uint8_t> Write(const ConfigList& list);
};

}  // namespace fr
