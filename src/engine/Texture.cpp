#include "engine/Texture.h"

#include "engine/RenderDevice.h"

#include <SDL.h>

namespace sky {

Texture::Texture(RenderDevice* device, SDL_Texture* texture, int width, int height,
                 glm::vec2 naturalSize)
    : device_(device), texture_(texture), width_(width), height_(height), naturalSize_(naturalSize) {}

Texture::~Texture() { Release(); }

void Texture::Release() {
    // A live SDL texture means the device is still there: it releases everything before it goes.
    if (texture_ == nullptr) return;
    device_->ForgetTexture(this);
    SDL_DestroyTexture(texture_);
    texture_ = nullptr;
}

}  // namespace sky
