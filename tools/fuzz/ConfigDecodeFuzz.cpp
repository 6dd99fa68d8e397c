// Fuzz target for the configuration-file decoder. Any input must either decode or be refused
// with an error that names its offset; whatever decodes must encode and decode again to the
// same records.
#include <cstddef>
#include <cstdint>

#include "core/ConfigClassInfo.h"
#include "core/nrbf/ConfigCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fr::ConfigDecodeResult r = fr::ConfigCodec::DeserializeObj({data, size});
  if (!r.list) {
    if (size > 0 && r.error.rfind("offset ", 0) != 0) __builtin_trap();
    return 0;
  }
  std::vector<std::uint8_t> bytes = fr::ConfigCodec::SerializeObj(*r.list);
  fr::ConfigDecodeResult again = fr::ConfigCodec::DeserializeObj(bytes);
  if (!again.list || again.list->size() != r.list->size()) __builtin_trap();
  for (std::size_t i = 0; i < r.list->size(); ++i)
    if (!fr::ConfigClassInfo::Equal(*(*r.list)[i], *(*again.list)[i])) __builtin_trap();
  return 0;
}
