/*
 * Plays named animations on a skeleton and draws the result as one textured quad for each visible
 * slot. Update advances the tracks and only marks the pose dirty; the bones are posed later by
 * EnsurePose, when drawing, bounds or a bone lookup needs them. Initialize has to find data first:
 * it makes the skeleton, the tracks and the image list from one shared data object, and they are
 * made and dropped together. Before that, the methods here do nothing or give an empty result.
 */
#include "skeleton/SkeletonAnimation.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/RenderDevice.h"
#include "engine/core/ResourceStore.h"
#include "engine/render/TextureCache.h"
#include "engine/core/World.h"
#include "skeleton/SkeletonReader.h"

namespace sky {

SKY_REGISTER_COMPONENT(SkeletonAnimation);

void SkeletonAnimation::Fields(FieldVisitor& v) {
    Renderer::Fields(v);
    v.Field("skeletonDataAsset", skeletonDataAsset);
    v.Field("initialAnimation", initialAnimation);
    v.Field("loop", loop);
    v.Field("timeScale", timeScale, {0, 100});
    v.Field("color", color);
    v.Field("defaultMix", defaultMix, {0, 10, "s"});
}

std::string SkeletonAnimation::Context() const {
    return "SkeletonAnimation on " + (gameObject() ? gameObject()->name() : std::string("(none)"));
}

void SkeletonAnimation::Awake() {
    if (!skeletonDataAsset.empty()) Initialize();
}

// Each failed step leaves data null and ends in the same reset, so a reload that fails drops the
// old skeleton instead of leaving it playing.
void SkeletonAnimation::Initialize() {
    ResourceStore* store = gameObject() ? world().GetSystem<ResourceStore>() : nullptr;
    std::shared_ptr<const SkeletonData> data;
    if (skeletonDataAsset.empty())
        Log::Warning(Context() + ": no skeletonDataAsset given");
    else if (!store)
        Log::Warning(Context() + ": no resource store to load " + skeletonDataAsset + " from");
    else
        data = SkeletonReader::Load(*store, skeletonDataAsset);
    if (!data) {
        skeleton_.reset();
        tracks_.reset();
        images_.clear();
        return;
    }
    Initialize(std::move(data));
}

void SkeletonAnimation::Initialize(std::shared_ptr<const SkeletonData> data) {
    // Null leaves the current skeleton as it is, unlike the overload without arguments, which
    // clears it.
    if (!data) return;
    skeleton_ = std::make_unique<Skeleton>(data);
    tracks_ = std::make_unique<AnimationTracks>(data, Context());
    // The handlers pass everything on to this component's own events. They are set before
    // initialAnimation starts below, so nothing it raises can go past them.
    tracks_->listener.start = [this](TrackEntry& e) { Event_Start.Invoke(e); };
    tracks_->listener.complete = [this](TrackEntry& e) { Event_Complete.Invoke(e); };
    tracks_->listener.end = [this](TrackEntry& e) { Event_End.Invoke(e); };
    tracks_->listener.event = [this](TrackEntry& e, const SkeletonEvent& ev) { Event_Event.Invoke(e, ev); };

    // Indexed like data->attachments, so Draw can use a slot's attachment index directly. An entry
    // that stays empty makes Draw skip that picture.
    images_.assign(data->attachments.size(), {});
    ResourceStore* store = gameObject() ? world().GetSystem<ResourceStore>() : nullptr;
    for (std::size_t i = 0; i < data->attachments.size(); ++i) {
        const std::string& image = data->attachments[i].image;
        if (image.empty() || !store) continue;
        // A path that already ends in .svg is looked up with an empty extension, so the suffix is
        // not added twice.
        auto file = image.ends_with(".svg") ? store->FindFile(image, {""}) : store->FindFile(image, {".svg"});
        if (file) images_[i] = file->string();
        else Log::Warning(Context() + ": attachment \"" + data->attachments[i].name + "\" has no picture " + image);
    }
    poseDirty_ = true;
    // Comes last because it needs tracks_ to exist.
    if (!initialAnimation.empty()) SetAnimation(0, initialAnimation, loop);
}

SkeletonAnimation::EntryPtr SkeletonAnimation::SetAnimation(int track, std::string_view animation, bool loopIt) {
    if (!tracks_) {
        Log::Warning(Context() + ": no skeleton to play \"" + std::string(animation) + "\" on");
        return nullptr;
    }
    // Handed over on each call, so a changed defaultMix counts from the next animation set or
    // queued.
    tracks_->defaultMix = defaultMix;
    EntryPtr e = tracks_->SetAnimation(track, animation, loopIt);
    if (e) poseDirty_ = true;
    return e;
}

SkeletonAnimation::EntryPtr SkeletonAnimation::AddAnimation(int track, std::string_view animation, bool loopIt,
                                                            float delay) {
    if (!tracks_) {
        Log::Warning(Context() + ": no skeleton to play \"" + std::string(animation) + "\" on");
        return nullptr;
    }
    tracks_->defaultMix = defaultMix;
    EntryPtr e = tracks_->AddAnimation(track, animation, loopIt, delay);
    if (e) poseDirty_ = true;
    return e;
}

// Does not mark the pose dirty itself; the next Update does.
void SkeletonAnimation::ClearTracks() {
    if (tracks_) tracks_->ClearTracks();
}

void SkeletonAnimation::ClearTrack(int track) {
    if (tracks_) tracks_->ClearTrack(track);
}

void SkeletonAnimation::SetToSetupPose() {
    if (!skeleton_) return;
    skeleton_->SetToSetupPose();
    skeleton_->UpdateWorldTransform();
    // The next EnsurePose applies the tracks on top of the setup pose again.
    poseDirty_ = true;
}

TrackEntry* SkeletonAnimation::GetCurrent(int track) const { return tracks_ ? tracks_->GetCurrent(track) : nullptr; }

std::string SkeletonAnimation::CurrentAnimationName(int track) const {
    TrackEntry* e = GetCurrent(track);
    return e ? e->animationName() : std::string();
}

Skeleton* SkeletonAnimation::skeleton() {
    // Brings the bones up to date first, since Update alone leaves them as they were last posed.
    EnsurePose();
    return skeleton_.get();
}

std::optional<Vec3> SkeletonAnimation::BoneWorldPosition(std::string_view bone) const {
    if (!skeleton_) return std::nullopt;
    // Looked up before EnsurePose, so an unknown name does not cost a pose.
    int index = skeleton_->data().FindBone(bone);
    if (index < 0) return std::nullopt;
    EnsurePose();
    Vec2 p = skeleton_->BoneWorldPosition(index);
    // Bones are flat, so the point lies at z 0 in the object's own space before it goes to the
    // world.
    return gameObject()->TransformPoint(Vec3(p, 0));
}

void SkeletonAnimation::Update() {
    if (!tracks_) return;
    // A negative timeScale counts as 0, so tracks never run backwards: a delta of 0.02 gives 0.01
    // at scale 0.5 and 0 at scale -2.
    tracks_->Update(world().GetTime().deltaTime * std::max(0.0f, timeScale));
    poseDirty_ = true;
}

// Const, with a mutable flag, so that const readers such as worldBounds can pose on demand;
// several reads in one frame pose once. tracks_ is used unchecked because it exists whenever
// skeleton_ does.
void SkeletonAnimation::EnsurePose() const {
    if (!poseDirty_ || !skeleton_) return;
    poseDirty_ = false;
    tracks_->Apply(*skeleton_);
    skeleton_->UpdateWorldTransform();
}

void SkeletonAnimation::Corners(int slot, const AttachmentData& a, const glm::mat4& toWorld, Vec3 out[4]) const {
    int bone = skeleton_->data().slots[static_cast<std::size_t>(slot)].bone;
    // The pivot is the origin of these edges: size [2, 4] with pivot [0.5, 0] gives left -1, right
    // 1, bottom 0, top 4.
    float left = -a.pivot.x * a.size.x, right = (1 - a.pivot.x) * a.size.x;
    float bottom = -a.pivot.y * a.size.y, top = (1 - a.pivot.y) * a.size.y;
    const Vec2 local[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    float r = a.rotation * kDeg2Rad;
    float c = std::cos(r), s = std::sin(r);
    for (int i = 0; i < 4; ++i) {
        // Rotates about the pivot first and adds the offset after, so the offset itself is not
        // turned. At 90 degrees the corner (-1, 4) becomes (-4, -1) plus the offset.
        Vec2 p{local[i].x * c - local[i].y * s + a.offset.x, local[i].x * s + local[i].y * c + a.offset.y};
        out[i] = Vec3(toWorld * Vec4(skeleton_->LocalToSkeleton(bone, p), 0, 1));
    }
}

Bounds SkeletonAnimation::worldBounds() const {
    Vec3 origin = gameObject()->position();
    if (!skeleton_) return Bounds::Around(origin, Vec3(0));
    EnsurePose();
    const SkeletonData& data = skeleton_->data();
    glm::mat4 toWorld = gameObject()->localToWorld();
    Bounds b = Bounds::Around(origin, Vec3(0));
    // The first corner replaces the starting box instead of growing it; otherwise the object's
    // origin would always count as part of the bounds. With no attachment shown, the zero-size box
    // at the origin remains.
    bool any = false;
    for (std::size_t i = 0; i < data.slots.size(); ++i) {
        int att = skeleton_->slots()[i].attachment;
        if (att < 0) continue;
        Vec3 corners[4];
        Corners(static_cast<int>(i), data.attachments[static_cast<std::size_t>(att)], toWorld, corners);
        for (const Vec3& p : corners) {
            if (!any) b = {p, p}, any = true;
            else b.Encapsulate(p);
        }
    }
    return b;
}

void SkeletonAnimation::Draw(RenderContext& context) {
    if (!skeleton_) return;
    EnsurePose();
    const SkeletonData& data = skeleton_->data();
    glm::mat4 toWorld = gameObject()->localToWorld();
    const float nearest = context.camera.nearClipPlane;
    // Goes from back to front, so later slots cover earlier ones.
    for (int slot : data.drawOrder) {
        const SlotPose& pose = skeleton_->slots()[static_cast<std::size_t>(slot)];
        if (pose.attachment < 0) continue;
        const std::string& file = images_[static_cast<std::size_t>(pose.attachment)];
        if (file.empty()) continue;
        // Alphas multiply too: 0.5 on the component and 0.5 on the slot draw at 0.25.
        glm::vec4 tint{color.r * pose.color.r, color.g * pose.color.g, color.b * pose.color.b, color.a * pose.color.a};
        if (tint.a <= 0.002f) continue;
        Vec3 corners[4];
        Corners(slot, data.attachments[static_cast<std::size_t>(pose.attachment)], toWorld, corners);
        glm::vec2 screen[4];
        bool inFront = true;
        for (int i = 0; i < 4; ++i) {
            Vec3 s = context.ToScreen(corners[i]);
            // One corner nearer than the near plane drops the whole picture, as quads are not
            // clipped here.
            inFront = inFront && s.z >= nearest;
            screen[i] = {s.x, s.y};
        }
        if (!inFront) continue;
        // Rasterise at about the size it covers on screen, so the art stays sharp when it zooms.
        float width = glm::length(screen[1] - screen[0]);
        // Corners run clockwise from the top left, so 0 to 1 is the top edge and 0 to 3 the left
        // one. Measuring edges instead of a box keeps the size right when the picture is turned.
        float height = glm::length(screen[3] - screen[0]);
        // Both sides must be under half a pixel. A picture 0.2 wide and 40 high is still drawn,
        // with a texture width of 1.
        if (width < 0.5f && height < 0.5f) continue;
        const int limit = context.device.MaxTextureSize();
        int pw = std::clamp(static_cast<int>(std::ceil(width)), 1, limit);
        int ph = std::clamp(static_cast<int>(std::ceil(height)), 1, limit);
        // Slots scale as they animate: a texture already made a little larger serves.
        TextureHandle texture = context.device.Textures().GetSvg(file, pw, ph, TextureCache::Fit::Near);
        // Without a texture the slot is left out of this draw and asked for again on the next one.
        if (texture) context.device.DrawTexture(texture, screen, {}, tint);
    }
}

}  // namespace sky
