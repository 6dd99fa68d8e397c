#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/OrderedMap.h"

namespace fr {

// The player's profile in memory: one instance for the whole run, the single place gameplay
// reads and changes currencies, cars, progress and settings; it writes them to the enciphered
// store (EncryptedPrefs) that keeps them between runs. The key names are the saved
// format and never change.
//
// It is loaded in two steps because its contents depend on the tables: PreLoad needs nothing
// (the first-start marker, the sound switches), Load needs the car, stage and quest tables, so it
// runs once they are read. Values read from a damaged store are clamped into range, never
// trusted.
class PlayerPersistentData {
 public:
  // One car of the profile.
  class PlayerData {
   public:
    PlayerData(std::string carId, int32_t lv, int32_t locked, int32_t maxLv)
        : carId(std::move(carId)), lv(lv), locked(locked), maxLv(maxLv) {}

    std::string carId;
    int32_t lv;      // current level, 1 .. maxLv
    int32_t locked;  // 1 = owned, 0 = not bought yet
    int32_t maxLv;   // consecutive levels 1, 2, ... of the car table, at most 99

    // One level up, reported to the upgrade quests; the caller keeps lv within maxLv and saves.
    void CarUpdate();
    // Both save the whole profile.
    void UnlockCar();
    void BuyCar();
  };
  using PlayerDataPtr = std::shared_ptr<PlayerData>;

  static constexpr int32_t kMaxPower = 5;  // fuel regeneration stops here
  static constexpr int32_t kMaxCarLevels = 99;

  static PlayerPersistentData& Instance();
  // Drops the profile; the next Instance() makes a fresh one. For tests.
  static void DestroyInstance();

  // The first-start marker and the sound settings, before the tables are loaded.
  void PreLoad();
  // The whole profile from the store, with the tutorial restart points, the daily quest reset
  // and the first-start grant; ends with a full Save.
  void Load();
  bool IsLoaded() const { return loaded_; }

  // Before Load has run these write nothing (the fields would replace the stored profile with
  // construction values).
  // Each of these that flushes is one transaction of the store. When a flush fails the player
  // is told once per run (the alert, as soon as a screen can show it) and the store tries again
  // at the next one.
  void Save();         // SaveSystem, SaveAccount, SaveCars, SaveStages, SaveQuest, one flush
  void SaveSystem();   // does not flush the store
  void SaveAccount();  // flushes
  void SaveCars();     // flushes
  void SaveStages();   // flushes
  void SaveQuest();    // flushes
  // The effect and music volumes, with the rest of SaveSystem, flushed.
  void setAudio(float vAudio, float vBgm);
  // The player has been told this run that progress cannot be saved, or will be by the next
  // screen that shows panels (a notice still waiting is dropped if a save succeeds first).
  bool ToldCannotSave() const { return toldCannotSave_; }
  static constexpr const char* kCannotSaveText =
      "Progress cannot be saved right now. Play on: the game saves again as soon as it can.";

  void SetCurrentCarId(const std::string& carId);
  // Adds a signed amount of coins unless the balance would go below 0 (then false and nothing
  // changes); spending exactly all coins succeeds and leaves 0.
  bool CoinsOperation(int32_t coins);

  // Nitro time, acceleration and top speed of the car in use at its level (0 without one).
  float GetNirTime() const;
  float GetAccel() const;
  float GetMaxspeed() const;

  // Reports a gameplay event to the quests.
  void TriggerQuest(int32_t questGoType, int32_t questMidParam, int32_t questNum);

  // --- Time rules -----------------------------------------------------------------------------
  // Fuel earned while the menu was closed: (now - sysTime) / resumePowerTime whole points, up to
  // kMaxPower; a stamp in the future (clock set back) earns nothing. Returns the new Power.
  int32_t ResumePowerOffline(int64_t now);
  // One live regeneration step: Power + add, up to kMaxPower. Neither step ever lowers Power (a
  // quest reward may take it beyond the cap, and it stays there).
  int32_t ResumePower(int32_t add);
  // Seconds until the crush stage opens again (0 or less: it is open).
  int64_t CryshRemainSeconds(int64_t now) const;

  // --- Properties ---------------------------------------------------------------------------
  const std::string& CurrentCarId() const { return currentCarId; }
  PlayerData* CurrentCar() const { return currentCar.get(); }
  const OrderedMap<std::string, PlayerDataPtr>& PlayerDataList() const { return playerDataList; }
  PlayerData* GetPlayerData(const std::string& carId) const;

  const std::string& RegistDate() const { return registDate; }
  void SetRegistDate(std::string v) { registDate = std::move(v); }
  int64_t SysTime() const { return sysTime; }
  void SetSysTime(int64_t v) { sysTime = v; }
  int64_t LastCryshTime() const { return lastCryshTime; }
  void SetLastCryshTime(int64_t v) { lastCryshTime = v; }
  bool FirstTimePlaying() const { return firstTimePlaying; }
  void SetFirstTimePlaying(bool v) { firstTimePlaying = v; }
  float Audio() const { return audio; }
  void SetAudio(float v) { audio = v; }
  float Music() const { return music; }
  void SetMusic(float v) { music = v; }
  const std::string& Nick() const { return nick; }
  void SetNick(std::string v) { nick = std::move(v); }
  const std::string& ID() const { return id; }
  void SetID(std::string v) { id = std::move(v); }
  const std::string& Account() const { return account; }
  void SetAccount(std::string v) { account = std::move(v); }
  int32_t PlayerLevel() const { return playerLevel; }
  void SetPlayerLevel(int32_t v) { playerLevel = v; }
  int32_t PlayerExp() const { return playerExp; }
  void SetPlayerExp(int32_t v) { playerExp = v; }
  float Coins() const { return coins; }
  void SetCoins(float v) { coins = v; }
  float Diamonds() const { return diamonds; }
  void SetDiamonds(float v) { diamonds = v; }
  int32_t Exp() const { return exp; }
  void SetExp(int32_t v) { exp = v; }
  int32_t Power() const { return power; }
  void SetPower(int32_t v) { power = v; }
  int32_t MainTaskIndex() const { return mainTaskIndex; }
  void SetMainTaskIndex(int32_t v) { mainTaskIndex = v; }
  int32_t NormalTaskIndex() const { return normalTaskIndex; }
  void SetNormalTaskIndex(int32_t v) { normalTaskIndex = v; }
  int32_t RoleID() const { return roleID; }
  void SetRoleID(int32_t v) { roleID = v; }
  int32_t GuideStep() const { return guideStep; }
  void SetGuideStep(int32_t v) { guideStep = v; }
  int32_t GuideTurnBack() const { return guideTurnBack; }
  void SetGuideTurnBack(int32_t v) { guideTurnBack = v; }
  const std::vector<int32_t>& StagePreBestScore() const { return stagePreBestScore; }
  std::vector<int32_t>& StagePreBestScore() { return stagePreBestScore; }
  const std::vector<int32_t>& StageBestScore() const { return stageBestScore; }
  std::vector<int32_t>& StageBestScore() { return stageBestScore; }
  const std::vector<int32_t>& StageHonor() const { return stageHonor; }
  std::vector<int32_t>& StageHonor() { return stageHonor; }
  int32_t StageNum() const { return stageNum; }
  void SetStageNum(int32_t v) { stageNum = v; }
  const OrderedMap<std::string, int32_t>& StageProc() const { return stageProc; }
  OrderedMap<std::string, int32_t>& StageProc() { return stageProc; }
  int32_t IsFirstBrakePanel() const { return isFirstBrakePanel; }
  void SetIsFirstBrakePanel(int32_t v) { isFirstBrakePanel = v; }
  const OrderedMap<std::string, int32_t>& QuestState() const { return questState; }
  OrderedMap<std::string, int32_t>& QuestState() { return questState; }
  const OrderedMap<std::string, int32_t>& QuestProc() const { return questProc; }
  OrderedMap<std::string, int32_t>& QuestProc() { return questProc; }

 private:
  PlayerPersistentData() = default;
  void LoadCardData();
  void loadStageData();
  bool CanSave(const char* what) const;
  // The writes of each save, without flushing the store.
  void WriteSystem();
  void WriteAccount();
  void WriteCars();
  void WriteStages();
  void WriteQuest();
  void Flush();

  std::string currentCarId;
  PlayerDataPtr currentCar;
  std::string keptCurrentCarId_;  // a stored car in use that the table lacks; saves leave it
  std::string registDate;
  int64_t sysTime = 0;
  int64_t lastCryshTime = 0;
  bool firstTimePlaying = true;
  float audio = 0.5f;
  float music = 0.5f;
  std::string nick;
  std::string id;
  std::string account;
  int32_t playerLevel = 1;
  int32_t playerExp = 1;
  OrderedMap<std::string, PlayerDataPtr> playerDataList;
  float coins = 0;
  float diamonds = 0;
  int32_t exp = 0;
  int32_t power = 0;
  int32_t mainTaskIndex = 1;
  int32_t normalTaskIndex = 1;
  int32_t roleID = 1;
  int32_t guideStep = 0;
  int32_t guideTurnBack = 0;
  std::vector<int32_t> stagePreBestScore;
  std::vector<int32_t> stageBestScore;
  std::vector<int32_t> stageHonor;
  int32_t stageNum = 0;
  OrderedMap<std::string, int32_t> stageProc;
  int32_t isFirstBrakePanel = 0;
  OrderedMap<std::string, int32_t> questState;
  OrderedMap<std::string, int32_t> questProc;

  bool preLoaded_ = false;  // PreLoad has run (Load runs it first when not)
  bool loaded_ = false;     // Load has run; nothing is saved before
  bool toldCannotSave_ = false;

  friend class QuestProgress;
};

}  // namespace fr
