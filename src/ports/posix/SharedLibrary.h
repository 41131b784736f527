#pragma once
// A shared library opened at run time, and its functions looked up by
// name: the libraries the program may do without (sound, the network) are
// loaded this way, so that they cost the start nothing and a missing one
// fails only what needs it. The library is closed with this object unless
// kept, which a table of its functions does for the rest of the run.

#include <cstring>
#include <functional>
#include <string>

namespace velsker {

class SharedLibrary {
public:
    // Opens the file and has lookUp resolve the functions of a table; the
    // library stays open for the rest of the run when all were found.
    // Returns error(), empty on success.
    static std::string openForGood(const char* fileName, const std::function<void(SharedLibrary&)>& lookUp);

    explicit SharedLibrary(const char* fileName);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Sets the slot to the function of that name; a missing one is noted
    // for error().
    template <typename Function> void resolve(const char* name, Function& slot)
    {
        static_assert(sizeof(Function) == sizeof(void*), "a function pointer fits in a data pointer");
        void* symbol = find(name);
        if (symbol) {
            std::memcpy(&slot, &symbol, sizeof slot);
        }
    }

    // True when the library opened and every function looked up was found.
    bool complete() const { return handle_ && missing_.empty(); }
    // Why the library is not complete; empty when it is.
    std::string error() const;
    // Leaves the library open after this object goes.
    void keep() { kept_ = true; }

private:
    void* find(const char* name);

    std::string fileName_;
    void* handle_ = nullptr;
    std::string openError_;
    std::string missing_;
    bool kept_ = false;
};

} // namespace velsker
