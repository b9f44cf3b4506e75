#pragma once
// Weak handles. Everything a handle can name (scene objects and components) derives from Base and owns a slot
// in the process-wide Registry. A handle is a slot index plus the slot's generation: once the target is
// destroyed the generation moves on and every handle to it reads as null. Handles are small values, cost one
// array lookup to resolve, and never keep anything alive.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace sky {

class Base;

struct Ref {
    uint32_t index = 0;
    uint32_t gen = 0;  // 0 never names a live slot
    bool operator==(const Ref&) const = default;
};

class Registry {
  public:
    static Ref add(Base* target);
    static void remove(Ref ref);
    static Base* get(Ref ref) {
        auto& s = slots();
        return ref.index < s.size() && s[ref.index].gen == ref.gen ? s[ref.index].ptr : nullptr;
    }
    static size_t liveCount();

  private:
    struct Slot {
        Base* ptr = nullptr;
        uint32_t gen = 1;
        uint32_t nextFree = 0;
    };
    static std::vector<Slot>& slots();
};

// The root of everything a handle names.
class Base {
  public:
    Base() : ref_(Registry::add(this)) {}
    Base(const Base&) = delete;
    Base& operator=(const Base&) = delete;
    virtual ~Base() { Registry::remove(ref_); }
    Ref ref() const { return ref_; }

  protected:
    // A new identity for something kept to be used again: every handle to the old one reads null.
    void reissue() {
        Registry::remove(ref_);
        ref_ = Registry::add(this);
    }

  private:
    Ref ref_;
};

template <class T>
class Handle {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(const T* p) {
        if (p) ref_ = p->ref();
    }
    Handle(const T& p) : ref_(p.ref()) {}
    template <class U>
    requires std::is_base_of_v<T, U> Handle(const Handle<U>& o) : ref_(o.ref()) {}

    // A handle of a more derived type from a general one; null when the target is of another class.
    static Handle fromRef(Ref r) {
        Handle h;
        if (dynamic_cast<T*>(Registry::get(r))) h.ref_ = r;
        return h;
    }

    T* get() const { return static_cast<T*>(Registry::get(ref_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return ref_ == o.ref_ || (!get() && !o.get()); }
    bool operator==(const T* p) const { return get() == p; }
    Ref ref() const { return ref_; }
    void reset() { ref_ = {}; }

  private:
    Ref ref_;
};

// Casts down a handle; null if the target is not a U.
template <class U, class T>
Handle<U> handle_cast(const Handle<T>& h) {
    return Handle<U>::fromRef(h.ref());
}

}  // namespace sky
