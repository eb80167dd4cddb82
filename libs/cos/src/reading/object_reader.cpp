// Reading objects by number: change table, cache, then the file (at the
// offset the cross-reference data gives, shifted by the header's position,
// or by the object-header search) or an object stream.
#include <limits>

#include "cos/document.hpp"
#include "cos/indirect_object.hpp"
#include "cos/names.hpp"
#include "cos/object_parser.hpp"
#include "cos/security.hpp"
#include "reading/header_index.hpp"
#include "reading/load_context.hpp"
#include "reading/no_length.hpp"
#include "reading/retained_bytes.hpp"

namespace vl::cos {

namespace {

// Lookups go through held_object, which answers from memory, and on a miss through load_checked,
// which runs load_object with the number pushed on a LoadContext. That context is passed by
// reference into nested reads of containers and stream lengths, so a chain leading back to an
// object still loading is refused instead of recursing. Loaded objects enter the object cache in
// try_object_in, failures the failure cache in load_checked.
Document::ObjectPtr shared_null() { return std::make_shared<const Object>(); }

}  // namespace

Document::ObjectPtr Document::object(std::uint32_t number) const {
  auto r = try_object(number);
  return r.ok() ? std::move(r).value() : shared_null();
}

base::Result<Document::ObjectPtr, Error> Document::try_object(std::uint32_t number) const {
  detail::LoadContext ctx;
  return try_object_in(number, ctx);
}

// An empty optional means nothing is held and the caller has to load; an error is a remembered
// failure or a failed cache lookup.
base::Result<std::optional<Document::ObjectPtr>, Error> Document::held_object(std::uint32_t number) const {
  // Comes before the caches because copies share them: they may hold the file's version of a
  // number this copy has changed.
  if (const Change* change = changes_.find(number)) {
    return std::optional<ObjectPtr>(change->is_deletion() ? shared_null() : change->object);
  }
  VL_TRY(ObjectPtr cached, object_cache_->find(number));
  if (cached) return std::optional<ObjectPtr>(std::move(cached));
  VL_TRY(const std::shared_ptr<const Error> failed, failure_cache_->find(number));
  if (failed) return base::err(*failed);
  return std::optional<ObjectPtr>();
}

base::Result<Object, Error> Document::load_checked(std::uint32_t number, detail::LoadContext& ctx) const {
  if (!ctx.push(number)) {
    return base::err(Error::syntax("reference cycle while loading object " + std::to_string(number), 0));
  }
  const std::size_t refusals = ctx.refusals();
  auto loaded = load_object(number, ctx);
  ctx.pop();
  if (loaded.ok()) return loaded;
  // Remembered, so that many references to one damaged object cost one
  // read; unless the failure came from the loads in progress around it,
  // or from a container that this copy's change table replaced (copies
  // share the cache).
  const XrefEntry* entry = xref_->find(number);
  const bool changed_container =
      entry && entry->kind == XrefEntry::kInObjectStream && changes_.contains(entry->stream_number);
  if (ctx.refusals() == refusals && !changed_container) {
    auto failure = std::make_shared<const Error>(loaded.error());
    // Measured before the call, since argument evaluation order is unspecified and the move could
    // empty the pointer first.
    const std::uint64_t bytes = detail::retained_bytes(*failure);
    VL_CHECK(failure_cache_->insert(number, std::move(failure), bytes));
  }
  return loaded;
}

base::Result<Document::ObjectPtr, Error> Document::try_object_in(std::uint32_t number, detail::LoadContext& ctx) const {
  VL_TRY(std::optional<ObjectPtr> held, held_object(number));
  if (held) return std::move(*held);
  VL_TRY(Object loaded, load_checked(number, ctx));
  auto shared = std::make_shared<const Object>(std::move(loaded));
  VL_CHECK(object_cache_->insert(number, shared, detail::retained_bytes(*shared, data_.get())));
  return shared;
}

// Copies a held object, or hands over a freshly loaded one without putting it in the object cache.
// Failures come back as a null Object, though load_checked may still remember them.
Object Document::detached_object(std::uint32_t number) const {
  auto held = held_object(number);
  if (!held.ok()) return Object();
  if (*held) return ***held;
  detail::LoadContext ctx;
  auto loaded = load_checked(number, ctx);
  return loaded.ok() ? std::move(loaded).value() : Object();
}

base::Result<Object, Error> Document::load_object(std::uint32_t number, detail::LoadContext& ctx) const {
  const XrefEntry* found = xref_->find(number);
  // A number that is absent or free reads as null, which is a success: it is cached like other
  // objects and starts no header search.
  if (!found || found->kind == XrefEntry::kFree) return Object();
  const XrefEntry& entry = *found;

  if (entry.kind == XrefEntry::kInFile) {
    // The entry's offset is tried as it stands, then counted from the header: with the header at
    // 10, an entry of 500 is tried at 500, then at 510. The header search comes last.
    if (auto o = parse_object_at(number, entry.position, ctx)) return std::move(*o);
    if (header_offset_ != 0) {
      if (auto o = parse_object_at_shifted(number, entry.position, ctx)) return std::move(*o);
    }
    if (auto o = find_object_header(number)) return std::move(*o);
    return base::err(Error(Error::MissingObject{number}));
  }

  // Called on the spot so that early returns leave only the lambda, and a failed container still
  // reaches the header search below.
  auto member = [&]() -> base::Result<Object, Error> {
    VL_TRY(auto container, object_stream(entry.stream_number, ctx));
    // For this kind of entry, position is the member's index in the container, not a byte offset;
    // position_of falls back to the number when the index does not match.
    const std::optional<std::uint64_t> position =
        container->position_of(number, static_cast<std::uint32_t>(entry.position));
    if (!position) return base::err(Error(Error::MissingObject{number}));
    const base::ByteSpan decoded(*container->decoded);
    ObjectParser parser(decoded, static_cast<std::size_t>(std::min<std::uint64_t>(*position, decoded.size())));
    // Members are not decrypted: their object stream was, when it was read.
    return parser.parse_object();
  }();
  if (member.ok()) return member;
  // A container that cannot be read (listed inside a loop of containers, or
  // damaged) may leave the object standing plainly in the file.
  if (auto o = find_object_header(number)) return std::move(*o);
  return member;
}

std::optional<Object> Document::parse_object_at(std::uint32_t number, std::uint64_t offset,
                                                detail::LoadContext& ctx) const {
  if (offset >= data_->size()) return std::nullopt;
  const LengthResolver length = [&](ObjectId id) { return resolve_length(id, ctx); };
  auto parsed = parse_indirect_object_shared(data_, static_cast<std::size_t>(offset), length);
  // The offset may land on a well-formed object with another number, which must not be returned
  // under this one.
  if (!parsed.ok() || parsed->id.number != number) return std::nullopt;
  return decrypt_object(parsed->id.number, parsed->id.generation, std::move(parsed->object));
}

std::optional<Object> Document::parse_object_at_shifted(std::uint32_t number, std::uint64_t offset,
                                                        detail::LoadContext& ctx) const {
  // A sum past 64 bits would wrap to a small, plausible offset; the maximum fails the size check
  // in parse_object_at instead.
  const std::uint64_t shifted = offset > std::numeric_limits<std::uint64_t>::max() - header_offset_
                                    ? std::numeric_limits<std::uint64_t>::max()
                                    : offset + header_offset_;
  return parse_object_at(number, shifted, ctx);
}

std::optional<Object> Document::find_object_header(std::uint32_t number) const {
  const auto position = header_index_->search_winner(data_, number);
  if (!position) return std::nullopt;
  auto parsed = parse_indirect_object_shared(data_, static_cast<std::size_t>(*position), detail::kNoLength);
  if (!parsed.ok() || parsed->id.number != number) return std::nullopt;
  return decrypt_object(parsed->id.number, parsed->id.generation, std::move(parsed->object));
}

Object Document::decrypt_object(std::uint32_t number, std::uint16_t generation, Object object) const {
  // The one place where objects parsed from the file are decrypted. The
  // /Encrypt dictionary itself is stored in the clear.
  if (!security_handler_ || encrypt_object_ == number) return object;
  return security::crypt_object(*security_handler_, object, number, generation, crypt::Direction::Decrypt);
}

std::optional<std::int64_t> Document::resolve_length(ObjectId id, detail::LoadContext& ctx) const {
  // A null pointer means not yet asked in this context; an empty optional means asked without
  // getting an integer, so a failed length is not loaded again.
  if (const auto* cached = ctx.cached_length(id.number)) return *cached;
  auto target = try_object_in(id.number, ctx);
  const std::optional<std::int64_t> value = target.ok() ? (*target)->as_i64() : std::nullopt;
  ctx.store_length(id.number, value);
  return value;
}

}  // namespace vl::cos
