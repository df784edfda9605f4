#include "platform/animation/StateMachineBehaviour.h"

#include <map>

namespace platform::behaviours {
namespace {

std::map<std::string, Factory, std::less<>>& factories() {
    static std::map<std::string, Factory, std::less<>> table;
    return table;
}

} // namespace

void addFactory(const std::string& typeName, Factory factory) {
    factories()[typeName] = std::move(factory);
}

std::unique_ptr<StateMachineBehaviour> create(std::string_view typeName) {
    auto& table = factories();
    auto it = table.find(typeName);
    return it == table.end() ? nullptr : it->second();
}

std::unique_ptr<StateMachineBehaviour> clone(const StateMachineBehaviour& original,
                                             std::string_view typeName) {
    const TypeInfo* type = types::find(typeName);
    auto copy = create(typeName);
    if (!copy || !type) return nullptr;
    for (const TypeInfo* t = type; t; t = t->base)
        for (const auto& f : t->fields)
            f.copy(*copy, original);
    return copy;
}

} // namespace platform::behaviours
