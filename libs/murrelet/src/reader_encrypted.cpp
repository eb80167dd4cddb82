// Loading an encrypted file: every object is read raw, the password is
// checked, then each object is parsed and decrypted on the calling thread.
#include "reader.hpp"

#include <algorithm>

#include "base/log.hpp"
#include "murrelet/encryption.hpp"
#include "object_stream.hpp"

namespace vl::murrelet {

namespace {

constexpr const char* kTarget = "murrelet::reader";

std::optional<ObjectId> encrypt_reference(const Dictionary& trailer) {
  const Object* encrypt = trailer.find("Encrypt");
  const ObjectId* id = encrypt ? encrypt->get_if<ObjectId>() : nullptr;
  return id ? std::optional<ObjectId>(*id) : std::nullopt;
}

}  // namespace

Status Reader::load_encrypted() {
  std::map<std::uint32_t, std::vector<std::uint32_t>> compressed;  // container -> members
  for (const auto& [number, entry] : document_.reference_table.entries) {
    if (entry.kind == XrefEntry::Kind::Compressed) compressed[entry.container].push_back(number);
  }
  // Offsets (in order) where the table's object is not found.
  const auto read_raw_objects = [&] {
    raw_objects_.clear();
    std::vector<std::uint64_t> missed;
    for (const auto& [number, entry] : document_.reference_table.entries) {
      if (entry.kind != XrefEntry::Kind::Normal) continue;
      auto raw = read_raw_object(entry.offset);
      if (raw.ok()) raw_objects_.insert_or_assign(raw.value().id, raw.value().bytes);
      if (!raw.ok() || !listed_at(raw.value().id, entry.offset)) missed.push_back(entry.offset);
    }
    std::sort(missed.begin(), missed.end());
    return missed;
  };
  if (relocate_missed_objects(read_raw_objects())) (void)read_raw_objects();
  VL_CHECK(load_encrypt_dictionary());

  VL_TRY(std::optional<std::string> password, open_encryption());
  if (!password) return base::ok_status<Error>();

  const std::optional<ObjectId> encrypt_id = encrypt_reference(document_.trailer);
  for (const auto& [id, raw] : raw_objects_) {
    if (encrypt_id && id == *encrypt_id) continue;
    // Raw objects are slices of the file: parse them in place so that
    // positions stay file positions.
    const auto start = static_cast<std::size_t>(raw.data() - bytes_.data());
    FetchGuard guard;
    auto parsed = parser::indirect_object(bytes_.first(start + raw.size()), start, std::nullopt,
                                          parser::StreamContext{length_resolver(guard), start + raw.size(), true});
    if (!parsed.ok()) continue;
    auto& [parsed_id, object] = parsed.value();
    (void)crypt_state_->decrypt(parsed_id, object);
    document_.objects.insert_or_assign(parsed_id, std::move(object));
  }

  // Members replace what the file holds under their ids, and a member may be
  // a later container: they wait here and join the objects in one merge.
  std::map<ObjectId, Object> members_read;
  for (const auto& [container, members] : compressed) {
    const ObjectId holder_id{container, 0};
    const Object* holder = nullptr;
    if (auto pending = members_read.find(holder_id); pending != members_read.end()) {
      holder = &pending->second;
    } else if (auto held = document_.objects.find(holder_id); held != document_.objects.end()) {
      holder = &held->second;
    }
    const Stream* stream = holder ? holder->get_if<Stream>() : nullptr;
    if (!stream) continue;
    auto unpacked = ObjectStream::create(*stream, memory_limit_);
    if (!unpacked.ok()) continue;
    for (std::uint32_t number : members) {
      auto member = unpacked.value().objects.find(ObjectId{number, 0});
      if (member != unpacked.value().objects.end()) members_read.insert_or_assign(member->first, member->second);
    }
  }
  ObjectMap::Entries joining;
  joining.reserve(members_read.size());
  for (auto& [id, object] : members_read) joining.emplace_back(id, std::move(object));
  document_.objects.merge(std::move(joining), true);

  document_.crypt_state = std::move(crypt_state_);
  if (encrypt_id) document_.objects.erase(*encrypt_id);
  document_.trailer.remove("Encrypt");
  return base::ok_status<Error>();
}

Status Reader::load_encrypt_dictionary() {
  const std::optional<ObjectId> id = encrypt_reference(document_.trailer);
  if (!id) return base::ok_status<Error>();
  if (!raw_objects_.empty()) {
    auto raw = raw_objects_.find(*id);
    if (raw == raw_objects_.end()) return base::ok_status<Error>();
    const auto start = static_cast<std::size_t>(raw->second.data() - bytes_.data());
    FetchGuard guard;
    auto parsed =
        parser::indirect_object(bytes_.first(start + raw->second.size()), start, std::nullopt,
                                parser::StreamContext{length_resolver(guard), start + raw->second.size(), true});
    if (parsed.ok()) document_.objects.insert_or_assign(parsed.value().first, std::move(parsed.value().second));
    return base::ok_status<Error>();
  }
  const XrefEntry* entry = document_.reference_table.get(id->number);
  if (!entry || entry->kind != XrefEntry::Kind::Normal || entry->generation != id->generation) {
    return base::err(Error::plain(Error::Kind::MissingXrefEntry));
  }
  FetchGuard guard;
  VL_TRY(auto parsed, parse_at(entry->offset, *id, guard));
  document_.objects.insert_or_assign(parsed.first, std::move(parsed.second));
  return base::ok_status<Error>();
}

Result<std::optional<std::string>> Reader::open_encryption() {
  std::optional<std::string> accepted;
  if (document_.check_password("").ok()) {
    accepted = std::string();
  } else if (auto sealed = password_ ? std::nullopt : CryptState::without_password(document_)) {
    // Only the embedded files need the password: the rest is read as it is.
    VL_LOG(Warn, kTarget, "embedded files are protected by a password; the rest of the document is read without it");
    crypt_state_ = std::make_shared<const CryptState>(std::move(*sealed));
    return std::optional<std::string>(std::string());
  } else if (!password_) {
    VL_LOG(Warn, kTarget, "PDF is encrypted and requires a password");
    return std::optional<std::string>();
  } else if (!document_.check_password(*password_).ok()) {
    VL_LOG(Warn, kTarget, "Invalid password provided for encrypted PDF");
    return base::err(Error::plain(Error::Kind::InvalidPassword));
  } else {
    accepted = *password_;
  }
  VL_TRY(CryptState state, CryptState::from_document(document_, *accepted));
  crypt_state_ = std::make_shared<const CryptState>(std::move(state));
  return accepted;
}

}  // namespace vl::murrelet
