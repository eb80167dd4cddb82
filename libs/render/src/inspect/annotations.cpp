// Comments, links and annotation-borne attachments from every page's
// /Annots. Link targets are only reported; nothing here opens them.
#include <algorithm>
#include <array>
#include <atomic>
#include <iterator>

#include "base/parallel_chunks.hpp"
#include "base/usable_cores.hpp"
#include "base/utf8.hpp"
#include "cos/names.hpp"
#include "inspect/inspector.hpp"
#include "model/comment.hpp"
#include "model/page_index.hpp"
#include "render/inspect/pdf_date.hpp"
#include "render/limits.hpp"

namespace vl::render::inspect {

namespace names = cos::names;
using cos::Dictionary;
using cos::Object;
using structure::integer_of;
using structure::reference_of;

namespace {

constexpr std::string_view kDefaultAttachmentName = "attachment";
// The pages' annotations are read in runs of at least this many pages, at
// most kMostRuns of them: more runs than threads, so that a thread the
// machine holds back leaves its share to the others.
constexpr std::size_t kPagesARun = 64;
constexpr std::size_t kMostRuns = 64;
// Fewer annotations than this are read on the calling thread alone:
// starting the other threads costs more than they save on a few hundred.
constexpr std::size_t kAnnotationsForThreads = 1024;

// What a link is read from, and its action.
constexpr std::string_view kLinkKeys[] = {names::kSubtype, names::kRect, names::kDest, names::kA};
enum LinkKey : std::size_t { kLinkSubtype, kLinkRect, kLinkDest, kLinkAction };
constexpr std::string_view kActionKeys[] = {names::kS,     names::kD,          names::kURI,
                                            names::kState, names::kPreserveRB, names::kN};
enum ActionKey : std::size_t {
  kActionType,
  kActionDestination,
  kActionUri,
  kActionState,
  kActionPreserve,
  kActionName
};
using LinkValues = std::array<const Object*, std::size(kLinkKeys)>;
using ActionValues = std::array<const Object*, std::size(kActionKeys)>;

// The values under keys, null where the dictionary has none.
template <std::size_t N>
std::array<const Object*, N> values_in(const Dictionary& dict, const std::string_view (&keys)[N]) {
  std::array<const Object*, N> values{};
  for (std::size_t key = 0; key < N; ++key) values[key] = dict.get(keys[key]);
  return values;
}

// Values handed over one key at a time, a later one in place of the
// earlier.
template <std::size_t N>
class TakenValues {
 public:
  structure::StructureSource::EntryFound taker() {
    return [this](std::size_t key, Object value) { held_[key] = std::move(value); };
  }
  std::array<const Object*, N> values() const {
    std::array<const Object*, N> values{};
    for (std::size_t key = 0; key < N; ++key) values[key] = held_[key] ? &*held_[key] : nullptr;
    return values;
  }

 private:
  std::array<std::optional<Object>, N> held_;
};
// The inspection's record of a comment read by the shared rules: the date
// formatted for display.
AnnotationInfo info_of(model::Comment comment) {
  AnnotationInfo info;
  info.subtype = std::move(comment.subtype);
  info.quad_points = std::move(comment.quads);
  info.author = std::move(comment.author);
  info.contents = std::move(comment.contents);
  if (comment.modified) info.modified = format_pdf_date(*comment.modified);
  info.name = std::move(comment.name);
  info.in_reply_to = std::move(comment.in_reply_to);
  info.state = std::move(comment.state);
  info.intent = std::move(comment.intent);
  info.color = comment.colour;
  info.page = static_cast<std::size_t>(comment.page);
  info.rect = Rect{comment.rect[0], comment.rect[1], comment.rect[2], comment.rect[3]};
  info.index = static_cast<std::size_t>(comment.index);
  info.locked = comment.locked;
  info.fill_sign_mark = comment.fill_sign;
  return info;
}

}  // namespace

bool AnnotationInfo::is_marked_state() const { return state == names::kMarked || state == names::kUnmarked; }

// A link's entries, and its action's where they were read apart from the
// link (else its /A is resolved).
struct Inspector::LinkEntries {
  LinkValues link{};
  std::optional<ActionValues> action;
};

std::optional<LinkInfo> Inspector::read_link(const LinkEntries& entries, std::size_t page) const {
  const Object* rect = entries.link[kLinkRect];
  if (!rect) return std::nullopt;
  LinkInfo link{link::Other{}, read_rect(follow(rect)), page};
  if (const Object* dest = entries.link[kLinkDest]) {
    auto target = destination(*dest, 0);
    if (!target) return std::nullopt;
    link.action = link::GoTo{*target};
    return link;
  }
  ActionValues action{};
  if (entries.action) {
    action = *entries.action;
  } else {
    const Dictionary* dict = resolve(entries.link[kLinkAction]);
    if (!dict) return std::nullopt;
    action = values_in(*dict, kActionKeys);
  }
  const std::optional<std::string> type = name_of(action[kActionType]);
  if (!type) return std::nullopt;
  if (*type == names::kGoTo) {
    const Object* d = action[kActionDestination];
    auto target = d ? destination(*d, 0) : std::nullopt;
    if (!target) return std::nullopt;
    link.action = link::GoTo{*target};
  } else if (*type == names::kURI) {
    const Object* uri = follow(action[kActionUri]);
    const auto* s = uri ? uri->as_string() : nullptr;
    if (!s) return std::nullopt;
    link.action = link::Uri{base::utf8::lossy(s->bytes)};
  } else if (*type == names::kSetOCGState) {
    link::SetLayerState state;
    if (const Object::Array* entries = resolve_array(action[kActionState])) {
      std::optional<LayerMode> mode;
      const std::size_t count = std::min(entries->size(), kMaxLayerStateEntries);
      for (std::size_t i = 0; i < count; ++i) {
        const Object& entry = (*entries)[i];
        if (const auto* n = entry.as_name()) {
          const std::string_view word = base::as_chars(*n);
          mode = word == names::kON       ? std::optional(LayerMode::On)
                 : word == names::kOFF    ? std::optional(LayerMode::Off)
                 : word == names::kToggle ? std::optional(LayerMode::Toggle)
                                          : std::nullopt;
        } else if (const auto* id = reference_of(entry)) {
          state.changes.emplace_back(mode, *id);
        }
      }
    }
    const Object* preserve = follow(action[kActionPreserve]);
    state.preserve_radio_groups = !(preserve && preserve->as_bool() == false);
    link.action = std::move(state);
  } else if (*type == names::kNamed) {
    link.action = link::Other{*type, name_of(action[kActionName]).value_or("")};
  } else {
    link.action = link::Other{*type, ""};
  }
  return link;
}

// What a run of pages' /Annots hold, read apart from the other runs and
// joined in page order.
struct Inspector::AnnotationsRead {
  std::vector<LinkInfo> links;
  std::vector<AttachmentInfo> attachments;
  std::vector<model::Comment> comments;
  bool javascript = false;
};

void Inspector::add_link(const LinkEntries& entries, std::size_t page, AnnotationsRead& read) const {
  std::optional<LinkInfo> link = read_link(entries, page);
  if (!link) return;
  const auto* other = std::get_if<link::Other>(&link->action);
  if (other && other->name == names::kJavaScript) read.javascript = true;
  read.links.push_back(std::move(*link));
}

bool Inspector::read_listed_link(const Object* entry, std::size_t page, AnnotationsRead& read) const {
  // A book holds thousands of links: each is read from the entries a link
  // uses, handed over one at a time, neither built nor kept.
  const cos::ObjectId* id = reference_of(*entry);
  if (!id) return false;
  TakenValues<std::size(kLinkKeys)> link;
  if (!source_.each_entry(*id, kLinkKeys, link.taker())) return false;
  LinkEntries entries{link.values(), std::nullopt};
  if (name_of(entries.link[kLinkSubtype]) != names::kLink) return false;
  // Its action too, where it is an object of its own.
  TakenValues<std::size(kActionKeys)> action;
  const Object* action_entry = entries.link[kLinkAction];
  if (const cos::ObjectId* action_id = action_entry ? reference_of(*action_entry) : nullptr) {
    if (source_.each_entry(*action_id, kActionKeys, action.taker())) entries.action = action.values();
  }
  add_link(entries, page, read);
  return true;
}

void Inspector::read_page_annotations(const PageEntry& entry, const Object::Array& annots,
                                      AnnotationsRead& read) const {
  const std::size_t page = entry.first;
  for (std::size_t position = 0; position < annots.size(); ++position) {
    if (read_listed_link(&annots[position], page, read)) continue;
    const Dictionary* annotation = resolve(&annots[position]);
    if (!annotation) continue;
    std::optional<std::string> subtype = name(*annotation, names::kSubtype);
    if (!subtype) continue;
    if (*subtype == names::kFileAttachment) {
      if (const Object* fs = annotation->get(names::kFS)) {
        const std::string given = text(*annotation, names::kContents).value_or(std::string(kDefaultAttachmentName));
        read.attachments.push_back(describe_attachment(given, fs, origin::Annotation{page, position}));
      }
    }
    if (*subtype == names::kLink) {
      add_link(LinkEntries{values_in(*annotation, kLinkKeys), std::nullopt}, page, read);
      continue;
    }
    if (!model::is_comment_subtype(*subtype)) continue;
    read.comments.push_back(model::read_comment(*annotation, std::move(*subtype), page, position, lookup_));
  }
}

void Inspector::read_annotations(OpenedDocument& doc) const {
  // Each page's list is looked up here first, as the lookup keeps what it
  // found; the annotations are then read on several threads, a run of pages
  // each (a book's thousands of links are objects all over its file).
  const std::vector<PageEntry>& pages = pages_in_order();
  std::vector<const Object::Array*> lists(pages.size());
  std::size_t listed = 0;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    lists[i] = page_annotations(pages[i]);
    if (lists[i]) listed += lists[i]->size();
  }
  std::vector<AnnotationsRead> runs(std::min(pages.size() / kPagesARun + 1, kMostRuns));
  std::atomic<std::size_t> walked{0};
  base::for_each_range_apart(
      pages.size(), kPagesARun, runs.size(), listed < kAnnotationsForThreads ? 1 : base::usable_cores(),
      [&](std::size_t run, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
          if (lists[i]) read_page_annotations(pages[i], *lists[i], runs[run]);
        }
        // The file's pages read are let go as the reading goes on, about
        // every kReleasedPages pages.
        const std::size_t done = walked.fetch_add(to - from, std::memory_order_relaxed);
        if (done / model::PageIndex::kReleasedPages != (done + to - from) / model::PageIndex::kReleasedPages) {
          source_.release_read_pages();
        }
      });
  // Joined at their full sizes at once: a book's thousands of links would
  // otherwise be moved to ever larger vectors.
  std::size_t links = doc.links.size();
  std::size_t attachment_count = 0;
  std::size_t comment_count = 0;
  for (const AnnotationsRead& run : runs) {
    links += run.links.size();
    attachment_count += run.attachments.size();
    comment_count += run.comments.size();
  }
  doc.links.reserve(links);
  std::vector<AttachmentInfo> attachments;
  attachments.reserve(attachment_count);
  std::vector<model::Comment> comments;
  comments.reserve(comment_count);
  for (AnnotationsRead& run : runs) {
    doc.has_javascript = doc.has_javascript || run.javascript;
    std::move(run.links.begin(), run.links.end(), std::back_inserter(doc.links));
    std::move(run.attachments.begin(), run.attachments.end(), std::back_inserter(attachments));
    std::move(run.comments.begin(), run.comments.end(), std::back_inserter(comments));
  }
  model::sort_comments(comments);
  doc.annotations.reserve(comments.size());
  for (model::Comment& comment : comments) doc.annotations.push_back(info_of(std::move(comment)));
  // Annotation-borne attachments come before the name tree's.
  doc.attachments.insert(doc.attachments.begin(), attachments.begin(), attachments.end());
}

}  // namespace vl::render::inspect
