#include "structure/murrelet_source.hpp"

#include "cos/names.hpp"

namespace vl::render::structure {

bool MurreletSource::is_encrypted() const {
  return document_.has_encrypt_dictionary() || document_.crypt_state != nullptr ||
         document_.trailer.has(cos::names::kEncrypt);
}

}  // namespace vl::render::structure
