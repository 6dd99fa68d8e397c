#pragma once
#include <memory>
#include <string>

namespace fr {

// Base of everything that lives in a scene and can be destroyed. Destroy takes effect at the end
// of the frame; from then on `Ref<T>` handles to it read as null, so code that holds on to
// another object can test it safely.
class Object {
 public:
  Object() : life_(std::make_shared<char>(1)) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // False once it has been destroyed (at the end of the frame Destroy was called in).
  bool alive() const { return life_ && *life_ != 0; }
  std::weak_ptr<char> lifeToken() const { return life_; }

 protected:
  friend class World;
  void MarkDead() {
    if (life_) *life_ = 0;
  }

 private:
  std::shared_ptr<char> life_;
};

// Weak handle to a scene object or component: null once the target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { reset(p); }
  template <class U>
  Ref(const Ref<U>& o) { reset(static_cast<T*>(o.get())); }

  void reset(T* p = nullptr) {
    ptr_ = p;
    token_ = p ? static_cast<const Object*>(p)->lifeToken() : std::weak_ptr<char>();
  }
  T* get() const {
    if (!ptr_) return nullptr;
    auto t = token_.lock();
    return (t && *t) ? ptr_ : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  Ref& operator=(T* p) {
    reset(p);
    return *this;
  }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<char> token_;
};

}  // namespace fr
