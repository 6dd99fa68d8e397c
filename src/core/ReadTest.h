#pragma once
#include <memory>
#include <string>

#include "core/ConfigClass.h"
#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"

namespace fr {

// A check of the configuration path outside the game's flow: when it starts it reads
// "ConfigCar.msconfig" the way the loading screen does, writes the first record as JSON text and
// reads that text back into a record. The results stay on the component for whoever looks.
class ReadTest : public Behaviour {
 public:
  void Start() override;

  bool done = false;                    // the read has ended (with or without records)
  std::shared_ptr<ConfigClass> first;   // the first record of the file
  std::string jsonText;                 // that record as JSON
  std::shared_ptr<ConfigClass> back;    // the record read back from jsonText
  bool roundTripEqual = false;          // `back` equals `first`

 private:
  Routine Read();
};

}  // namespace fr
