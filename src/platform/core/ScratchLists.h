#pragma once

#include <utility>
#include <vector>

namespace engine {

/// Spare vectors for temporary lists: a caller borrows one, fills it and gives it back, so
/// the buffers are reused instead of allocated again; calls that nest borrow one each.
template <class T>
class ScratchLists {
  public:
    /// A list borrowed for one scope; it goes back (emptied, buffer kept) when it ends.
    class Borrowed {
      public:
        explicit Borrowed(ScratchLists& owner) : owner_(owner), list_(owner.Take()) {}
        ~Borrowed() { owner_.Give(std::move(list_)); }
        Borrowed(const Borrowed&) = delete;
        Borrowed& operator=(const Borrowed&) = delete;
        /// The borrowed list, empty at first.
        std::vector<T>& operator*() { return list_; }
        std::vector<T>* operator->() { return &list_; }

      private:
        ScratchLists& owner_;
        std::vector<T> list_;
    };

    /// Borrows an empty list.
    Borrowed Borrow() { return Borrowed(*this); }

  private:
    std::vector<T> Take() {
        if (spare_.empty()) {
            return {};
        }
        std::vector<T> list = std::move(spare_.back());
        spare_.pop_back();
        return list;
    }
    void Give(std::vector<T>&& list) {
        list.clear();
        spare_.push_back(std::move(list));
    }

    std::vector<std::vector<T>> spare_;
};

}  // namespace engine
