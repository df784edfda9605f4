/*
 * Registers the three navigation components under text names, each with Component as its base.
 * Settings are bound as pointers to members, while values worked out at run time are bound as
 * properties that are given a getter and no setter here.
 */
#include "platform/navigation/NavigationTypes.h"

#include "platform/core/TypeBuilder.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSource.h"
#include "platform/navigation/NavMeshSurface.h"

namespace platform {

void registerNavigationTypes() {
    // settings is bound as one field, with no list of its parts here. Build is the same method
    // that Awake runs, so calling it by name repeats the load-time build and renews the two result
    // values.
    registerType<NavMeshSurface, Component>("NavMeshSurface")
        .field("settings", &NavMeshSurface::settings)
        .field("useCache", &NavMeshSurface::useCache)
        .method("Build", &NavMeshSurface::Build)
        .property("polygonCount", [](const NavMeshSurface& s) { return s.polygonCount(); })
        .property("builtFromCache", [](const NavMeshSurface& s) { return s.builtFromCache(); });

    registerType<NavMeshSource, Component>("NavMeshSource")
        .field("area", &NavMeshSource::area)
        .field("includeChildren", &NavMeshSource::includeChildren);

    // The registered name is ResetPath while the C++ method is resetPath, so a rename on either
    // side must keep this pairing. destination is bound as a property with a getter alone, unlike
    // speed and the other fields.
    registerType<NavMeshAgent, Component>("NavMeshAgent")
        .field("speed", &NavMeshAgent::speed)
        .field("acceleration", &NavMeshAgent::acceleration)
        .field("angularSpeed", &NavMeshAgent::angularSpeed)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .field("radius", &NavMeshAgent::radius)
        .field("height", &NavMeshAgent::height)
        .field("updatePosition", &NavMeshAgent::updatePosition)
        .field("updateRotation", &NavMeshAgent::updateRotation)
        .field("isStopped", &NavMeshAgent::isStopped)
        .method("ResetPath", &NavMeshAgent::resetPath)
        .property("destination", [](const NavMeshAgent& a) { return a.destination(); })
        .property("pathPending", [](const NavMeshAgent& a) { return a.pathPending(); })
        .property("hasPath", [](const NavMeshAgent& a) { return a.hasPath(); })
        .property("remainingDistance", [](const NavMeshAgent& a) { return a.remainingDistance(); })
        .property("pathStatus", [](const NavMeshAgent& a) { return a.pathStatus(); })
        .property("velocity", [](const NavMeshAgent& a) { return a.velocity(); })
        .property("desiredVelocity", [](const NavMeshAgent& a) { return a.desiredVelocity(); })
        .property("isOnNavMesh", [](const NavMeshAgent& a) { return a.isOnNavMesh(); });
}

} // namespace platform
