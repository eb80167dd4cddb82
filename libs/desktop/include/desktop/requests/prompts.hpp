// The prompts that wait for the user's yes or a typed answer: the link
// prompt, the signed-edit prompt, the password prompt and the question
// before a save writes over a file another program changed.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "engine/session.hpp"

namespace vl::desktop {

class Ctx;

// Who asks for an address to be opened: something in a document, or the
// update check for a newer release's page.
enum class LinkSource : std::uint8_t { Link, Button, Script, UpdateCheck };

// An address a document asks to open: only web and e-mail addresses wait
// for the user's yes in the link prompt, others become a notice. One
// arriving while another waits is dropped.
struct ConfirmAddress {
  static constexpr std::string_view kName = "ConfirmAddress";
  std::string address;
  LinkSource source = LinkSource::Link;
};

// Opens an accepted address with the system; the message when it cannot.
using LinkOpener = std::function<base::Status<std::string>(const std::string& address)>;

// An edit that would break signatures of the document, waiting for the
// user's yes in the signed-edit prompt before it is applied; revision is
// the document's when it was asked. One arriving while another waits is
// dropped.
struct ConfirmSignedEdit {
  static constexpr std::string_view kName = "ConfirmSignedEdit";
  engine::DocumentId document = 0;
  std::uint64_t revision = 0;
  engine::Edit edit;
  std::vector<engine::BrokenSignature> broken;
};

// A protected file's password asked for in the password prompt, with the
// error of the last try; `answered` gets what was typed, or none for
// Cancel. It replaces a prompt waiting already.
struct AskPassword {
  static constexpr std::string_view kName = "AskPassword";
  std::string name;
  std::optional<std::string> error;
  std::function<void(Ctx&, std::optional<std::string>)> answered;
};

// A save about to write over the document's file, which another program
// changed since the window read or wrote it: "{name} was changed by
// another program since you opened it." waits for Save anyway, Save As…
// (the answer's continuations) or Cancel (nothing happens). It replaces a
// question waiting already.
struct ConfirmOverwrite {
  static constexpr std::string_view kName = "ConfirmOverwrite";
  engine::DocumentId document = 0;
  std::string name;
  std::function<void(Ctx&)> save_anyway;
  std::function<void(Ctx&)> save_as;
};

// A waiting password prompt closed unanswered (another document opened).
struct DropPasswordPrompt {
  static constexpr std::string_view kName = "DropPasswordPrompt";
};
// Whether the password prompt waits for a password now; `read` gets it.
struct ReadPasswordPrompt {
  static constexpr std::string_view kName = "ReadPasswordPrompt";
  std::function<void(bool waiting)> read;
};

}  // namespace vl::desktop
