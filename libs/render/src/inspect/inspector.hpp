// render::inspect::Inspector: one inspection of a document's structure
// through a structure source. It fills an OpenedDocument with everything but
// the page geometry, and holds the reading rules every list shares (how a
// value is resolved, how texts, names and rectangles are read).
//
// Built once per inspection from the source it borrows; const afterwards.
// Nothing here fails: what cannot be read is left out, and only the page
// labels report warnings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "cos/object.hpp"
#include "model/object_lookup.hpp"
#include "render/inspect/opened_document.hpp"
#include "structure/structure_source.hpp"

namespace vl::render::inspect {

// A normalised rectangle from an array of exactly four elements (a
// non-number counts as 0); (0, 0, 0, 0) for anything else.
Rect read_rect(const cos::Object* value);
// A number as stored (Integer or Real) as the nearest float; none for
// anything else.
std::optional<float> float_of(const cos::Object& value);
// NUL characters off both ends, then white space; none when nothing is left.
// How texts are shown.
std::optional<std::string> trimmed(const std::string& text);
// float_of, 0 for anything else.
float number_or_zero(const cos::Object& value);

// A page's index, from 0, and its object. Page trees hold far fewer than
// 2^32 pages (the walks stop at a million), and a long document keeps one
// entry a page, twice.
using PageEntry = std::pair<std::uint32_t, cos::ObjectId>;

class Inspector {
 public:
  explicit Inspector(const structure::StructureSource& source);

  // Fills doc, which already holds the page list (of page_count pages, or
  // only the first of them); the font list only when fonts is set.
  void inspect(OpenedDocument& doc, std::size_t page_count, bool fonts = true) const;

  const structure::StructureSource& source() const { return source_; }
  // How many distinct page objects the page tree lists.
  std::size_t page_count() const { return pages_.size(); }
  std::optional<std::size_t> page_of(cos::ObjectId id) const;
  // Page ids ordered by page index.
  const std::vector<PageEntry>& pages_in_order() const { return pages_; }

  // ---- Shared readers ------------------------------------------------------
  // References followed; nullptr when that fails.
  const cos::Object* follow(const cos::Object* value) const;
  // A dictionary, or a stream's dictionary, after references; else nullptr.
  const cos::Dictionary* resolve(const cos::Object* value) const;
  const cos::Object::Array* resolve_array(const cos::Object* value) const;
  // A text string (decoded) or a name (as UTF-8), trimmed of NUL characters
  // and then white space; none when empty or of another kind.
  std::optional<std::string> text(const cos::Dictionary& dict, std::string_view key) const;
  std::optional<std::string> text_of(const cos::Object* value) const;
  // A name as UTF-8, untrimmed.
  std::optional<std::string> name(const cos::Dictionary& dict, std::string_view key) const;
  std::optional<std::string> name_of(const cos::Object* value) const;

  // ---- Outline and destinations ----------------------------------------------
  std::optional<Destination> destination(const cos::Object& value, int depth) const;
  // The value a destination name stands for, unresolved.
  const cos::Object* named_destination(base::ByteSpan name) const;
  struct Outline {
    std::vector<OutlineItem> items;
    bool truncated = false;
  };
  // The bookmark tree under the catalog's /Outlines reference.
  Outline read_outline(std::optional<cos::ObjectId> root) const;

  // ---- Page labels -------------------------------------------------------------
  // Labels of page_count pages, written into those pages lists (the first
  // of them, or all), and the warnings; on error nothing changes.
  base::Result<std::vector<std::string>, std::string> read_page_labels(const cos::Dictionary& catalog,
                                                                       std::vector<PageGeometry>& pages,
                                                                       std::size_t page_count) const;

  // ---- Comments, links and fields ----------------------------------------------
  // Every page's /Annots, read on several threads (the sources may be read
  // from any number at once), listed in page order.
  void read_annotations(OpenedDocument& doc) const;
  // The field tree from the AcroForm's /Fields, then widgets no field reaches.
  void read_fields(const cos::Dictionary& acro_form, OpenedDocument& doc) const;

  // ---- Attachments -----------------------------------------------------------------
  AttachmentInfo describe_attachment(const std::string& name, const cos::Object* file_spec,
                                     AttachmentOrigin origin) const;
  // (key text, unresolved value) pairs in tree order.
  std::vector<std::pair<std::string, const cos::Object*>> read_name_tree(const cos::Object& root) const;

  // ---- Fonts and layers ------------------------------------------------------------
  void read_fonts(OpenedDocument& doc) const;
  // A font dictionary's row: name without subset tag, subtype, encoding,
  // embedding.
  FontInfo describe_font(const cos::Dictionary& font) const;
  void read_layers(const cos::Dictionary& catalog, OpenedDocument& doc) const;
  void read_layer_radio_groups(const cos::Dictionary& catalog, OpenedDocument& doc) const;

 private:
  struct FieldWalk;
  struct Inherited {
    std::string name;
    std::optional<std::string> type;
    std::optional<std::int64_t> flags;
  };

  void read_field(const cos::Object& node, const Inherited& inherited, int depth, FieldWalk& walk) const;
  void read_orphan_widgets(FieldWalk& walk) const;
  struct AnnotationsRead;
  struct LinkEntries;
  std::optional<LinkInfo> read_link(const LinkEntries& entries, std::size_t page) const;
  // A link's entry in the list when it reads as one.
  void add_link(const LinkEntries& entries, std::size_t page, AnnotationsRead& read) const;
  // Adds the link a page's /Annots entry refers to, read by each_entry;
  // false when the entry is no such link (or cannot be read that way).
  bool read_listed_link(const cos::Object* entry, std::size_t page, AnnotationsRead& read) const;
  // The links, comments and attachments of one page's /Annots.
  void read_page_annotations(const PageEntry& page, const cos::Object::Array& annots, AnnotationsRead& read) const;
  // Calls visit(key, value) for each complete pair of a name tree in tree
  // order (a node's own /Names before its kids'); the key is followed
  // (nullptr when that fails), the value is not. Depth kMaxTreeDepth, each
  // node once.
  void walk_name_tree(const cos::Object& node, int depth, std::set<const cos::Dictionary*>& visited,
                      const std::function<void(const cos::Object*, const cos::Object&)>& visit) const;
  // Each page's /Annots as an array; nullptr when it has none. Read once
  // per page and inspection: the lists walk every page up to three times.
  // page: an entry of pages_in_order.
  const cos::Object::Array* page_annotations(const PageEntry& page) const;

  const structure::StructureSource& source_;
  // The source's objects for the page model's readers; Null reads as missing.
  model::ObjectLookup lookup_;
  const cos::Dictionary* catalog_ = nullptr;
  // Each page object's index (the last, for an object listed twice) by
  // object, and the same pairs in page order.
  std::vector<std::pair<cos::ObjectId, std::uint32_t>> page_index_;
  std::vector<PageEntry> pages_;
  std::map<base::ByteVec, const cos::Object*> named_destinations_;
  // page_annotations' answers by page index, and whether each is read;
  // arrays written in the page itself are kept in direct_annotations_ (a
  // deque keeps them at their addresses).
  mutable std::vector<const cos::Object::Array*> page_annotations_;
  mutable std::vector<bool> annotations_read_;
  mutable std::deque<cos::Object::Array> direct_annotations_;
};

}  // namespace vl::render::inspect
