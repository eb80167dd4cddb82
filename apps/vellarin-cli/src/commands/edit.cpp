// edit: page and document-information edits applied in command-line order to
// one file, each as an engine edit, then saved as an incremental update (or
// a full rewrite with --full). Silent on success.
#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "automation/json_text.hpp"
#include "commands/commands.hpp"
#include "engine/engine.hpp"
#include "files.hpp"

namespace vl::cli {
namespace {

// The size of a blank page the command inserts: US Letter.
constexpr double kBlankWidth = 612;
constexpr double kBlankHeight = 792;

struct EditPlan {
  std::optional<std::string> input;
  std::optional<std::string> out;
  std::optional<std::string> password;
  bool full = false;
  std::vector<engine::Edit> edits;
};

std::optional<std::int64_t> parse_signed(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

base::Result<engine::PageList, Error> page_list(std::string_view text) {
  auto pages = parse_page_list(text);
  if (!pages.ok()) return base::err(Error(pages.error()));
  return engine::PageList(pages.value().begin(), pages.value().end());
}

// The value split at its first colon, or none.
std::optional<std::pair<std::string_view, std::string_view>> split_colon(std::string_view value) {
  const std::size_t colon = value.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  return std::pair(value.substr(0, colon), value.substr(colon + 1));
}

// The edit an option adds, none for --out and --password (stored in plan).
base::Result<std::optional<engine::Edit>, Error> read_option(EditPlan& plan, const std::string& option,
                                                             const std::string& value) {
  using Added = std::optional<engine::Edit>;
  if (option == "--out") {
    plan.out = value;
    return Added();
  }
  if (option == "--password") {
    plan.password = value;
    return Added();
  }
  if (option == "--rotate") {
    const auto parts = split_colon(value);
    if (!parts) return base::err(Error("--rotate PAGES:DEGREES"));
    VL_TRY(engine::PageList pages, page_list(parts->first));
    const auto degrees = parse_signed(parts->second);
    if (!degrees) return base::err(Error("bad degrees"));
    return Added(engine::RotatePages{std::move(pages), *degrees});
  }
  if (option == "--delete") {
    VL_TRY(engine::PageList pages, page_list(value));
    return Added(engine::DeletePages{std::move(pages)});
  }
  if (option == "--move") {
    const auto parts = split_colon(value);
    if (!parts) return base::err(Error("--move PAGES:TO"));
    const auto to = parse_unsigned(parts->second);
    if (!to) return base::err(Error("bad target"));
    VL_TRY(engine::PageList pages, page_list(parts->first));
    if (*to < 1) return base::err(Error("--move target must be at least 1"));
    return Added(engine::MovePages{std::move(pages), *to - 1});
  }
  if (option == "--insert-blank") {
    const auto at = parse_unsigned(value);
    if (!at) return base::err(Error("bad position"));
    if (*at < 1) return base::err(Error("--insert-blank must be at least 1"));
    return Added(engine::InsertBlankPage{*at - 1, kBlankWidth, kBlankHeight});
  }
  if (option == "--title") return Added(engine::SetInfo{"Title", value});
  if (option == "--author") return Added(engine::SetInfo{"Author", value});
  return usage_fail("edit", "edit: unknown option " + automation::quoted(option) +
                                " (expected one of: --out, --password, --full, --rotate, --delete, --move, "
                                "--insert-blank, --title, --author)");
}

// Options that set one thing; the edits may be given again, each applied
// in turn.
constexpr std::string_view kSingleOptions[] = {"--out", "--password", "--title", "--author", "--full"};

// An option of one thing given a second time is a usage error.
Status once(std::vector<std::string>& given, const std::string& option) {
  const bool single =
      std::find(std::begin(kSingleOptions), std::end(kSingleOptions), option) != std::end(kSingleOptions);
  if (!single) return base::Unit{};
  if (std::find(given.begin(), given.end(), option) != given.end()) {
    return usage_fail("edit", "edit: " + option + " given more than once");
  }
  given.push_back(option);
  return base::Unit{};
}

// Argument errors in argument order, before any file is read. An option's
// value follows it or is joined on with "="; a lone "--" ends the options.
base::Result<EditPlan, Error> parse_edit(Args args) {
  EditPlan plan;
  std::vector<std::string> given;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size();) {
    const std::string& arg = args[i];
    if (!options_ended && arg == "--") {
      options_ended = true;
      i += 1;
    } else if (!options_ended && arg == "--full") {
      VL_CHECK(once(given, arg));
      plan.full = true;
      i += 1;
    } else if (!options_ended && arg.starts_with("--")) {
      const std::size_t equals = arg.find('=');
      const std::string option = arg.substr(0, equals);
      if (equals == std::string::npos && i + 1 >= args.size())
        return usage_fail("edit", "edit: " + arg + " needs a value");
      VL_CHECK(once(given, option));
      VL_TRY(std::optional<engine::Edit> edit,
             read_option(plan, option, equals == std::string::npos ? args[i + 1] : arg.substr(equals + 1)));
      if (edit) plan.edits.push_back(std::move(*edit));
      i += equals == std::string::npos ? 2 : 1;
    } else {
      if (plan.input) {
        return usage_fail("edit",
                          "edit: unexpected argument " + automation::quoted(arg) + " (one input file, then options)");
      }
      plan.input = arg;
      i += 1;
    }
  }
  if (!plan.input) return base::err(Error("edit: missing file"));
  if (!plan.out) return base::err(Error("edit: missing --out"));
  return plan;
}

}  // namespace

Status cmd_edit(Args args) {
  VL_TRY(EditPlan plan, parse_edit(args));
  engine::Engine engine;
  platform::FileIdentity read{};
  VL_TRY(const FileBytes bytes, read_input(*plan.input, &read));
  auto opened = engine.open(*plan.input, std::filesystem::path(*plan.input), bytes, plan.password);
  if (!opened.ok()) return fail(*plan.input + ": " + opened.error().message());
  const engine::DocumentId id = opened.value();
  for (engine::Edit& edit : plan.edits) {
    if (auto applied = engine.apply(id, std::move(edit)); !applied.ok()) return fail(applied.error().message());
  }
  auto saved = plan.full ? engine.save_full_bytes(id) : engine.save_incremental_bytes(id);
  if (!saved.ok()) return fail(saved.error().message());
  // Bytes that do not read back never replace a file.
  auto checked = engine.check_saved_bytes(id, std::move(saved).value());
  if (!checked.ok()) return fail(checked.error().message());
  // Written over the file it read, the edit refuses a file another writer
  // changed meanwhile rather than wipe out that writer's work.
  const bool over_input = names_file(*plan.out, read);
  if (auto written = write_output(*plan.out, *checked.value().bytes(), over_input ? &read : nullptr); !written.ok()) {
    return fail(written.error());
  }
  return base::ok_status<Error>();
}

}  // namespace vl::cli
