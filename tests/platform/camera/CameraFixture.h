#pragma once

#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraTypes.h"
#include "platform/camera/FreeLookCamera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/input/InputTypes.h"
#include "support/EngineFixture.h"

namespace qmtest {

// A rendering camera with a brain, and helpers for virtual cameras. Frames are 1/16 s long, so
// blend times add up exactly.
class CameraFixture : public EngineFixture {
protected:
    static constexpr float dt = 1.f / 16.f;

    void SetUp() override {
        EngineFixture::SetUp();
        platform::registerInputTypes();
        platform::registerCameraTypes();
        platform::GameObject& go = engine->createGameObject("Main Camera");
        go.setTag("MainCamera");
        camera = &go.addComponent<platform::Camera>();
        brain = &go.addComponent<platform::CameraBrain>();
        brain->m_DefaultBlend.m_Style = platform::CameraBlendStyle::Cut;
    }

    // A still virtual camera (no targets) at a place; its pose is its transform's.
    platform::VirtualCamera& still(const char* name, platform::Vector3 at, int priority = 10,
                                   float fov = 60) {
        platform::GameObject& go = engine->createGameObject(name);
        go.transform().setPosition(at);
        auto& cam = go.addComponent<platform::VirtualCamera>();
        cam.m_Priority = priority;
        cam.m_Lens.FieldOfView = fov;
        return cam;
    }

    void step(int n = 1) { frames(n, dt); }
    platform::Vector3 shown() const { return brain->transform().position(); }

    platform::Camera* camera = nullptr;
    platform::CameraBrain* brain = nullptr;
};

} // namespace qmtest
