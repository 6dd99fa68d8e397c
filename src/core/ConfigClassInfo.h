#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/ConfigClass.h"

namespace fr {

// The three member types a configuration record may have (as stored in the files: a string
// object or null, a 32-bit integer, a 32-bit float).
enum class ConfigFieldType { String, Int32, Single };

// One member of a record class: its exact file name, its type and where it lives in the object.
class ConfigField {
 public:
  template <class T>
  ConfigField(std::string_view name, ConfigString T::*m)
      : name_(name), type_(ConfigFieldType::String), str_(static_cast<ConfigString ConfigClass::*>(m)) {}
  template <class T>
  ConfigField(std::string_view name, std::int32_t T::*m)
      : name_(name), type_(ConfigFieldType::Int32), int_(static_cast<std::int32_t ConfigClass::*>(m)) {}
  template <class T>
  ConfigField(std::string_view name, float T::*m)
      : name_(name), type_(ConfigFieldType::Single), single_(static_cast<float ConfigClass::*>(m)) {}

  std::string_view Name() const { return name_; }
  ConfigFieldType Type() const { return type_; }

  // Typed access; the record must be of the class this field belongs to and the field of the
  // matching type.
  ConfigString& Str(ConfigClass& r) const { return r.*str_; }
  const ConfigString& Str(const ConfigClass& r) const { return r.*str_; }
  std::int32_t& Int(ConfigClass& r) const { return r.*int_; }
  std::int32_t Int(const ConfigClass& r) const { return r.*int_; }
  float& Single(ConfigClass& r) const { return r.*single_; }
  float Single(const ConfigClass& r) const { return r.*single_; }

 private:
  std::string_view name_;
  ConfigFieldType type_;
  ConfigString ConfigClass::*str_ = nullptr;
  std::int32_t ConfigClass::*int_ = nullptr;
  float ConfigClass::*single_ = nullptr;
};

// Name, members (in file order) and factory of one record class. The four record classes
// describe themselves here once; the file codec and the table converter read only this.
class ConfigClassInfo {
 public:
  using Factory = std::shared_ptr<ConfigClass> (*)();
  ConfigClassInfo(std::string_view name, std::vector<ConfigField> fields, Factory make);

  std::string_view Name() const { return name_; }
  const std::vector<ConfigField>& Fields() const { return fields_; }
  // Index of the member called `name`, or -1.
  int FieldIndex(std::string_view name) const;
  const ConfigField* FindField(std::string_view name) const;
  std::shared_ptr<ConfigClass> Create() const { return make_(); }
  // Same class and every member equal (floats compared bit for bit, null apart from "").
  static bool Equal(const ConfigClass& a, const ConfigClass& b);

  // The record classes of the game: ConfigCar, ConfigStage, ConfigQuest, ConfigNpcLine.
  static const std::vector<const ConfigClassInfo*>& All();
  // The record class of that exact name, or null.
  static const ConfigClassInfo* Find(std::string_view className);

 private:
  std::string_view name_;
  std::vector<ConfigField> fields_;
  Factory make_;
};

}  // namespace fr
