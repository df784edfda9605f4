#include "app/Registration.h"

#include "ads/AdsTypes.h"
#include "analytics/GoogleAnalytics.h"
#include "app/DemoSpinner.h"
#include "camera/CameraFocus.h"
#include "camera/CameraManager.h"
#include "character/AnimatorBoolBehaviours.h"
#include "character/ControllerInputManager.h"
#include "character/MotorTypes.h"
#include "character/SmallBehavioursTypes.h"
#include "core/EnvironmentSceneLoadManager.h"
#include "core/Fading.h"
#include "core/GameManager.h"
#include "core/MissionTypes.h"
#include "frontend/FrontEndTypes.h"
#include "interaction/InteractionTypes.h"
#include "levels/LevelTypes.h"
#include "moreapps/MoreAppsHandler.h"
#include "narrative/DialogueManager.h"
#include "navigation/NavigationTypes.h"
#include "options/OptionsPanel.h"
#include "persistence/DataManager.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/audio/AudioTypes.h"
#include "platform/camera/CameraTypes.h"
#include "platform/core/CoreTypes.h"
#include "platform/ik/IkTypes.h"
#include "platform/input/InputTypes.h"
#include "platform/navigation/NavigationTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/rendering/Lighting.h"
#include "platform/rendering/RenderingTypes.h"
#include "platform/timeline/PlayableDirector.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiTypes.h"
#include "popups/PopupView.h"

namespace app {

void registerAllTypes() {
    // Engine types first: game types name them as their bases and field types.
    platform::registerCoreTypes();
    platform::registerRenderingTypes();
    platform::registerLightingAndVideoTypes();
    platform::registerUiTypes();
    platform::registerAudioTypes();
    platform::registerInputTypes();
    platform::registerCameraTypes();
    platform::registerAnimationTypes();
    platform::registerPhysicsTypes();
    platform::registerIkTypes();
    platform::registerNavigationTypes();
    platform::registerTweenTypes();
    platform::registerTimelineTypes();

    AS::registerGameManagerTypes();
    AS::registerMotorTypes();
    AS::registerControllerInputManagerTypes();
    AS::registerCameraManagerTypes();
    registerSmallBehaviourTypes();
    registerAnimatorBoolBehaviours();
    AS::registerFadingTypes();
    AS::registerEnvironmentSceneLoadManagerTypes();
    AS::registerMissionTypes();
    AS::registerInteractionTypes();
    AS::registerNarrativeTypes();
    AS::registerCameraFocusTypes();
    registerFrontEndTypes();
    registerDataManagerTypes();
    registerNavigationGameTypes();
    registerLevelTypes();
    registerDemoTypes();
    registerAnalyticsTypes();
    registerPopupTypes();
    registerMoreAppsTypes();
    registerAdsTypes();
    options::registerOptionsTypes();
}

} // namespace app
