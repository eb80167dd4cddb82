// The tolerant reader's document: the objects loaded from one PDF file, its
// trailer and cross-reference table and, for an encrypted file, the
// decryption state. It keeps no copy of the file's bytes.
//
// Thread-safety: const operations may run concurrently; get_object_mut and
// field writes need the caller's exclusion.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/bytes.hpp"
#include "murrelet/error.hpp"
#include "murrelet/object.hpp"
#include "murrelet/object_id.hpp"
#include "murrelet/sorted_map.hpp"

namespace vl::murrelet {

class CryptState;

struct XrefEntry {
  // In this order.
  enum class Kind { Free, UnusableFree, Normal, Compressed };

  Kind kind = Kind::Free;
  // Normal: byte offset (from the header) and generation.
  std::uint32_t offset = 0;
  std::uint16_t generation = 0;
  // Compressed: object number of the object stream and position inside it.
  std::uint32_t container = 0;
  std::uint16_t index = 0;

  static XrefEntry free() { return {}; }
  static XrefEntry unusable_free() { return {Kind::UnusableFree}; }
  static XrefEntry normal(std::uint32_t offset, std::uint16_t generation) {
    return {Kind::Normal, offset, generation, 0, 0};
  }
  static XrefEntry compressed(std::uint32_t container, std::uint16_t index) {
    return {Kind::Compressed, 0, 0, container, index};
  }

  bool operator==(const XrefEntry&) const = default;
};

// The cross-reference table.
struct Xref {
  using Entries = SortedMap<std::uint32_t, XrefEntry>;
  Entries entries;
  std::uint32_t size = 0;

  // Replaces any entry of the number; raises size to at least number + 1.
  void insert(std::uint32_t number, XrefEntry entry);
  // insert for every row in one pass: among rows of one number the last wins.
  void insert_all(Entries::Entries rows);
  // Adds the entries of `older` whose numbers this table does not hold.
  void merge(const Xref& older);
  const XrefEntry* get(std::uint32_t number) const;
  // The last key of entries, 0 for an empty table.
  std::uint32_t max_id() const;
};

// A document's objects by id.
using ObjectMap = SortedMap<ObjectId, Object>;

struct LoadOptions {
  // Caps the decoded size of every stream that loading decodes.
  std::optional<std::uint64_t> memory_limit;
  std::optional<std::string> password;
  // Threads the objects are read on; 0: one per hardware thread.
  unsigned threads = 0;
};

class Document {
 public:
  std::string version = "1.4";
  base::ByteVec binary_mark = {0xBB, 0xAD, 0xC0, 0xDE};
  Dictionary trailer;
  Xref reference_table;
  ObjectMap objects;
  std::uint32_t max_id = 0;
  // Offset of the cross-reference section the file names; 0 when rebuilt.
  std::uint64_t xref_start = 0;
  // Present after an encrypted file was loaded with an accepted password.
  // Immutable and shared by copies of the document.
  std::shared_ptr<const CryptState> crypt_state;

  Document();

  // Loads a PDF file: header, cross-reference chain (an offset that misses
  // its section is repaired; an unreadable chain is rebuilt by scanning),
  // every object, object streams. An encrypted file is decrypted when the
  // empty password or options.password opens it; without a password it
  // loads holding only its /Encrypt dictionary. Damaged objects are logged
  // and skipped. Fails for a missing header, cross-reference data that can
  // be neither read nor rebuilt, or a wrong password.
  static Result<Document> load_with_options(base::ByteSpan bytes, const LoadOptions& options);

  // The object of the id, with references followed to their final target.
  Result<const Object*> get_object(ObjectId id) const;
  Result<Object*> get_object_mut(ObjectId id);
  // Follows references (at most 128 in a row): the id of the last reference
  // followed, if any, and the final object.
  Result<std::pair<std::optional<ObjectId>, const Object*>> dereference(const Object& object) const;
  Result<const Dictionary*> get_dictionary(ObjectId id) const;
  // The dictionary that the trailer's /Root refers to.
  Result<const Dictionary*> catalog() const;

  // Page number (from 1, in tree order) to page object id (walk_page_tree).
  std::map<std::uint32_t, ObjectId> get_pages() const;
  struct PageResources {
    const Dictionary* own = nullptr;   // the page's direct /Resources
    std::vector<ObjectId> referenced;  // /Resources references, page first, then ancestors
  };
  Result<PageResources> get_page_resources(ObjectId page) const;
  // Font resource name to font dictionary; the nearest definition wins.
  Result<std::map<base::ByteVec, const Dictionary*>> get_page_fonts(ObjectId page) const;

  // Encryption access, defined with the security handler (encryption.cpp).
  // The trailer's /Encrypt as an indirect reference to a dictionary.
  Result<const Dictionary*> encryption_dictionary() const;
  bool has_encrypt_dictionary() const;
  // Success when the password opens the document as owner or user.
  Status check_password(std::string_view password) const;
};

}  // namespace vl::murrelet
