// cos::Document: one PDF file in memory. It keeps the file's bytes as given,
// the cross-reference map, the trailer, the caches of parsed objects and
// decoded object streams, the change table and the security state. Every
// other library reaches PDF objects through it.
//
// Thread-safety: const members are reading operations; any number of threads
// may call them at once on one document (and on its copies). The two caches
// are bounded in bytes and have locks of their own (one per shard), held for
// one look-up or insertion only. Non-const
// members need exclusive access: no reader may run at the same time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/bytes.hpp"
#include "base/read_only_bytes.hpp"
#include "base/result.hpp"
#include "cos/change_table.hpp"
#include "cos/error.hpp"
#include "cos/object.hpp"
#include "cos/object_id.hpp"
#include "cos/object_stream.hpp"
#include "cos/save_options.hpp"  // change table and saving
#include "cos/shared_cache.hpp"
#include "cos/xref_table.hpp"
#include "crypt/permissions.hpp"
#include "crypt/security_handler.hpp"

namespace vl::cos {

namespace detail {
class LoadContext;          // the per-read stack of object numbers being loaded
class HeaderIndexSlot;      // the object-header index, built once per file
class StoredReferenceSlot;  // the largest number the file refers to, found once
}  // namespace detail

class DocumentSnapshot;
class SnapshotObjects;
// What the loader reads of the cross-reference data (reading/xref_data.hpp).
struct XrefChain;
struct XrefSectionInfo;
namespace test {
struct LoaderSteps;  // lets cos's own tests run one loading step alone
}  // namespace test

// One cross-reference section read from the file. The offset is as written
// in the file (relative to the header when bytes precede it).
struct XrefOffset {
  std::uint64_t offset = 0;
  bool is_stream = false;  // a cross-reference stream, not a classic table

  bool operator==(const XrefOffset&) const = default;
};

// The object numbers of a change table, ascending, without copying them.
class ChangedNumbers {
 public:
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::uint32_t;
    using difference_type = std::ptrdiff_t;
    using pointer = const std::uint32_t*;
    using reference = std::uint32_t;

    Iterator() = default;
    explicit Iterator(ChangeTable::Iterator it) : it_(it) {}
    std::uint32_t operator*() const { return (*it_).first; }
    Iterator& operator++() {
      ++it_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator old = *this;
      ++it_;
      return old;
    }
    bool operator==(const Iterator&) const = default;

   private:
    ChangeTable::Iterator it_;
  };

  explicit ChangedNumbers(const ChangeTable& table) : table_(&table) {}
  Iterator begin() const { return Iterator(table_->begin()); }
  Iterator end() const { return Iterator(table_->end()); }

 private:
  const ChangeTable* table_;
};

// A token without content. Other libraries keep a weak handle to it to tell
// whether a result they cached still belongs to a living document.
struct IdentityToken {};
using IdentityHandle = std::weak_ptr<const IdentityToken>;

// The security that saving must use.
struct EffectiveSecurity {
  std::shared_ptr<const crypt::SecurityHandler> handler;
  std::optional<std::uint32_t> encrypt_object;
};

class Document {
 public:
  using ObjectPtr = std::shared_ptr<const Object>;
  using FileBytes = base::SharedBytes;
  using ObjectCache = SharedCache<Object>;
  using ObjectStreamCache = SharedCache<ObjectStream>;
  // Reads of the file that failed, by number; they fail the same way again.
  using FailureCache = SharedCache<Error>;

  // Copies share the file bytes, map, section list, warnings, caches and
  // handlers; the trailer, version and change table are duplicated.
  Document(const Document&) = default;
  Document& operator=(const Document&) = default;
  Document(Document&&) noexcept = default;
  Document& operator=(Document&&) noexcept = default;
  ~Document();

  // ---- Loading -----------------------------------------------------------

  // No password, decode limit 1 GiB.
  static base::Result<Document, Error> load(FileBytes bytes);
  static base::Result<Document, Error> load_with_password(FileBytes bytes, std::optional<std::string_view> password);
  // The stored limit is the smaller of decode_limit and 1 GiB; below 1 GiB
  // the document is read-only for its whole life.
  static base::Result<Document, Error> load_with_limit(FileBytes bytes, std::optional<std::string_view> password,
                                                       std::uint64_t decode_limit);
  // An earlier revision of an open document (the document's file cut at a
  // revision's end), read under open's decode limit. Its own /Encrypt is
  // opened with open's key: open's handler itself when the values are the
  // same, else open's user password; a revision whose security neither
  // opens needs a password like any file.
  static base::Result<Document, Error> load_revision(FileBytes bytes, const Document& open);
  // A new empty document: object 1 an empty /Pages, object 2 the /Catalog
  // naming it, both in the change table; version 1.7. Never fails.
  static Document new_document();

  // Whether the trailer's /Root names a dictionary with /Type /Catalog or
  // with a /Pages key.
  bool has_catalog() const;

  // ---- The record --------------------------------------------------------

  // The header version as read ("1.7"; possibly damaged, such as "1.").
  const std::string& version() const { return version_; }
  // The version a saved header carries: the read version when it is
  // digit.digit, else 1.4; at least 1.5 when object streams are written.
  std::string version_for_save(bool object_streams) const;

  const Dictionary& trailer() const { return trailer_; }
  Dictionary& trailer_mut() { return trailer_; }
  // The trailer's /Root when it is a reference.
  std::optional<ObjectId> root_id() const;
  // The file bytes, unchanged (empty for a new document); never null.
  const FileBytes& data() const { return data_; }
  std::uint64_t header_offset() const { return header_offset_; }
  std::uint64_t decode_limit() const { return decode_limit_; }

  // Every warning about the document, each once: those of loading and of
  // add_warning, and one of a later object-header search that ran out of
  // its budget.
  std::vector<std::string> warnings() const;
  // Copy on write: copies made earlier keep their list.
  void add_warning(std::string text);

  const std::vector<XrefOffset>& xref_offsets() const { return *xref_offsets_; }
  const XrefTable& xref() const { return *xref_; }
  std::uint32_t next_object_number() const { return next_object_number_; }
  bool is_read_only() const;

  IdentityHandle identity() const { return identity_; }
  // Whether handle names this document's current identity token.
  bool has_identity(const IdentityHandle& handle) const;

  bool has_changes() const { return !changes_.empty(); }
  const ChangeTable& changes() const { return changes_; }

  const std::shared_ptr<const crypt::SecurityHandler>& security_handler() const { return security_handler_; }
  // The loaded handler's permissions; none when the file is not encrypted.
  std::optional<crypt::Permissions> permissions() const;
  EffectiveSecurity effective_security() const;
  std::shared_ptr<const crypt::SecurityHandler> effective_security_handler() const {
    return effective_security().handler;
  }
  std::optional<std::uint32_t> encrypt_object() const { return encrypt_object_; }
  bool security_changed() const { return security_changed_; }

  void require_full_save() { full_save_required_ = true; }
  bool full_save_required() const { return full_save_required_; }

  Document clone() const { return *this; }
  // Lets go of the parsed objects and decoded object streams kept for the
  // next read (copies share them): for a reader done with the document for
  // now; later reads parse again.
  base::Status<Error> drop_cached_objects() const;

  // ---- Reading objects ----------------------------------------------------

  // The object with that number, from the change table, the cache or the
  // file; a shared Null whenever try_object fails.
  ObjectPtr object(std::uint32_t number) const;
  // Missing and free numbers and deleted objects read as Null; damaged or
  // unreadable ones as an error.
  base::Result<ObjectPtr, Error> try_object(std::uint32_t number) const;
  // What object() reads, owned by the caller: a copy of what the change
  // table or the cache holds, else read from the file without entering the
  // cache. For a reader that takes each object once and changes it, such
  // as a copy into another document.
  Object detached_object(std::uint32_t number) const;
  // Only the entries under keys of the dictionary object number, read
  // straight from the file without building or caching the rest. For
  // walks that look at a key or two of very many objects; a member of an
  // object stream is read from its decoded container, which stays cached
  // for the other members. None whenever the quick reading cannot vouch
  // that object() reads the same: the object is changed, not where the
  // table says, not a plain dictionary, nested deeply or oddly written;
  // object() then. With streams, a stream's dictionary counts as well,
  // its data not looked for: a caller that decides by the entries alone
  // learns them without the stream being read, though it may yet fail to
  // read in full.
  std::optional<Dictionary> peek_entries(std::uint32_t number, std::span<const std::string_view> keys,
                                         bool streams = false) const;
  // Called with the position in keys of each entry found, in the order
  // written (a repeated key once for each), and its value.
  using PeekFound = std::function<void(std::size_t key, Object value)>;
  // The same quick reading handing each entry to found instead of building
  // a dictionary, for walks that keep a value or two and none of the keys.
  // False where peek_entries gives none, found perhaps having been called
  // before the reading gave up.
  bool peek_each(std::uint32_t number, std::span<const std::string_view> keys, const PeekFound& found,
                 bool streams = false) const;
  // Values that may be references are read with the getters of
  // cos/resolve.hpp.

  // ---- Enumeration and bounded reading ------------------------------------

  std::optional<XrefEntry> xref_entry(std::uint32_t number) const;
  // The change table's generation, else the map's (0 for kind 2), else 0.
  std::uint16_t generation(std::uint32_t number) const;
  // Ascending live numbers: changed ones that hold an object, and numbers of
  // the map that are not free and not changed.
  std::vector<std::uint32_t> object_numbers() const;
  ChangedNumbers changed_numbers() const { return ChangedNumbers(changes_); }
  std::vector<std::uint32_t> changed_number_list() const;
  // Ascending byte positions just after each saved revision's %%EOF.
  std::vector<std::uint64_t> revision_ends() const;
  // What each live object takes of the loaded file, for accounts of its
  // bytes: a plain object its own "N G obj ... endobj"; a member of an
  // object stream its share of that stream's bytes, in proportion to its
  // part of the decoded data (the container then takes nothing itself, and
  // the shares of members a later revision replaced are nobody's). Changed
  // objects, and objects not where the cross-reference data says, are left
  // out. No two sizes cover the same bytes, so they add up to at most the
  // file's size.
  std::unordered_map<std::uint32_t, std::uint64_t> stored_sizes() const;

  // A copy with caches of its own.
  DocumentSnapshot snapshot() const;
  // Reads through the snapshot, whose caches keep within their bounds.
  static base::Result<ObjectPtr, Error> read_bounded(DocumentSnapshot& snapshot, std::uint32_t number);
  static ObjectPtr object_or_null(DocumentSnapshot& snapshot, std::uint32_t number);
  SnapshotObjects read_objects(std::vector<std::uint32_t> numbers) const;
  SnapshotObjects read_all_objects() const;
  // As stored in the file: the snapshot's change table is emptied.
  SnapshotObjects read_stored_objects(std::vector<std::uint32_t> numbers) const;

  // ---- Change table, saving and new security --------------------------------
  // -- New security (new_security.cpp) --
  // Nothing is encrypted when security is set or removed: objects stay
  // plain in memory, and every later save is a full save that encrypts
  // with the new settings, or writes a plain file after removal.

  // Makes a new handler from options (its keys, salts and filler bytes come
  // from options.seed), gives the trailer a file identifier when it has no
  // two-element /ID, writes a new /Encrypt object (deleting one the trailer
  // named by reference) and makes the handler pending for saving. Refused
  // only when no object number is left, with the document unchanged.
  base::Status<Error> set_security(const crypt::SecurityOptions& options);
  // The same, but with the security of another file's handler: its method,
  // permissions and passwords, keyed for this document's identifier (a
  // fresh one when the trailer has no two-element /ID). UnsupportedSecurity
  // when the handler cannot be carried over (a revision 2 to 4 handler whose
  // user password is not known).
  base::Status<Error> adopt_security(const crypt::SecurityHandler& source);
  // Drops /Encrypt (deleting the object it named) and any pending handler;
  // objects still read from the file are decrypted with the loaded one.
  // These three refuse a document opened without the password that protects
  // only its embedded files: those stay sealed, as stored, under the
  // security they were written with.
  base::Status<Error> remove_security();
  // A 16-byte file identifier made from options.seed alone.
  static std::array<std::uint8_t, 16> new_file_id(const crypt::SecurityOptions& options);

  // -- Change table (change_table.cpp) --
  // Edits go into the change table only; reading sees them at once. The
  // file bytes, cross-reference data and caches never change.

  // Stores value with generation 0 under next_object_number(), first moved
  // past every number the stored file refers to, held or not (within
  // kNumberReach). Refused when that is the last 32-bit number, which is
  // never handed out.
  base::Result<ObjectId, Error> add_object(Object value);
  // Replaces whatever number held; raises the counter past number.
  void set_object(std::uint32_t number, std::uint16_t generation, Object value);
  // Marks number deleted with generation + 1 (65535 stays 65535).
  void delete_object(std::uint32_t number, std::uint16_t generation);
  // Copies the object (stream data stays shared), runs edit once on its
  // dictionary (a stream's dictionary for a stream) and stores the copy
  // under (number, generation). Anything else, including a missing or
  // unreadable object, fails with NotADictionary and runs nothing.
  using DictionaryEdit = std::function<void(Dictionary&)>;
  base::Status<Error> update_dictionary(std::uint32_t number, std::uint16_t generation, const DictionaryEdit& edit);
  // Sets one key as update_dictionary would. A dictionary stored here that
  // nothing else holds is changed where it lies, not copied: a copier
  // setting a key in each of thousands of objects it has just stored.
  base::Status<Error> set_dictionary_entry(std::uint32_t number, std::uint16_t generation, std::string_view key,
                                           Object value);
  // The object stored under (number, generation) by set_object or
  // add_object, to be changed where it lies, while nothing but the change
  // table holds it; null otherwise (an object of the file, or one a reader
  // still holds, is copied and set instead). Calls for different numbers
  // may run on several threads while nothing else uses the document.
  Object* object_held_alone(std::uint32_t number, std::uint16_t generation);
  // A stream viewing part of a foreign buffer gets a buffer of its own
  // holding just the viewed bytes, so storing it does not pin that buffer
  // (unless share_foreign_buffers was called).
  Object prepare_object(Object object) const;
  // Streams stored from now on keep viewing the foreign buffers they come
  // from, holding those alive: for a document made only to be written out
  // while its sources stay loaded, where copying the bytes would double
  // them.
  void share_foreign_buffers() { share_foreign_buffers_ = true; }
  // Whether the change table has an entry (of either kind) for number.
  bool is_changed(std::uint32_t number) const;

  // -- Saving (full_save.cpp, incremental_update.cpp) --
  // Both return the complete file and leave the document unchanged.

  // A new self-contained file of the objects reachable from /Root, /Info
  // and /Encrypt, renumbered from 1; every object is read again just
  // before it is written, and a save that finds an object reading
  // differently returns an error and no bytes.
  base::Result<SavedFile, Error> save(const SaveOptions& options) const;
  // The loaded bytes followed by an update section of the changed objects,
  // of the kind of the file's newest cross-reference section; a full save
  // where an update cannot express the result.
  base::Result<SavedFile, Error> save_incremental(const SaveOptions& options) const;
  // The same in its parts, the loaded bytes shared instead of copied.
  base::Result<SavedParts, Error> save_incremental_parts(const SaveOptions& options) const;

 private:
  Document();

  // Loading steps.
  // What opens an encrypted file: the password the user gave, and the
  // handler of an open document whose revision this file is.
  struct Unlock {
    std::optional<std::string_view> password;
    std::shared_ptr<const crypt::SecurityHandler> known;
  };
  static base::Result<Document, Error> load_unlocked(FileBytes bytes, const Unlock& unlock, std::uint64_t decode_limit);
  // Reads the chain that the file's last startxref names; warnings about
  // tolerated damage are appended to warnings.
  base::Result<XrefChain, Error> read_xref_chain(std::vector<std::string>& warnings) const;
  // Reads one section at offset into map (entries already there are kept).
  base::Result<XrefSectionInfo, Error> read_xref_section(std::uint64_t offset, XrefTable& map) const;
  // Rebuilds map and trailer by scanning the file for object headers. An
  // encrypted file's security is set up (with password) before its object
  // streams are read.
  base::Status<Error> rebuild_xref(const Unlock& unlock, std::vector<std::string>& warnings);
  // Reads the trailer's /Encrypt value and opens the file's security.
  base::Status<Error> load_security(const Object& encrypt, const Unlock& unlock, std::vector<std::string>& warnings);

  // Object reading.
  // What the change table or the caches hold for number: the object, the
  // remembered failure, or none when it must be read from the file.
  base::Result<std::optional<ObjectPtr>, Error> held_object(std::uint32_t number) const;
  // Reads number from the file under ctx's cycle check; a failure that
  // says something of the object itself is remembered.
  base::Result<Object, Error> load_checked(std::uint32_t number, detail::LoadContext& ctx) const;
  base::Result<ObjectPtr, Error> try_object_in(std::uint32_t number, detail::LoadContext& ctx) const;
  base::Result<Object, Error> load_object(std::uint32_t number, detail::LoadContext& ctx) const;
  std::optional<Object> parse_object_at(std::uint32_t number, std::uint64_t offset, detail::LoadContext& ctx) const;
  std::optional<Object> parse_object_at_shifted(std::uint32_t number, std::uint64_t offset,
                                                detail::LoadContext& ctx) const;
  std::optional<Object> find_object_header(std::uint32_t number) const;
  // The single point where objects read from the file are decrypted.
  Object decrypt_object(std::uint32_t number, std::uint16_t generation, Object object) const;
  // The largest object number the stored file refers to, held or not
  // (reading/stored_references.hpp); added objects are numbered past it.
  std::uint32_t highest_stored_reference() const;
  base::Result<std::shared_ptr<const ObjectStream>, Error> object_stream(std::uint32_t number,
                                                                         detail::LoadContext& ctx) const;
  std::optional<std::int64_t> resolve_length(ObjectId id, detail::LoadContext& ctx) const;
  // Refused while the loaded security leaves embedded files sealed.
  base::Status<Error> security_changeable() const;
  // Makes handler pending with a new /Encrypt object; new_id, when given,
  // becomes the trailer's /ID.
  base::Status<Error> install_security(crypt::SecurityHandler handler, std::optional<base::ByteVec> new_id);
  // Empties the object cache and the failure cache.
  base::Status<Error> clear_object_caches() const;
  // New empty caches, of a document's bounds, in place of the shared ones.
  void install_fresh_caches();

  Dictionary trailer_;
  std::string version_;
  std::optional<std::uint32_t> encrypt_object_;
  std::optional<std::uint32_t> pending_encrypt_object_;
  FileBytes data_;
  std::shared_ptr<const IdentityToken> identity_;
  std::shared_ptr<const XrefTable> xref_;
  std::shared_ptr<const std::vector<XrefOffset>> xref_offsets_;
  std::shared_ptr<const std::vector<std::string>> warnings_;
  std::shared_ptr<ObjectCache> object_cache_;
  std::shared_ptr<ObjectStreamCache> object_stream_cache_;
  std::shared_ptr<FailureCache> failure_cache_;
  std::uint64_t decode_limit_ = 0;
  ChangeTable changes_;
  std::uint64_t header_offset_ = 0;
  // What the loaded file's offsets count from (XrefChain::offset_base); an
  // update appended to it writes its offsets the same way.
  std::uint64_t offset_base_ = 0;
  std::shared_ptr<const crypt::SecurityHandler> security_handler_;
  std::shared_ptr<const crypt::SecurityHandler> pending_security_handler_;
  std::uint32_t next_object_number_ = 1;
  bool security_changed_ = false;
  bool full_save_required_ = false;
  bool share_foreign_buffers_ = false;
  // Built on the first header search or repair; depends only on data_, so
  // copies share it.
  std::shared_ptr<detail::HeaderIndexSlot> header_index_;
  // Found on the first added object; depends on data_ and the object
  // streams the cross-reference data lists.
  std::shared_ptr<detail::StoredReferenceSlot> stored_references_;

  friend class DocumentSnapshot;
  friend struct test::LoaderSteps;
};

}  // namespace vl::cos
