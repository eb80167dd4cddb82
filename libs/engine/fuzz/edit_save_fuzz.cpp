// A document opened by the engine from the input's bytes, changed, undone
// and redone, then saved both ways: the first byte picks which of eight
// edits are applied, the rest is the file. No crash; bytes a save gives
// must read back, and become the session's state.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "base/log.hpp"
#include "base/read_only_bytes.hpp"
#include "engine/engine.hpp"
#include "fuzz/checks.hpp"

namespace {

using namespace vl;

using vl::fuzz::check;

const std::vector<engine::Edit>& edits() {
  static const std::vector<engine::Edit> all = {
      engine::RotatePages{{0}, 90},
      engine::InsertBlankPage{1, 200, 300},
      engine::SetInfo{"Title", "A title \xC3\xA9"},
      engine::AddBookmark{{}, "Start", 0, 0},
      engine::DuplicatePages{{0}},
      engine::MovePages{{0}, 2},
      engine::NumberPages{"A-", 0, 0, 3, organize::labels::LabelStyle::LowerRoman},
      engine::DeletePages{{0}},
  };
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vl::fuzz::quiet_log();
  if (size < 1) return 0;
  engine::Engine engine;
  engine.set_fixed_clock([] { return std::int64_t{1700000000}; });
  const auto bytes = std::make_shared<const base::ReadOnlyBytes>(data + 1, data + size);
  const auto id = engine.open("input.pdf", std::nullopt, bytes, std::nullopt);
  if (!id.ok()) return 0;
  bool applied = false;
  for (std::size_t i = 0; i < edits().size(); ++i) {
    if ((data[0] >> i & 1) != 0) applied = engine.apply(*id, edits()[i]).ok() || applied;
  }
  if (applied) {
    check(engine.undo(*id).ok());
    check(engine.redo(*id).ok());
  }
  auto incremental = engine.save_incremental_bytes(*id);
  if (incremental.ok()) check(engine.check_saved_bytes(*id, *incremental).ok());
  auto full = engine.save_full_bytes(*id);
  if (full.ok()) check(engine.mark_saved(*id, *full, std::nullopt).ok());
  return 0;
}
