#include "ports/posix/SharedLibrary.h"

#include <dlfcn.h>

namespace velsker {

std::string SharedLibrary::openForGood(const char* fileName, const std::function<void(SharedLibrary&)>& lookUp)
{
    SharedLibrary library(fileName);
    if (library.handle_) {
        lookUp(library);
    }
    if (library.complete()) {
        library.keep();
    }
    return library.error();
}

SharedLibrary::SharedLibrary(const char* fileName)
    : fileName_(fileName)
    , handle_(::dlopen(fileName, RTLD_NOW | RTLD_LOCAL))
{
    if (!handle_) {
        const char* reason = ::dlerror();
        openError_ = reason ? reason : "not found";
    }
}

SharedLibrary::~SharedLibrary()
{
    if (handle_ && !kept_) {
        ::dlclose(handle_);
    }
}

void* SharedLibrary::find(const char* name)
{
    void* symbol = handle_ ? ::dlsym(handle_, name) : nullptr;
    if (handle_ && !symbol) {
        missing_ += missing_.empty() ? "" : ", ";
        missing_ += name;
    }
    return symbol;
}

std::string SharedLibrary::error() const
{
    if (!handle_) {
        return fileName_ + " could not be loaded: " + openError_;
    }
    return missing_.empty() ? std::string() : fileName_ + " lacks " + missing_;
}

} // namespace velsker
