// The settings record as the program reads it at start: the input is the
// stored text, loaded over fresh settings, and each of its members also
// handed to every stored-member reader (signatures and initials, strokes,
// comment styles, digital IDs, custom stamps, batch actions, combine
// columns) whatever its type. Once loading has limited what it limits (a
// text box's line width of 0 reads as 0.5), a written record must read
// back to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/log.hpp"
#include "core/settings_members.hpp"
#include "desktop/models/combine_columns.hpp"
#include "desktop/models/stored_actions.hpp"
#include "desktop/models/stored_comment_styles.hpp"
#include "desktop/saved_signature.hpp"
#include "desktop/settings.hpp"
#include "engine/engine.hpp"
#include "fuzz/checks.hpp"

namespace {

using namespace vl;
using Json = nlohmann::json;

using vl::fuzz::check;

desktop::Settings fresh() {
  return desktop::initial_settings([](const char*) { return std::optional<std::string>(); });
}

// The record written after loading text over fresh settings.
std::string saved_after_loading(std::string_view text) {
  desktop::Settings settings = fresh();
  engine::Engine engine;
  desktop::load_settings(settings, engine, text);
  return desktop::save_settings(settings, engine);
}

void read_member(const Json& value) {
  (void)desktop::stored::read_strokes(value);
  if (const auto sig = desktop::stored::read_saved_sig(value)) {
    check(desktop::stored::read_saved_sig(desktop::stored::saved_sig_json(*sig)) == sig);
  }
  desktop::comments::CommentStyles styles;
  desktop::comments::read_comment_styles(styles, value);
  if (const auto ids = desktop::stored::read_digital_ids(value)) (void)desktop::stored::digital_ids_json(*ids);
  const desktop::stored::ReadStamps stamps = desktop::stored::read_custom_stamps(value);
  (void)desktop::stored::custom_stamps_json(stamps.stamps, stamps.unread);
  (void)desktop::actions_ui::saved_actions_json(desktop::actions_ui::read_saved_actions(value));
  (void)desktop::combine_ui::columns_json(desktop::combine_ui::read_columns(value));
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    (void)desktop::image_from_base64(text);
    (void)desktop::read_default_zoom(text, {});
    (void)desktop::read_layout_key(text);
    (void)desktop::normalize_pinned_folder(text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vl::fuzz::quiet_log();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string saved = saved_after_loading(text);
  const std::string again = saved_after_loading(saved);
  check(saved_after_loading(again) == again);

  const Json record = Json::parse(text, nullptr, false);
  if (record.is_discarded()) return 0;
  read_member(record);
  if (record.is_object() || record.is_array()) {
    for (const Json& member : record) read_member(member);
  }
  return 0;
}
