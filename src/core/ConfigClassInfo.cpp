/*
 * Finds record classes and their members by name and compares records through their member lists,
 * so a new member needs no change here. The lookups are linear scans for an exact match.
 */
#include "core/ConfigClassInfo.h"

#include <bit>

#include "core/ConfigCar.h"
#include "core/ConfigNpcLine.h"
#include "core/ConfigQuest.h"
#include "core/ConfigStage.h"

namespace fr {

// The name is kept as a view, so its text must outlive this object, as a string literal does.
ConfigClassInfo::ConfigClassInfo(std::string_view name, std::vector<ConfigField> fields, Factory make)
    : name_(name), fields_(std::move(fields)), make_(make) {}

int ConfigClassInfo::FieldIndex(std::string_view name) const {
  for (size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].Name() == name) return static_cast<int>(i);
  return -1;
}

const ConfigField* ConfigClassInfo::FindField(std::string_view name) const {
  int i = FieldIndex(name);
  return i < 0 ? nullptr : &fields_[static_cast<size_t>(i)];
}

bool ConfigClassInfo::Equal(const ConfigClass& a, const ConfigClass& b) {
  const ConfigClassInfo& info = a.Info();
  // The address of the info object stands for the class; past this test the member pointers fit
  // both records.
  if (&info != &b.Info()) return false;
  for (const ConfigField& f : info.fields_) {
    switch (f.Type()) {
      case ConfigFieldType::String:
        if (f.Str(a) != f.Str(b)) return false;
        break;
      case ConfigFieldType::Int32:
        if (f.Int(a) != f.Int(b)) return false;
        break;
      case ConfigFieldType::Single:
        // Comparing bits makes 0.0 differ from -0.0 and lets a NaN equal the same NaN, unlike ==.
        if (std::bit_cast<std::uint32_t>(f.Single(a)) != std::bit_cast<std::uint32_t>(f.Single(b))) return false;
        break;
    }
  }
  return true;
}

const std::vector<const ConfigClassInfo*>& ConfigClassInfo::All() {
  static const std::vector<const ConfigClassInfo*> all = {
      &ConfigCar::StaticInfo(), &ConfigStage::StaticInfo(), &ConfigQuest::StaticInfo(),
      &ConfigNpcLine::StaticInfo()};
  return all;
}

const ConfigClassInfo* ConfigClassInfo::Find(std::string_view className) {
  for (const ConfigClassInfo* info : All())
    if (info->Name() == className) return info;
  return nullptr;
}

}  // namespace fr
