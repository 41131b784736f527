/*
 * Blits the image at the object's ix() and iy(), and draws nothing while image or target is null.
 */
#include "graphics/ImageObject.h"

#include "graphics/Image.h"

namespace velsker {

ImageObject::ImageObject(Image* image)
    : image_(image)
{
    kind = 2;
    collisionGroups = 0;
    setPosition(0.0f, 0.0f, 200.0f);
}

void ImageObject::draw()
{
    if (image_ != nullptr && target != nullptr)
        target->blit(*image_, ix(), iy());
}

} // namespace velsker
