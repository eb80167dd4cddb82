// What the pieces above core keep on one tab, one value of each type:
// made on first use, dropped with the tab. Core holds it without knowing
// the types (the canvas's caches, the shared models of the tools).
#pragma once

#include <map>
#include <memory>
#include <typeindex>

namespace vl::desktop {

class TabState {
 public:
  TabState() = default;
  TabState(TabState&&) = default;
  TabState& operator=(TabState&&) = default;
  TabState(const TabState&) = delete;
  TabState& operator=(const TabState&) = delete;

  template <class T>
  T& of() const {
    std::unique_ptr<void, void (*)(void*)>& held = held_.try_emplace(typeid(T), nullptr, &drop<T>).first->second;
    if (!held) held.reset(new T());
    return *static_cast<T*>(held.get());
  }

 private:
  template <class T>
  static void drop(void* value) {
    delete static_cast<T*>(value);
  }
  // Made on first use, also through a const tab: a value read before it
  // was made reads as a new one.
  mutable std::map<std::type_index, std::unique_ptr<void, void (*)(void*)>> held_;
};

}  // namespace vl::desktop
