#pragma once

#include "platform/core/Object.h"

#include <functional>
#include <iterator>
#include <utility>
#include <vector>

namespace engine {

/// A multicast event. Handlers run synchronously in the order of subscription. A handler
/// subscribed with an owner is skipped (and dropped) once its owner has been destroyed.
/// Raising an event copies no handler and allocates nothing. Handlers may subscribe and
/// unsubscribe (themselves or others) while it is raised: new handlers wait for the next
/// call, removed ones are skipped from then on.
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
        for (auto* list : {&entries_, &added_}) {
            for (auto& entry : *list) {
                if (entry.id == id) {
                    entry.removed = true;
                }
            }
        }
        Compact();
    }

    /// Removes every handler subscribed with this owner.
    void UnsubscribeOwner(const Object& owner) {
        for (auto* list : {&entries_, &added_}) {
            for (auto& entry : *list) {
                if (entry.hasOwner && entry.owner.lock().get() == owner.anchor().get()) {
                    entry.removed = true;
                }
            }
        }
        Compact();
    }

    /// True when at least one live handler is subscribed.
    bool HasSubscribers() const {
        for (const auto* list : {&entries_, &added_}) {
            for (const auto& entry : *list) {
                if (Live(entry)) {
                    return true;
                }
            }
        }
        return false;
    }

    /// Calls every live handler. Handlers added meanwhile wait for the next call; handlers
    /// removed meanwhile are skipped.
    void Invoke(Args... args) {
        // While raising, the handler list never moves or shrinks: removals only mark their
        // entry and additions wait aside, so a running handler stays where it is.
        ++invoking_;
        const size_t count = entries_.size();
        for (size_t i = 0; i < count; ++i) {
            if (Live(entries_[i])) {
                entries_[i].handler(args...);
            }
        }
        --invoking_;
        Compact();
    }

    /// Removes every handler.
    void Clear() {
        for (auto* list : {&entries_, &added_}) {
            for (auto& entry : *list) {
                entry.removed = true;
            }
        }
        Compact();
    }

  private:
    struct Entry {
        Id id;
        bool hasOwner;
        bool removed;
        std::weak_ptr<ObjectAnchor> owner;
        Handler handler;
    };

    Id Add(const Object* owner, Handler handler) {
        Entry entry{nextId_++, owner != nullptr, !handler, {}, std::move(handler)};
        if (owner != nullptr) {
            entry.owner = owner->anchor();
        }
        const Id id = entry.id;
        (invoking_ == 0 ? entries_ : added_).push_back(std::move(entry));
        return id;
    }

    static bool Live(const Entry& entry) {
        if (entry.removed) {
            return false;
        }
        if (!entry.hasOwner) {
            return true;
        }
        auto anchor = entry.owner.lock();
        return anchor && anchor->object != nullptr;
    }

    // Outside a call: drops removed and orphaned handlers and lets the waiting ones in.
    void Compact() {
        if (invoking_ != 0) {
            return;
        }
        std::erase_if(entries_, [](const Entry& entry) { return !Live(entry); });
        if (!added_.empty()) {
            entries_.insert(entries_.end(), std::make_move_iterator(added_.begin()),
                            std::make_move_iterator(added_.end()));
            added_.clear();
            std::erase_if(entries_, [](const Entry& entry) { return !Live(entry); });
        }
    }

    std::vector<Entry> entries_;
    std::vector<Entry> added_;  ///< Subscribed during a call; they join after it.
    Id nextId_ = 1;
    int invoking_ = 0;
};

}  // namespace engine
