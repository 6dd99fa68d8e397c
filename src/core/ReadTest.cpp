/*
 * Runs the check as a routine spread over frames, so the file read does not block Start, and logs
 * both the JSON text and the verdict.
 */
#include "core/ReadTest.h"

#include "core/ConfigClassInfo.h"
#include "core/ConfigLoader.h"
#include "core/ConfigRecordJson.h"
#include "platform/FileReader.h"
#include "platform/Log.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/World.h"

namespace fr {

FR_REGISTER(ReadTest, Behaviour);

void ReadTest::Start() { World::Get().StartRoutine(this, Read()); }

Routine ReadTest::Read() {
  std::shared_ptr<FileRequest> req = FileReader::Read(ConfigLoader::GetConfigFilePath("ConfigCar.msconfig"));
  // Waits at least one frame, even when the request is done at once.
  do {
    co_await NextFrame{};
  } while (!req->isDone());

  std::optional<ConfigList> list = ConfigLoader::DecodeRead(*req);
  done = true;
  // Without a first record the other fields keep their initial null, empty and false values.
  if (!list || list->empty() || !list->front()) co_return;
  first = list->front();
  jsonText = ConfigRecordJson::ToJson(*first);
  Log::Info(jsonText);
  back = ConfigRecordJson::FromJson(first->Info(), jsonText);
  roundTripEqual = back && ConfigClassInfo::Equal(*first, *back);
  Log::Info(std::string("ReadTest: JSON round trip ") + (roundTripEqual ? "equal" : "differs"));
}

}  // namespace fr
