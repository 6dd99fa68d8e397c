// The gallery's pages of the stage list: the real panel template over the shipped stage table,
// for a player four main missions in with fuel to spare. "stage_select" is the wheel as it opens,
// the crush stage cooling down; "stage_card" is the card of the next main mission slid in. Written by `farerush --ui-gallery DIR`.
// Nothing is saved: the profile is made up in memory and never loaded from the store.
#include <map>
#include <memory>
#include <string>

#include "core/ConfigLoader.h"
#include "core/ConfigClass.h"
#include "core/GlobalStaticData.h"
#include "core/PlayerPersistentData.h"
#include "core/nrbf/ConfigCodec.h"
#include "platform/Log.h"
#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/UIGallery.h"
#include "platform/ui/UIGalleryKit.h"
#include "screens/UIStageItem.h"
#include "screens/UIStageSelectPanel.h"
#include "ui/UIManager.h"
#include "world/Utils.h"

namespace fr {

namespace {
bool LoadTables() {
  if (!GlobalStaticData::dicStages.empty()) return true;
  std::map<std::string, ConfigList> tables;
  for (const std::string& name : ConfigLoader::FileNames()) {
    auto bytes = ConfigLoader::ReadByteToFile(ConfigLoader::SaveConfigFilePath(name));
    if (!bytes) return false;
    ConfigDecodeResult r = ConfigCodec::DeserializeObj(*bytes);
    if (!r) {
      Log::Error("stage select gallery: " + name + ": " + r.error);
      return false;
    }
    tables.emplace(name, std::move(*r.list));
  }
  ConfigLoader::FillLookupTables(tables);
  return true;
}

void DemoProfile(bool withCard) {
  PlayerPersistentData& p = PlayerPersistentData::Instance();
  p.SetPower(4);
  p.SetGuideStep(21);
  p.SetLastCryshTime(withCard ? 0 : Utils::GetTimeStamp(true) - 3291);  // the list: the crush stage 2:05:09 from opening
  int won = 0;
  for (const auto& [id, stage] : GlobalStaticData::dicStages) {
    if (ConfigClass::Text(stage->type) == "1") p.StageProc().Set(id, won++ < 4 ? 1 : 0);
  }
}

void Page(Transform* canvas, bool withCard) {
  if (!LoadTables()) return;
  DemoProfile(withCard);
  GlobalStaticData::randomQuestList = {"103", "101", "106", "102", "104", "105"};
  if (auto backdrop = Texture::Load("Textures/UI/bg_menu.png")) {
    auto* raw = UIGalleryKit::Stretch(canvas, "Backdrop")->gameObject()->AddComponent<RawImage>();
    raw->SetTexture(backdrop);
    raw->raycastTarget = false;
  }
  UIManager::GetInstance()->PushPanel(UIPanelType::STAGESELECT_PANEL);
  if (!withCard) return;
  auto* panel = dynamic_cast<UIStageSelectPanel*>(UIManager::GetInstance()->GetCurrentPanel());
  World::Get().Step(0.02f);
  if (panel && panel->stageMainItem) {
    if (Button* b = panel->stageMainItem->button()) b->Press();
  }
  for (int i = 0; i < 75; ++i) World::Get().Step(0.02f);  // the turn and the slide are over
}

[[maybe_unused]] const bool kRegistered =
    (UIGallery::AddPage("stage_select", [](Transform* c) { Page(c, false); }),
     UIGallery::AddPage("stage_card", [](Transform* c) { Page(c, true); }), true);
}  // namespace

}  // namespace fr
