#pragma once
// Web addresses without a URL parser: query values are percent-encoded by
// hand, and only plain web addresses (http or https, visible ASCII only)
// pass, unchanged; anything that would need encoding is refused.

#include "platform/UrlCodec.h"

namespace velsker {

class PlainUrlCodec : public UrlCodec {
public:
    std::string queryValue(std::string_view text) const override;
    std::string canonical(std::string_view address) const override;
};

} // namespace velsker
