// A list of handlers raised in the order they were added. Adding and removing replace the
// whole list with compare-and-swap, so handlers can be added from any thread while the
// main thread raises. The list starts with one empty handler, so raising never meets an
// empty list.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Tandrel {

using HandlerId = std::uint64_t;

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() : list_(std::make_shared<const List>(List{{0, [](Args...) {}}})) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  HandlerId Add(Handler handler) {
    const HandlerId id = next_id_.fetch_add(1);
    Update([&](List& list) { list.emplace_back(id, handler); });
    return id;
  }

  void Remove(HandlerId id) {
    Update([&](List& list) {
      std::erase_if(list, [&](const auto& entry) { return entry.first == id && id != 0; });
    });
  }

  // Handlers added or removed while raising take effect from the next raise.
  void Raise(Args... args) const {
    const std::shared_ptr<const List> list = list_.load();
    for (const auto& [id, handler] : *list) handler(args...);
  }

  // Handlers including the initial empty one.
  std::size_t HandlerCount() const { return list_.load()->size(); }

 private:
  using List = std::vector<std::pair<HandlerId, Handler>>;

  template <class Edit>
  void Update(Edit&& edit) {
    std::shared_ptr<const List> seen = list_.load();
    for (;;) {
      auto next = std::make_shared<List>(*seen);
      edit(*next);
      std::shared_ptr<const List> replacement = std::move(next);
      if (list_.compare_exchange_weak(seen, replacement)) return;
    }
  }

  std::atomic<std::shared_ptr<const List>> list_;
  std::atomic<HandlerId> next_id_{1};
};

}  // namespace Tandrel
