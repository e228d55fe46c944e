#pragma once
// Object: the base of scene objects and components, and Handle, the safe way to keep a reference to
// one. A handle reads as empty once the object it names has been destroyed, so code that holds on to
// a component across a scene load (a static Instance, a button target) never sees a dangling pointer.

#include <memory>

namespace qs {

class Object {
public:
    Object() : m_life(std::make_shared<char>(0)) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // The token expires when this object is deleted; handles watch it.
    std::weak_ptr<char> LifeToken() const { return m_life; }
    // Whether it goes at the end of the frame (scene objects and components say so; a plain object never).
    virtual bool IsDestroyQueued() const { return false; }

private:
    std::shared_ptr<char> m_life;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(T* object) : m_ptr(object) {  // NOLINT: implicit by design, like a pointer
        if (object) {
            m_life = static_cast<const Object*>(object)->LifeToken();
        }
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other)
        : Handle(static_cast<T*>(other.Get())) {}

    T* Get() const { return m_life.expired() ? nullptr : m_ptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { *this = Handle(); }
    bool operator==(const Handle& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    T* m_ptr = nullptr;
    std::weak_ptr<char> m_life;
};

}  // namespace qs
