/*
 * Puts the stream reader and writer behind two calls, and turns the reader's exceptions into error
 * text in the result.
 */
#include "core/nrbf/ConfigCodec.h"

#include <new>

#include "core/nrbf/NrbfConfigReader.h"
#include "core/nrbf/NrbfConfigWriter.h"
#include "core/nrbf/NrbfError.h"

namespace fr {

ConfigDecodeResult ConfigCodec::DeserializeObj(std::span<const std::uint8_t> bytes) {
  ConfigDecodeResult result;
  if (bytes.empty()) return result;
  try {
    // The list is set only if Read returns, so a failure leaves it without a value, never partly
    // filled.
    result.list = NrbfConfigReader(bytes).Read();
  } catch (const NrbfError& e) {
    result.error = e.what();
  } catch (const std::bad_alloc&) {
    result.error = "out of memory while decoding " + std::to_string(bytes.size()) + " bytes";
  }
  return result;
}

std::vector<std::uint8_t> ConfigCodec::SerializeObj(const ConfigList& obj) { return NrbfConfigWriter::Write(obj); }

}  // namespace fr
