// The desktop's pictures of the vector art: the SVG rasterised with librsvg onto cairo.
#include "engine/render/SvgPicture.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sky {
namespace {

// cairo keeps premultiplied alpha; SDL textures here take straight alpha.
void Unpremultiply(std::uint32_t* pixels, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t p = pixels[i];
        std::uint32_t a = p >> 24;
        if (a == 0) {
            pixels[i] = 0;
            continue;
        }
        if (a == 255) continue;
        auto channel = [&](int shift) {
            std::uint32_t c = (p >> shift) & 0xFF;
            return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a) << shift;
        };
        pixels[i] = (a << 24) | channel(16) | channel(8) | channel(0);
    }
}

// The drawing scaled onto a w x h grid, so it fills the grid even when the bucket rounding
// changed the aspect ratio a little. Touches nothing but the handle, so it may run on a worker.
RasterisedPicture Rasterise(RsvgHandle* handle, glm::vec2 naturalSize, int w, int h) {
    RasterisedPicture out;
    out.width = w;
    out.height = h;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, w / static_cast<double>(naturalSize.x), h / static_cast<double>(naturalSize.y));
    RsvgRectangle viewport{0.0, 0.0, naturalSize.x, naturalSize.y};
    GError* error = nullptr;
    const bool drawn = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
                       rsvg_handle_render_document(handle, cr, &viewport, &error);
    cairo_destroy(cr);
    if (!drawn) {
        out.error = error ? error->message : "cairo failed";
        if (error) g_error_free(error);
    } else {
        cairo_surface_flush(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        // cairo's ARGB32 is a native-endian 0xAARRGGBB word per pixel, like SDL's ARGB8888.
        out.pixels.resize(static_cast<std::size_t>(w) * h);
        for (int y = 0; y < h; ++y) {
            std::memcpy(&out.pixels[static_cast<std::size_t>(y) * w], data + static_cast<std::ptrdiff_t>(y) * stride,
                        static_cast<std::size_t>(w) * 4);
        }
        Unpremultiply(out.pixels.data(), out.pixels.size());
    }
    cairo_surface_destroy(surface);
    return out;
}

// Opens the SVG and works out its own size; null handle with the reason in `why` on failure.
RsvgHandle* OpenSvg(const std::string& path, glm::vec2& size, std::string& why) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &error);
    if (handle == nullptr) {
        why = std::string("cannot read SVG ") + path + ": " + (error ? error->message : "unknown error");
        if (error) g_error_free(error);
        return nullptr;
    }
    double w = 0.0;
    double h = 0.0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h)) {
        // Percentage or missing width/height: the viewBox gives the drawing's own size.
        gboolean hasViewBox = FALSE;
        RsvgRectangle viewBox{};
        rsvg_handle_get_intrinsic_dimensions(handle, nullptr, nullptr, nullptr, nullptr, &hasViewBox, &viewBox);
        if (hasViewBox) {
            w = viewBox.width;
            h = viewBox.height;
        }
    }
    if (!(w > 0.0 && h > 0.0 && std::isfinite(w) && std::isfinite(h))) {
        why = "SVG " + path + " states no usable size (width/height or viewBox)";
        g_object_unref(handle);
        return nullptr;
    }
    size = {static_cast<float>(w), static_cast<float>(h)};
    return handle;
}

class RsvgPicture final : public SvgPicture {
public:
    RsvgPicture(RsvgHandle* handle, glm::vec2 size) : handle_(handle) { naturalSize_ = size; }
    ~RsvgPicture() override { g_object_unref(handle_); }
    RsvgPicture(const RsvgPicture&) = delete;
    RsvgPicture& operator=(const RsvgPicture&) = delete;
    RasterisedPicture Rasterise(int width, int height) const override {
        return sky::Rasterise(handle_, naturalSize_, width, height);
    }

private:
    RsvgHandle* handle_;
};

}  // namespace

std::unique_ptr<SvgPicture> SvgPicture::Open(const std::string& path, std::string& why) {
    glm::vec2 size{0.0f};
    RsvgHandle* handle = OpenSvg(path, size, why);
    if (handle == nullptr) return nullptr;
    return std::make_unique<RsvgPicture>(handle, size);
}

}  // namespace sky
