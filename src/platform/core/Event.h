#pragma once

#include "platform/core/Object.h"

#include <functional>
#include <utility>
#include <vector>

namespace engine {

/// A multicast event. Handlers run synchronously in the order of subscription. A handler
/// subscribed with an owner is skipped (and dropped) once its owner has been destroyed.
template <class... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;
    using Id = int;

    /// Subscribes a handler that lives until unsubscribed.
    Id Subscribe(Handler handler) { return Add(nullptr, std::move(handler)); }

    /// Subscribes a handler that is never called after `owner` is destroyed.
    Id Subscribe(const Object& owner, Handler handler) { return Add(&owner, std::move(handler)); }

    /// Removes a handler by the id Subscribe returned; unknown ids are ignored.
    void Unsubscribe(Id id) {
        for (auto& entry : entries_) {
            if (entry.id == id) {
                entry.handler = nullptr;
            }
        }
        Compact();
    }

    /// Removes every handler subscribed with this owner.
    void UnsubscribeOwner(const Object& owner) {
        for (auto& entry : entries_) {
            if (entry.hasOwner && entry.owner.lock().get() == owner.anchor().get()) {
                entry.handler = nullptr;
            }
        }
        Compact();
    }

    /// True when at least one live handler is subscribed.
    bool HasSubscribers() const {
        for (const auto& entry : entries_) {
            if (Live(entry)) {
                return true;
            }
        }
        return false;
    }

    /// Calls every live handler. Handlers added meanwhile wait for the next call; handlers
    /// removed meanwhile are skipped.
    void Invoke(Args... args) {
        ++invoking_;
        const size_t count = entries_.size();
        for (size_t i = 0; i < count; ++i) {
            if (Live(entries_[i])) {
                // Copy: the handler may unsubscribe itself while it runs.
                Handler handler = entries_[i].handler;
                handler(args...);
            }
        }
        --invoking_;
        Compact();
    }

    /// Removes every handler.
    void Clear() {
        for (auto& entry : entries_) {
            entry.handler = nullptr;
        }
        Compact();
    }

  private:
    struct Entry {
        Id id;
        bool hasOwner;
        std::weak_ptr<ObjectAnchor> owner;
        Handler handler;
    };

    Id Add(const Object* owner, Handler handler) {
        Entry entry{nextId_++, owner != nullptr, {}, std::move(handler)};
        if (owner != nullptr) {
            entry.owner = owner->anchor();
        }
        entries_.push_back(std::move(entry));
        return entries_.back().id;
    }

    static bool Live(const Entry& entry) {
        if (!entry.handler) {
            return false;
        }
        if (!entry.hasOwner) {
            return true;
        }
        auto anchor = entry.owner.lock();
        return anchor && anchor->object != nullptr;
    }

    void Compact() {
        if (invoking_ == 0) {
            std::erase_if(entries_, [](const Entry& entry) { return !Live(entry); });
        }
    }

    std::vector<Entry> entries_;
    Id nextId_ = 1;
    int invoking_ = 0;
};

}  // namespace engine
