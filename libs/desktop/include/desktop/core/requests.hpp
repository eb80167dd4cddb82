// Typed asks between the program's pieces: one piece answers a request
// type, any other asks it, and neither knows the other. A second answerer
// is refused; a type that is asked for and has no answerer is listed by
// unanswered(), which the start-up check reads. Each request type lives in
// desktop/requests/, in the header of the family that answers it, so a
// piece includes only the families it asks or answers. Whoever asks a type
// declares it with expect() where it registers.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <string>
#include <typeindex>
#include <vector>

namespace vl::desktop {

class Ctx;

class Requests {
 public:
  // R names itself with `static constexpr std::string_view kName`.
  template <class R>
  bool answer(std::function<void(Ctx&, R)> handler) {
    const auto [at, added] = answerers_.try_emplace(typeid(R), Answerer{std::string(R::kName), nullptr});
    if (!added) {
      refused_.push_back(std::string(R::kName) + ": answered twice");
      return false;
    }
    at->second.run = [handler = std::move(handler)](Ctx& ctx, std::any& request) {
      handler(ctx, std::move(*std::any_cast<R>(&request)));
    };
    return true;
  }
  // Declares that something asks R, so that a missing answerer shows.
  template <class R>
  void expect() {
    expected_.try_emplace(typeid(R), std::string(R::kName));
  }
  // Runs the answerer now; false when there is none.
  template <class R>
  bool ask(Ctx& ctx, R request) {
    const auto found = answerers_.find(typeid(R));
    if (found == answerers_.end()) return false;
    std::any held(std::move(request));
    found->second.run(ctx, held);
    return true;
  }
  // The names of the expected types without an answerer.
  std::vector<std::string> unanswered() const;
  const std::vector<std::string>& refused() const { return refused_; }

 private:
  struct Answerer {
    std::string name;
    std::function<void(Ctx&, std::any&)> run;
  };
  std::map<std::type_index, Answerer> answerers_;
  std::map<std::type_index, std::string> expected_;
  std::vector<std::string> refused_;
};

}  // namespace vl::desktop
