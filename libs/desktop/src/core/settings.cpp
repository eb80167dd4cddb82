/*
 * Keeps the program's settings as one JSON record and turns its text forms into values.
 * save_settings writes the core members, some from Settings and some from the engine, and then
 * lets a SettingTable add the units' members; load_settings takes the same two steps in the same
 * order. Loading is lenient: a member that is missing or of the wrong type mostly leaves the
 * present value, so one bad entry does not cost the others. The parsers for zoom and layout also
 * serve the settings changed from outside, so both ways accept the same words.
 */
#include "desktop/settings.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "base/ascii.hpp"
#include "base/utf8.hpp"
#include "desktop/core/settings_table.hpp"
#include "desktop/default_author.hpp"
#include "desktop/i18n.hpp"
#include "desktop/ui_scale.hpp"
#include "engine/engine.hpp"
#include "settings_members.hpp"
#include "settings_record.hpp"
#include "sign/certificate_file.hpp"

namespace vl::desktop {
namespace {

using Json = nlohmann::json;
using stored::float_json;

// Compared with size(), so it counts bytes: a path in two-byte letters reaches it after 2048 of
// them.
constexpr std::size_t kMaxPinnedFolderChars = 4096;

Json recent_json(const RecentFile& file) {
  return Json{{"name", file.name}, {"pages", file.pages}, {"path", file.path}, {"size", file.size}};
}

// The parser stores a non-negative whole number as unsigned; the second test covers a signed value
// that is not below zero. -1 and 2.0 give nothing.
std::optional<std::uint64_t> unsigned_member(const Json& value) {
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  if (value.is_number_integer() && value.get<std::int64_t>() >= 0) return value.get<std::uint64_t>();
  return std::nullopt;
}

// A stored recent file: an object with the four fields or a four-element
// array in field order.
std::optional<RecentFile> read_recent(const Json& value) {
  const Json* name = nullptr;
  const Json* path = nullptr;
  const Json* pages = nullptr;
  const Json* size = nullptr;
  if (value.is_object()) {
    // A missing key gives a null pointer, as does an array of another length, so the one test
    // after the branches covers every shape.
    const auto member = [&value](const char* key) { return value.contains(key) ? &value.at(key) : nullptr; };
    name = member("name");
    path = member("path");
    pages = member("pages");
    size = member("size");
  } else if (value.is_array() && value.size() == 4) {
    name = &value[0];
    path = &value[1];
    pages = &value[2];
    size = &value[3];
  }
  if (!name || !path || !pages || !size || !name->is_string() || !path->is_string()) return std::nullopt;
  const auto page_count = unsigned_member(*pages);
  const auto byte_count = unsigned_member(*size);
  if (!page_count || !byte_count) return std::nullopt;
  return RecentFile{name->get<std::string>(), path->get<std::string>(), *page_count, *byte_count};
}

// The list is built apart and moved in at the end, so a refused member leaves the present list as
// it was.
void read_recent_list(Settings& settings, const Json& value) {
  if (!value.is_array()) return;
  std::vector<RecentFile> list;
  for (const Json& element : value) {
    std::optional<RecentFile> file = read_recent(element);
    if (!file) return;  // one malformed entry: the whole member is ignored
    list.push_back(std::move(*file));
  }
  std::erase_if(list, [](const RecentFile& file) {
    // With an error_code the status call reports a path it cannot read instead of throwing in the
    // middle of loading.
    std::error_code error;
    return !std::filesystem::exists(std::filesystem::status(file.path, error));
  });
  settings.recent = std::move(list);
}

Json last_session_json(const LastSession& session) {
  Json files = Json::array();
  for (const SessionFile& file : session.files) files.push_back(Json{{"page", file.page}, {"path", file.path}});
  return Json{{"active", session.active ? Json(*session.active) : Json(nullptr)}, {"files", std::move(files)}};
}

// Unlike the recent list, a bad entry is skipped alone: [{"path": "a.pdf"}, {"page": 3}] gives one
// file at page 0. Anything but an object gives an empty session.
LastSession read_last_session(const Json& value) {
  LastSession session;
  if (!value.is_object()) return session;
  if (const auto files = value.find("files"); files != value.end() && files->is_array()) {
    for (const Json& element : *files) {
      if (!element.is_object()) continue;
      const auto path = element.find("path");
      if (path == element.end() || !path->is_string() || path->get<std::string>().empty()) continue;
      std::uint64_t page = 0;
      if (const auto stored = element.find("page"); stored != element.end())
        page = unsigned_member(*stored).value_or(0);
      session.files.push_back({path->get<std::string>(), page});
    }
  }
  if (const auto active = value.find("active"); active != value.end() && active->is_string()) {
    session.active = active->get<std::string>();
  }
  return session;
}

// Runs `apply` only when the key is there. A stored null counts as there, so each caller still has
// to test the type.
template <typename Apply>
void with_member(const Json& record, const char* key, Apply apply) {
  if (const auto found = record.find(key); found != record.end()) apply(*found);
}

void read_bool(const Json& record, const char* key, bool& target) {
  with_member(record, key, [&target](const Json& value) {
    if (value.is_boolean()) target = value.get<bool>();
  });
}

// from_chars ignores the locale, so the decimal sign is a point everywhere. The whole text has to
// be used up: "12x" and empty text give nothing.
std::optional<float> read_float(std::string_view text) {
  float value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A stored workspace that fails its check is dropped with the two panel
// flags, which describe it; one that passes opens the tools panel when it
// holds it unless the record says otherwise.
void read_docking(docking::DockState& state, const Json& record) {
  const auto stored = record.find("docking");
  // A stored null counts as no workspace, so the two panel flags are still read.
  const bool has_workspace = stored != record.end() && !stored->is_null();
  if (has_workspace) {
    auto workspace = docking::read_workspace(*stored);
    if (!workspace.ok() || !workspace.value().validate().ok()) return;
    state.workspace = std::move(workspace).value();
    // Set from the layout before the flag is read below, so a stored "docking_left_open" wins and
    // this is only its default.
    state.tools_open =
        state.workspace.layout.contains(docking::dock::PanelId(docking::panel_id(docking::Panel::Tools)));
    state.right_panel.reset();
  }
  read_bool(record, "docking_left_open", state.tools_open);
  with_member(record, "docking_right", [&state](const Json& value) {
    // The key with null, as written when no panel is open, closes the panel; a missing key leaves
    // it as it is.
    state.right_panel = value.is_string() ? parse_panel_name(value.get<std::string>()) : std::nullopt;
  });
}

}  // namespace

std::optional<std::string> process_environment(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  // Copied at once, because a later change to the environment can make the pointer from getenv
  // invalid.
  return std::string(value);
}

// Also the key under which the catalogs hold the translated name, so put_default_author_in depends
// on this exact word.
constexpr std::string_view kDefaultAuthor = "Guest";

// The first usable variable wins: with USER blank and USERNAME set to "desk" the author is "desk".
// A value that is not valid UTF-8 is passed over as well, since it could not be written into the
// JSON record.
std::string default_author(const Environment& environment) {
  for (const char* name : {"USER", "USERNAME", "LOGNAME"}) {
    const std::optional<std::string> value = environment(name);
    if (value && base::utf8::is_valid(*value) && !base::utf8::trim(*value).empty()) return *value;
  }
  return std::string(kDefaultAuthor);
}

// Only an author that still equals the default name in the old language is translated; a name
// somebody entered stays.
void put_default_author_in(std::string& author, const i18n::Catalog& from, const i18n::Catalog& to) {
  if (author == from.tr(kDefaultAuthor)) author = std::string(to.tr(kDefaultAuthor));
}

Settings initial_settings(const Environment& environment) {
  Settings settings;
  settings.author = default_author(environment);
  return settings;
}

// " 125 % " is trimmed, loses its sign, is trimmed again and gives a zoom of 1.25. The fit words
// keep the percentage from `current`, so it is still there when the fit is given up.
std::optional<DefaultZoom> read_default_zoom(std::string_view text, DefaultZoom current) {
  text = base::utf8::trim(text);
  if (base::equals_ignoring_ascii_case(text, "fit-width")) return DefaultZoom{current.zoom, FitMode::Width};
  if (base::equals_ignoring_ascii_case(text, "fit-page")) return DefaultZoom{current.zoom, FitMode::Page};
  if (text.ends_with('%')) text.remove_suffix(1);
  const std::optional<float> percent = read_float(base::utf8::trim(text));
  // Written as a negated range so that "nan", which from_chars accepts, is refused too: it fails
  // both comparisons.
  if (!percent || !(*percent >= 8 && *percent <= 6400)) return std::nullopt;
  return DefaultZoom{*percent / 100, FitMode::None};
}

std::string default_zoom_text(DefaultZoom zoom) {
  if (zoom.fit == FitMode::Page) return "fit-page";
  if (zoom.fit != FitMode::None) return "fit-width";
  // Rounded to a whole percentage, so a zoom of 0.333 is saved as "33%" and comes back as 0.33.
  return std::to_string(static_cast<long long>(std::round(static_cast<double>(zoom.zoom) * 100))) + "%";
}

std::optional<std::string> read_layout_key(std::string_view text) {
  const std::string key = base::ascii_lower(base::utf8::trim(text));
  if (key == "continuous" || key == "single" || key == "two-up") return key;
  // Other spellings are taken in but never handed on, so the rest of the program meets three keys
  // only.
  if (key == "two-paged" || key == "two-page") return std::string("two-up");
  return std::nullopt;
}

canvas::PageLayout layout_for_key(std::string_view key) {
  if (key == "two-up") return canvas::PageLayout::TwoUp;
  if (key == "single") return canvas::PageLayout::Single;
  // Any other key also means continuous, so an unexpected text still gives a layout.
  return canvas::PageLayout::Continuous;
}

// Trailing separators are cut so that "/scans/" and "/scans" become the same text, which the
// search for duplicates in load_core_settings relies on. A null character is refused because file
// functions would read the path only up to it.
std::optional<std::string> normalize_pinned_folder(std::string_view text) {
  text = base::utf8::trim(text);
  if (text.empty() || text.size() > kMaxPinnedFolderChars || text.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  std::string_view kept = text;
  while (!kept.empty() && (kept.back() == '/' || kept.back() == '\\')) kept.remove_suffix(1);
  // The root "/" would be cut to nothing, and "C:\" to "C:", which means the current folder of
  // that drive; both keep their separator.
  if (kept.empty() || kept.back() == ':') kept = text;
  // A drive path (C:\Scans) stays whole text, as a settings file copied
  // from another system holds it.
  const bool drive = kept.size() >= 3 && base::ascii_lower(kept[0]) >= 'a' && base::ascii_lower(kept[0]) <= 'z' &&
                     kept[1] == ':' && (kept[2] == '\\' || kept[2] == '/');
  // A relative path would point to another folder whenever the working directory changed, so it is
  // dropped.
  if (!drive && !std::filesystem::path(kept).is_absolute()) return std::nullopt;
  return std::string(kept);
}

// Every key is written each time, with null for a value that is not set. The engine has to be the
// one load_core_settings filled, since dates, JavaScript, trusted certificates and the
// modification date flag are held there and not in Settings.
Json save_core_settings(const Settings& settings, const engine::Engine& engine) {
  Json record = Json::object();
  record["author"] = settings.author;
  record["autosave_enabled"] = settings.autosave_enabled;
  record["autosave_minutes"] = settings.autosave_minutes;
  record["date_format"] = engine.date_format();
  record["date_language"] = engine.date_language() ? Json(*engine.date_language()) : Json(nullptr);
  record["default_layout"] = settings.default_layout;
  record["default_mode"] = mode_word(settings.default_mode);
  record["default_zoom"] = default_zoom_text(settings.default_zoom);
  record["docking"] = Json(docking::to_json(settings.docking.workspace));
  record["docking_left_open"] = settings.docking.tools_open;
  record["docking_right"] =
      settings.docking.right_panel ? Json(panel_name(*settings.docking.right_panel)) : Json(nullptr);
  record["highlight_fields"] = settings.highlight_fields;
  record["javascript"] = engine.javascript_enabled();
  record["language"] = settings.language;
  // With reopening switched off the session is written as null, so the next save also removes the
  // stored file paths.
  record["last_session"] = settings.reopen_last_session ? last_session_json(settings.last_session) : Json(nullptr);
  record["page_shadows_enabled"] = settings.page_shadows_enabled;
  record["pinned_folders"] = settings.pinned_folders;
  Json recent = Json::array();
  for (const RecentFile& file : settings.recent) recent.push_back(recent_json(file));
  record["recent"] = std::move(recent);
  record["recent_limit"] = settings.recent_limit;
  record["reopen_last_session"] = settings.reopen_last_session;
  record["theme"] = theme_name(settings.theme);
  record["ui_scale"] = settings.ui_scale ? float_json(*settings.ui_scale) : Json(nullptr);
  Json trusted = Json::array();
  // Without a list in the engine the member is still written, as an empty array.
  if (const auto& certificates = engine.trusted_certificates()) {
    for (const sign::x509::Certificate& certificate : *certificates) trusted.push_back(certificate.to_pem());
  }
  record["trusted"] = std::move(trusted);
  record["update_pdf_modification_date"] = engine.update_mod_date();
  return record;
}

// Gives nothing only for text that is not JSON. Valid JSON of another kind, such as a list, gives
// an empty object, so the caller can rely on having an object.
std::optional<Json> read_settings_record(std::string_view text) {
  // A custom stamp whose record gives a key twice does not read: the
  // parser would keep one of the two values, and which one was meant is
  // unknown. The keys of each object being read, and whether one came twice.
  struct OpenObject {
    std::set<std::string> keys;
    bool twice = false;
  };
  std::vector<OpenObject> open;
  std::string member;  // the record's member being read
  const auto duplicate_aware = [&open, &member](int depth, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start: open.emplace_back(); break;
      case Json::parse_event_t::key:
        // Depth 1 is a key of the outermost object. The name is kept while everything inside that
        // member is read, so object_end can tell which member it is in.
        if (depth == 1) member = parsed.get<std::string>();
        if (!open.empty() && !open.back().keys.insert(parsed.get<std::string>()).second) open.back().twice = true;
        break;
      case Json::parse_event_t::object_end: {
        const bool twice = !open.empty() && open.back().twice;
        // Objects close in the reverse order of opening, so the last entry belongs to the object
        // that ends here. A false return makes the parser drop that object: in {"custom_stamps":
        // [{"a": 1, "a": 2}]} the stamp closes at depth 2 and goes, while the list stays.
        if (!open.empty()) open.pop_back();
        // An element of the custom stamps' list is dropped.
        return !(twice && depth == 2 && member == "custom_stamps");
      }
      default: break;
    }
    return true;
  };
  // The last argument turns exceptions off; broken text comes back as a discarded value, tested
  // next.
  Json parsed = Json::parse(text, duplicate_aware, false);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed.is_object() ? std::move(parsed) : Json::object();
}

// The record must be an object, as read_settings_record returns it, because value() below throws
// on any other kind. The engine's members are set directly in it while the record is read.
void load_core_settings(Settings& settings, engine::Engine& engine, const Json& record) {
  read_docking(settings.docking, record);
  with_member(record, "recent", [&settings](const Json& value) { read_recent_list(settings, value); });
  with_member(record, "recent_limit", [&settings](const Json& value) {
    if (const auto limit = unsigned_member(value)) {
      // The limit is applied in 64 bits before narrowing, so a huge stored number cannot wrap
      // round to a small one.
      settings.recent_limit = static_cast<std::size_t>(std::min<std::uint64_t>(*limit, kMaxRecentLimit));
    }
  });
  // Done after both the list and the limit are read, whichever of them the record holds, so the
  // list fits the limit in force.
  cut_recent(settings.recent, settings.recent_limit);
  read_bool(record, "page_shadows_enabled", settings.page_shadows_enabled);
  read_bool(record, "reopen_last_session", settings.reopen_last_session);
  read_bool(record, "autosave_enabled", settings.autosave_enabled);
  with_member(record, "update_pdf_modification_date", [&engine](const Json& value) {
    if (value.is_boolean()) engine.set_update_mod_date(value.get<bool>());
  });
  with_member(record, "autosave_minutes", [&settings](const Json& value) {
    if (const auto minutes = unsigned_member(value)) {
      // A stored 0 becomes 1 and 500 becomes 99; clamping comes before the cast to 32 bits for the
      // same reason as above.
      settings.autosave_minutes = static_cast<std::uint32_t>(std::clamp<std::uint64_t>(*minutes, 1, 99));
    }
  });
  // Not guarded like its neighbours: a record without this member clears the session.
  settings.last_session = read_last_session(record.value("last_session", Json()));
  with_member(record, "pinned_folders", [&settings](const Json& value) {
    if (!value.is_array()) return;
    // Cleared only once the member is known to be a list, so a value of another type keeps the
    // present folders.
    settings.pinned_folders.clear();
    for (const Json& element : value) {
      // Counts the folders kept so far, so refused and repeated entries do not use up the limit.
      if (settings.pinned_folders.size() >= kMaxPinnedFolders) break;
      if (!element.is_string()) continue;
      std::optional<std::string> folder = normalize_pinned_folder(element.get<std::string>());
      if (folder && std::find(settings.pinned_folders.begin(), settings.pinned_folders.end(), *folder) ==
                        settings.pinned_folders.end()) {
        settings.pinned_folders.push_back(std::move(*folder));
      }
    }
  });
  with_member(record, "theme", [&settings](const Json& value) {
    if (!value.is_string()) return;
    if (const auto theme = parse_theme_name(value.get<std::string>())) settings.theme = *theme;
  });
  with_member(record, "default_mode", [&settings](const Json& value) {
    if (!value.is_string()) return;
    if (const auto mode = parse_mode_word(value.get<std::string>())) settings.default_mode = *mode;
  });
  with_member(record, "default_layout", [&settings](const Json& value) {
    if (!value.is_string()) return;
    if (auto layout = read_layout_key(value.get<std::string>())) settings.default_layout = std::move(*layout);
  });
  read_bool(record, "highlight_fields", settings.highlight_fields);
  with_member(record, "default_zoom", [&settings](const Json& value) {
    if (!value.is_string()) return;
    // Gets the default zoom in force, so a stored "fit-page" keeps its percentage.
    if (const auto zoom = read_default_zoom(value.get<std::string>(), settings.default_zoom)) {
      settings.default_zoom = *zoom;
    }
  });
  with_member(record, "language", [&settings](const Json& value) {
    if (!value.is_string()) return;
    if (auto language = i18n::normalize_language(value.get<std::string>())) settings.language = std::move(*language);
  });
  // Reset first, so a missing, null or non-numeric member means that no scale is set, not that the
  // former one stays.
  settings.ui_scale.reset();
  with_member(record, "ui_scale", [&settings](const Json& value) {
    if (value.is_number()) settings.ui_scale = ui_scale::checked(value.get<double>());
  });
  with_member(record, "date_format", [&engine](const Json& value) {
    // The result is dropped on purpose: a format the engine refuses must not stop the members
    // after it from loading.
    if (value.is_string()) (void)engine.set_date_format(value.get<std::string>());
  });
  with_member(record, "date_language", [&engine](const Json& value) {
    if (value.is_string()) (void)engine.set_date_language(value.get<std::string>());
  });
  with_member(record, "author", [&settings](const Json& value) {
    if (!value.is_string()) return;
    const std::string text = value.get<std::string>();
    const std::string_view trimmed = base::utf8::trim(text);
    if (trimmed.empty()) return;
    std::size_t end = 0;
    // Steps over whole characters, leaving `end` at the byte after the last one kept, so the cut
    // cannot split a character of several bytes.
    for (std::size_t chars = 0; chars < kMaxAuthorChars && end < trimmed.size(); ++chars) {
      base::utf8::next_char(trimmed, end);
    }
    settings.author = std::string(trimmed.substr(0, end));
  });
  with_member(record, "javascript", [&engine](const Json& value) {
    if (value.is_boolean()) engine.set_javascript_enabled(value.get<bool>());
  });
  with_member(record, "trusted", [&engine](const Json& value) {
    // One element that is not a string drops the whole member and leaves the engine's list alone.
    // A string that does not parse as a certificate is only skipped, further down.
    if (!value.is_array() ||
        !std::all_of(value.begin(), value.end(), [](const Json& element) { return element.is_string(); })) {
      return;
    }
    auto certificates = std::make_shared<std::vector<sign::x509::Certificate>>();
    for (const Json& element : value) {
      const std::string text = element.get<std::string>();
      auto parsed = sign::x509::parse_certificates(base::as_bytes(text));
      if (!parsed.ok()) continue;
      // One string may hold several certificates, and each is added.
      for (sign::x509::Certificate& certificate : parsed.value()) certificates->push_back(std::move(certificate));
    }
    // Replaces the engine's list as a whole, also when nothing parsed and the new list is empty.
    engine.set_trusted_certificates(std::move(certificates));
  });
}

std::string save_settings(const Settings& settings, const engine::Engine& engine) {
  Json record = save_core_settings(settings, engine);
  // The units' members, from a copy they are bound to.
  Settings members = settings;
  // Declared after the copy it is bound to, so it is destroyed first and does not outlive it. A
  // copy is needed because `settings` is const, while add_members also serves loading, which
  // writes.
  SettingTable table;
  stored::add_members(table, members);
  // Adds to the record that already holds the core members, so that step has to come first.
  table.save(record);
  return table.text(record);
}

void load_settings(Settings& settings, engine::Engine& engine, std::string_view text) {
  const std::optional<Json> record = read_settings_record(text);
  // Text that is not JSON returns before the settings or the engine are touched.
  if (!record) return;
  load_core_settings(settings, engine, *record);
  SettingTable table;
  // Bound to the caller's settings themselves, so the load below writes straight into them.
  stored::add_members(table, settings);
  table.load(*record);
}

}  // namespace vl::desktop
