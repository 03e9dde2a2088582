#pragma once

#include <pthread.h>

namespace pelmora {

// The calling thread's own T, made on its first call and destroyed when the thread ends. For
// objects that own resources; a thread_local of such a type is not safe with MinGW, whose
// emulated thread-local storage is freed before the objects in it are destroyed, so their
// destructors read freed memory. Here the object lives on the heap and only a pointer is
// thread-local. Objects of different types go in the order their types were first asked for.
template <typename T>
T& ThreadOwned() {
  static const pthread_key_t key = [] {
    pthread_key_t made;
    pthread_key_create(&made, [](void* owned) { delete static_cast<T*>(owned); });
    return made;
  }();
  thread_local T* owned = nullptr;
  if (owned == nullptr) {
    owned = new T();
    pthread_setspecific(key, owned);
  }
  return *owned;
}

}  // namespace pelmora
