#pragma once
// The actions a widget runs when something happens to it: a click, a press, a new value.
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tw {

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    UiEvent() = default;
    // Listeners belong to the widget they were added to and usually capture its owner, so
    // a cloned widget (Instantiate) starts with none; its own set-up adds them again.
    UiEvent(const UiEvent&) {}
    UiEvent& operator=(const UiEvent&) { return *this; }

    void AddListener(Listener listener) {
        if (!listener) return;
        auto grown = std::make_shared<std::vector<Listener>>(*listeners_);
        grown->push_back(std::move(listener));
        listeners_ = std::move(grown);
    }
    void RemoveAllListeners() { listeners_ = Empty(); }
    std::size_t listenerCount() const { return listeners_->size(); }
    const std::vector<Listener>& listeners() const { return *listeners_; }

    // Runs every listener in the order added. A listener may add or remove listeners; the
    // change counts from the next Invoke. The list is shared, never changed in place (a change
    // makes a new one), so a press holds on to it without copying a thing.
    void Invoke(Args... args) const {
        const std::shared_ptr<const std::vector<Listener>> snapshot = listeners_;
        for (const Listener& l : *snapshot) l(args...);
    }

private:
    static std::shared_ptr<const std::vector<Listener>> Empty() {
        static const auto empty = std::make_shared<const std::vector<Listener>>();
        return empty;
    }
    std::shared_ptr<const std::vector<Listener>> listeners_ = Empty();
};

}  // namespace tw
