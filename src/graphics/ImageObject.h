#pragma once
// A scene object that draws one fixed image with its top-left pixel at its
// position: backgrounds and full-screen overlays.

#include "graphics/SceneObject.h"

namespace velsker {

class ImageObject : public SceneObject {
public:
    // The image is not owned and must outlive the object. Placed at
    // (0, 0) with depth 200.
    explicit ImageObject(Image* image);

    void draw() override;

    Image* image() const { return image_; }

private:
    Image* image_ = nullptr;
};

} // namespace velsker
