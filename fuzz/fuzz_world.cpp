// The memory bound of fuzzed runs. operator new and delete are replaced for
// the whole fuzz target: they count the bytes held and the bytes allocated,
// and refuse a block while a bound is exceeded. (AddressSanitizer still
// checks every access; only its new/delete pairing check is given up.)
#include "fuzz/fuzz_world.h"

#include <malloc.h>

#include <cstddef>
#include <cstdlib>
#include <new>

namespace kiru::fuzz {

namespace {

struct Counters {
  TKiruBase* run = nullptr;  // the bounded run, or none
  std::size_t held = 0;      // bytes held now
  std::size_t heldAtStart = 0;
  std::size_t volume = 0;  // bytes allocated since the run began
  bool refused = false;
};
// Constant-initialised, so usable by allocations before main.
constinit Counters counters;

bool Refuse(std::size_t n) {
  Counters& c = counters;
  if (!c.run) return false;
  if (n > MemoryBound::kMaxBlock || c.held + n > c.heldAtStart + MemoryBound::kMaxHeld) {
    c.refused = true;
    return true;
  }
  c.volume += n;
  if (c.volume > MemoryBound::kMaxVolume) c.run->stopRequested = true;
  return false;
}

void* Allocate(std::size_t n, std::size_t align) {
  if (Refuse(n)) return nullptr;
  if (n == 0) n = 1;
  void* p = nullptr;
  if (align <= alignof(std::max_align_t)) {
    p = std::malloc(n);
  } else if (posix_memalign(&p, align, n) != 0) {
    p = nullptr;
  }
  if (p) counters.held += malloc_usable_size(p);
  return p;
}

void* AllocateOrThrow(std::size_t n, std::size_t align) {
  void* p = Allocate(n, align);
  if (!p) throw std::bad_alloc();
  return p;
}

void Release(void* p) {
  if (!p) return;
  counters.held -= malloc_usable_size(p);
  std::free(p);
}

}  // namespace

MemoryBound::MemoryBound(TKiruBase& k) {
  counters.run = &k;
  counters.heldAtStart = counters.held;
  counters.volume = 0;
  counters.refused = false;
}

MemoryBound::~MemoryBound() { counters.run = nullptr; }

bool MemoryBound::Refused() const { return counters.refused; }

}  // namespace kiru::fuzz

using kiru::fuzz::Allocate;
using kiru::fuzz::AllocateOrThrow;
using kiru::fuzz::Release;

void* operator new(std::size_t n) { return AllocateOrThrow(n, 0); }
void* operator new[](std::size_t n) { return AllocateOrThrow(n, 0); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n, 0); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n, 0); }
void* operator new(std::size_t n, std::align_val_t a) { return AllocateOrThrow(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return AllocateOrThrow(n, static_cast<std::size_t>(a)); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Allocate(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Allocate(n, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
