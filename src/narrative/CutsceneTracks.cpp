/*
 * Teaches the timeline kit to build the "NavMeshAgentControl" track from JSON. The registered
 * reader decodes the clips and moves them into an adapter, which forwards the kit's start and
 * evaluate calls to NavMeshAgentControlTrack.
 */
#include "narrative/CutsceneTracks.h"

#include "navigation/NavMeshAgentControl.h"
#include "platform/timeline/CustomTrack.h"

#include <vector>

namespace AS {
namespace {

// { "clips": [ { "start", "end", "easeIn", "easeOut", "destination", "template" } ] }
struct AgentControlData {
    std::vector<NavMeshAgentControlClip> clips;
};
void reflect(platform::StructFields<AgentControlData>& f) {
    f.field("clips", &AgentControlData::clips);
}

class AgentControlTrack final : public platform::CustomTrack {
public:
    explicit AgentControlTrack(std::vector<NavMeshAgentControlClip> clips) {
        track_.clips = std::move(clips);
    }
    // The order matters: CreateTrackMixer builds the playables from the clips, and OnGraphStart
    // then resets those same playables.
    void start(const Resolver& resolve) override {
        track_.CreateTrackMixer(resolve);
        track_.OnGraphStart();
    }
    // The bound object is passed on unchecked, because the mixer ignores anything that is not an
    // AIController.
    void evaluate(platform::Object* bound, double t) override { track_.ProcessFrame(bound, t); }

private:
    NavMeshAgentControlTrack track_;
};

} // namespace

void registerCutsceneTracks() {
    platform::registerCustomTrack("NavMeshAgentControl",
                                  [](const platform::Json& data, platform::ReadContext& ctx) {
                                      AgentControlData d;
                                      platform::FieldCodec<AgentControlData>::read(d, data, ctx);
                                      return std::unique_ptr<platform::CustomTrack>(
                                          std::make_unique<AgentControlTrack>(std::move(d.clips)));
                                  });
}

} // namespace AS
