/*
 * Reads the texts and images of the current game-over panel back into one JSON object, for a
 * caller that prints it as an event.
 */
#include "app/GameOverView.h"

#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/UIGameOverPanel.h"
#include "ui/UIManager.h"

namespace fr {

nlohmann::json GameOverView::Line(bool success) {
  UIManager* ui = UIManager::GetInstance();
  auto* over = ui ? dynamic_cast<UIGameOverPanel*>(ui->GetCurrentPanel()) : nullptr;
  // Becomes a JSON null, which the caller tests for before printing.
  if (!over) return nullptr;
  const auto text = [](const Ref<Text>& t) { return t ? t->text() : std::string(); };
  const auto shown = [](const Component* c) { return c && c->gameObject()->activeSelf(); };
  int guests = 0;
  // Each visible guest picture adds 1; empty references count as hidden.
  for (const auto& g : over->guest_numImage) guests += shown(g.get());
  // Only the stamp that matches the outcome is read, so success has to agree with the result on
  // the panel.
  Image* stamp = success ? over->imgSuc.get() : over->imgFail.get();
  return {{"event", "gameOverPanel"},
          {"title", text(over->titleText)},
          {"stageReward", text(over->stageRewardText)},
          {"through", text(over->ctTimesText)},
          {"crash", text(over->ccTimesText)},
          {"stop", text(over->csTimesText)},
          {"pick", text(over->cpTimesText)},
          {"total", text(over->totalText)},
          {"stamp", stamp && stamp->sprite() ? stamp->sprite()->name() : std::string()},
          {"guests", guests},
          {"retry", shown(over->againBtn.get())}};
}

}  // namespace fr
