/*
 * Turns the JSON text of a skeleton file into checked SkeletonData or an error message. Load finds
 * the file and remembers the outcome per path, Parse makes JSON of the text, and Read runs a
 * Reader over it. The Reader takes bones, attachments, slots, events and animations in that order,
 * because later parts refer by name to earlier ones and store the index found. A fault at any
 * depth throws; Read turns the exception into a null result with a message, and the half-filled
 * data is dropped.
 */
#include "platform/skeletal/SkeletonJson.h"

#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>

#include "platform/Log.h"
#include "platform/scene/Resources.h"
#include "platform/ui/SpriteRegistry.h"

namespace fr {

namespace {
using nlohmann::json;

// Thrown by the Reader's own checks. It is a type apart from json::exception so that Read can tell
// a message that already names the item from one of the JSON library's, which does not.
struct Refused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// Reading keeps the item in hand so that any fault, even a wrong JSON type deep inside, names it.
class Reader {
 public:
  Reader(const std::string& file, const SkeletonJson::SpriteCheck& hasSprite) : file_(file), hasSprite_(hasSprite) {}

  std::shared_ptr<SkeletonData> Run(const json& root) {
    auto data = std::make_shared<SkeletonData>();
    data->file = file_;
    item_ = "root";
    if (!root.is_object()) Fail("the file is not a JSON object");
    item_ = "version";
    // The version comes before all content, so a file of another version is refused for that
    // reason and not for some field that differs.
    if (!root.contains("version")) Fail("missing (this reader takes version " + std::to_string(SkeletonJson::kVersion) + ")");
    data->version = root.at("version").get<int>();
    if (data->version != SkeletonJson::kVersion) {
      Fail(std::to_string(data->version) + " is not supported (this reader takes " +
           std::to_string(SkeletonJson::kVersion) + ")");
    }
    ReadBones(root, *data);
    ReadAttachments(root, *data);
    ReadSlots(root, *data);
    ReadEvents(root, *data);
    ReadAnimations(root, *data);
    return data;
  }

  // Read puts this in front of the JSON library's messages; Fail adds it by itself. That is why
  // item_ must be set before each step that can throw.
  const std::string& item() const { return item_; }

  [[noreturn]] void Fail(const std::string& why) const { throw Refused(item_ + ": " + why); }

 private:
  static float Num(const json& j, const char* key, float fallback) {
    // The fallback serves only a missing key. A key that is present but null or text makes get
    // throw.
    if (!j.contains(key)) return fallback;
    const float v = j.at(key).get<float>();
    // A number too big for a float, such as 1e39, arrives here as infinity.
    if (!std::isfinite(v)) throw Refused(std::string(key) + " is not a finite number");
    return v;
  }
  // Num is static and knows no item, so its refusal is caught and thrown again through Fail,
  // giving for instance: bone "arm": x is not a finite number. A JSON type error passes through,
  // since Read names the item for those.
  float Finite(const json& j, const char* key, float fallback) const {
    try {
      return Num(j, key, fallback);
    } catch (const Refused& e) {
      Fail(e.what());
    }
  }
  static std::string NameOf(const json& j) { return j.at("name").get<std::string>(); }

  void ReadBones(const json& root, SkeletonData& data) {
    item_ = "bones";
    if (!root.contains("bones") || !root.at("bones").is_array() || root.at("bones").empty()) {
      Fail("a skeleton needs a list of at least one bone");
    }
    for (const json& b : root.at("bones")) {
      // Until the name is read the item goes by its index from 0, so a bone without a name can
      // still be found: the third is "bone 2".
      item_ = "bone " + std::to_string(data.bones.size());
      SkeletonBoneData bone;
      bone.name = NameOf(b);
      item_ = "bone " + Quote(bone.name);
      if (data.FindBone(bone.name) >= 0) Fail("named twice");
      if (b.contains("parent") && !b.at("parent").is_null()) {
        const std::string parent = b.at("parent").get<std::string>();
        // Only bones already read can be found, and this one is not yet added, so it cannot be its
        // own parent. A parent's index is thus lower than its child's, which rules out cycles and
        // lets one forward pass meet parents first.
        bone.parent = data.FindBone(parent);
        if (bone.parent < 0) Fail("parent bone " + Quote(parent) + " is not listed before it");
      } else if (!data.bones.empty()) {
        // Together with the parent check this makes bone 0 the one root: a first bone that names a
        // parent fails too, as the list is still empty.
        Fail("only the first bone may have no parent");
      }
      bone.x = Finite(b, "x", 0);
      bone.y = Finite(b, "y", 0);
      bone.rotation = Finite(b, "rotation", 0);
      bone.scaleX = Finite(b, "scaleX", 1);
      bone.scaleY = Finite(b, "scaleY", 1);
      data.bones.push_back(bone);
    }
  }

  void ReadAttachments(const json& root, SkeletonData& data) {
    // Attachments, slots, events and animations may be left out; only the version and the bones
    // are required.
    if (!root.contains("attachments")) return;
    for (const json& a : root.at("attachments")) {
      item_ = "attachment " + std::to_string(data.attachments.size());
      SkeletonAttachmentData att;
      att.name = NameOf(a);
      item_ = "attachment " + Quote(att.name);
      if (data.FindAttachment(att.name) >= 0) Fail("named twice");
      att.sprite = a.at("sprite").get<std::string>();
      // An empty function skips the check, so data can be read without an atlas.
      if (hasSprite_ && !hasSprite_(att.sprite)) Fail("sprite " + Quote(att.sprite) + " is not in the atlas");
      if (a.contains("region")) {
        const json& r = a.at("region");
        if (!r.is_array() || r.size() != 4) Fail("region must be [x, y, w, h]");
        for (int i = 0; i < 4; ++i) att.region[static_cast<size_t>(i)] = r.at(static_cast<size_t>(i)).get<float>();
        if (att.region[2] <= 0 || att.region[3] <= 0) Fail("region has no area");
        att.hasRegion = true;
      }
      att.x = Finite(a, "x", 0);
      att.y = Finite(a, "y", 0);
      att.rotation = Finite(a, "rotation", 0);
      att.scaleX = Finite(a, "scaleX", 1);
      att.scaleY = Finite(a, "scaleY", 1);
      att.width = Finite(a, "width", 0);
      att.height = Finite(a, "height", 0);
      // Zero passes, as it is also the value when the key is missing.
      if (att.width < 0 || att.height < 0) Fail("negative size");
      data.attachments.push_back(att);
    }
  }

  Color ReadColor(const json& c) const {
    if (!c.is_array() || c.size() != 4) Fail("a colour is [r, g, b, a] in 0..1");
    float v[4];
    for (size_t i = 0; i < 4; ++i) {
      v[i] = c.at(i).get<float>();
      // Written as "not inside" rather than "below or above" so that NaN, for which every
      // comparison is false, is refused too.
      if (!(v[i] >= 0 && v[i] <= 1)) Fail("colour component " + std::to_string(v[i]) + " is outside 0..1");
    }
    return Color(v[0], v[1], v[2], v[3]);
  }

  int AttachmentRef(const json& j, const SkeletonData& data) const {
    // A JSON null means no picture and gives -1. An unknown name is a fault, so a misspelt one
    // cannot pass for an empty slot.
    if (j.is_null()) return -1;
    const std::string name = j.get<std::string>();
    const int i = data.FindAttachment(name);
    if (i < 0) Fail("attachment " + Quote(name) + " is not listed");
    return i;
  }

  void ReadSlots(const json& root, SkeletonData& data) {
    if (!root.contains("slots")) return;
    for (const json& s : root.at("slots")) {
      item_ = "slot " + std::to_string(data.slots.size());
      SkeletonSlotData slot;
      slot.name = NameOf(s);
      item_ = "slot " + Quote(slot.name);
      if (data.FindSlot(slot.name) >= 0) Fail("named twice");
      const std::string bone = s.at("bone").get<std::string>();
      slot.bone = data.FindBone(bone);
      if (slot.bone < 0) Fail("bone " + Quote(bone) + " is not listed");
      // A missing key leaves the default of SkeletonSlotData, while an explicit null sets -1.
      if (s.contains("attachment")) slot.attachment = AttachmentRef(s.at("attachment"), data);
      if (s.contains("color")) slot.color = ReadColor(s.at("color"));
      data.slots.push_back(slot);
    }
  }

  void ReadEvents(const json& root, SkeletonData& data) {
    if (!root.contains("events")) return;
    for (const json& e : root.at("events")) {
      item_ = "event " + std::to_string(data.events.size());
      SkeletonEventData ev;
      ev.name = NameOf(e);
      item_ = "event " + Quote(ev.name);
      if (data.FindEvent(ev.name) >= 0) Fail("named twice");
      // These are the event's defaults, which ReadAnimations copies into keys that do not set
      // their own. value() falls back only for a missing key; a wrong type still throws.
      ev.intValue = e.value("int", 0);
      ev.floatValue = Finite(e, "float", 0);
      ev.stringValue = e.value("string", std::string());
      data.events.push_back(ev);
    }
  }

  SkeletonCurve ReadCurve(const json& k) const {
    SkeletonCurve c;
    if (!k.contains("curve")) return c;
    const json& j = k.at("curve");
    if (j.is_string()) {
      const std::string s = j.get<std::string>();
      // Gives the same untouched curve as a key without "curve".
      if (s == "linear") return c;
      if (s == "stepped") {
        c.type = SkeletonCurve::Type::Stepped;
        return c;
      }
      Fail("unknown curve type " + Quote(s) + " (linear, stepped or [x1, y1, x2, y2])");
    }
    if (!j.is_array() || j.size() != 4) Fail("unknown curve type " + j.dump() + " (linear, stepped or [x1, y1, x2, y2])");
    c.type = SkeletonCurve::Type::Bezier;
    c.x1 = j.at(0).get<float>();
    c.y1 = j.at(1).get<float>();
    c.x2 = j.at(2).get<float>();
    c.y2 = j.at(3).get<float>();
    // The control x's stay inside the span so that time maps to one point of the curve.
    if (!(c.x1 >= 0 && c.x1 <= 1 && c.x2 >= 0 && c.x2 <= 1)) Fail("bezier control x outside 0..1");
    // The control y's may leave 0..1, which lets a curve overshoot its end values, so they need
    // only be finite.
    if (!std::isfinite(c.y1) || !std::isfinite(c.y2)) Fail("bezier control y is not finite");
    return c;
  }

  // Reads a key list; `fill` takes one key's JSON and sets its values.
  template <class Fill>
  SkeletonTimeline ReadKeys(const json& keys, const std::string& what, float& duration, Fill fill) {
    // Each key is checked and then handed to `fill`, which knows the kind of timeline. `what` is
    // the prefix for naming keys in errors, and `duration` is only ever raised, so one variable
    // passed through several calls gathers the latest key time of them all.
    SkeletonTimeline tl;
    if (!keys.is_array()) {
      item_ = what;
      Fail("keys must be a list");
    }
    for (const json& k : keys) {
      item_ = what + " key " + std::to_string(tl.keys.size());
      SkeletonKey key;
      key.time = Finite(k, "time", 0);
      if (key.time < 0) Fail("negative time");
      // Equal times are allowed: 0.5 after 0.5 passes, 0.4 after 0.5 is refused.
      if (!tl.keys.empty() && key.time < tl.keys.back().time) {
        Fail("time " + std::to_string(key.time) + " comes before the previous key's " +
             std::to_string(tl.keys.back().time) + " (keys must be in time order)");
      }
      key.curve = ReadCurve(k);
      // Must run after ReadCurve, because the attachment timeline's `fill` replaces the curve read
      // there.
      fill(k, key);
      duration = std::max(duration, key.time);
      tl.keys.push_back(key);
    }
    return tl;
  }

  void ReadAnimations(const json& root, SkeletonData& data) {
    if (!root.contains("animations")) return;
    for (const json& a : root.at("animations")) {
      item_ = "animation " + std::to_string(data.animations.size());
      SkeletonAnimation anim;
      anim.name = NameOf(a);
      const std::string at = "animation " + Quote(anim.name);
      item_ = at;
      if (data.FindAnimation(anim.name)) Fail("named twice");
      // Time of the latest key so far over all timelines, draw orders and events of this
      // animation; it becomes the duration when the file gives none.
      float last = 0;
      if (a.contains("bones")) {
        for (const auto& [boneName, tls] : a.at("bones").items()) {
          item_ = at + " bone " + Quote(boneName);
          const int bone = data.FindBone(boneName);
          if (bone < 0) Fail("bone is not listed");
          SkeletonBoneTimelines& bt = anim.bones[bone];
          for (const auto& [kind, keys] : tls.items()) {
            const std::string what = at + " bone " + Quote(boneName) + " " + kind;
            if (kind == "rotate") {
              bt.rotate = ReadKeys(keys, what, last, [&](const json& k, SkeletonKey& key) {
                key.v[0] = Finite(k, "angle", 0);
              });
            } else if (kind == "translate" || kind == "scale") {
              // An axis left out takes the value that changes nothing: a scale key with only x = 2
              // means (2, 1), a translate key with only x = 2 means (2, 0).
              const float def = kind == "scale" ? 1.0f : 0.0f;
              (kind == "scale" ? bt.scale : bt.translate) =
                  ReadKeys(keys, what, last, [&](const json& k, SkeletonKey& key) {
                    key.v[0] = Finite(k, "x", def);
                    key.v[1] = Finite(k, "y", def);
                  });
            } else {
              item_ = what;
              Fail("unknown timeline (rotate, translate or scale)");
            }
          }
        }
      }
      if (a.contains("slots")) {
        for (const auto& [slotName, tls] : a.at("slots").items()) {
          item_ = at + " slot " + Quote(slotName);
          const int slot = data.FindSlot(slotName);
          if (slot < 0) Fail("slot is not listed");
          SkeletonSlotTimelines& st = anim.slots[slot];
          for (const auto& [kind, keys] : tls.items()) {
            const std::string what = at + " slot " + Quote(slotName) + " " + kind;
            if (kind == "color") {
              st.color = ReadKeys(keys, what, last, [&](const json& k, SkeletonKey& key) {
                const Color c = ReadColor(k.at("color"));
                key.v = {c.r, c.g, c.b, c.a};
              });
            } else if (kind == "attachment") {
              st.attachment = ReadKeys(keys, what, last, [&](const json& k, SkeletonKey& key) {
                // The index travels as a float in v[0], with -1 for no picture; floats hold whole
                // numbers exactly up to 16777216. A key without "name" counts as null and empties
                // the slot.
                key.v[0] = static_cast<float>(AttachmentRef(k.contains("name") ? k.at("name") : json(), data));
                // Whatever curve the key gave is overridden: blending from index 1 to 4 would pass
                // through 2 and 3, which are unrelated pictures.
                key.curve.type = SkeletonCurve::Type::Stepped;
              });
            } else {
              item_ = what;
              Fail("unknown timeline (color or attachment)");
            }
          }
        }
      }
      if (a.contains("drawOrder")) {
        float prev = -1;
        for (const json& k : a.at("drawOrder")) {
          item_ = at + " drawOrder key " + std::to_string(anim.drawOrders.size());
          const float t = Finite(k, "time", 0);
          if (t < 0 || t < prev) Fail("keys must be in time order from 0 on");
          std::vector<int> order;
          // No repeats here and a matching count below together prove that the order holds each
          // slot exactly once. With three slots, [2, 0, 2] fails as a repeat and [2, 0] fails on
          // the count.
          std::vector<bool> seen(data.slots.size(), false);
          for (const json& s : k.at("order")) {
            const std::string name = s.get<std::string>();
            const int slot = data.FindSlot(name);
            if (slot < 0) Fail("slot " + Quote(name) + " is not listed");
            if (seen[static_cast<size_t>(slot)]) Fail("slot " + Quote(name) + " is listed twice");
            seen[static_cast<size_t>(slot)] = true;
            order.push_back(slot);
          }
          if (order.size() != data.slots.size()) Fail("an order lists every slot once");
          // Times and orders are parallel lists: entry i of one belongs to entry i of the other,
          // so both must grow together.
          anim.drawOrderTimes.push_back(t);
          anim.drawOrders.push_back(std::move(order));
          prev = t;
          last = std::max(last, t);
        }
      }
      if (a.contains("events")) {
        float prev = -1;
        for (const json& k : a.at("events")) {
          item_ = at + " event key " + std::to_string(anim.events.size());
          SkeletonEventKey key;
          key.time = Finite(k, "time", 0);
          // Several events may share one time; they keep the order of the file.
          if (key.time < 0 || key.time < prev) Fail("keys must be in time order from 0 on");
          const std::string name = k.at("name").get<std::string>();
          key.event = data.FindEvent(name);
          if (key.event < 0) Fail("event " + Quote(name) + " is not listed");
          const SkeletonEventData& ev = data.events[static_cast<size_t>(key.event)];
          // Values the key leaves out are filled in from the event now, so each key is complete.
          // An event with int 5 gives 5 to a key without "int".
          key.intValue = k.value("int", ev.intValue);
          key.floatValue = Finite(k, "float", ev.floatValue);
          key.stringValue = k.value("string", ev.stringValue);
          anim.events.push_back(key);
          prev = key.time;
          last = std::max(last, key.time);
        }
      }
      // The item still names the last key read, but a wrong duration is the animation's own fault.
      item_ = at;
      // A given duration may outlast the keys but not cut them off: with the last key at 1.2, a
      // duration of 2 leaves 0.8 seconds after it, and 1 is refused. With neither keys nor a
      // duration the result is 0.
      anim.duration = a.contains("duration") ? Finite(a, "duration", 0) : last;
      if (anim.duration < last) Fail("duration " + std::to_string(anim.duration) + " ends before its last key");
      data.animations.push_back(std::move(anim));
    }
  }

  std::string file_;
  // Held by reference, so the function must outlive the Reader. In Read it does, being the
  // caller's own argument.
  const SkeletonJson::SpriteCheck& hasSprite_;
  std::string item_;
};

// A local static is built on first use, so Load works even when called while other globals are
// still being initialised.
std::mutex& CacheMutex() {
  static std::mutex m;
  return m;
}
// A refusal is stored as well, with null data and its error, so asking again for a bad path gives
// the same message without touching the disk or the log.
struct Cached {
  std::shared_ptr<const SkeletonData> data;
  std::string error;
};
std::map<std::string, Cached>& Cache() {
  static std::map<std::string, Cached> c;
  return c;
}
}  // namespace

std::shared_ptr<SkeletonData> SkeletonJson::Read(const json& root, const std::string& file, const SpriteCheck& hasSprite,
                                                 std::string* error) {
  Reader reader(file, hasSprite);
  try {
    return reader.Run(root);
  } catch (const Refused& e) {
    if (error) *error = file + ": " + e.what();
  } catch (const json::exception& e) {
    // A value of the wrong type or a missing field.
    if (error) *error = file + ": " + reader.item() + ": " + e.what();
  }
  // Reached only after a throw. The data that Run was filling went away as the stack unwound.
  return nullptr;
}

std::shared_ptr<SkeletonData> SkeletonJson::Parse(const std::string& text, const std::string& file,
                                                  const SpriteCheck& hasSprite, std::string* error) {
  json root;
  try {
    root = json::parse(text);
  } catch (const json::exception& e) {
    if (error) *error = file + ": not JSON: " + e.what();
    return nullptr;
  }
  return Read(root, file, hasSprite, error);
}

std::shared_ptr<const SkeletonData> SkeletonJson::Load(const std::string& resourcePath, std::string* error) {
  // Held through reading and parsing, so two threads asking for one path read it once. std::mutex
  // is not recursive, so nothing called below may come back into Load or ClearCache.
  std::lock_guard<std::mutex> lock(CacheMutex());
  auto it = Cache().find(resourcePath);
  if (it == Cache().end()) {
    std::string why;
    std::shared_ptr<const SkeletonData> data;
    std::string text;
    const auto file = Resources::Locate(resourcePath, ".json", &why);
    if (!file) {
      why = resourcePath + ".json: " + (why.empty() ? "not found under the resource roots" : why);
    } else if (!Resources::ReadFile(*file, text, &why)) {
      why = *file + ": " + why;
    } else {
      // Sprites are checked once, at the first load of a path. They must be registered by then: a
      // refusal for a missing sprite stays cached until ClearCache.
      data = Parse(text, resourcePath + ".json", [](const std::string& s) { return SpriteRegistry::Has(s); }, &why);
    }
    if (!data) Log::Error("skeleton refused: " + why);
    it = Cache().emplace(resourcePath, Cached{data, why}).first;
  }
  // On success `error` is left as it was, so callers should go by the returned pointer.
  if (!it->second.data && error) *error = it->second.error;
  return it->second.data;
}

void SkeletonJson::ClearCache() {
  std::lock_guard<std::mutex> lock(CacheMutex());
  // Graphics that hold a skeleton keep their data alive through the shared pointer; only the next
  // Load of a path reads the file again.
  Cache().clear();
}

}  // namespace fr
