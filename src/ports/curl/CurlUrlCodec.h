#pragma once
// Web addresses through libcurl's URL API, which is loaded on first use;
// where the library cannot be loaded, the codec given as the fallback
// answers instead.

#include "platform/UrlCodec.h"

namespace velsker {

class CurlUrlCodec : public UrlCodec {
public:
    // The fallback must outlive the codec.
    explicit CurlUrlCodec(const UrlCodec& fallback);

    std::string queryValue(std::string_view text) const override;
    std::string canonical(std::string_view address) const override;

private:
    const UrlCodec& fallback_;
};

} // namespace velsker
