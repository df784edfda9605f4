#include "platform/desktop/Humanoid.h"

#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Physics.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform::desktop {
namespace {

constexpr float kRunSpeed = 4.f;      // m/s at which the stride is a full run
constexpr float kStrideLength = 1.3f; // metres per stride cycle at walking pace
constexpr float kLandingTime = 0.25f; // seconds of crouch after touching down
constexpr float kSitTime = 0.8f;      // seconds to sit down or stand up
// Where a seated body is, in metres whatever the character's size: the hip joints above the
// floor (a dining chair's pad or a sofa cushion, with the thighs' thickness), and behind the root.
// The root stays where the character stood, clear of the seat's collider, as feet stay put when
// someone backs onto a chair.
constexpr float kSeatHipHeight = 0.53f;
constexpr float kSeatSetBack = 0.6f;
constexpr float kAnkleHeight = 0.05f; // of a standing body, in its own units

// A friendly palette: warm skin, a teal top, navy trousers for the player; every other character
// wears one of the other outfits, chosen by its name, so a family reads apart at a glance.
enum PaletteIndex { Skin, Shirt, Trousers, Shoes, Hair, Eyes };
using Palette = std::array<Color, 6>;
constexpr Palette kOutfits[] = {
    {{{0.96f, 0.78f, 0.64f},
      {0.16f, 0.62f, 0.66f},
      {0.2f, 0.26f, 0.46f},
      {0.22f, 0.2f, 0.2f},
      {0.38f, 0.23f, 0.13f},
      {0.1f, 0.1f, 0.12f}}},
    {{{0.93f, 0.74f, 0.6f},
      {0.9f, 0.42f, 0.38f},
      {0.36f, 0.3f, 0.42f},
      {0.3f, 0.18f, 0.16f},
      {0.2f, 0.12f, 0.08f},
      {0.1f, 0.1f, 0.12f}}},
    {{{0.86f, 0.66f, 0.52f},
      {0.36f, 0.6f, 0.3f},
      {0.46f, 0.38f, 0.3f},
      {0.18f, 0.16f, 0.16f},
      {0.16f, 0.14f, 0.13f},
      {0.1f, 0.1f, 0.12f}}},
    {{{0.98f, 0.82f, 0.68f},
      {0.98f, 0.78f, 0.22f},
      {0.3f, 0.44f, 0.7f},
      {0.8f, 0.22f, 0.2f},
      {0.62f, 0.4f, 0.2f},
      {0.1f, 0.1f, 0.12f}}},
    {{{0.8f, 0.6f, 0.46f},
      {0.58f, 0.4f, 0.7f},
      {0.24f, 0.24f, 0.28f},
      {0.2f, 0.2f, 0.22f},
      {0.1f, 0.08f, 0.07f},
      {0.1f, 0.1f, 0.12f}}},
};

const Palette& outfitOf(const GameObject& go) {
    if (go.tag() == "Player") return kOutfits[0];
    // FNV-1a over the name: stable across runs and machines, unlike std::hash.
    std::uint32_t h = 2166136261u;
    for (const unsigned char c : go.name())
        h = (h ^ c) * 16777619u;
    return kOutfits[1 + h % (std::size(kOutfits) - 1)];
}

float param(const Animator& a, const char* name, float fallback) {
    const auto& c = a.runtimeAnimatorController;
    return c && c->findParameter(name) >= 0 ? a.GetFloat(name) : fallback;
}
bool flag(const Animator& a, const char* name, bool fallback) {
    const auto& c = a.runtimeAnimatorController;
    return c && c->findParameter(name) >= 0 ? a.GetBool(name) : fallback;
}

bool hasIKPass(const AnimatorController& controller) {
    return std::any_of(controller.layers().begin(), controller.layers().end(),
                       [](const AnimatorControllerLayer& l) { return l.ikPass; });
}

// The base layer plays "Sit", or blends towards it (the way up blends away from it).
bool seatedState(const Animator& a) {
    if (a.IsInTransition(0)) return a.GetNextAnimatorStateInfo(0).IsName("Sit");
    return a.GetCurrentAnimatorStateInfo(0).IsName("Sit");
}

// Direction of a limb hanging down, swung forward by `pitch` and out sideways by `roll` radians.
Vector3 limbDirection(float pitch, float roll) {
    return Vector3{std::sin(roll), -std::cos(roll) * std::cos(pitch),
                   std::cos(roll) * std::sin(pitch)}
        .normalized();
}

class Builder {
public:
    Builder(const Matrix4x4& root, const Palette& palette, std::vector<BodyPart>& out)
        : root_(root), palette_(palette), out_(out) {}

    void part(Primitive shape, Vector3 centre, Quaternion rotation, Vector3 size, PaletteIndex c) {
        out_.push_back({shape, root_ * Matrix4x4::trs(centre, rotation, size), palette_[c], c});
    }
    // A rounded limb from `from` along `dir` for `length`, `thickness` across.
    Vector3 limb(Vector3 from, Vector3 dir, float length, float thickness, PaletteIndex c) {
        const Vector3 to = from + dir * length;
        part(Primitive::Capsule, (from + to) * 0.5f, Quaternion::fromToRotation(Vector3::up, dir),
             {thickness, (length + thickness) * 0.5f, thickness}, c);
        return to;
    }

private:
    Matrix4x4 root_;
    const Palette& palette_;
    std::vector<BodyPart>& out_;
};

// Two-bone reach: the elbow direction for a hand at `target` from `shoulder`, bending outwards
// and down.
void reach(Builder& b, Vector3 shoulder, Vector3 target, float upper, float lower, float side) {
    Vector3 toTarget = target - shoulder;
    const float d = std::clamp(toTarget.magnitude(), 0.05f, upper + lower - 0.001f);
    const Vector3 axis = toTarget.normalized();
    // Law of cosines for the angle at the shoulder.
    const float cosA =
        std::clamp((upper * upper + d * d - lower * lower) / (2 * upper * d), -1.f, 1.f);
    Vector3 bendHint = Vector3{side, -1, -0.3f}.normalized();
    Vector3 perp = (bendHint - axis * Vector3::dot(bendHint, axis)).normalized();
    const Vector3 elbowDir = (axis * cosA + perp * std::sqrt(1 - cosA * cosA)).normalized();
    const Vector3 elbow = b.limb(shoulder, elbowDir, upper, 0.1f, Shirt);
    const Vector3 hand = shoulder + axis * d;
    b.limb(elbow, (hand - elbow).normalized(), lower, 0.085f, Skin);
    b.part(Primitive::Sphere, hand, Quaternion::identity, {0.1f, 0.1f, 0.1f}, Skin);
}

// Two-bone leg from `hip` to `ankle`, the knee bending forwards; returns the ankle reached.
Vector3 bentLeg(Builder& b, Vector3 hip, Vector3 ankle, float thigh, float shin) {
    const Vector3 toAnkle = ankle - hip;
    const float d = std::clamp(toAnkle.magnitude(), 0.05f, thigh + shin - 0.001f);
    const Vector3 axis = toAnkle.normalized();
    const float cosA =
        std::clamp((thigh * thigh + d * d - shin * shin) / (2 * thigh * d), -1.f, 1.f);
    const Vector3 forward{0, 0, 1};
    const Vector3 perp = (forward - axis * Vector3::dot(forward, axis)).normalized();
    const Vector3 kneeDir = (axis * cosA + perp * std::sqrt(1 - cosA * cosA)).normalized();
    const Vector3 knee = b.limb(hip, kneeDir, thigh, 0.13f, Trousers);
    const Vector3 reached = hip + axis * d;
    b.limb(knee, (reached - knee).normalized(), shin, 0.11f, Trousers);
    return reached;
}

} // namespace

HumanoidPoser::Gait& HumanoidPoser::gaitOf(Animator& animator) {
    for (Gait& g : gaits_)
        if (g.animator.get() == &animator) return g;
    gaits_.push_back({});
    gaits_.back().animator = Ref<Animator>(&animator);
    return gaits_.back();
}

bool HumanoidPoser::isCharacter(const Animator& animator) const {
    if (!animator.enabled()) return false;
    if (const auto& c = animator.runtimeAnimatorController) return hasIKPass(*c);
    return std::any_of(gaits_.begin(), gaits_.end(),
                       [&](const Gait& g) { return g.animator.get() == &animator; });
}

void HumanoidPoser::endFrame() {
    std::erase_if(gaits_, [](const Gait& g) { return !g.animator; });
    for (Gait& g : gaits_) {
        if (!g.seen) g.primed = false;
        g.seen = false;
    }
}

void HumanoidPoser::pose(Animator& animator, float dt, std::vector<BodyPart>& out) {
    Gait& g = gaitOf(animator);
    g.seen = true;
    Transform& t = animator.gameObject().transform();
    const Vector3 position = t.position();
    // Without a controller (a cutscene has it) the body goes on doing what it did.
    if (animator.runtimeAnimatorController) g.sitAsked = seatedState(animator);
    if (!g.primed) {
        // First seen, or back after a while: no stride from a jump in position, and seated or
        // standing at once.
        g.lastPosition = position;
        g.speed = 0;
        g.airTime = 0;
        g.landTimer = 0;
        g.sit = g.sitAsked ? 1.f : 0.f;
        g.primed = true;
    }
    if (dt > 0) {
        Vector3 moved = position - g.lastPosition;
        moved.y = 0;
        const float measured = std::min(moved.magnitude() / dt, 10.f);
        g.speed += (measured - g.speed) * std::min(1.f, dt * 10);
        const float before = g.phase;
        g.phase = std::fmod(g.phase + dt * 2 * Mathf::PI * g.speed / kStrideLength, 2 * Mathf::PI);
        // A foot lands twice a stride, where the legs pass the widest point of their swing.
        const bool landed =
            std::floor(before / Mathf::PI) != std::floor(g.phase / Mathf::PI) || g.phase < before;
        if (landed && g.speed > 0.4f && g.airTime == 0 &&
            animator.gameObject().compareTag("Player"))
            ++footfalls_;
        g.clock += dt;
    }
    g.lastPosition = position;

    const bool grounded = flag(animator, "OnGround", true);
    if (!grounded) {
        g.airTime += dt;
    } else {
        if (g.airTime > 0.15f) g.landTimer = kLandingTime;
        g.airTime = 0;
        g.landTimer = std::max(0.f, g.landTimer - dt);
    }
    const float turn = param(animator, "Turn", 0);
    // A character sent to a seat sits once it has got there; it stands up at once.
    if (g.sitAsked && (g.speed < 0.3f || g.sit > 0))
        g.sit = std::min(1.f, g.sit + dt / kSitTime);
    else if (!g.sitAsked)
        g.sit = std::max(0.f, g.sit - dt / kSitTime);
    const float seated = Mathf::smoothStep(0, 1, g.sit);
    const float standing = 1 - seated;

    const float moving = std::clamp(g.speed / 1.2f, 0.f, 1.f) * standing;
    const float running = std::clamp((g.speed - 1.5f) / (kRunSpeed - 1.5f), 0.f, 1.f) * standing;
    const float airborne = std::clamp(g.airTime / 0.15f, 0.f, 1.f) * standing;
    const float landing = g.landTimer / kLandingTime * standing;
    const float s = std::sin(g.phase);
    const float c = std::cos(g.phase);
    const float swing = moving * (0.45f + 0.35f * running) * (1 - airborne);

    const float crouch = 0.12f * landing + 0.05f * airborne;
    const float breath = std::sin(g.clock * 2.2f) * 0.006f;
    const float bob = std::abs(c) * 0.04f * moving + breath;
    // Seated the back is upright, leaning a touch into the backrest.
    const float lean = (0.08f * moving + 0.14f * running) * standing - 0.03f * seated;

    // Drawn where the physics kit puts the body this frame, between its fixed steps.
    const Matrix4x4 root = Physics::renderMatrix(t);
    Builder b(root, outfitOf(animator.gameObject()), out);
    // The seat's height and depth are in metres: a smaller body reaches them with its own units.
    const float size = std::max(t.lossyScale().y, 0.01f);
    const float hipY = Mathf::lerp(0.9f - crouch + bob, kSeatHipHeight / size + breath, seated);
    const float hipZ = -kSeatSetBack / size * seated;
    const Quaternion torsoTilt = Quaternion::euler(lean * 57.3f, 0, -turn * 4);

    // Legs: thighs swing in opposite phase; a knee bends while its foot travels forward. Seated,
    // the thighs go forward and the feet rest on the floor in front of the seat.
    for (int side = -1; side <= 1; side += 2) {
        const float phaseSign = side < 0 ? 1.f : -1.f;
        float thigh = swing * s * phaseSign;
        float knee = swing * 1.3f * std::max(0.f, phaseSign * c) + 0.1f * moving;
        thigh += 0.55f * airborne + 0.5f * landing;
        knee += 0.9f * airborne + 1.0f * landing;
        const auto fs = static_cast<float>(side);
        const Vector3 hip{0.1f * fs, hipY, hipZ};
        const float footPitch = (thigh - knee) * 0.5f * standing;
        Vector3 ankle;
        if (seated > 0) {
            const Vector3 step =
                hip + limbDirection(thigh, 0) * 0.43f + limbDirection(thigh - knee, 0) * 0.42f;
            // Feet on the floor below the knees; a small body on a tall seat lets them hang.
            const float drop = std::min(hipY - kAnkleHeight, 0.5f);
            const Vector3 rest{0.12f * fs, hipY - drop, hipZ + 0.45f};
            ankle = bentLeg(b, hip, Vector3::lerp(step, rest, seated), 0.43f, 0.42f);
        } else {
            const Vector3 kneePos = b.limb(hip, limbDirection(thigh, 0), 0.43f, 0.13f, Trousers);
            ankle = b.limb(kneePos, limbDirection(thigh - knee, 0), 0.42f, 0.11f, Trousers);
        }
        b.part(Primitive::Cube, ankle + Vector3{0, -0.03f, 0.06f},
               Quaternion::euler(-footPitch * 57.3f, 0, 0), {0.12f, 0.08f, 0.25f}, Shoes);
    }

    // Pelvis, torso and head, tilted with the lean.
    const Vector3 pelvis{0, hipY + 0.05f, hipZ};
    b.part(Primitive::Cube, pelvis, Quaternion::identity, {0.32f, 0.16f, 0.2f}, Trousers);
    const Vector3 chest = pelvis + torsoTilt * Vector3{0, 0.3f, 0};
    b.part(Primitive::Capsule, chest, torsoTilt, {0.4f, 0.3f, 0.25f}, Shirt);
    const Vector3 neck = pelvis + torsoTilt * Vector3{0, 0.56f, 0};
    b.part(Primitive::Cylinder, neck, torsoTilt, {0.09f, 0.05f, 0.09f}, Skin);
    const Vector3 head = pelvis + torsoTilt * Vector3{0, 0.72f, 0.01f};
    b.part(Primitive::Sphere, head, torsoTilt, {0.27f, 0.29f, 0.27f}, Skin);
    b.part(Primitive::Sphere, head + torsoTilt * Vector3{0, 0.04f, -0.025f}, torsoTilt,
           {0.29f, 0.27f, 0.28f}, Hair);
    for (int side = -1; side <= 1; side += 2)
        b.part(Primitive::Sphere,
               head + torsoTilt * Vector3{0.055f * static_cast<float>(side), 0.01f, 0.125f},
               torsoTilt, {0.04f, 0.05f, 0.03f}, Eyes);

    // Arms swing against the legs, bend more when running, go up in the air, and rest on the
    // thighs when seated; a hand with an IK goal reaches for it instead.
    for (int side = -1; side <= 1; side += 2) {
        const auto fs = static_cast<float>(side);
        const Vector3 shoulder = pelvis + torsoTilt * Vector3{0.25f * fs, 0.47f, 0};
        const AvatarIKGoal goal = side < 0 ? AvatarIKGoal::LeftHand : AvatarIKGoal::RightHand;
        const float weight = animator.GetIKPositionWeight(goal);
        if (weight > 0.01f) {
            const Vector3 target = root.inverse().multiplyPoint3x4(animator.GetIKPosition(goal));
            const Vector3 rest = shoulder + Vector3{0.05f * fs, -0.5f, 0.1f};
            reach(b, shoulder, Vector3::lerp(rest, target, weight), 0.28f, 0.27f, fs);
            continue;
        }
        const float phaseSign = side < 0 ? -1.f : 1.f;
        const float armSwing =
            Mathf::lerp(swing * 0.9f * s * phaseSign - 0.2f * airborne, 0.25f, seated);
        const float spread = 0.12f + 1.3f * airborne + 0.1f * landing;
        const float upperRoll = Mathf::lerp(spread, 0.08f, seated);
        const float lowerRoll = Mathf::lerp(spread * 0.8f, -0.2f, seated);
        const Vector3 elbow =
            b.limb(shoulder, limbDirection(armSwing, upperRoll * fs), 0.28f, 0.1f, Shirt);
        const float elbowBend =
            Mathf::lerp(0.25f + 0.9f * running + 0.3f * airborne, 0.75f, seated);
        const Vector3 wrist =
            b.limb(elbow, limbDirection(armSwing + elbowBend, lowerRoll * fs), 0.26f, 0.085f, Skin);
        b.part(Primitive::Sphere, wrist, Quaternion::identity, {0.1f, 0.1f, 0.1f}, Skin);
    }
}

} // namespace platform::desktop
