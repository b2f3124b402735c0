// Libraries the program loads only when a feature first needs them (the synthesiser, the print
// service), so that start-up never maps them.
#pragma once

#include <dlfcn.h>
#include <type_traits>

namespace toolkit {

// Looks up the functions of a library opened with dlopen; `complete()` tells whether all were
// there. A library is used only when it has every function we call.
class RuntimeLibrary {
public:
    explicit RuntimeLibrary(void* handle) : handle_(handle) {}

    template <typename Function> void resolve(Function& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<Function>>(dlsym(handle_, name));
        complete_ = complete_ && function != nullptr;
    }
    bool complete() const { return complete_; }

private:
    void* handle_;
    bool complete_ = true;
};

} // namespace toolkit
