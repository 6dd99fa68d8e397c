// The gallery's pages of the quest screen: the shipped quest table and panel template, pushed
// through the real UIManager over the menu backdrop, with quests in every state; the second page
// shows the reward alert after a collect-all. Written by `farerush --ui-gallery DIR`.
#include <string>

#include "core/ConfigLoader.h"
#include "core/GlobalStaticData.h"
#include "core/PlayerPersistentData.h"
#include "core/nrbf/ConfigCodec.h"
#include "platform/Log.h"
#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/UIGallery.h"
#include "platform/ui/UIGalleryKit.h"
#include "screens/UIQuestPanel.h"
#include "ui/UIManager.h"

namespace fr {

namespace {

// The shipped quest table, read at once (the gallery has no loading screen).
bool LoadQuestTable() {
  if (!GlobalStaticData::diccQuest.empty()) return true;
  const std::string url = ConfigLoader::GetConfigFilePath("ConfigQuest.msconfig");
  const std::string prefix = "file://";
  if (url.rfind(prefix, 0) != 0) return false;
  const auto bytes = ConfigLoader::ReadByteToFile(url.substr(prefix.size()));
  if (!bytes) return false;
  ConfigDecodeResult r = ConfigCodec::DeserializeObj(*bytes);
  if (!r) {
    Log::Error("quest gallery: " + r.error);
    return false;
  }
  ConfigLoader::FillLookupTables({{"ConfigQuest.msconfig", *r.list}});
  return true;
}

// Quest 1 waits to be collected, 2 and 3 on their way, 5 collected; nothing is saved (the profile
// is not loaded in the gallery).
void SampleProgress() {
  auto& p = PlayerPersistentData::Instance();
  const std::pair<const char*, std::pair<int, int>> states[] = {
      {"1", {1, 1}}, {"2", {2, 1}}, {"3", {0, 0}}, {"5", {0, 3}}, {"15", {0, 1}}, {"101", {1, 3}}, {"103", {0, 4}}};
  for (const auto& [id, sp] : states) {
    p.QuestState().Set(id, sp.first);
    p.QuestProc().Set(id, sp.second);
  }
}

UIQuestPanel* Open(Transform* canvas) {
  if (auto backdrop = Texture::Load("Textures/UI/bg_menu.png")) {
    auto* raw = UIGalleryKit::Stretch(canvas, "Backdrop")->gameObject()->AddComponent<RawImage>();
    raw->SetTexture(backdrop);
    raw->raycastTarget = false;
  }
  if (!LoadQuestTable()) Log::Error("quest gallery: the quest table could not be read");
  SampleProgress();
  UIManager* ui = UIManager::GetInstance();
  ui->PushPanel(UIPanelType::QUEST_PANEL);
  // Past the rows' grow-in and the card's pop.
  for (int i = 0; i < 40; ++i) World::Get().Step(0.02f);
  return dynamic_cast<UIQuestPanel*>(ui->GetCurrentPanel());
}

void QuestList(Transform* canvas) { Open(canvas); }

void QuestAlert(Transform* canvas) {
  if (UIQuestPanel* panel = Open(canvas)) {
    OrderedMap<int32_t, int32_t> paid;
    paid.Set(0, 500);
    paid.Set(1, 1);
    panel->ShowRecieveAlert(paid);
    for (int i = 0; i < 20; ++i) World::Get().Step(0.02f);
  }
}

[[maybe_unused]] const bool kRegistered =
    (UIGallery::AddPage("quests", QuestList), UIGallery::AddPage("quests_alert", QuestAlert), true);

}  // namespace

}  // namespace fr
