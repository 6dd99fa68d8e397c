#include <cstdio>

#include "platform/Log.h"

int main(int, char**) {
  fr::Log::Info("Fare Rush");
  return 0;
}
