#include "persistence/nrbf/Graph.h"

#include <utility>

namespace nrbf {

std::uint32_t Graph::addClass(ClassInfo info) {
    return addClass(std::make_shared<const ClassInfo>(std::move(info)));
}

std::uint32_t Graph::addClass(std::shared_ptr<const ClassInfo> info) {
    classes.push_back(std::move(info));
    return static_cast<std::uint32_t>(classes.size() - 1);
}

std::uint32_t Graph::addElementType(TypeRef type) {
    for (std::size_t i = 0; i < elementTypes.size(); ++i) {
        if (elementTypes[i] == type) return static_cast<std::uint32_t>(i);
    }
    elementTypes.push_back(std::move(type));
    return static_cast<std::uint32_t>(elementTypes.size() - 1);
}

std::uint32_t Graph::addObject(Object object) {
    objects.push_back(std::move(object));
    return static_cast<std::uint32_t>(objects.size() - 1);
}

std::uint32_t Graph::addString(std::string text) {
    Object object;
    object.kind = Object::Kind::String;
    object.text = std::move(text);
    return addObject(std::move(object));
}

} // namespace nrbf
