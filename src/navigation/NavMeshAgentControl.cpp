/*
 * Redirects a follower when a timeline clip takes over. The track turns its clips into playables
 * once, then on each frame pairs every playable with its clip's weight and lets the mixer write
 * AIController::target. Clips and playables are matched by index, so the clip list must not be
 * reordered after CreateTrackMixer.
 */
#include "navigation/NavMeshAgentControl.h"

#include "platform/core/GameObject.h"

#include <algorithm>

namespace {

constexpr float kDominantWeight = 0.5f; // a clip hands its destination over once it dominates

} // namespace

NavMeshAgentControlBehaviour
NavMeshAgentControlClip::CreatePlayable(const ExposedResolver& resolve) const {
    NavMeshAgentControlBehaviour playable = template_;
    // A destination left in the template must not leak through: if the name cannot be resolved,
    // the playable stays without one and the mixer skips it.
    playable.destination.reset();
    platform::Object* o = resolve && !destination.empty() ? resolve(destination) : nullptr;
    if (auto* t = dynamic_cast<platform::Transform*>(o))
        playable.destination = t;
    else if (auto* go = dynamic_cast<platform::GameObject*>(o))
        playable.destination = &go->transform();
    else if (auto* c = dynamic_cast<platform::Component*>(o))
        playable.destination = &c->transform();
    return playable;
}

// With start 2, end 6, easeIn 1 and easeOut 2, the weight is 0.25 at 2.25, 1 at 3.5 and 0.5 at 5.
// The end itself is excluded and gives 0.
float NavMeshAgentControlClip::weightAt(double t) const {
    if (t < start || t >= end) return 0;
    float w = 1;
    if (easeIn > 0) w = std::min(w, static_cast<float>((t - start) / easeIn));
    if (easeOut > 0) w = std::min(w, static_cast<float>((end - t) / easeOut));
    return std::clamp(w, 0.f, 1.f);
}

void NavMeshAgentControlMixerBehaviour::ProcessFrame(platform::Object* playerData,
                                                     std::span<const Input> inputs) const {
    auto* follower = dynamic_cast<AS::AIController*>(playerData);
    if (!follower) return;
    for (const Input& input : inputs) {
        NavMeshAgentControlBehaviour* b = input.behaviour;
        // Exactly 0.5 does not count, so two clips crossing at equal weight both wait.
        if (!b || !(input.weight > kDominantWeight) || b->destinationSet || !b->destination)
            continue;
        const platform::NavMeshAgent* agent =
            follower->gameObject().getComponentInChildren<platform::NavMeshAgent>(true);
        // destinationSet stays false here, so the clip tries again on later frames until the agent
        // is on the mesh.
        if (!agent || !agent->isOnNavMesh()) continue;
        follower->target = b->destination;
        // Written once per run, which leaves other code free to change the target during the rest
        // of the clip.
        b->destinationSet = true;
    }
}

void NavMeshAgentControlTrack::CreateTrackMixer(const ExposedResolver& resolve) {
    playables_.clear();
    for (const NavMeshAgentControlClip& clip : clips)
        playables_.push_back(clip.CreatePlayable(resolve));
    // Sized to match the playables, because ProcessFrame writes by index.
    inputs_.assign(playables_.size(), {});
}

// Without this reset, a second run of the same playables would send the follower nowhere.
void NavMeshAgentControlTrack::OnGraphStart() {
    for (NavMeshAgentControlBehaviour& b : playables_)
        b.destinationSet = false;
}

void NavMeshAgentControlTrack::ProcessFrame(platform::Object* bound, double t) {
    for (std::size_t i = 0; i < playables_.size() && i < clips.size(); ++i)
        inputs_[i] = {clips[i].weightAt(t), &playables_[i]};
    mixer_.ProcessFrame(bound, inputs_);
}
