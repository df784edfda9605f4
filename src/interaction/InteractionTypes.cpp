#include "interaction/InteractionTypes.h"

#include "interaction/ActionTrigger.h"
#include "interaction/AnimationEventTriggers.h"
#include "interaction/ButtonRelays.h"
#include "interaction/HumanoidBehavior.h"
#include "interaction/LifecycleRelays.h"
#include "interaction/LookAtIKHandler.h"
#include "interaction/StateIK.h"
#include "interaction/TransformPositionLerp.h"
#include "interaction/TriggerRelays.h"
#include "platform/core/TypeBuilder.h"

namespace AS {

using platform::Component;
using platform::registerType;

void registerInteractionTypes() {
    registerType<ConditionalTriggerEvents, Component>("ConditionalTriggerEvents")
        .field("OnTriggerEvent", &ConditionalTriggerEvents::OnTriggerEvent)
        .method("OnEvent", &ConditionalTriggerEvents::OnEvent);
    registerType<TriggerEvents, Component>("AS.TriggerEvents")
        .field("TriggerTags", &TriggerEvents::TriggerTags)
        .field("OnTriggerEnterEvent", &TriggerEvents::OnTriggerEnterEvent)
        .field("OnTriggerExitEvent", &TriggerEvents::OnTriggerExitEvent)
        .field("OnEnterConditionalEvents", &TriggerEvents::OnEnterConditionalEvents)
        .field("OnExitConditionalEvents", &TriggerEvents::OnExitConditionalEvents)
        .method("AddOnEnterConditionalEvent", &TriggerEvents::AddOnEnterConditionalEvent)
        .method("AddOnExitConditionalEvent", &TriggerEvents::AddOnExitConditionalEvent)
        .method("RemoveOnEnterConditionalEvent", &TriggerEvents::RemoveOnEnterConditionalEvent)
        .method("RemoveOnExitConditionalEvent", &TriggerEvents::RemoveOnExitConditionalEvent);
    registerType<MakeChildEvent, Component>("MakeChildEvent")
        .field("TriggerTags", &MakeChildEvent::TriggerTags)
        .field("OnTriggerEnterEvent", &MakeChildEvent::OnTriggerEnterEvent)
        .field("OnTriggerExitEvent", &MakeChildEvent::OnTriggerExitEvent);
    registerType<LookAtTrigger, Component>("LookAtTrigger")
        .field("TriggerTags", &LookAtTrigger::TriggerTags)
        .field("Looker", &LookAtTrigger::Looker)
        .field("OnTriggerEnterEvent", &LookAtTrigger::OnTriggerEnterEvent)
        .field("OnTriggerExitEvent", &LookAtTrigger::OnTriggerExitEvent);
    registerType<EventTriggers, Component>("EventTriggers")
        .field("OnAwakeEvent", &EventTriggers::OnAwakeEvent)
        .field("OnEnableEvent", &EventTriggers::OnEnableEvent)
        .field("OnStartEvent", &EventTriggers::OnStartEvent)
        .field("OnDisableEvents", &EventTriggers::OnDisableEvents);
    registerType<EventTriggersDelay, Component>("EventTriggersDelay")
        .field("EnableDelay", &EventTriggersDelay::EnableDelay)
        .field("OnEnableEvent", &EventTriggersDelay::OnEnableEvent);
    registerType<DelayTriggerEvent, Component>("DelayTriggerEvent")
        .field("Events", &DelayTriggerEvent::Events)
        .field("TimerText", &DelayTriggerEvent::TimerText)
        .method("TriggerEvent", &DelayTriggerEvent::TriggerEvent);
    registerType<ButtonEventsAssign, Component>("AS.ButtonEventsAssign")
        .field("Button", &ButtonEventsAssign::Button)
        .field("OnButtonClick", &ButtonEventsAssign::OnButtonClick)
        .field("ConditionalEvents", &ButtonEventsAssign::ConditionalEvents)
        .method("AssignEvents", &ButtonEventsAssign::AssignEvents)
        .method("Events", &ButtonEventsAssign::Events)
        .method("AddConditionalEvent", &ButtonEventsAssign::AddConditionalEvent)
        .method("RemoveConditionalEvent", &ButtonEventsAssign::RemoveConditionalEvent);
    registerType<ButtonInvoker, Component>("ButtonInvoker")
        .field("Button", &ButtonInvoker::Button)
        .method("OnClickInvokeButtton", &ButtonInvoker::OnClickInvokeButtton);
    registerType<AnimationEventTriggers, Component>("AS.AnimationEventTriggers")
        .field("AnimationCallBacks", &AnimationEventTriggers::AnimationCallBacks)
        .method("EventTrigger", &AnimationEventTriggers::EventTrigger);

    registerType<HumanoidBehavior, Component>("AS.HumanoidBehavior")
        .field("CharacterName", &HumanoidBehavior::CharacterName)
        .field("DefaultAction", &HumanoidBehavior::DefaultAction)
        .field("ActionPerforming", &HumanoidBehavior::ActionPerforming)
        .field("m_Animator", &HumanoidBehavior::m_Animator)
        .property("CurrentTrigger", [](const HumanoidBehavior& h) { return h.CurrentTrigger; })
        .property("AnimationTriggers",
                  [](const HumanoidBehavior& h) { return h.AnimationTriggers; })
        .method("Init", &HumanoidBehavior::Init)
        .method("SetDefaultState", &HumanoidBehavior::SetDefaultState)
        .method("StopAction", &HumanoidBehavior::StopAction)
        .method("ActionEvents", &HumanoidBehavior::ActionEvents);
    registerType<ActionTrigger, Component>("AS.ActionTrigger")
        .field("IsPlayer", &ActionTrigger::IsPlayer)
        .field("ActionToPerform", &ActionTrigger::ActionToPerform)
        .field("Behavior", &ActionTrigger::Behavior)
        .field("AnimationEvents", &ActionTrigger::AnimationEvents)
        .field("TeleportPosition", &ActionTrigger::TeleportPosition)
        .field("Lerp", &ActionTrigger::Lerp)
        .field("LerpSpeed", &ActionTrigger::LerpSpeed)
        .field("Ik", &ActionTrigger::Ik)
        .field("OnActionStart", &ActionTrigger::OnActionStart)
        .field("OnActionStop", &ActionTrigger::OnActionStop)
        .field("PositionSetTimer", &ActionTrigger::PositionSetTimer)
        .field("PositionLerpTimer", &ActionTrigger::PositionLerpTimer)
        .field("PositionSet", &ActionTrigger::PositionSet)
        .field("timer", &ActionTrigger::timer)
        .method("SetAction", &ActionTrigger::SetAction)
        .method("StopAction", &ActionTrigger::StopAction);
    registerType<TransformPositionLerp, Component>("AS.TransformPositionLerp")
        .field("IsPlayer", &TransformPositionLerp::IsPlayer)
        .field("MakeChild", &TransformPositionLerp::MakeChild)
        .field("m_Animator", &TransformPositionLerp::m_Animator)
        .field("BoneToFollow", &TransformPositionLerp::BoneToFollow)
        .field("PositionOffset", &TransformPositionLerp::PositionOffset)
        .field("RotationOffset", &TransformPositionLerp::RotationOffset)
        .field("LerpPosition", &TransformPositionLerp::LerpPosition)
        .field("PositionLerpTimer", &TransformPositionLerp::PositionLerpTimer)
        .field("currentParent", &TransformPositionLerp::currentParent)
        .field("speed", &TransformPositionLerp::speed)
        .method("StartLerp", &TransformPositionLerp::StartLerp);

    registerType<StateIK, Component>("AS.StateIK")
        .field("Manual", &StateIK::Manual)
        .field("IsPlayer", &StateIK::IsPlayer)
        .field("Body", &StateIK::Body)
        .field("EffectPostion", &StateIK::EffectPostion)
        .field("EffectRotation", &StateIK::EffectRotation)
        .field("RightHand", &StateIK::RightHand)
        .field("LeftHand", &StateIK::LeftHand)
        .field("RightHandPoser", &StateIK::RightHandPoser)
        .field("LeftHandPoser", &StateIK::LeftHandPoser)
        .field("RightHandPoseTransfrom", &StateIK::RightHandPoseTransfrom)
        .field("LeftHandPoseTransForm", &StateIK::LeftHandPoseTransForm)
        .field("m_lerp", &StateIK::m_lerp)
        .property("DefaultPos", [](const StateIK& s) { return s.DefaultPos; })
        .property("DefaultRot", [](const StateIK& s) { return s.DefaultRot; })
        .method("SetIk", &StateIK::SetIk)
        .method("Reset", &StateIK::Reset);
    registerType<LookAtIKHandler, Component>("AS.LookAtIKHandler")
        .field("camera", &LookAtIKHandler::camera)
        .field("viewAngle", &LookAtIKHandler::viewAngle)
        .field("LIK", &LookAtIKHandler::LIK)
        .field("m_RigidBody", &LookAtIKHandler::m_RigidBody)
        .field("look", &LookAtIKHandler::look)
        .field("w", &LookAtIKHandler::w)
        .method("Handler", &LookAtIKHandler::Handler);
    registerType<IKControl, Component>("IKControl")
        .field("animator", &IKControl::animator)
        .field("ikActiveright", &IKControl::ikActiveright)
        .field("ikActiveleft", &IKControl::ikActiveleft)
        .field("rightHandObj", &IKControl::rightHandObj)
        .field("lefttHandObj", &IKControl::lefttHandObj);
}

} // namespace AS
