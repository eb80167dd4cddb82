// Combining documents. Each source's pages are copied unlisted and the new
// document's page tree is written once at the end, so combining a thousand
// files costs one pass over their pages, not a pass per file. The sources
// are read and copied one after another on the calling thread: reading them
// ahead on another thread cost a quarter more CPU time and more memory than
// it saved, which a busy machine pays for in time.
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "import/attachments.hpp"
#include "import/combined_outline.hpp"
#include "import/source_pages.hpp"
#include "organize/dedupe.hpp"
#include "organize/import.hpp"
#include "organize/pdfx.hpp"

namespace vl::organize::import {

namespace {

// The inputs that take pages from one source, copied together.
struct Group {
  const CombineInput* first = nullptr;
  SourcePages source;
  std::vector<std::uint64_t> indices;
};

// Where an input's pages sit among its group's copies.
struct PlanEntry {
  std::size_t group = 0;
  std::size_t offset = 0;
  std::size_t count = 0;
};

struct Plan {
  std::vector<Group> groups;
  std::vector<PlanEntry> entries;
};

// Groups the inputs (each its own group unless grouped by key) and checks
// every index before anything is copied. A failure is reported for the
// first input it concerns.
base::Result<Plan, Error> make_plan(std::span<const CombineInput> inputs, bool by_key) {
  std::vector<std::size_t> group_of(inputs.size());
  std::vector<const CombineInput*> firsts;
  std::unordered_map<std::uint64_t, std::size_t> group_of_key;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    std::size_t g = firsts.size();
    if (by_key) g = group_of_key.try_emplace(inputs[i].key, g).first->second;
    if (g == firsts.size()) firsts.push_back(&inputs[i]);
    group_of[i] = g;
  }
  Plan plan;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const CombineInput& input = inputs[i];
    const std::size_t g = group_of[i];
    if (g == plan.groups.size()) {
      VL_TRY(SourcePages source, read_source_pages(*firsts[g]->source));
      plan.groups.push_back({firsts[g], std::move(source), {}});
    }
    Group& group = plan.groups[g];
    const std::uint64_t count = group.source.entries.size();
    const std::size_t offset = group.indices.size();
    if (input.page_indices) {
      VL_CHECK(check_page_indices(*input.page_indices, count));
      group.indices.insert(group.indices.end(), input.page_indices->begin(), input.page_indices->end());
    } else {
      for (std::uint64_t page = 0; page < count; ++page) group.indices.push_back(page);
    }
    plan.entries.push_back({g, offset, group.indices.size() - offset});
  }
  return plan;
}

base::Result<cos::Document, Error> build(std::span<const CombineInput> inputs, bool by_key,
                                         const base::Progress& progress) {
  VL_TRY(Plan plan, make_plan(inputs, by_key));
  cos::Document combined = cos::Document::new_document();
  // The sources outlive the combined document, which is made to be
  // written out: its streams view their bytes instead of copying them.
  combined.share_foreign_buffers();
  // Each source's parsed objects go once its last group is copied; only
  // its bookmarks are read again, at the end, and let go after that.
  std::unordered_map<const cos::Document*, std::size_t> last_group;
  for (std::size_t g = 0; g < plan.groups.size(); ++g) last_group[plan.groups[g].first->source] = g;
  VL_TRY(const cos::ObjectId root, page_tree_root(combined));
  std::vector<OutlineRoot> outline;
  std::vector<Attachment> attachments;
  std::vector<std::vector<cos::ObjectId>> group_pages;
  group_pages.reserve(plan.groups.size());
  // The first source's identity with its copy, while every later one agrees.
  struct HeldIdentity {
    pdfx::PdfxIdentity identity;
    const cos::Document* source;
    IdMap object_map;
  };
  std::optional<HeldIdentity> identity;
  bool agreed = true;
  const std::size_t files = plan.groups.size();
  for (std::size_t g = 0; g < files; ++g) {
    if (progress.stop_requested()) return base::err(Error(Error::Cancelled{}));
    const Group& group = plan.groups[g];
    const cos::Document& document = *group.first->source;
    const SourcePages& source = group.source;
    VL_TRY(CopiedPages copied, copy_unlisted_pages(combined, source, group.indices, root));
    if (!copied.page_ids.empty()) {
      outline.push_back({group.first->title, copied.page_ids.front(), &document, first_bookmark(document),
                         copied.page_map, source.named_destinations});
    }
    collect_attachments(combined, source, attachments);
    pdfx::PdfxIdentity source_identity = pdfx::read_identity(document);
    if (!identity) {
      identity = HeldIdentity{std::move(source_identity), &document, std::move(copied.object_map)};
    } else if (agreed && !source_identity.same_as(identity->identity)) {
      agreed = false;
    }
    group_pages.push_back(std::move(copied.page_ids));
    if (last_group.at(&document) == g) {
      (void)document.drop_cached_objects();
      // A mapped file's pages stop counting to the process until the
      // writing reads its streams again, one source at a time.
      document.data()->release_read_pages();
    }
    progress.step(g + 1, files, "file " + std::to_string(g + 1) + " of " + std::to_string(files));
  }

  std::vector<PageEntry> order;
  for (const PlanEntry& entry : plan.entries) {
    const std::vector<cos::ObjectId>& pages = group_pages[entry.group];
    for (std::size_t i = entry.offset; i < entry.offset + entry.count; ++i) order.push_back({pages[i], {}});
  }
  VL_CHECK(write_page_tree(combined, order));
  if (identity && agreed) {
    VL_CHECK(pdfx::write_identity(combined, *identity->source, identity->identity, std::move(identity->object_map)));
  }
  std::vector<cos::ObjectId> live;
  for (const std::uint32_t number : combined.object_numbers()) live.push_back({number, combined.generation(number)});
  dedupe::dedupe_objects(combined, live, false);
  VL_CHECK(write_combined_outline(combined, outline));
  VL_CHECK(write_attachments(combined, std::move(attachments)));
  // Writing the outline read the sources again.
  for (const Group& group : plan.groups) {
    const cos::Document& document = *group.first->source;
    VL_CHECK(document.drop_cached_objects());
    document.data()->release_read_pages();
  }
  return combined;
}

}  // namespace

base::Result<cos::Document, Error> combine(std::span<const CombineInput> inputs, const base::Progress& progress) {
  return build(inputs, true, progress);
}

base::Result<cos::Document, Error> concatenate(std::span<const CombineInput> inputs, const base::Progress& progress) {
  return build(inputs, false, progress);
}

}  // namespace vl::organize::import
