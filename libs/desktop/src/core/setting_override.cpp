// Settings changed from outside the window: --key value at start-up and
// ui.set. Keys are exact; every check comes before the change, so a
// refused value leaves the state as it was.
#include <algorithm>
#include <array>
#include <functional>

#include "base/ascii.hpp"
#include "desktop/comment_styles.hpp"
#include "desktop/core/app.hpp"
#include "desktop/core/inspector_tab.hpp"
#include "desktop/default_author.hpp"
#include "desktop/i18n.hpp"
#include "desktop/requests/recovery.hpp"
#include "desktop/ui_scale.hpp"
#include "number_text.hpp"

namespace vl::desktop {
namespace {

using Outcome = base::Status<std::string>;

// Every setter below ends in one of these two; the text of a refusal is what
// apply_setting_override hands back.
Outcome ok() { return base::ok_status<std::string>(); }
Outcome refuse(std::string message) { return base::err(std::move(message)); }

// The name is a view and owns nothing: in the table it points at a literal, and in the About
// fallback at the caller's value, so that entry must not outlive the call.
struct DialogName {
  std::string_view name;
  Dialog dialog;
  // The command that opens it over the active document, where the dialog
  // reads that document as it opens; empty: opened as it is.
  std::string_view command = {};
};

// Takes any of the page or kind enums and stores it as one byte, whose meaning then depends on the
// dialog kind beside it.
Dialog with(DialogKind kind, auto payload) { return Dialog{kind, static_cast<std::uint8_t>(payload)}; }

// The size has to follow the list: too many entries do not compile, while too few would leave
// blank entries whose empty name matches an empty value.
const std::array<DialogName, 27> kDialogNames = {{
    {"properties", with(DialogKind::Properties, PropertiesPage::Description)},
    {"security", with(DialogKind::Properties, PropertiesPage::Security)},
    {"fonts", with(DialogKind::Properties, PropertiesPage::Fonts)},
    {"advanced", with(DialogKind::Properties, PropertiesPage::Advanced)},
    {"shortcuts", {DialogKind::Shortcuts}},
    {"split", {DialogKind::Split}},
    {"protect", {DialogKind::Protect}},
    {"page-boxes", {DialogKind::PageBoxes}},
    {"header-footer", with(DialogKind::Marks, MarkKind::HeaderFooter)},
    {"watermark", with(DialogKind::Marks, MarkKind::Watermark)},
    {"background", with(DialogKind::Marks, MarkKind::Background)},
    {"export-image", with(DialogKind::Export, ExportKind::Image)},
    {"export-text", with(DialogKind::Export, ExportKind::Text)},
    {"export-all-images", with(DialogKind::Export, ExportKind::AllImages)},
    {"accessibility-options", {DialogKind::AccessibilityOptions}},
    {"recognize-text", {DialogKind::RecognizeText}},
    {"js-console", {DialogKind::JsConsole}},
    {"document-js", {DialogKind::DocumentJs}},
    {"preferences", {DialogKind::Preferences}},
    {"compare-files", {DialogKind::CompareFiles}},
    {"action-wizard", {DialogKind::ActionWizard}},
    {"pdfa", {DialogKind::PdfA}, "standards.pdfa"},
    {"signature", {DialogKind::Signature}},
    {"optimize", {DialogKind::Optimize}},
    {"sign", {DialogKind::Sign}},
    {"certify", {DialogKind::Sign}},
    {"number-pages", {DialogKind::NumberPages}, "page.number"},
}};

// The program's own names: the stored settings several units read, the
// workspace, the dialogs and the view of the active tab.
void add(SettingTable& table, std::string_view name, bool stored, std::function<Outcome(Ctx&, std::string_view)> set) {
  // `stored` is true for the names whose value save_core_settings writes (theme, author, autosave)
  // and false for those that act on the running window alone, such as page or dialog.
  table.option("core", name, {std::move(set), stored});
}

void add_look(SettingTable& table) {
  add(table, "language", true, [](Ctx& ctx, std::string_view value) {
    std::optional<std::string> language = i18n::normalize_language(value);
    if (!language) {
      std::string message = "language must be one of auto";
      // The accepted codes come from the catalogs themselves, so a new catalog shows up in the
      // message without a change here.
      for (const i18n::Catalog& catalog : i18n::catalogs()) message += ", " + std::string(catalog.code());
      return refuse(std::move(message));
    }
    // The default author follows into the new language.
    put_default_author_in(ctx.settings().author, i18n::catalog_for_setting(ctx.settings().language),
                          i18n::catalog_for_setting(*language));
    // This comes after the author is updated, because that step still reads the old language from
    // the settings.
    ctx.settings().language = std::move(*language);
    return ok();
  });
  add(table, "theme", true, [](Ctx& ctx, std::string_view value) {
    static constexpr std::array<std::pair<std::string_view, ThemePreference>, 3> kThemes = {
        {{"system", ThemePreference::System}, {"light", ThemePreference::Light}, {"dark", ThemePreference::Dark}}};
    // The match is exact, so "Dark" is refused.
    const auto found = std::find_if(kThemes.begin(), kThemes.end(), [&](const auto& t) { return t.first == value; });
    if (found == kThemes.end()) return refuse("theme must be light, dark, or system");
    ctx.settings().theme = found->second;
    return ok();
  });
  add(table, "author", true, [](Ctx& ctx, std::string_view value) {
    // Taken as given, empty text included; there is no trimming or length limit here as there is
    // when the author is loaded from the record.
    ctx.settings().author = std::string(value);
    return ok();
  });
  add(table, "ui-scale", true, [](Ctx& ctx, std::string_view value) {
    auto scale = ui_scale::parse_setting(value);
    if (!scale.ok()) return refuse(scale.error());
    ctx.settings().ui_scale = scale.value();
    return ok();
  });
}

void add_workspace(SettingTable& table) {
  add(table, "panel", true, [](Ctx& ctx, std::string_view value) {
    // "none" is handled before the name lookup, as it closes the panel and names no tab.
    if (value == "none") {
      ctx.settings().docking.right_panel.reset();
      return ok();
    }
    const std::string text(value);
    std::string name = text;
    if (!name.empty() && name.front() >= 'a' && name.front() <= 'z')
      name.front() = static_cast<char>(name.front() - 32);
    // parse_panel_name gets the name with a capital, while this option takes lower case only:
    // "tools" is looked up as "Tools", but "Tools" as typed is refused. Empty text passes the case
    // test and is left to the parser.
    const std::optional<RightPanel> panel = text == base::ascii_lower(text) ? parse_panel_name(name) : std::nullopt;
    if (!panel) return refuse("unknown panel " + text);
    // A tab no unit draws would open an empty panel.
    if (!has_tab(ctx.panels(), *panel)) return refuse("the " + text + " panel is not available");
    ctx.settings().docking.right_panel = panel;
    return ok();
  });
  add(table, "mode", false, [](Ctx& ctx, std::string_view value) {
    // An unknown word would otherwise switch the workspace without a word.
    const std::optional<Mode> mode = parse_mode_word(value);
    if (!mode) return refuse("mode must be all, read, edit, convert or sign");
    ctx.panels().pin_mode(*mode);
    return ok();
  });
  add(table, "default-mode", true, [](Ctx& ctx, std::string_view value) {
    const std::optional<Mode> mode = parse_mode_word(value);
    if (!mode) return refuse("default-mode must be all, read, edit, convert or sign");
    ctx.settings().default_mode = *mode;
    return ok();
  });
  add(table, "left", true, [](Ctx& ctx, std::string_view value) {
    // Any word except "closed" opens the tools panel, so this setter has no refusal.
    ctx.settings().docking.tools_open = value != "closed";
    return ok();
  });
  add(table, "home", false, [](Ctx& ctx, std::string_view) {
    // The value is ignored; naming the option is enough to leave the active tab.
    ctx.tabs().deactivate();
    return ok();
  });
  add(table, "dialog", false, [](Ctx& ctx, std::string_view value) {
    // The checks run from general to particular: the name, then whether a unit draws that kind,
    // then either a command or whether the dialog can show now.
    if (value == "none") {
      ctx.dialogs().close();
      return ok();
    }
    // Any other name, "about" among them, opens About.
    const auto found = std::find_if(kDialogNames.begin(), kDialogNames.end(),
                                    [&](const DialogName& entry) { return entry.name == value; });
    // The fallback keeps the caller's word as its name and has no command, so it goes through the
    // same checks as a listed dialog.
    const DialogName named = found == kDialogNames.end() ? DialogName{value, Dialog{DialogKind::About}} : *found;
    const std::string text(value);
    // A kind no unit draws would be reported open while nothing shows.
    if (!ctx.dialogs().has_unit(named.dialog.kind)) {
      return refuse("dialog " + text + " is not available in this build");
    }
    // The command opens the dialog itself and its own result is the answer, so can_show and open
    // are skipped. "pdfa" takes this way through "standards.pdfa".
    if (!named.command.empty()) return ctx.commands().run(ctx, named.command);
    if (!ctx.dialogs().can_show(ctx, named.dialog.kind)) return refuse("dialog " + text + " is not available");
    ctx.dialogs().open(named.dialog);
    return ok();
  });
}

// The layout of the active tab and the one new tabs take.
void add_layout(SettingTable& table) {
  add(table, "layout", false, [](Ctx& ctx, std::string_view value) {
    // The layout belongs to the view of a document, so without an active one there is nothing to
    // change.
    DocView* view = ctx.tabs().active_view();
    if (!view) return refuse("`layout` needs an open document");
    const std::optional<std::string> layout = read_layout_key(value);
    if (!layout) return refuse("layout must be continuous, single or two-up");
    // read_layout_key has already turned aliases into one spelling: "two-page" arrives here as
    // "two-up".
    view->canvas.layout = layout_for_key(*layout);
    // Another layout puts the pages elsewhere, so the canvas is asked to scroll to the page that
    // was current.
    view->canvas.scroll_request = canvas::ScrollRequest{view->canvas.current_page, 0};
    return ok();
  });
  add(table, "cover", false, [](Ctx& ctx, std::string_view value) {
    DocView* view = ctx.tabs().active_view();
    if (!view) return refuse("`cover` needs an open document");
    const std::optional<bool> on = read_switch(value, "on", "off");
    if (!on) return refuse("cover must be on or off");
    // Only switching the cover on needs the two-page layout; switching it off is accepted in every
    // layout.
    if (*on && view->canvas.layout != canvas::PageLayout::TwoUp) {
      return refuse("switch to two-page view first to show the cover page");
    }
    view->canvas.cover = *on;
    view->canvas.scroll_request = canvas::ScrollRequest{view->canvas.current_page, 0};
    return ok();
  });
  add(table, "default-layout", true, [](Ctx& ctx, std::string_view value) {
    std::optional<std::string> layout = read_layout_key(value);
    if (!layout) return refuse("default-layout must be continuous, single or two-up");
    // The settings keep the key as text, and layout_for_key turns it into the enum where a layout
    // is needed.
    ctx.settings().default_layout = std::move(*layout);
    return ok();
  });
  add(table, "default-zoom", true, [](Ctx& ctx, std::string_view value) {
    // The current zoom goes in because "fit-width" and "fit-page" change only the fit and keep the
    // percentage already set.
    const std::optional<DefaultZoom> zoom = read_default_zoom(value, ctx.settings().default_zoom);
    if (!zoom) return refuse("default-zoom must be fit-width, fit-page or a percentage from 8 to 6400");
    ctx.settings().default_zoom = *zoom;
    return ok();
  });
}

void add_saving(SettingTable& table) {
  // The date settings live in the engine, not in Settings; the engine checks the value and its
  // answer is returned as it is.
  add(table, "date-format", true, [](Ctx& ctx, std::string_view value) { return ctx.engine().set_date_format(value); });
  add(table, "date-language", true, [](Ctx& ctx, std::string_view value) {
    // "auto" clears the choice; save_core_settings writes that state as null.
    return ctx.engine().set_date_language(value == "auto" ? std::nullopt : std::optional<std::string_view>(value));
  });
  add(table, "autosave", true, [](Ctx& ctx, std::string_view value) {
    std::optional<bool> on = read_switch(value, "on", "off");
    // `on` is tested for holding an answer, not for being true: "off" holds false and is not tried
    // again. Only a word unknown to the first pair reaches "true" and "false".
    if (!on) on = read_switch(value, "true", "false");
    if (!on) return refuse("autosave must be on or off");
    ctx.settings().autosave_enabled = *on;
    return ok();
  });
  add(table, "autosave-minutes", true, [](Ctx& ctx, std::string_view value) {
    const auto minutes = read_unsigned<std::uint32_t>(value);
    if (!minutes.ok()) return refuse("autosave-minutes must be an integer from 1 to 99");
    // 0 and 100 are numbers but are refused here, while load_core_settings pulls a stored value
    // into the same range.
    if (minutes.value() < 1 || minutes.value() > 99) return refuse("autosave-minutes must be from 1 to 99");
    ctx.settings().autosave_minutes = minutes.value();
    // Asked for after the new minutes are in the settings, so a timer started from the settings
    // gets them.
    ctx.requests().ask(ctx, RestartAutosaveTimer{});
    return ok();
  });
}

}  // namespace

// "page" is added here and not in a function above because it needs App's own members. Its setter
// captures `this`, so the table must not be used after the App is gone.
void App::add_setting_options() {
  add_look(setting_table_);
  add_workspace(setting_table_);
  add_layout(setting_table_);
  add_saving(setting_table_);
  add(setting_table_, "page", false, [this](Ctx&, std::string_view value) {
    if (!active_view()) return refuse("`page` needs an open document");
    auto page = read_unsigned<std::uint64_t>(value);
    if (!page.ok()) return refuse(page.error());
    // Pages are counted from 1 outside and from 0 inside: "5" goes to index 4. "0" is taken as the
    // first page, since subtracting from it would wrap round to a huge number. The upper end is
    // left to go_to_page.
    go_to_page(page.value() == 0 ? 0 : page.value() - 1);
    return ok();
  });
}

bool App::override_changes_stored_setting(std::string_view key) const {
  return setting_table_.changes_stored_setting(key);
}

base::Status<std::string> App::apply_setting_override(std::string_view key, std::string_view value) {
  // The table answers with nothing when no option has this key. Otherwise the setter's own result
  // is returned, a refusal included.
  if (auto answered = setting_table_.set(ctx_, key, value)) return std::move(*answered);
  return refuse("unknown option " + std::string(key));
}

}  // namespace vl::desktop
