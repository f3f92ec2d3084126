// Base types of the editor layer: coordinates, reference counting and the smart pointer that
// holds counted objects. Every view, timer, path and context is created with one reference,
// owned by whoever created it.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

namespace VSTGUI {

using std::int8_t;
using std::int16_t;
using std::int32_t;
using std::int64_t;
using std::uint8_t;
using std::uint16_t;
using std::uint32_t;
using std::uint64_t;

using CCoord = double; // pixels
using UTF8StringPtr = const char*;

class IReference
{
public:
    virtual ~IReference() noexcept = default;
    virtual void remember() = 0;
    virtual void forget() = 0;
};

// Starts with one reference, held by the creator; the last forget() deletes the object.
class CBaseObject : public IReference
{
public:
    CBaseObject() noexcept = default;
    ~CBaseObject() noexcept override = default;
    CBaseObject(const CBaseObject&) = delete;
    CBaseObject& operator=(const CBaseObject&) = delete;

    void remember() override { nbReference.fetch_add(1, std::memory_order_relaxed); }
    void forget() override
    {
        if (nbReference.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    int32_t getNbReference() const { return nbReference.load(std::memory_order_relaxed); }

private:
    std::atomic<int32_t> nbReference{1};
};

// Holds one reference on an IReference object. Constructing from a raw pointer adds a
// reference unless told to take over the caller's (see makeOwned).
template <class I>
class SharedPointer
{
public:
    SharedPointer() noexcept = default;
    SharedPointer(I* ptr, bool rememberIt = true) noexcept : ptr(ptr)
    {
        if (ptr && rememberIt)
            ptr->remember();
    }
    SharedPointer(const SharedPointer& other) noexcept : SharedPointer(other.ptr) {}
    SharedPointer(SharedPointer&& other) noexcept : ptr(std::exchange(other.ptr, nullptr)) {}
    template <class T>
    SharedPointer(const SharedPointer<T>& other) noexcept : SharedPointer(other.get())
    {
    }
    ~SharedPointer() noexcept { reset(); }

    SharedPointer& operator=(I* other) noexcept
    {
        if (other)
            other->remember();
        reset();
        ptr = other;
        return *this;
    }
    SharedPointer& operator=(const SharedPointer& other) noexcept { return *this = other.ptr; }
    SharedPointer& operator=(SharedPointer&& other) noexcept
    {
        if (this != &other) {
            reset();
            ptr = std::exchange(other.ptr, nullptr);
        }
        return *this;
    }

    I* get() const noexcept { return ptr; }
    I* operator->() const noexcept { return ptr; }
    I& operator*() const noexcept { return *ptr; }
    operator I*() const noexcept { return ptr; }

    template <class T>
    T* cast() const noexcept
    {
        return dynamic_cast<T*>(ptr);
    }

    // Drops the held reference (if any) and holds nothing.
    void reset() noexcept
    {
        if (auto* old = std::exchange(ptr, nullptr))
            old->forget();
    }

    // Takes over a reference the caller already owns (no remember()).
    SharedPointer& adopt(I* other) noexcept
    {
        reset();
        ptr = other;
        return *this;
    }

private:
    I* ptr = nullptr;
};

// A new object whose creation reference the returned pointer takes over.
template <class I, class... Args>
SharedPointer<I> makeOwned(Args&&... args)
{
    return SharedPointer<I>(new I(std::forward<Args>(args)...), false);
}

} // namespace VSTGUI
