/*
 * Fills the stage card from one stage record. InitStageData is the entry point: it writes the
 * texts, the difficulty and the destination picture, then uses CountOf and DrawFirst to turn table
 * text into a number of visible marks. The same card is refilled for one stage after another, so
 * marks and reward groups are switched off as well as on.
 */
#include "screens/UIStageDataPanel.h"

#include <sstream>
#include <string>

#include "core/ConfigClass.h"
#include "core/Constant.h"
#include "platform/Log.h"
#include "platform/math/Color.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteRegistry.h"
#include "platform/ui/Text.h"
#include "screens/StageSelectRules.h"

namespace fr {

FR_REGISTER(UIStageDataPanel, Behaviour);

void UIStageDataPanel::Reflect(Reflector<UIStageDataPanel>& r) {
  r.Field("txtDiffyTitle", &UIStageDataPanel::txtDiffyTitle)
      .Field("txtDesc", &UIStageDataPanel::txtDesc)
      .Field("difficulry_Con", &UIStageDataPanel::difficulry_Con)
      .Field("imgTarget", &UIStageDataPanel::imgTarget)
      .Field("customers", &UIStageDataPanel::customers)
      .Field("cosrs", &UIStageDataPanel::cosrs);
}

namespace {
// A count from the table, 0 when the text is no whole number.
int32_t CountOf(const ConfigString& s) {
  int32_t n = 0;
  return ConfigClass::TryParseInt32(ConfigClass::Text(s), n) ? n : 0;
}

// Marks at positions below count are shown and the rest hidden: a count of 2 over three marks
// shows the first two. Zero or less hides them all, and a count beyond the list shows them all. An
// empty reference is skipped but still uses up its position.
void DrawFirst(const std::vector<Ref<Image>>& marks, int32_t count) {
  for (size_t i = 0; i < marks.size(); ++i) {
    if (Image* m = marks[i].get()) m->SetEnabled(static_cast<int32_t>(i) < count);
  }
}
}  // namespace

void UIStageDataPanel::InitStageData(const std::shared_ptr<ConfigStage>& data) {
  // With no record the card keeps what it showed before.
  if (!data) return;
  const std::string id = ConfigClass::Text(data->id);
  const int32_t d = StageSelectRules::DifficultyOf(*data);
  // A stage without a difficulty shows none (not the one of the card shown before).
  if (Text* t = difficulry_Con.get()) {
    t->SetText(d >= 0 ? Constant::stageDifficultName[static_cast<size_t>(d)] : "");
    // The plate behind the name takes the colour of the difficulty's frame: green, orange, purple.
    static constexpr unsigned kPlate[] = {0x2FA85A, 0xF08A10, 0x7A4CE0};
    Transform* plate = t->transform()->parent();
    if (Image* img = plate ? plate->gameObject()->GetComponent<Image>() : nullptr; img && d >= 0)
      img->SetColor(Color::Hex(kPlate[d]));
  }
  if (Text* t = txtDiffyTitle.get()) t->SetText(ConfigClass::Text(data->name));
  if (Text* t = txtDesc.get()) t->SetText(ConfigClass::Text(data->txt));
  if (Image* img = imgTarget.get()) img->SetSprite(SpriteRegistry::Get("Icons/stage/" + ConfigClass::Text(data->guest1_goal_pic)));
  DrawFirst(customers, CountOf(data->guest_num));

  Transform* self = transform();
  // The loop below only switches groups on, so both are hidden first; otherwise a reward of the
  // previous stage would stay visible.
  for (const char* group : {"Reward0", "Reward1"}) {
    if (Transform* g = self->Find(group)) g->gameObject()->SetActive(false);
  }
  // "kind:amount|kind:amount"; a malformed entry or a kind without a group is logged and left out.
  std::stringstream entries(ConfigClass::Text(data->reward));
  std::string entry;
  // "0:150|1:1" gives two passes: "0:150" shows Reward0 with the text "150", then "1:1" shows
  // Reward1 with "1". An empty reward text gives no pass, so both groups stay hidden.
  while (std::getline(entries, entry, '|')) {
    if (entry.empty()) continue;
    const size_t colon = entry.find(':');
    // An entry without a colon never reaches the lookup and leaves through the warning, so colon
    // is a real position in the substr further down.
    Transform* g = colon == std::string::npos ? nullptr : self->Find("Reward" + entry.substr(0, colon));
    if (!g) {
      Log::Warning("stage " + id + ": reward entry \"" + entry + "\" has no place on the stage card");
      continue;
    }
    g->gameObject()->SetActive(true);
    if (Transform* txt = g->Find("txt")) {
      if (Text* t = txt->gameObject()->GetComponent<Text>()) t->SetText(entry.substr(colon + 1));
    }
  }
  DrawFirst(cosrs, CountOf(data->expend));
}

}  // namespace fr
