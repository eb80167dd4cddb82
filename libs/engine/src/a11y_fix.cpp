/*
 * Turns an accessibility rule that has an automatic fix into an ordinary edit for the caller to
 * apply; the session is only read. Other rules are refused before the current view is fetched. The
 * language and title fixes copy that view and change one setting in it, so the rest goes back as
 * it was.
 */
#include "engine/a11y_fix.hpp"

#include "base/utf8.hpp"

namespace vl::engine {
namespace {

// The display name without one final ".pdf" or ".PDF".
std::string name_without_extension(const std::string& name) {
  // "a.pdf.pdf" gives "a.pdf"; ".pdf" alone stays, so a name is not emptied.
  for (const std::string_view extension : {".pdf", ".PDF"}) {
    if (name.size() > extension.size() && name.ends_with(extension)) return name.substr(0, name.size() - 4);
  }
  return name;
}

}  // namespace

base::Result<Edit, std::string> a11y_fix_edit(const Document& session, a11y::Rule rule,
                                              std::optional<std::string_view> text) {
  if (rule != a11y::Rule::PrimaryLanguage && rule != a11y::Rule::Title && rule != a11y::Rule::TabOrder) {
    return base::err("\"" + std::string(a11y::rule_name(rule)) + "\" has no automatic fix");
  }
  const std::string_view given = text ? base::utf8::trim(*text) : std::string_view();
  const std::optional<organize::view::InitialView> current = session.initial_view();
  if (!current) return base::err(std::string("the document can't be read"));
  switch (rule) {
    case a11y::Rule::PrimaryLanguage: {
      if (given.empty()) return base::err(std::string("give the document language (for example en-US)"));
      organize::view::InitialView view = *current;
      view.language = std::string(given);
      return Edit(SetInitialView{view});
    }
    case a11y::Rule::Title: {
      std::string title(given);
      if (title.empty()) {
        const std::optional<std::string> stored = session.info_entry("Title");
        // Given text wins, then a stored title that isn't blank, kept untrimmed, then the file
        // name: "report.pdf" gives "report".
        title = stored && !base::utf8::trim(*stored).empty() ? *stored : name_without_extension(session.name());
      }
      organize::view::InitialView view = *current;
      view.display_title = true;
      return Edit(Batch{"Set document title", {Edit(SetInfo{"Title", title}), Edit(SetInitialView{view})}});
    }
    // Only TabOrder gets here, as the check at the top lets three rules through.
    default: {
      SetTabOrder edit;
      edit.order = forms::TabOrder::Structure;
      for (std::uint64_t page = 0; page < session.view().pages.size(); ++page) edit.pages.push_back(page);
      return Edit(std::move(edit));
    }
  }
}

}  // namespace vl::engine
