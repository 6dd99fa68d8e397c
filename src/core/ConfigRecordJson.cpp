/*
 * Turns a record into JSON text and back by walking the field list of its class descriptor, so a
 * record class needs no JSON code of its own. Both directions switch on the same field types and
 * must change together when a type is added. Reading fills a fresh record from the descriptor's
 * factory and returns it only after the last field has passed.
 */
#include "core/ConfigRecordJson.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "core/ConfigClassInfo.h"
#include "platform/Log.h"

namespace fr {

using json = nlohmann::json;

std::string ConfigRecordJson::ToJson(const ConfigClass& record) {
  json j = json::object();
  for (const ConfigField& f : record.Info().Fields()) {
    const std::string name(f.Name());
    switch (f.Type()) {
      case ConfigFieldType::String: {
        const ConfigString& s = f.Str(record);
        // A null text and an empty one stay distinct: null is written as null, an empty text as
        // "".
        j[name] = s ? json(*s) : json(nullptr);
        break;
      }
      case ConfigFieldType::Int32: j[name] = f.Int(record); break;
      case ConfigFieldType::Single: {
        // A float widened to double prints in full and reads back to the same float.
        const float v = f.Single(record);
        // JSON has no NaN or infinity, so both are written as null, which FromJson reads back as
        // NaN.
        j[name] = std::isfinite(v) ? json(static_cast<double>(v)) : json(nullptr);
        break;
      }
    }
  }
  // Invalid UTF-8 in a text member is replaced rather than thrown on.
  return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::shared_ptr<ConfigClass> ConfigRecordJson::FromJson(const ConfigClassInfo& info, const std::string& text) {
  // With exceptions off, malformed text gives a discarded value, which is not an object and so
  // ends in the check below.
  const json j = json::parse(text, nullptr, false);
  if (!j.is_object()) {
    Log::Error("ConfigRecordJson: not a JSON object");
    return nullptr;
  }
  std::shared_ptr<ConfigClass> record = info.Create();
  // The descriptor drives the loop, so names in the text that the class does not have are ignored.
  for (const ConfigField& f : info.Fields()) {
    auto it = j.find(std::string(f.Name()));
    if (it == j.end()) continue;
    bool ok = true;
    switch (f.Type()) {
      case ConfigFieldType::String:
        if (it->is_null()) f.Str(*record).reset();
        else if (it->is_string()) f.Str(*record) = it->get<std::string>();
        else ok = false;
        break;
      case ConfigFieldType::Int32:
        if (it->is_number_integer() && it->get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
            it->get<int64_t>() <= std::numeric_limits<int32_t>::max())
          f.Int(*record) = static_cast<int32_t>(it->get<int64_t>());
        else ok = false;
        break;
      case ConfigFieldType::Single:
        if (it->is_null()) f.Single(*record) = std::numeric_limits<float>::quiet_NaN();
        else if (it->is_number()) f.Single(*record) = static_cast<float>(it->get<double>());
        else ok = false;
        break;
    }
    if (!ok) {
      Log::Error("ConfigRecordJson: member " + std::string(f.Name()) + " has the wrong type");
      return nullptr;
    }
  }
  return record;
}

}  // namespace fr
