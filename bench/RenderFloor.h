// The floor a drawn frame is measured against: the same textures and the same triangles as one
// captured frame of the game, drawn with the bare OpenGL ES 2 API on the same EGL software
// rasteriser, and nothing else. A frame captured as the device draws it is first cut as the GL
// backend cuts it (OverdrawCut), once, before timing. Everything that can be done once is done
// once: textures and one
// static vertex buffer go up before timing; a frame is a clear, one bind and one draw call per
// run of captured shapes sharing a texture, clip, blending and filtering (in order, under its clip
// rect, blending unless the game drew it opaque, sampling the nearest texel where the game did),
// and a flush.
#pragma once

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/render/OverdrawCut.h"
#include "engine/render/RenderDevice.h"

namespace sky::bench {

// The constructor does all the setup on an EGL context of its own: target, shader program,
// textures, vertex buffer and draw list. It then hands the thread back to the context that was
// current. Once ok() is true, a caller switches in with MakeCurrent, runs Frame as often as it
// likes and ends with Finish, which waits for the drawing and restores the earlier context. Frame
// relies on the framebuffer, program, buffer and vertex layout staying bound in this context from
// the constructor on, so it sets only what differs between draws.
class RenderFloor {
public:
    RenderFloor(const RenderDevice::Capture& capture, glm::ivec2 size) : size_(size) {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        display_ = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        // Leaving here keeps ok_ false and context_ at EGL_NO_CONTEXT, so the destructor has
        // nothing to destroy.
        if (!eglInitialize(display_, nullptr, nullptr)) return;
        eglBindAPI(EGL_OPENGL_ES_API);
        const EGLint configWanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        eglChooseConfig(display_, configWanted, &config, 1, &count);
        const EGLint contextWanted[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextWanted);
        // Read before MakeCurrent replaces it, because Finish has to restore this one. It may be
        // EGL_NO_CONTEXT, and Finish then just releases the thread.
        previous_ = eglGetCurrentContext();
        if (context_ == EGL_NO_CONTEXT || !MakeCurrent()) return;

        // The context is made current without a surface, so a texture of the given size takes the
        // drawing. The viewport has to be set by hand, as it starts empty when there is no
        // surface. The texture's name is not kept: it goes when the context is destroyed.
        GLuint target = 0;
        glGenTextures(1, &target);
        glBindTexture(GL_TEXTURE_2D, target);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
        glViewport(0, 0, size.x, size.y);

        // The vertex colour is multiplied by its alpha here and Upload does the same to the
        // texels, so their product in the fragment shader is premultiplied too, as the blend
        // function set below expects.
        const char* vs = "attribute vec2 p; attribute vec2 t; attribute vec4 c; uniform vec4 k;"
                         "varying vec2 vt; varying vec4 vc;"
                         "void main() { gl_Position = vec4(p * k.xy + k.zw, 0.0, 1.0); vt = t;"
                         " vc = vec4(c.rgb * c.a, c.a); }";
        const char* fs = "precision highp float; uniform sampler2D s; varying vec2 vt; varying vec4 vc;"
                         "void main() { gl_FragColor = texture2D(s, vt) * vc; }";
        GLuint program = glCreateProgram();
        // A shader that fails to compile is reported but does not end the setup. The program then
        // fails to link, using it raises a GL error, and the check at the end leaves ok_ false.
        for (auto [kind, source] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
            GLuint shader = glCreateShader(kind);
            glShaderSource(shader, 1, &source, nullptr);
            glCompileShader(shader);
            GLint ok = 0;
            glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
            if (!ok) {
                char log[512] = {};
                glGetShaderInfoLog(shader, sizeof log, nullptr, log);
                std::fprintf(stderr, "floor shader: %s\n", log);
            }
            glAttachShader(program, shader);
        }
        // Attribute locations take effect only at the next link, so they are bound before it. They
        // match the indices 0, 1 and 2 given to glVertexAttribPointer below.
        glBindAttribLocation(program, 0, "p");
        glBindAttribLocation(program, 1, "t");
        glBindAttribLocation(program, 2, "c");
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked) std::fprintf(stderr, "floor program does not link\n");
        glUseProgram(program);
        // Maps pixels to clip space with the origin at the bottom left: for a width of 800, x = 0
        // gives -1, 400 gives 0 and 800 gives 1. It sets the uniform of the program in use, so it
        // must follow glUseProgram.
        glUniform4f(glGetUniformLocation(program, "k"), 2.0f / size.x, 2.0f / size.y, -1.0f, -1.0f);

        // The same textures, premultiplied, and a white one for plain colours.
        const std::uint32_t white = 0xFFFFFFFFu;
        white_ = Upload(1, 1, &white);
        std::vector<Vertex> vertices;
        const std::vector<RenderDevice::Capture::Shape> shapes = capture.lean ? CutLikeTheDevice(capture.shapes)
                                                                               : capture.shapes;
        // Shapes are taken in captured order, since with blending a later one must land on top of
        // the earlier ones.
        for (const RenderDevice::Capture::Shape& shape : shapes) {
            GLuint texture = white_;
            if (shape.texture != nullptr) {
                auto found = textures_.find(shape.texture);
                if (found == textures_.end()) {
                    auto pixels = capture.pixels.find(shape.texture);
                    // A texture without captured pixels drops its shape entirely: it adds no
                    // vertices, no draw and no area.
                    if (pixels == capture.pixels.end()) continue;
                    found = textures_.emplace(shape.texture, Upload(shape.texture->Width(), shape.texture->Height(),
                                                                    pixels->second.data())).first;
                }
                texture = found->second;
            }
            // Shapes in a row with the same texture, clip and blending are one call.
            auto sameClip = [&](const Draw& d) {
                // The first test makes both clips present or both absent, so the comparison never
                // reads an empty optional. It compares bytes, so a mismatch costs one more draw
                // call but does not change the picture.
                return d.clip.has_value() == shape.clip.has_value() &&
                       (!d.clip || std::memcmp(&*d.clip, &*shape.clip, sizeof(ScreenRect)) == 0);
            };
            // Only the last draw can be extended. Its vertices end where this shape's begin, so a
            // larger count covers both: runs of 6 and 12 vertices starting at 30 become one draw
            // of 18 from 30.
            if (!draws_.empty() && draws_.back().texture == texture && draws_.back().blend == !shape.opaque &&
                draws_.back().nearest == shape.nearest && sameClip(draws_.back()))
                draws_.back().count += GLsizei(shape.triangles.size());
            else
                draws_.push_back({texture, shape.clip, !shape.opaque, shape.nearest, GLint(vertices.size()),
                                  GLsizei(shape.triangles.size())});
            for (std::size_t i = 0; i + 2 < shape.triangles.size(); i += 3) {
                const double area = OnScreenArea(shape.triangles[i].position, shape.triangles[i + 1].position,
                                                 shape.triangles[i + 2].position, glm::vec2(size));
                pixels_ += area;
                if (shape.nearest) nearestPixels_ += area;
            }
            for (const RenderVertex& v : shape.triangles)
                vertices.push_back({v.position.x, v.position.y, v.uv.x, v.uv.y, Byte(v.colour.r), Byte(v.colour.g),
                                    Byte(v.colour.b), Byte(v.colour.a)});
        }
        GLuint buffer = 0;
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        // The offsets follow Vertex: two floats of position at 0, two of texture coordinates at 8
        // and four colour bytes at 16, 20 bytes in all. Changing that struct means changing these.
        // GL_TRUE scales the bytes to 0..1.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(8));
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(16));
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        triangles_ = vertices.size() / 3;
        // An error raised by any GL call since the context was made is still recorded here, so one
        // check covers the whole setup.
        ok_ = glGetError() == GL_NO_ERROR;
        Finish();
    }
    ~RenderFloor() {
        // The context is released first because one that is still current is not really destroyed
        // until it is let go. Its textures, buffer and framebuffer go with it, and the thread is
        // left with no current context.
        if (context_ != EGL_NO_CONTEXT) {
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(display_, context_);
        }
    }
    bool ok() const { return ok_; }
    std::size_t draws() const { return draws_.size(); }
    std::size_t triangles() const { return triangles_; }
    // Pixels the triangles cover on screen, overlaps counted each time.
    double pixels() const { return pixels_; }
    // Those of them sampled from the nearest texel.
    double nearestPixels() const { return nearestPixels_; }

    bool MakeCurrent() { return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE; }
    // Gives the thread back to the context that was current before (the game's).
    void Finish() {
        glFinish();
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, previous_);
    }

    // Needs this context to be current. It submits the work without waiting for it; Finish does
    // the waiting.
    void Frame() {
        glClearColor(0.55f, 0.8f, 0.95f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // Matches the state the constructor and the end of the previous frame leave, so GL is told
        // only about changes.
        bool blending = true;
        for (const Draw& d : draws_) {
            if (d.blend != blending) {
                if (d.blend) glEnable(GL_BLEND);
                else glDisable(GL_BLEND);
                blending = d.blend;
            }
            if (d.clip) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(GLint(d.clip->x), GLint(d.clip->y), GLsizei(d.clip->w), GLsizei(d.clip->h));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            glBindTexture(GL_TEXTURE_2D, d.texture);
            // A filter belongs to the texture and outlasts the frame, so it is changed only when a
            // draw wants the other one. A texture not seen before reads as false, which agrees
            // with the linear filter Upload sets.
            if (bool& nearest = nearest_[d.texture]; nearest != d.nearest) {
                nearest = d.nearest;
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
            }
            glDrawArrays(GL_TRIANGLES, d.first, d.count);
        }
        // Restores what the next frame assumes when it starts with blending on.
        if (!blending) glEnable(GL_BLEND);
        glFlush();
    }

private:
    struct Vertex {
        float x, y, u, v;
        std::uint8_t r, g, b, a;
    };
    struct Draw {
        GLuint texture;
        std::optional<ScreenRect> clip;
        bool blend;
        bool nearest;
        // First vertex and number of vertices in the shared buffer, not triangles.
        GLint first;
        GLsizei count;
    };
    // The shapes as the GL backend sends them: without what later opaque upright pictures hide
    // (the same OverdrawCut), worked out once, so a frame draws exactly the backend's triangles.
    static std::vector<RenderDevice::Capture::Shape> CutLikeTheDevice(
        const std::vector<RenderDevice::Capture::Shape>& shapes) {
        // One box per shape at the same index, and the cut's answers are read by that index too,
        // so an empty shape keeps its default box instead of being left out.
        std::vector<OverdrawCut::Shape> boxes(shapes.size());
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            const auto& t = shapes[i].triangles;
            OverdrawCut::Shape& b = boxes[i];
            if (t.empty()) continue;
            OverdrawCut::Measure(b, std::uint32_t(t.size()), shapes[i].quad,
                                 [&](std::uint32_t k) { return t[k].position; });
            b.opaque = shapes[i].opaque;
            if (const auto& c = shapes[i].clip) b.scissor = OverdrawCut::ScissorBox(c->x, c->y, c->w, c->h);
        }
        OverdrawCut cut;
        const auto kept = cut.Cut(boxes);
        std::vector<RenderDevice::Capture::Shape> out;
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            if (kept[i].keep == OverdrawCut::Keep::Whole) out.push_back(shapes[i]);
            // A shape that is neither whole nor in pieces is hidden and adds nothing.
            if (kept[i].keep != OverdrawCut::Keep::Pieces) continue;
            const auto& t = shapes[i].triangles;
            // A quad arrives as two triangles, corners 0 1 2 and 0 2 3, so its fourth corner is
            // vertex 5. The pieces below are written in the same pattern.
            const RenderVertex c[4] = {t[0], t[1], t[2], t[5]};
            glm::vec2 corners[4], uvs[4];
            for (int k = 0; k < 4; ++k) {
                corners[k] = c[k].position;
                uvs[k] = c[k].uv;
            }
            // Copied for its texture, clip, opacity and filter. All its pieces go into this one
            // shape, so three pieces make 18 vertices and still one draw.
            RenderDevice::Capture::Shape pieces = shapes[i];
            pieces.triangles.clear();
            for (const ScreenBox& p : cut.pieces().subspan(kept[i].first, kept[i].count)) {
                glm::vec2 at[4], uv[4];
                OverdrawCut::PieceCorners(corners, uvs, boxes[i].bounds, p, at, uv);
                RenderVertex q[4];
                for (int k = 0; k < 4; ++k) q[k] = {at[k], c[k].colour, uv[k]};
                pieces.triangles.insert(pieces.triangles.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
            }
            out.push_back(std::move(pieces));
        }
        return out;
    }

    // Area of a triangle cut to the screen (Sutherland-Hodgman, then the shoelace formula).
    static double OnScreenArea(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 screen) {
        std::vector<glm::vec2> poly{a, b, c};
        // Edges 0 to 3 are left, bottom, right and top: the axis alternates, the first two keep
        // what is at or above 0 and the last two what is at or below the screen size. A triangle
        // wholly outside ends as an empty polygon with area 0.
        for (int edge = 0; edge < 4 && !poly.empty(); ++edge) {
            const int axis = edge % 2;
            const float bound = edge < 2 ? 0.0f : screen[axis];
            auto inside = [&](glm::vec2 p) { return edge < 2 ? p[axis] >= bound : p[axis] <= bound; };
            std::vector<glm::vec2> next;
            for (std::size_t i = 0; i < poly.size(); ++i) {
                const glm::vec2 p = poly[i], q = poly[(i + 1) % poly.size()];
                if (inside(p)) next.push_back(p);
                // The division cannot be by zero: p and q lie on different sides of the bound, so
                // they differ on this axis.
                if (inside(p) != inside(q)) next.push_back(p + (q - p) * ((bound - p[axis]) / (q[axis] - p[axis])));
            }
            poly.swap(next);
        }
        // On a 100 by 100 screen, the triangle (0,0) (200,0) (0,100) is cut to (0,0) (100,0)
        // (100,50) (0,100). The sum is 5000 + 10000, so the area is 7500. The absolute value makes
        // the winding irrelevant.
        double twice = 0;
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const glm::vec2 p = poly[i], q = poly[(i + 1) % poly.size()];
            twice += double(p.x) * q.y - double(q.x) * p.y;
        }
        return std::abs(twice) / 2;
    }
    // Clamps, then rounds to the nearest step: 0.5 gives 128, and anything above 1 gives 255.
    static std::uint8_t Byte(float v) { return std::uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

    // Makes a texture in the current context from w * h ARGB pixels, premultiplying them and
    // moving red to the low byte, which comes first in memory on a little-endian machine.
    // Half-transparent red 0x80FF0000 becomes 0x80000080.
    GLuint Upload(int w, int h, const std::uint32_t* argb) {
        std::vector<std::uint32_t> rgba(std::size_t(w) * h);
        for (std::size_t i = 0; i < rgba.size(); ++i) {
            std::uint32_t p = argb[i], a = p >> 24;
            auto m = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            rgba[i] = m((p >> 16) & 0xFF) | (m((p >> 8) & 0xFF) << 8) | (m(p & 0xFF) << 16) | (a << 24);
        }
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // OpenGL ES 2 samples textures whose sides are not powers of two only with clamped edges
        // and no mipmaps, so both the wrap and the filters must be set.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return t;
    }

    glm::ivec2 size_;
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    EGLContext previous_ = EGL_NO_CONTEXT;
    GLuint framebuffer_ = 0;
    GLuint white_ = 0;
    // Keyed by the captured texture's address, so shapes sharing a texture share one upload.
    std::unordered_map<const Texture*, GLuint> textures_;
    std::unordered_map<GLuint, bool> nearest_;  // the filter each texture is set to
    std::vector<Draw> draws_;
    std::size_t triangles_ = 0;
    double pixels_ = 0;
    double nearestPixels_ = 0;
    // Set only by the last steps of the constructor, so every early return leaves it false.
    bool ok_ = false;
};

}  // namespace sky::bench
