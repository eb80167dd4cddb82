// model::PageIndex: the page tree read only as far as asked. Finding page i
// walks the tree depth-first until its i-th page and stops there, keeping
// where it stopped; the count walks the rest. The walk is page_tree's own
// (same order, same repair of loops and untyped nodes, same bounds and
// warning), paused, so a page found lazily is the page the full walk gives.
//
// A page far past where the walk stands is found by the tree's /Count
// entries instead, reading only the branches on its path and their kids,
// when those counts hold together: each branch on the path counts the sum
// of its kids (a page 1, a branch its /Count), each kid names that branch
// as its /Parent, no node appears twice, and every branch passed over has
// a /Count no smaller than its /Kids. Any other tree is walked. A branch passed over is taken at its word, as
// other readers take it; a count that agrees with its parent yet not with
// its own kids goes unseen.
//
// The walk's quick reading of a page also takes the page's own /Annots
// entry (the key is not inherited), so that a reader of every page's
// annotations needs no second reading of each page object.
//
// The rest of a tree that says it holds many pages is walked on the
// process's chunk threads: each walks a run of the pending nodes alone,
// and their pages are joined in order when no node was reached twice
// (within a run, across runs or before); otherwise the walk goes on alone.
// Either way the pages are the one walk's.
//
// The index does not keep the document: every call takes the one document
// it was first used with. Thread-safety: any number of threads may call it
// at once; the walk runs under the index's lock.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cos/document.hpp"
#include "cos/object.hpp"
#include "cos/object_id.hpp"
#include "cos/object_id_set.hpp"
#include "model/page.hpp"

namespace vl::model {

// A page's own /Annots entry as the walk read it: an array, a reference to
// one, or whatever else the page holds there.
struct PageAnnotations {
  std::size_t page = 0;  // index from 0
  cos::Object annots;
};

class PageIndex {
 public:
  // Pages at least this far past the walk are looked for by /Count: a walk
  // reads one node a page, the lookup every kid of the branches on the
  // path.
  static constexpr std::size_t kCountLookupDistance = 256;
  // A walk of the whole tree reads every page object, and as those mostly
  // sit between the content streams, a mapped file would stay in memory
  // end to end: the walk lets go of the file's pages read every this many
  // pages it finds, and at its end when it found as many.
  static constexpr std::size_t kReleasedPages = 1024;

  explicit PageIndex(std::size_t count_lookup_distance = kCountLookupDistance)
      : count_lookup_distance_(count_lookup_distance) {}
  PageIndex(const PageIndex&) = delete;
  PageIndex& operator=(const PageIndex&) = delete;

  // Page index (from 0) with its inherited attributes filled in; none past
  // the last page, or when its object can no longer be read as a
  // dictionary.
  std::optional<Page> page(const cos::Document& document, std::size_t index);
  // As page(), with the page object read past the document's cache: for a
  // caller that keeps the page it builds, so that a long document's page
  // dictionaries are not held twice.
  std::optional<Page> page_uncached(const cos::Document& document, std::size_t index);
  // Page index with only the entries under keys: its own, else the
  // inherited ones, read without building the rest of its dictionary (for
  // reading an attribute or two of every page). When the quick reading
  // cannot vouch for the object the whole page is built, so the dictionary
  // holds at least those entries, with the values page() gives.
  std::optional<Page> page_entries(const cos::Document& document, std::size_t index,
                                   std::span<const std::string_view> keys);
  // The id of page index, without building its dictionary.
  std::optional<cos::ObjectId> page_id(const cos::Document& document, std::size_t index);
  // Every page, found by walking the whole tree.
  std::size_t count(const cos::Document& document);
  // What the whole walk passed over (see PageTree::warnings).
  std::vector<std::string> warnings(const cos::Document& document);
  // The /Annots entries of the pages that have one, in page order: walks
  // the whole tree, after which the list never changes (the reference stays
  // valid as long as the index). Only pages that are plain dictionaries
  // are listed.
  const std::vector<PageAnnotations>& annotations(const cos::Document& document);
  // Every page in order, built as the walk finds them (pages found before
  // are read again).
  std::vector<Page> all_pages(const cos::Document& document);

 private:
  // One pending node with the attributes it inherits. Siblings share one
  // inherited set, so queuing a kid costs no copy of large /Resources.
  struct WorkItem {
    cos::ObjectId id;
    std::shared_ptr<const cos::Dictionary> inherited;
  };
  // A page found: its id and what its parent passes down.
  struct Found {
    cos::ObjectId id;
    std::shared_ptr<const cos::Dictionary> inherited;
  };

  // A depth-first walk: the nodes still to take, the last one next, and
  // what the nodes taken gave. The index keeps the one walk of the tree;
  // the rest of a long tree is walked as several of these at once.
  struct Walk {
    std::vector<WorkItem> stack;
    std::size_t queued = 0;  // nodes ever put on the stack
    cos::ObjectIdSet visited;
    // The pages found, by id, and what they inherit: siblings come one
    // after another and share their set, so each run of pages sharing one
    // is listed once, by its first page.
    std::vector<cos::ObjectId> found_ids;
    std::vector<std::pair<std::size_t, std::shared_ptr<const cos::Dictionary>>> inherited_runs;
    std::vector<PageAnnotations> annotations;
    std::vector<std::string> warnings;

    // The pages found: how many, the one at index (< found_count()).
    std::size_t found_count() const { return found_ids.size(); }
    Found found_at(std::size_t index) const;
    // Takes the next pending node of the tree whose root is root.
    void step(const cos::Document& document, cos::ObjectId root, std::vector<Page>* built);
    void add_found(cos::ObjectId id, std::shared_ptr<const cos::Dictionary> inherited);
    void reached_again(cos::ObjectId id);
    // Puts the pages of later, which walked the nodes pending after this
    // walk's, after this walk's own.
    void append(Walk&& later);
  };

  // Page index found by the /Count entries, when the walk has not reached
  // it and is far enough from it; none when the counts do not hold
  // together (the walk decides then). Called with the lock held.
  std::optional<Found> find_by_count(const cos::Document& document, std::size_t index);
  // Page index, by the counts or by walking; none past the last page.
  // Called with the lock held.
  std::optional<Found> find(const cos::Document& document, std::size_t index);
  // Walks until more than `pages` pages are found or the tree ends; each
  // page found is also built into built when given. Called with the lock
  // held.
  void walk_until(const cos::Document& document, std::size_t pages, std::vector<Page>* built = nullptr);
  // Walks the rest of a tree that says it holds many pages on several
  // threads, when the result is the one walk's; otherwise leaves the walk
  // as it stands. Called with the lock held.
  void share_rest(const cos::Document& document);
  // The page found, its object read through the cache or, when not cached,
  // past it.
  std::optional<Page> build(const cos::Document& document, const Found& found, bool cached = true) const;

  std::mutex mutex_;
  std::size_t count_lookup_distance_;
  bool started_ = false;
  std::optional<cos::ObjectId> tree_root_;
  Walk walk_;
};

}  // namespace vl::model
