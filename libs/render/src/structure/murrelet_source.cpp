#include "structure/murrelet_source.hpp"

#include "base/read_only_bytes.hpp"
#include "cos/names.hpp"
#include "murrelet/encryption.hpp"
#include "render/limits.hpp"
#include "structure/convert.hpp"

namespace vl::render::structure {

namespace {

murrelet::ObjectId reader_id(cos::ObjectId id) { return murrelet::ObjectId{id.number, id.generation}; }

}  // namespace

base::Result<std::unique_ptr<MurreletSource>, std::string> MurreletSource::over(murrelet::Document document) {
  auto trailer = convert_dictionary(document.trailer, 0);
  if (!trailer.ok()) return base::err(trailer.error().message());
  return std::unique_ptr<MurreletSource>(new MurreletSource(std::move(document), std::move(trailer).value()));
}

base::Result<std::unique_ptr<MurreletSource>, std::string> MurreletSource::load(
    const base::SharedBytes& bytes, std::optional<std::string_view> password) {
  murrelet::LoadOptions options;
  options.memory_limit = kStructureDecodeLimit;
  if (password) options.password = std::string(*password);
  auto loaded = murrelet::Document::load_with_options(bytes ? bytes->span() : base::ByteSpan(), options);
  if (!loaded.ok()) return base::err(loaded.error().message());
  return over(std::move(loaded).value());
}

const cos::Object* MurreletSource::converted(Converted& cache, const void* key,
                                             const std::function<murrelet::Result<cos::Object>()>& convert) const {
  const std::lock_guard<std::mutex> hold(lock_);
  auto [slot, added] = cache.try_emplace(key);
  if (added) {
    auto object = convert();
    if (object.ok()) slot->second = std::make_unique<const cos::Object>(std::move(object).value());
  }
  return slot->second.get();
}

murrelet::Result<const cos::Object*> MurreletSource::get_object(cos::ObjectId id) const {
  VL_TRY(const murrelet::Object* object, document_.get_object(reader_id(id)));
  const cos::Object* done = converted(objects_, object, [object] { return convert_object(*object, 0); });
  if (!done) return base::err(murrelet::Error::object_not_found(error_id(id)));
  return done;
}

bool MurreletSource::is_encrypted() const {
  return document_.has_encrypt_dictionary() || document_.crypt_state != nullptr ||
         document_.trailer.has(cos::names::kEncrypt);
}

PageMap MurreletSource::get_pages() const {
  PageMap pages;
  for (const auto& [number, id] : document_.get_pages()) {
    pages.emplace_hint(pages.end(), number, cos::ObjectId{id.number, id.generation});
  }
  return pages;
}

murrelet::Result<FontMap> MurreletSource::get_page_fonts(cos::ObjectId page) const {
  VL_TRY(const auto found, document_.get_page_fonts(reader_id(page)));
  FontMap fonts;
  for (const auto& [name, font] : found) {
    const cos::Object* done = converted(fonts_, font, [font = font]() -> murrelet::Result<cos::Object> {
      VL_TRY(cos::Dictionary dict, convert_dictionary(*font, 0));
      return cos::Object(std::move(dict));
    });
    if (done) fonts.emplace_hint(fonts.end(), name, done->as_dict());
  }
  return fonts;
}

base::Result<base::ByteVec, std::string> MurreletSource::stream_content(cos::ObjectId id, std::uint64_t limit) const {
  auto object = document_.get_object(reader_id(id));
  if (!object.ok()) return base::err(object.error().message());
  auto stream = object.value()->as_stream();
  if (!stream.ok()) return base::err(stream.error().message());
  if (document_.crypt_state && document_.crypt_state->seals(*stream.value())) {
    return base::err(std::string("the document is protected by a password"));
  }
  if (!stream.value()->dict.has(cos::names::kFilter)) return stream.value()->content;
  auto decoded = stream.value()->decompressed_content(limit);
  if (!decoded.ok()) return base::err(decoded.error().message());
  return std::move(decoded).value();
}

}  // namespace vl::render::structure
