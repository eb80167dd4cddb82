#include "structure/murrelet_source.hpp"

#include "cos/names.hpp"
#include "render/limits.hpp"

namespace vl::render::structure {

base::Result<std::unique_ptr<MurreletSource>, std::string> MurreletSource::load(
    const std::shared_ptr<const base::ByteVec>& bytes, std::optional<std::string_view> password) {
  murrelet::LoadOptions options;
  options.memory_limit = kStructureDecodeLimit;
  if (password) options.password = std::string(*password);
  const base::ByteVec empty;
  auto loaded = murrelet::Document::load_with_options(bytes ? *bytes : empty, options);
  if (!loaded.ok()) return base::err(loaded.error().message());
  return std::make_unique<MurreletSource>(std::move(loaded).value());
}

bool MurreletSource::is_encrypted() const {
  return document_.has_encrypt_dictionary() || document_.crypt_state != nullptr ||
         document_.trailer.has(cos::names::kEncrypt);
}

}  // namespace vl::render::structure
