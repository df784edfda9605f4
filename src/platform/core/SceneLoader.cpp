#include "platform/core/SceneLoader.h"

#include "platform/core/AssetDatabase.h"
#include "platform/core/EngineInternal.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"

#include <set>

namespace platform {
namespace {

constexpr int kMaxPrefabDepth = 16;

const std::set<std::string, std::less<>> kObjectKeys = {
    "id",       "name",  "tag",    "layer",    "active",     "position",
    "rotation", "scale", "parent", "children", "components", "prefab"};

// Keeps new components from waking while a file is being assembled.
struct AssemblyScope {
    AssemblyScope() {
        if (hasEngine()) ++engine().internal().assembling;
    }
    ~AssemblyScope() {
        if (hasEngine()) --engine().internal().assembling;
    }
    AssemblyScope(const AssemblyScope&) = delete;
    AssemblyScope& operator=(const AssemblyScope&) = delete;
};

class Builder final : public ReadContext {
public:
    Builder(AssetDatabase& assets, std::string display, Scene& scene, int depth)
        : assets_(assets), display_(std::move(display)), scene_(scene), depth_(depth) {}

    void buildList(const Json& objects, Transform* parent) {
        if (!objects.is_array()) return codec::expect(*this, objects, "an array of objects");
        for (std::size_t i = 0; i < objects.size(); ++i) {
            Scope s(*this, i);
            buildObject(objects[i], parent);
        }
    }

    // Applies "parent" links and resolves references once every object exists.
    void finish() {
        for (auto& [go, link] : parentLinks_) {
            auto it = ids_.find(link.id);
            if (it == ids_.end()) {
                errorAt(link.pointer,
                        "no object with id " + codec::quote(link.id) + " in this file");
                continue;
            }
            if (it->second == go || it->second->transform().isChildOf(go->transform())) {
                errorAt(link.pointer, "parent " + codec::quote(link.id) + " would make a cycle");
                continue;
            }
            go->transform().setParent(&it->second->transform(), false);
            std::erase(roots, go);
        }
        for (auto& ref : pending_)
            resolve(ref);
    }

    std::vector<GameObject*> order;
    std::vector<GameObject*> roots;
    bool validating_ = false;

    std::map<std::string, Ref<GameObject>, std::less<>> idMap() const {
        std::map<std::string, Ref<GameObject>, std::less<>> out;
        for (const auto& [id, go] : ids_)
            out.emplace(id, Ref<GameObject>(go));
        return out;
    }

protected:
    void deferRef(PendingRef ref) override { pending_.push_back(std::move(ref)); }
    bool assetExists(std::string_view path, std::string_view) override {
        return assets_.exists(path);
    }
    std::string fileName() const override { return display_; }

private:
    struct ParentLink {
        std::string id;
        std::string pointer;
    };

    // Whether another scene's file gives an object this id (checked when that scene is not
    // loaded, as in validation).
    bool declares(const std::string& sceneName, const std::string& id) {
        auto doc = assets_.json(assets_.sceneFile(sceneName));
        if (!doc.json) return false;
        std::function<bool(const Json&)> walk = [&](const Json& list) {
            if (!list.is_array()) return false;
            for (const auto& o : list) {
                if (!o.is_object()) continue;
                if (o.contains("id") && o["id"] == id) return true;
                if (o.contains("children") && walk(o["children"])) return true;
            }
            return false;
        };
        return doc.json->is_object() && doc.json->contains("objects") &&
               walk((*doc.json)["objects"]);
    }

    GameObject* lookUp(PendingRef& ref, bool& ok) {
        ok = true;
        if (ref.scene.empty()) {
            auto it = ids_.find(ref.id);
            if (it != ids_.end()) return it->second;
            errorAt(ref.pointer, "no object with id " + codec::quote(ref.id) + " in this file");
            ok = false;
            return nullptr;
        }
        if (Scene* other = hasEngine() ? engine().scenes().getSceneByName(ref.scene) : nullptr) {
            if (GameObject* go = other->findById(ref.id)) return go;
            errorAt(ref.pointer, "no object with id " + codec::quote(ref.id) +
                                     " in the loaded scene " + codec::quote(ref.scene));
            ok = false;
            return nullptr;
        }
        if (!declares(ref.scene, ref.id)) {
            errorAt(ref.pointer, "scene " + codec::quote(ref.scene) + " has no object with id " +
                                     codec::quote(ref.id));
            ok = false;
            return nullptr;
        }
        // The other scene is not loaded: the reference stays empty, as a link to an unloaded
        // scene does.
        if (hasEngine() && !validating_)
            logWarning(fileName() + ":" + ref.pointer + ": scene " + codec::quote(ref.scene) +
                       " is not loaded; the reference stays empty");
        return nullptr;
    }

    void resolve(PendingRef& ref) {
        bool ok = true;
        GameObject* found = lookUp(ref, ok);
        if (!found) return;
        GameObject& go = *found;
        Object* target = nullptr;
        if (!ref.explicitType.empty()) {
            if (ref.explicitType == "GameObject")
                target = &go;
            else if (ref.explicitType == "Transform")
                target = &go.transform();
            else if (const TypeInfo* t = types::find(ref.explicitType))
                target = go.getComponent(*t);
            else {
                errorAt(ref.pointer + "/type", "unknown type " + codec::quote(ref.explicitType));
                return;
            }
            if (!target) {
                errorAt(ref.pointer,
                        "object " + codec::quote(ref.id) + " has no " + ref.explicitType);
                return;
            }
            if (!ref.target.accepts(target)) {
                errorAt(ref.pointer, ref.explicitType + " is not a " + ref.target.typeName);
                return;
            }
        } else {
            target = ref.target.pick(go);
            if (!target) {
                errorAt(ref.pointer,
                        "object " + codec::quote(ref.id) + " has no " + ref.target.typeName);
                return;
            }
        }
        ref.assign(target);
    }

    std::string text(const Json& j, const char* key) {
        Scope s(*this, key);
        if (j[key].is_string()) return j[key].get<std::string>();
        codec::expect(*this, j[key], "a string");
        return {};
    }

    void buildObject(const Json& j, Transform* parent) {
        if (!j.is_object()) return codec::expect(*this, j, "an object");
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!kObjectKeys.contains(it.key())) {
                Scope s(*this, it.key());
                error("unknown key " + codec::quote(it.key()) + " of an object");
            }
        GameObject* go = nullptr;
        if (j.contains("prefab")) {
            go = buildPrefab(j);
            if (!go) return;
        } else {
            go = &createGameObjectIn(scene_, j.contains("name") ? text(j, "name") : "GameObject");
            order.push_back(go);
        }
        applyObjectKeys(*go, j);
        if (parent)
            go->transform().setParent(parent, false);
        else
            roots.push_back(go);
        if (j.contains("id")) {
            const std::string id = text(j, "id");
            Scope s(*this, "id");
            if (!ids_.emplace(id, go).second) error("duplicate id " + codec::quote(id));
        }
        if (j.contains("parent")) {
            if (parent) {
                Scope s(*this, "parent");
                error("an object listed under \"children\" cannot name another parent");
            } else {
                parentLinks_.emplace_back(go, ParentLink{text(j, "parent"), pointer() + "/parent"});
            }
        }
        if (j.contains("components")) {
            Scope s(*this, "components");
            buildComponents(*go, j["components"]);
        }
        if (j.contains("children")) {
            Scope s(*this, "children");
            buildList(j["children"], &go->transform());
        }
    }

    void applyObjectKeys(GameObject& go, const Json& j) {
        if (j.contains("name")) go.setName(text(j, "name"));
        if (j.contains("tag")) go.setTag(text(j, "tag"));
        if (j.contains("layer")) {
            Scope s(*this, "layer");
            int layer = 0;
            FieldCodec<int>::read(layer, j["layer"], *this);
            if (layer < 0 || layer > 31) error("layer must be 0 to 31");
            go.setLayer(layer);
        }
        if (j.contains("active")) {
            Scope s(*this, "active");
            bool active = true;
            FieldCodec<bool>::read(active, j["active"], *this);
            go.SetActive(active);
        }
        Transform& t = go.transform();
        if (j.contains("position")) {
            Scope s(*this, "position");
            Vector3 p;
            FieldCodec<Vector3>::read(p, j["position"], *this);
            t.setLocalPosition(p);
        }
        if (j.contains("rotation")) {
            Scope s(*this, "rotation");
            Quaternion q;
            FieldCodec<Quaternion>::read(q, j["rotation"], *this);
            t.setLocalRotation(q);
        }
        if (j.contains("scale")) {
            Scope s(*this, "scale");
            Vector3 v = Vector3::one;
            FieldCodec<Vector3>::read(v, j["scale"], *this);
            t.setLocalScale(v);
        }
    }

    GameObject* buildPrefab(const Json& j) {
        Scope s(*this, "prefab");
        if (!j["prefab"].is_string()) {
            codec::expect(*this, j["prefab"], "a prefab name");
            return nullptr;
        }
        if (j.contains("components") || j.contains("children")) {
            error("a prefab instance takes no \"components\" or \"children\"; change the prefab");
            return nullptr;
        }
        if (depth_ >= kMaxPrefabDepth) {
            error("prefabs nest deeper than " + std::to_string(kMaxPrefabDepth) +
                  " (a prefab contains itself?)");
            return nullptr;
        }
        const std::string name = j["prefab"].get<std::string>();
        const auto file = assets_.prefabFile(name);
        auto doc = assets_.json(file);
        if (!doc.json) {
            error("prefab " + codec::quote(name) + ": " + doc.error);
            return nullptr;
        }
        Builder sub(assets_, AssetDatabase::display(file), scene_, depth_ + 1);
        sub.validating_ = validating_;
        sub.buildFile(*doc.json);
        for (auto& e : sub.errors())
            errors_.push_back(e);
        order.insert(order.end(), sub.order.begin(), sub.order.end());
        if (sub.roots.size() != 1) {
            if (sub.errorCount() == 0)
                error("prefab " + codec::quote(name) + " must have exactly one root object");
            return nullptr;
        }
        return sub.roots.front();
    }

public:
    void buildFile(const Json& doc) {
        if (!doc.is_object()) return codec::expect(*this, doc, "an object");
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "scene" && it.key() != "prefab" && it.key() != "objects") {
                Scope s(*this, it.key());
                error("unknown key " + codec::quote(it.key()));
            }
        if (!doc.contains("objects")) return error("missing \"objects\"");
        Scope s(*this, "objects");
        buildList(doc["objects"], nullptr);
        finish();
    }

private:
    void buildComponents(GameObject& go, const Json& list) {
        if (!list.is_array()) return codec::expect(*this, list, "an array of components");
        for (std::size_t i = 0; i < list.size(); ++i) {
            Scope s(*this, i);
            const Json& c = list[i];
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                error("expected a component { \"type\": \"<Type>\", ... }");
                continue;
            }
            const std::string typeName = c["type"].get<std::string>();
            const TypeInfo* type = types::find(typeName);
            if (!type || !type->create) {
                Scope st(*this, "type");
                error(type ? typeName + " cannot be added to an object"
                           : "unknown type " + codec::quote(typeName));
                continue;
            }
            Component& comp = go.addComponent(*type);
            for (auto it = c.begin(); it != c.end(); ++it) {
                if (it.key() == "type") continue;
                Scope sf(*this, it.key());
                if (it.key() == "enabled") {
                    bool enabled = true;
                    FieldCodec<bool>::read(enabled, it.value(), *this);
                    comp.setEnabled(enabled);
                    continue;
                }
                const MemberInfo<Object>* field = type->findField(it.key());
                if (!field) {
                    error(typeName + " has no field " + codec::quote(it.key()));
                    continue;
                }
                field->read(comp, it.value(), *this);
            }
        }
    }

    AssetDatabase& assets_;
    std::string display_;
    Scene& scene_;
    int depth_;
    std::map<std::string, GameObject*, std::less<>> ids_;
    std::vector<std::pair<GameObject*, ParentLink>> parentLinks_;
    std::vector<PendingRef> pending_;
};

StagedObjects stageFile(AssetDatabase& assets, const std::filesystem::path& file,
                        std::unique_ptr<Scene> scene, int depth, bool validating) {
    StagedObjects out;
    auto doc = assets.json(file);
    if (!doc.json) {
        out.errors.push_back(doc.error);
        return out;
    }
    AssemblyScope assembling;
    Builder b(assets, AssetDatabase::display(file), *scene, depth);
    b.validating_ = validating;
    b.buildFile(*doc.json);
    out.errors = b.errors();
    if (!out.ok()) {
        scene.reset(); // nothing was woken: the staged objects go without a lifecycle call
        return out;
    }
    out.order = std::move(b.order);
    out.roots = std::move(b.roots);
    scene->setIds(b.idMap());
    out.scene = std::move(scene);
    return out;
}

} // namespace

StagedObjects stageScene(AssetDatabase& assets, const std::filesystem::path& file,
                         std::string sceneName, int buildIndex, bool validating) {
    auto scene = std::make_unique<Scene>(std::move(sceneName), file.string(), buildIndex);
    return stageFile(assets, file, std::move(scene), 0, validating);
}

StagedObjects stagePrefab(AssetDatabase& assets, std::string_view prefabName, bool validating) {
    const auto file = assets.prefabFile(prefabName);
    auto scene = std::make_unique<Scene>("(prefab)", file.string(), -1);
    auto staged = stageFile(assets, file, std::move(scene), 0, validating);
    if (staged.ok() && staged.roots.size() != 1) {
        staged.errors.push_back(AssetDatabase::display(file) +
                                ": a prefab must have exactly one root object");
        staged.scene.reset();
    }
    return staged;
}

void wakeStaged(const std::vector<GameObject*>& order) {
    auto& in = engine().internal();
    for (GameObject* go : order)
        if (go->activeInHierarchy()) in.wakeObject(*go);
}

} // namespace platform
