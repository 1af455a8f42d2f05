// The base of scene objects and components: a lifetime that weak references can test.
// A destroyed object reads as absent through every Ref to it, even while its memory is
// still held until the end of the frame.
#pragma once

#include <cstdint>
#include <memory>

namespace engine {

class Object {
 public:
  Object() = default;
  // Copies get a lifetime of their own.
  Object(const Object&) : Object() {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() { *alive_ = false; }

  // False once the object has been destroyed (after its destroy callbacks ran).
  bool IsAlive() const { return *alive_; }
  // True from the moment Destroy() was asked for, before the frame ends.
  bool IsDestroyRequested() const { return destroy_requested_; }

 protected:
  friend class World;
  template <class T>
  friend class Ref;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool destroy_requested_ = false;
};

// A weak reference: reads as null once the object is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p) {
    if (p) {
      token_ = static_cast<const Object*>(p)->alive_;
      alive_ = static_cast<const Object*>(p)->alive_.get();
    }
  }
  template <class U>
  Ref(const Ref<U>& o) : ptr_(o.ptr_), token_(o.token_), alive_(o.alive_) {}

  // The flag is read in place while the token says it still exists: a lock() would count
  // the owner up and down (two atomic operations) on every look through a reference.
  T* get() const { return !token_.expired() && *alive_ ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { *this = Ref(); }

 private:
  template <class U>
  friend class Ref;
  T* ptr_ = nullptr;
  std::weak_ptr<bool> token_;
  const bool* alive_ = nullptr;  // the flag token_ watches over
};

}  // namespace engine
