/*
 * Checks passwords, derives the state needed to decrypt a document and applies it to one object at
 * a time. CryptState::from_document() reads the encryption dictionary, has the standard handler
 * compute the file key, and records the crypt filters and the default filter names.
 * CryptState::decrypt() then hands an object to ObjectDecryptor, which walks its nested values and
 * picks a filter for each string and stream. CryptState::without_password() builds a state with no
 * key for files whose default filters leave data unchanged, and seals() tells which streams stay
 * locked in that case.
 */
#include "murrelet/encryption.hpp"

#include <algorithm>
#include <utility>

#include "algorithms.hpp"
#include "crypt_filters.hpp"
#include "murrelet/document.hpp"
#include "murrelet/object.hpp"

namespace vl::murrelet {
namespace {

// Anything that is not a name gives an empty string, which named_filter() treats as no name given.
std::string name_text(const Object& object) {
  const auto* name = object.get_if<Object::Name>();
  return name ? std::string(base::as_chars(name->bytes)) : std::string();
}

// A null result means an unknown method, and read_crypt_filters() then leaves the entry out of the
// table. A CFM that is absent or not a name counts as Identity instead.
std::shared_ptr<const CryptFilter> filter_for_method(const Object* cfm) {
  const auto* name = cfm ? cfm->get_if<Object::Name>() : nullptr;
  if (name == nullptr) return identity_crypt_filter();
  const auto method = base::as_chars(name->bytes);
  if (method == "Identity") return identity_crypt_filter();
  if (method == "V2") return rc4_crypt_filter();
  if (method == "AESV2") return aes128_crypt_filter();
  if (method == "AESV3") return aes256_crypt_filter();
  return nullptr;
}

CryptFilterTable read_crypt_filters(const Dictionary& encrypt) {
  CryptFilterTable table;
  const Object* cf = encrypt.find("CF");
  const auto* filters = cf ? cf->get_if<Dictionary>() : nullptr;
  if (filters == nullptr) return table;
  for (const auto& [name, value] : *filters) {
    const auto* entry = value.get_if<Dictionary>();
    if (entry == nullptr) continue;
    // Type may be absent, but if present it has to be CryptFilter.
    if (entry->has("Type") && !entry->has_type("CryptFilter")) continue;
    if (auto filter = filter_for_method(entry->find("CFM"))) table.insert_or_assign(name, std::move(filter));
  }
  return table;
}

// A name missing from the table: Identity for "Identity" (and for no name
// with V 4 or 5), RC4 otherwise, which is how V 1 and 2 files decrypt.
std::shared_ptr<const CryptFilter> named_filter(const CryptState& state, const std::string& name) {
  // The table is consulted first, so a filter the file defines under a name takes precedence over
  // the built-in meaning of that name.
  const auto found = state.crypt_filters.find(name);
  if (found != state.crypt_filters.end()) return found->second;
  const bool modern = state.version == 4 || state.version == 5;
  if (name == "Identity" || (name.empty() && modern)) return identity_crypt_filter();
  return rc4_crypt_filter();
}

// A /Crypt filter with its /DecodeParms dictionary (direct, or at the
// filter's place in an array) picks the stream's own filter: the one its
// /Name names in the table, else Identity.
std::shared_ptr<const CryptFilter> own_filter(const CryptState& state, const Stream& stream) {
  // A null result means the stream has no filter of its own, and the caller falls back to the
  // default stream filter. That differs from Identity, which leaves the data unchanged.
  const auto names = stream.filters();
  if (!names.ok()) return nullptr;
  const auto crypt =
      std::find_if(names->begin(), names->end(), [](const base::ByteVec& n) { return base::as_chars(n) == "Crypt"; });
  const Object* parms = stream.dict.find("DecodeParms");
  const auto* parms_dict = parms ? parms->get_if<Dictionary>() : nullptr;
  if (const auto* list = parms ? parms->get_if<Object::Array>() : nullptr; list && crypt != names->end()) {
    const auto position = static_cast<std::size_t>(crypt - names->begin());
    // The parameters sit at the same index as their filter. With filters FlateDecode, Crypt the
    // position is 1, so the second array item is read; an array of one item has none there and
    // yields null.
    parms_dict = position < list->size() ? (*list)[position].get_if<Dictionary>() : nullptr;
  }
  if (crypt == names->end() || parms_dict == nullptr) return nullptr;
  if (const Object* name = parms_dict->find("Name"); name && name->get_if<Object::Name>()) {
    const auto found = state.crypt_filters.find(name_text(*name));
    if (found != state.crypt_filters.end()) return found->second;
  }
  // Reached when Name is absent, is not a name or is not in the table.
  return identity_crypt_filter();
}

// Decrypts strings and stream data of one indirect object, recursively.
class ObjectDecryptor {
 public:
  // The default filters are looked up once here and shared by the whole walk. The id is that of
  // the outer indirect object, and nested strings use it too, since they have no id of their own.
  ObjectDecryptor(const CryptState& state, ObjectId id)
      : state_(state), id_(id), stream_filter_(state.stream_filter()), string_filter_(state.string_filter()) {}

  // Works in place and recursively, and stops at the first failure, so values handled before it
  // are already decrypted. Nothing marks an object as done: a second run would put plain data
  // through the filters again.
  base::Status<CryptError> run(Object& object) const {
    // Cross-reference streams are not encrypted, because a reader needs them before it can find
    // the encryption dictionary.
    if (const auto* stream = object.get_if<Stream>(); stream && stream->dict.has_type("XRef")) {
      return base::Unit{};
    }
    // With metadata left in the clear, a Metadata object is skipped whole, its dictionary strings
    // included.
    if (!state_.encrypt_metadata) {
      const Dictionary* dict = object.get_if<Dictionary>();
      if (const auto* stream = object.get_if<Stream>()) dict = &stream->dict;
      if (dict && dict->has_type("Metadata")) return base::Unit{};
    }
    switch (object.kind()) {
      case Object::Kind::Array:
        for (auto& item : *object.get_if<Object::Array>()) VL_CHECK(run(item));
        return base::Unit{};
      case Object::Kind::Dictionary: return run_dictionary(*object.get_if<Dictionary>());
      case Object::Kind::Stream: {
        auto& stream = *object.get_if<Stream>();
        const auto filter = own_filter(state_, stream);
        VL_CHECK(run_dictionary(stream.dict));
        // Without a key a sealed stream keeps its encrypted bytes, and the call still succeeds so
        // that the rest of the document can be read.
        if (state_.seals(stream)) return base::Unit{};
        VL_TRY(auto plain, apply(filter ? *filter : *stream_filter_, stream.content));
        // Reached once decryption has succeeded; on an error the old content stays.
        stream.set_content(std::move(plain));
        return base::Unit{};
      }
      case Object::Kind::String: {
        auto& str = *object.get_if<Object::String>();
        VL_TRY(str.bytes, apply(*string_filter_, str.bytes));
        return base::Unit{};
      }
      default: return base::Unit{};
    }
  }

 private:
  base::Status<CryptError> run_dictionary(Dictionary& dict) const {
    for (auto& entry : dict) VL_CHECK(run(entry.value));
    return base::Unit{};
  }

  base::Result<base::ByteVec, CryptError> apply(const CryptFilter& filter, base::ByteSpan data) const {
    // The key depends on the filter as well as the object, so it is derived for each call instead
    // of being kept.
    const auto key = filter.object_key(state_.file_key, id_);
    return filter.decrypt(key, data);
  }

  // Held by reference, so the state must outlive the decryptor; decrypt() below creates one for a
  // single call.
  const CryptState& state_;
  ObjectId id_;
  std::shared_ptr<const CryptFilter> stream_filter_;
  std::shared_ptr<const CryptFilter> string_filter_;
};

}  // namespace

// A direct /Encrypt dictionary is as valid as a referenced one (ISO 32000
// does not require an indirect object); refusing it would reject the right
// password of such a file as invalid.
Result<const Dictionary*> Document::encryption_dictionary() const {
  VL_TRY(const Object* entry, trailer.get("Encrypt"));
  if (const auto* direct = entry->get_if<Dictionary>()) return direct;
  VL_TRY(const ObjectId id, entry->as_reference());
  return get_dictionary(id);
}

// Also false when Encrypt is present but does not lead to a dictionary.
bool Document::has_encrypt_dictionary() const { return encryption_dictionary().ok(); }

// Either password opens the document, so one successful check is enough. If both fail, the error
// from the user check is reported.
Status Document::check_password(std::string_view password) const {
  if (!has_encrypt_dictionary()) return base::err(Error::plain(Error::Kind::NotEncrypted));
  VL_TRY(const StandardHandler handler, StandardHandler::from_document(*this));
  auto prepared = handler.prepare_password(password);
  if (!prepared.ok()) return base::err(Error::decryption(std::move(prepared).error()));
  const auto owner = handler.check_owner_password(*this, *prepared);
  auto user = handler.check_user_password(*this, *prepared);
  if (owner.ok() || user.ok()) return base::Unit{};
  return base::err(Error::decryption(std::move(user).error()));
}

// A document with no readable encryption dictionary gives an empty table, not an error.
CryptFilterTable crypt_filters(const Document& doc) {
  const auto encrypt = doc.encryption_dictionary();
  return encrypt.ok() ? read_crypt_filters(**encrypt) : CryptFilterTable{};
}

// Fails if the handler is not Standard, or if the password can't be prepared or yields no key. The
// document itself is not changed.
Result<CryptState> CryptState::from_document(const Document& doc, std::string_view password) {
  if (!doc.has_encrypt_dictionary()) return base::err(Error::plain(Error::Kind::NotEncrypted));
  VL_TRY(const Dictionary* encrypt, doc.encryption_dictionary());
  VL_TRY(const Object* filter, encrypt->get("Filter"));
  VL_TRY(const base::ByteSpan handler_name, filter->as_name());
  if (base::as_chars(handler_name) != "Standard") {
    return base::err(Error::unsupported_security_handler(base::ByteVec(handler_name.begin(), handler_name.end())));
  }
  VL_TRY(StandardHandler handler, StandardHandler::from_dictionary(*encrypt));
  auto prepared = handler.prepare_password(password);
  if (!prepared.ok()) return base::err(Error::decryption(std::move(prepared).error()));
  auto key = handler.file_key(doc, *prepared);
  if (!key.ok()) return base::err(Error::decryption(std::move(key).error()));

  CryptState state;
  state.version = handler.version;
  state.revision = handler.revision;
  state.key_length = handler.key_length;
  state.encrypt_metadata = handler.encrypt_metadata;
  // Below version 4 the table stays empty, so named_filter() falls through to RC4 for a version 2
  // file with no filter name.
  if (handler.version >= 4) state.crypt_filters = read_crypt_filters(*encrypt);
  state.file_key = std::move(key).value();
  // The handler's values are moved out from here on, which has to wait until file_key() above has
  // used them.
  state.owner_value = std::move(handler.owner_value);
  state.owner_encrypted = std::move(handler.owner_encrypted);
  state.user_value = std::move(handler.user_value);
  state.user_encrypted = std::move(handler.user_encrypted);
  state.permissions = handler.permissions;
  state.perms = std::move(handler.perms);
  if (handler.version == 4 || handler.version == 5) {
    if (const Object* stmf = encrypt->find("StmF")) state.stream_filter_name = name_text(*stmf);
    if (const Object* strf = encrypt->find("StrF")) state.string_filter_name = name_text(*strf);
  }
  return state;
}

// Succeeds for version 4 or 5 files whose default stream and string filters are both Identity,
// which makes their ordinary content readable without a key. No file key is set in the state.
std::optional<CryptState> CryptState::without_password(const Document& doc) {
  const auto encrypt = doc.encryption_dictionary();
  if (!encrypt.ok()) return std::nullopt;
  const Object* v = (*encrypt)->find("V");
  const std::int64_t* version = v ? v->get_if<std::int64_t>() : nullptr;
  if (version == nullptr || (*version != 4 && *version != 5)) return std::nullopt;
  CryptState state;
  state.version = *version;
  state.crypt_filters = read_crypt_filters(**encrypt);
  if (const Object* stmf = (*encrypt)->find("StmF")) state.stream_filter_name = name_text(*stmf);
  if (const Object* strf = (*encrypt)->find("StrF")) state.string_filter_name = name_text(*strf);
  const auto identity = identity_crypt_filter();
  // Compares pointers, not behaviour, so it relies on identity_crypt_filter() returning the same
  // shared instance each time.
  if (state.stream_filter() != identity || state.string_filter() != identity) return std::nullopt;
  return state;
}

// Tells whether a stream can't be read because its key is unknown. For example, with Identity as
// the default, a stream whose Crypt filter names an AESV3 entry is sealed while its neighbours are
// open.
bool CryptState::seals(const Stream& stream) const {
  if (key_known()) return false;
  const auto own = own_filter(*this, stream);
  return (own ? own : stream_filter()) != identity_crypt_filter();
}

std::shared_ptr<const CryptFilter> CryptState::stream_filter() const { return named_filter(*this, stream_filter_name); }

std::shared_ptr<const CryptFilter> CryptState::string_filter() const { return named_filter(*this, string_filter_name); }

base::Status<CryptError> CryptState::decrypt(ObjectId id, Object& object) const {
  return ObjectDecryptor(*this, id).run(object);
}

}  // namespace vl::murrelet
