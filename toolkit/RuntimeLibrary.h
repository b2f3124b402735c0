// Libraries the program loads only when a feature first needs them (the synthesiser, the print
// service), so that start-up never maps them.
#pragma once

#include "toolkit/Error.h"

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

    // Opens `soname` and fills an Api (declared with TOOLKIT_RUNTIME_API). Throws `missing` when
    // the library is not installed and `incomplete`, closing it again, when it lacks one of the
    // functions. Callers keep the result in a function-local static: loaded once by whichever
    // thread asks first, tried again after a failure, never unloaded.
    template <typename Api>
    static Api load(const char* soname, const Error& missing, const Error& incomplete) {
        void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            throw missing;
        RuntimeLibrary symbols(handle);
        Api api;
        api.resolve(symbols);
        if (!symbols.complete()) {
            dlclose(handle);
            throw incomplete;
        }
        return api;
    }

private:
    void* handle_;
    bool complete_ = true;
};

} // namespace toolkit

// Declares `Api`, the table of the library functions that `LIST` names: LIST(F) expands F(name)
// for each function. Every entry has the type of the function's declaration in the library's
// header and its name, so that each function is written down once.
#define TOOLKIT_RUNTIME_FUNCTION(name) decltype(&::name) name = nullptr;
#define TOOLKIT_RESOLVE_FUNCTION(name) symbols.resolve(name, #name);
#define TOOLKIT_RUNTIME_API(Api, LIST)                                                                       \
    struct Api {                                                                                             \
        LIST(TOOLKIT_RUNTIME_FUNCTION)                                                                       \
        void resolve(toolkit::RuntimeLibrary& symbols) { LIST(TOOLKIT_RESOLVE_FUNCTION) }                    \
    }
