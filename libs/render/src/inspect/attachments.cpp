// Embedded files: listing from the EmbeddedFiles name tree and from
// file-attachment annotations, and extracting one listed file's bytes.
#include <exception>

#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "inspect/inspector.hpp"
#include "render/inspect/open_document.hpp"
#include "render/limits.hpp"
#include "structure/murrelet_source.hpp"

namespace vl::render::inspect {

namespace names = cos::names;
using cos::Dictionary;
using cos::Object;
using structure::integer_of;

namespace {

// Builds the record shown for an embedded file, and later fetches that file's bytes from a freshly
// loaded document. Listing and extraction share no live objects: the only link between them is the
// origin stored in the record, either a page and position in its annotation list or a name tree
// key. Extraction follows that origin back to the file specification, then to its embedded stream,
// and decodes the stream. Each step that can fail returns its error as text, so the first failure
// ends the extraction with a message.
constexpr std::string_view kFallbackFileName = "attachment";

// What a save dialog may propose: the part after the last folder separator
// of either convention, never a path, never "." or "..".
std::string base_name(const std::string& name) {
  // Both separators count whatever the platform, so "docs/a\b.txt" gives "b.txt". A name ending in
  // a separator, such as "docs/", leaves nothing after it and gets the fallback name.
  const std::size_t slash = name.find_last_of("/\\");
  std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  if (base.empty() || base == "." || base == "..") return std::string(kFallbackFileName);
  return base;
}

}  // namespace

// The given name is used when the specification cannot be resolved or holds neither file name
// entry. Whichever name wins goes through base_name, so file_name is never empty.
AttachmentInfo Inspector::describe_attachment(const std::string& name, const Object* file_spec,
                                              AttachmentOrigin origin) const {
  AttachmentInfo info;
  // Kept even when the rest cannot be read, since extraction finds the file again by origin alone.
  info.origin = std::move(origin);
  const Dictionary* spec = resolve(file_spec);
  if (!spec) {
    info.file_name = base_name(name);
    return info;
  }
  std::optional<std::string> file_name = text(*spec, names::kUF);
  if (!file_name) file_name = text(*spec, names::kF);
  info.file_name = base_name(file_name.value_or(name));
  info.description = text(*spec, names::kDesc);
  if (const Dictionary* ef = resolve(spec->get(names::kEF))) {
    const Object* entry = ef->get(names::kF);
    if (!entry) entry = ef->get(names::kUF);
    const Object* target = follow(entry);
    if (const auto* stream = target ? target->as_stream() : nullptr) {
      const Dictionary* params = resolve(stream->dict.get(names::kParams));
      const Object* size = params ? follow(params->get(names::kSize)) : nullptr;
      const auto* stated = size ? integer_of(*size) : nullptr;
      // A stated size is taken at its word and may differ from what decoding yields. With /Size
      // 1200 the record says 1200; with /Size -1 or none it gets the length of the data the stream
      // object holds.
      if (stated && *stated >= 0) {
        info.size = static_cast<std::uint64_t>(*stated);
      } else {
        info.size = stream->data.size();
      }
    }
  }
  return info;
}

// Flattens the tree into pairs in the order the walk meets them, duplicates included. The values
// are pointers to the objects walked, not copies, so the list must not outlive them. The visited
// set lives for one call, so separate reads do not affect each other.
std::vector<std::pair<std::string, const Object*>> Inspector::read_name_tree(const Object& root) const {
  std::vector<std::pair<std::string, const Object*>> entries;
  std::set<const Dictionary*> visited;
  walk_name_tree(root, 0, visited, [&entries](const Object* key, const Object& value) {
    const auto* s = key ? key->as_string() : nullptr;
    entries.emplace_back(s ? cos::PdfString::to_text(s->bytes) : std::string(), &value);
  });
  return entries;
}

namespace {

using Bytes = base::Result<base::ByteVec, std::string>;
using Found = base::Result<const Object*, std::string>;

std::string text_of(std::string_view text) { return std::string(text); }

// The /Filespec dictionary an annotation carries.
Found annotation_file_spec(const Inspector& inspector, const origin::Annotation& where) {
  // where.page is matched against the index stored with each page, not used as a subscript into
  // the list.
  std::optional<cos::ObjectId> page;
  for (const auto& [index, id] : inspector.pages_in_order()) {
    if (index == where.page) page = id;
  }
  if (!page) return base::err(text_of("page not found"));
  auto page_dict = inspector.source().get_dictionary(*page);
  if (!page_dict.ok()) return base::err(page_dict.error().message());
  const Object* annots_entry = page_dict.value()->get(names::kAnnots);
  if (!annots_entry) return base::err(murrelet::Error::dict_key(base::as_bytes(names::kAnnots)).message());
  auto annots = inspector.source().dereference(*annots_entry);
  if (!annots.ok()) return base::err(annots.error().message());
  const Object::Array* list = annots.value().second->as_array();
  if (!list) return base::err(structure::wrong_kind("Array", *annots.value().second).message());
  // The position counts every entry of /Annots, including those that are not file attachments,
  // because the listing stored the raw array index. Filtering the list before this lookup would
  // pick the wrong annotation.
  if (where.position >= list->size()) return base::err(text_of("annotation not found"));
  const Dictionary* annotation = inspector.resolve(&(*list)[where.position]);
  const Object* fs = annotation ? annotation->get(names::kFS) : nullptr;
  if (!fs) return base::err(text_of("annotation has no file"));
  return fs;
}

// The /Filespec dictionary the EmbeddedFiles tree lists under the key.
Found name_tree_file_spec(const Inspector& inspector, const origin::NameTree& where) {
  auto catalog = inspector.source().catalog();
  if (!catalog.ok()) return base::err(catalog.error().message());
  const Dictionary* names_dict = inspector.resolve(catalog.value()->get(names::kNames));
  if (!names_dict) return base::err(text_of("no /Names"));
  const Object* embedded = names_dict->get(names::kEmbeddedFiles);
  if (!embedded || !inspector.resolve(embedded)) return base::err(text_of("no /EmbeddedFiles"));
  // Keys are compared after read_name_tree has decoded them to text, the same form for every
  // entry. If a key occurs twice, the first one in walk order is returned.
  for (const auto& [key, value] : inspector.read_name_tree(*embedded)) {
    if (key == where.key) return value;
  }
  return base::err(text_of("attachment not found"));
}

// The specification pointer found here refers to objects reached through source and inspector, so
// both must stay alive until the stream's id has been taken from it.
Bytes extract_from(const structure::MurreletSource& source, const AttachmentInfo& attachment) {
  const Inspector inspector(source);
  const Found spec_value = std::visit(
      [&](const auto& where) -> Found {
        // Chosen at compile time for each origin type; an origin type added later would fall into
        // the name tree branch and must have what that function reads.
        if constexpr (std::is_same_v<std::decay_t<decltype(where)>, origin::Annotation>) {
          return annotation_file_spec(inspector, where);
        } else {
          return name_tree_file_spec(inspector, where);
        }
      },
      attachment.origin);
  if (!spec_value.ok()) return base::err(spec_value.error());
  const Dictionary* spec = inspector.resolve(spec_value.value());
  if (!spec) return base::err(text_of("bad file specification"));
  const Dictionary* ef = inspector.resolve(spec->get(names::kEF));
  // A specification may merely name a file outside the document; without an /EF dictionary there
  // are no bytes to return.
  if (!ef) return base::err(text_of("the file is not embedded (external reference)"));
  const Object* entry = ef->get(names::kUF);
  if (!entry) entry = ef->get(names::kF);
  if (!entry) return base::err(text_of("no embedded stream"));
  auto target = source.dereference(*entry);
  if (!target.ok()) return base::err(text_of("no embedded stream"));
  // A stream is always an indirect object: the tolerant reader decodes it by id.
  if (!target.value().first) return base::err(structure::wrong_kind("Stream", *target.value().second).message());
  return source.stream_content(*target.value().first, kAttachmentDecodeLimit);
}

}  // namespace

// Loads the document anew from bytes and password, so no source needs to be kept open between
// listing and saving. The source lives only for this call; the result owns its bytes.
base::Result<base::ByteVec, std::string> extract_attachment(FileBytes bytes, std::optional<std::string_view> password,
                                                            const AttachmentInfo& attachment) {
  // Exceptions derived from std::exception, and anything else thrown, are turned into error
  // results, so callers have one failure path to handle.
  try {
    auto source = structure::MurreletSource::load(bytes, password);
    if (!source.ok()) return base::err(std::move(source).error());
    return extract_from(*source.value(), attachment);
  } catch (const std::exception& e) {
    return base::err("reading the attachment crashed: " + std::string(e.what()));
  } catch (...) {
    return base::err(std::string("reading the attachment crashed: unknown panic"));
  }
}

}  // namespace vl::render::inspect
