/*
 * Exercises object lifetime through an engine stepped by hand: creation, activation, reparenting,
 * lookup, cloning and destruction. The tests build small hierarchies, advance them with frames(n),
 * then compare the shared calls() trace or Ref handles with what is expected. Recorder components
 * write that trace, so its order shows the order of the hooks. Activation and reparenting are
 * checked without a frame in between, while Destroy needs one to take effect.
 */
#include "Recorder.h"
#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "support/EngineFixture.h"

#include <gmock/gmock.h>

using namespace platform;
using qmtest::calls;
using qmtest::Recorder;
using ::testing::ElementsAre;

class Objects : public qmtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        qmtest::registerRecorder();
        // calls() is one vector for the whole program, so entries left by an earlier test have to
        // be cleared here.
        calls().clear();
    }
};

TEST_F(Objects, RefOfDestroyedObjectReadsEmptyAndStaysEmptyWhenTheSlotIsReused) {
    GameObject& a = engine->createGameObject("a");
    Ref<GameObject> ref(&a);
    Ref<Transform> t(&a.transform());
    Destroy(&a);
    EXPECT_TRUE(ref) << "Destroy takes effect at the end of the frame";
    // The frame end removes the object and its transform together, so a must not be used from here
    // on; the Ref handles can still be asked.
    frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(t);
    EXPECT_EQ(ref, nullptr);
    GameObject& b = engine->createGameObject("b"); // likely reuses the freed slot
    (void)b;
    EXPECT_FALSE(ref);

    GameObject& c = engine->createGameObject("c");
    Ref<GameObject> cref(&c);
    // Takes effect inside the call, so cref is empty with no frame run.
    DestroyImmediate(&c);
    EXPECT_FALSE(cref);
}

TEST_F(Objects, LifecycleOrderFromCreationToDestruction) {
    GameObject& go = engine->createGameObject("p");
    auto& r = go.addComponent<Recorder>();
    EXPECT_THAT(calls(), ElementsAre("p.Awake", "p.OnEnable"));
    frames(2);
    EXPECT_THAT(calls(), ElementsAre("p.Awake", "p.OnEnable", "p.Start", "p.Update", "p.Update"));
    calls().clear();
    go.SetActive(false);
    // The frame run while the object is inactive leaves no p.Update in the trace.
    frames(1);
    go.SetActive(true);
    EXPECT_THAT(calls(), ElementsAre("p.OnDisable", "p.OnEnable")) << "Awake and Start only once";
    calls().clear();
    r.setEnabled(false);
    // The second call changes nothing, so one OnDisable is recorded. Being disabled already, the
    // component gets OnDestroy without another OnDisable when the object goes.
    r.setEnabled(false);
    frames(1);
    Destroy(&go);
    frames(1);
    EXPECT_THAT(calls(), ElementsAre("p.OnDisable", "p.OnDestroy"));
}

TEST_F(Objects, ComponentOnInactiveObjectWakesWhenTheObjectIsFirstActivated) {
    GameObject& parent = engine->createGameObject("parent");
    GameObject& child = engine->createGameObject("child");
    child.transform().setParent(&parent.transform());
    // child stays switched on itself; the inactive parent is what holds back Awake for a component
    // added now.
    parent.SetActive(false);
    auto& r = child.addComponent<Recorder>();
    r.setEnabled(false);
    frames(1);
    EXPECT_TRUE(calls().empty());
    parent.SetActive(true);
    EXPECT_THAT(calls(), ElementsAre("child.Awake")) << "Awake even while disabled, no OnEnable";
    r.setEnabled(true);
    frames(1);
    EXPECT_THAT(calls(),
                ElementsAre("child.Awake", "child.OnEnable", "child.Start", "child.Update"));
}

TEST_F(Objects, ReparentingKeepsTheWorldPoseOrTheLocalValues) {
    GameObject& a = engine->createGameObject("a");
    a.transform().setPosition({10, 0, 0});
    a.transform().setRotation(Quaternion::euler(0, 90, 0));
    GameObject& b = engine->createGameObject("b");
    b.transform().setPosition({10, 0, 5});

    // The offset from a is (0, 0, 5) in world space. The 90 degree turn of a about y carries local
    // -x onto world +z, so keeping the world pose gives b the local position (-5, 0, 0).
    b.transform().setParent(&a.transform());
    EXPECT_EQ(b.transform().position(), Vector3(10, 0, 5));
    EXPECT_EQ(b.transform().localPosition(), Vector3(-5, 0, 0));

    GameObject& c = engine->createGameObject("c");
    c.transform().setLocalPosition({0, 0, 1});
    // Passing false keeps the local values instead: local (0, 0, 1) turns into (1, 0, 0), and
    // adding the position of a, (10, 0, 0), gives (11, 0, 0).
    c.transform().setParent(&a.transform(), false);
    EXPECT_EQ(c.transform().localPosition(), Vector3(0, 0, 1));
    EXPECT_EQ(c.transform().position(), Vector3(11, 0, 0));

    EXPECT_EQ(a.transform().getChild(0), &b.transform());
    // c was attached after b and starts at index 1; moving it to 0 pushes b from 0 to 1.
    c.transform().setSiblingIndex(0);
    EXPECT_EQ(a.transform().getChild(0), &c.transform());
    EXPECT_EQ(b.transform().getSiblingIndex(), 1);

    a.transform().setParent(&b.transform());
    EXPECT_EQ(a.transform().parent(), nullptr) << "a cycle is refused";
}

TEST_F(Objects, FindByNamePathTagAndType) {
    GameObject& root = engine->createGameObject("Root");
    GameObject& child = engine->createGameObject("Child");
    child.transform().setParent(&root.transform());
    child.setTag("Player");
    auto& r = child.addComponent<Recorder>();
    EXPECT_EQ(findGameObject("Root/Child"), &child);
    EXPECT_EQ(findGameObject("Child"), &child);
    EXPECT_EQ(findGameObjectWithTag("Player"), &child);
    EXPECT_EQ(findObjectOfType<Recorder>(), &r);
    // child is still active on its own, yet the inactive root hides it from the name, tag and type
    // searches. Passing true to the type search brings it back.
    root.SetActive(false);
    EXPECT_EQ(findGameObject("Child"), nullptr);
    EXPECT_EQ(findGameObjectWithTag("Player"), nullptr);
    EXPECT_EQ(findObjectOfType<Recorder>(), nullptr);
    EXPECT_EQ(findObjectOfType<Recorder>(true), &r);
    EXPECT_EQ(scene->find("Root/Child"), &child) << "scene paths reach inactive objects";
}

TEST_F(Objects, InstantiateNamesTheCloneAndRemapsReferencesInsideTheCopy) {
    GameObject& src = engine->createGameObject("Crate");
    GameObject& lid = engine->createGameObject("Lid");
    lid.transform().setParent(&src.transform());
    GameObject& outside = engine->createGameObject("Outside");
    auto& a = src.addComponent<Recorder>();
    auto& b = lid.addComponent<Recorder>();
    // One reference points inside the hierarchy being cloned and one outside it, so the copy shows
    // both outcomes.
    a.other = &b;
    a.spot = &outside.transform();
    a.speed = 3;
    GameObject* copy = Instantiate(src);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Crate(Clone)");
    // ASSERT, because getChild(0) below needs the child to exist.
    ASSERT_EQ(copy->transform().childCount(), 1);
    auto* ca = copy->getComponent<Recorder>();
    auto* cb = copy->transform().getChild(0)->gameObject().getComponent<Recorder>();
    EXPECT_EQ(ca->speed, 3);
    EXPECT_EQ(ca->other.get(), cb) << "inside the copy: the copy's part";
    EXPECT_EQ(ca->spot.get(), &outside.transform()) << "outside the copy: unchanged";
}

TEST_F(Objects, ObjectsKeptAcrossLoadsSurviveASingleLoad) {
    GameObject& keep = engine->createGameObject("Keep");
    engine->createGameObject("Drop");
    DontDestroyOnLoad(keep);
    // Lets the test ask whether the object survived without reading through keep, which would
    // dangle if it had not.
    Ref<GameObject> kept(&keep);
    emptyScene("Next");
    ASSERT_EQ(engine->scenes().loadNow((data.path() / "Next.scene.json").string()).ok(), true);
    EXPECT_TRUE(kept);
    EXPECT_EQ(findGameObject("Drop"), nullptr);
    EXPECT_EQ(findGameObject("Keep"), &keep);
}

TEST_F(Objects, ExceptionInAHookIsLoggedAndEndsOnlyThatCall) {
    struct Thrower : Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    engine->createGameObject("t").addComponent<Thrower>();
    engine->createGameObject("p").addComponent<Recorder>();
    // The exception is caught and logged by the engine, so this returns normally and p still gets
    // exactly one Update.
    frames(1);
    EXPECT_TRUE(log.contains(LogLevel::Error, "boom"));
    EXPECT_EQ(std::count(calls().begin(), calls().end(), "p.Update"), 1);
}
