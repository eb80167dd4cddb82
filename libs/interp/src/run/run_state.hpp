// The state behind interp::Context: graphics states, budgets, warnings and
// the caches a run reads through.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cache/cache_impl.hpp"
#include "content/matrix.hpp"
#include "cos/rect.hpp"
#include "interp/device.hpp"
#include "interp/document.hpp"
#include "interp/settings.hpp"
#include "interp/warning.hpp"
#include "run/graphics_state.hpp"

namespace vl::interp::detail {

class OptionalContent;
class PatternResource;

struct RunState {
  RunState(const Document& document, const content::Matrix& base_transform, const cos::Rect& canvas, CacheImpl& cache,
           Settings settings);
  ~RunState();

  const Document& document;
  const cos::Document& file;
  CacheImpl& cache;
  Settings settings;
  content::Matrix base_transform;
  cos::Rect canvas;

  // Current state last. Nested runs push and pop their own levels.
  std::vector<GraphicsState> gstates;
  GraphicsState& gs() { return gstates.back(); }

  // Where pattern space starts: the transform of the innermost content
  // stream being run (page, form, appearance).
  std::vector<content::Matrix> pattern_bases;

  // Patterns read in this run, by object (null: unusable), and how many
  // tiling patterns were read (each one's identity).
  std::unordered_map<cos::ObjectId, std::shared_ptr<const PatternResource>> patterns;
  std::uint64_t patterns_read = 0;

  // Nesting of forms, patterns, glyph programs, masks and appearances.
  std::uint32_t nesting = 0;
  // The innermost transparency group given a layer is a knockout group:
  // a group drawn in it is one of its elements, and needs a layer of its
  // own however plainly it is composited.
  bool in_knockout_group = false;

  bool cancelled = false;
  bool limited = false;

  // What each device being drawn into was last told, so that blend modes
  // and soft masks are only set when they change.
  struct DeviceSync {
    const Device* device = nullptr;
    BlendMode blend = BlendMode::Normal;
    const void* mask = nullptr;
    std::size_t users = 0;
  };
  DeviceSync& attach(const Device& device);
  void detach(const Device& device);
  DeviceSync& sync_of(const Device& device);

  // Reports a warning once per kind and text through the settings' sink.
  void warn(Warning::Kind kind, std::string message);
  // A limit was reached: warns (once per text) and marks the run limited.
  void limit(std::string message);

  // Counts one operator; false when the run must stop (cancelled, or the
  // operator budget is spent).
  bool charge_operator();
  // Charges decoded content bytes; false (with a warning) past the budget.
  bool charge_decoded(std::uint64_t bytes);
  bool charge_pixels(std::uint64_t pixels);
  // Image pixels the page may still decode (what is charged already
  // included): image codecs stop at it.
  std::uint64_t pixels_left() const;
  bool charge_glyph();
  // The cancel flag is set or the deadline has passed, looked at now: for
  // long work inside one operator (an image codec).
  bool cancel_requested() const;
  // Whether drawing should stop now (cancel flag or a spent budget).
  bool stopped() const { return cancelled || operators_spent_; }

  // A stream's content decoded within the remaining content budget; none
  // (with a warning) when it cannot be decoded or is over the budget.
  std::optional<base::ByteVec> decode(const cos::Stream& stream, std::string_view what);

  // Visibility of optional content, read from the document on first use.
  OptionalContent& optional_content();

 private:
  std::uint64_t operators_ = 0;
  std::uint64_t decoded_ = 0;
  std::uint64_t pixels_ = 0;
  std::uint64_t glyphs_ = 0;
  std::uint32_t until_cancel_check_ = 0;
  bool operators_spent_ = false;
  std::set<std::pair<Warning::Kind, std::string>> warned_;
  std::unique_ptr<OptionalContent> optional_content_;
  std::vector<DeviceSync> devices_;
};

// Raises the nesting count for one nested run; ok() is false (and nothing
// may run) when the limit is reached.
class NestingGuard {
 public:
  explicit NestingGuard(RunState& state);
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
  ~NestingGuard();
  bool ok() const { return ok_; }

 private:
  RunState& state_;
  bool ok_;
};

}  // namespace vl::interp::detail
