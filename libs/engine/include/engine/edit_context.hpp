// What the handlers of one application of an edit draw identities, dates
// and random bytes from. Lives for one application (a whole batch
// included), so every stamp and key of that application differs.
//
// Thread-safety: belongs to the one call that applies the edit.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "annot/edit_stamp.hpp"
#include "base/progress.hpp"
#include "base/result.hpp"
#include "cos/object_id.hpp"
#include "engine/error.hpp"
#include "engine/script_outcome.hpp"
#include "model/page_index.hpp"

namespace vl::engine {

namespace xfa {
struct ScriptState;
}

struct CivilDate {
  std::int64_t year = 1970;
  std::uint32_t month = 1;
  std::uint32_t day = 1;
  bool operator==(const CivilDate&) const = default;
};

// The identity of one new comment or mark: its name a version-4 UUID in
// lower case (8-4-4-4-12), its date the context's PDF date. The annotation
// library takes it as it is.
using ItemStamp = annot::EditStamp;

class EditContext {
 public:
  // time: the engine's Unix seconds, when it has a time; key: the version
  // key of the session state being edited. With no time the generator's
  // sequence depends on the key alone.
  EditContext(std::optional<std::int64_t> time, std::uint64_t key);

  // The next value of the generator (SplitMix64 over a counter).
  std::uint64_t next_u64();
  // A stamp named from the operating system's generator: names of comments
  // must not be guessable from the time and the session.
  base::Result<ItemStamp, EngineError> new_item();
  // 32 unpredictable bytes from the operating system's generator, for keys
  // and generated passwords.
  base::Result<std::array<std::uint8_t, 32>, EngineError> random_bytes();

  // The engine's time as a PDF date ("D:YYYYMMDDHHmmSSZ"); none without time.
  std::optional<std::string> date_text;
  CivilDate today;
  std::uint64_t page_count = 0;
  // Whether field scripts run (the engine's JavaScript switch), and the
  // name scripts see as the document's file name.
  bool javascript = false;
  std::string document_name;
  // A signed document keeps its saves incremental, so an edit that would
  // otherwise ask for a full rewrite must not say the next save makes one.
  bool signed_document = false;
  // A laid-out XFA form's scripts, when they may run; the data stream the
  // session writes its data into; what the scripts showed and asked for;
  // whether one overran its time limit.
  std::shared_ptr<const xfa::ScriptState> xfa_runtime;
  std::optional<cos::ObjectId> xfa_data_object;
  ScriptOutcome script_outcome;
  bool scripts_abandoned = false;
  // The pages of comments a batch adds one after another (a search's
  // marks): found in one walk of the page tree, which adding comments
  // leaves as it is. Any other edit of the batch drops it.
  std::unique_ptr<model::PageIndex> comment_pages;
  // Where edits that walk many pages (applying redactions) tell how far
  // they are and learn that they should stop.
  base::Progress progress;

 private:
  std::uint64_t seed_ = 0;
  std::uint64_t counter_ = 0;
};

}  // namespace vl::engine
