#include "engine/render/Texture.h"

#include "engine/render/DeviceBackend.h"
#include "engine/render/RenderDevice.h"

namespace sky {

Texture::Texture(RenderDevice* device, std::unique_ptr<BackendTexture> native, int width, int height,
                 glm::vec2 naturalSize)
    : device_(device), native_(std::move(native)), width_(width), height_(height), naturalSize_(naturalSize) {}

Texture::~Texture() { Release(); }

void Texture::Release() {
    // A live texture means the device is still there: it releases everything before it goes.
    if (!Valid()) return;
    device_->ForgetTexture(this);
    native_.reset();
    pending_ = {};
}

}  // namespace sky
