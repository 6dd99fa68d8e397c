/*
 * Puts the byte offset into the message and keeps it as a number.
 */
#include "core/nrbf/NrbfError.h"

namespace fr {

NrbfError::NrbfError(std::size_t offset, const std::string& what)
    : std::runtime_error("offset " + std::to_string(offset) + ": " + what), offset_(offset) {}

}  // namespace fr
