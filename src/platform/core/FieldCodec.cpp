#include "platform/core/FieldCodec.h"

#include "platform/core/GameObject.h"

namespace platform::codec {

std::string typeNameOf(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "an integer";
    case Json::value_t::number_float:
        return "a number";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::object:
        return "an object";
    default:
        return "a value";
    }
}

void expect(ReadContext& ctx, const Json& j, std::string_view what) {
    ctx.error("expected " + std::string(what) + ", found " + typeNameOf(j));
}

float readFloat(const Json& j, ReadContext& ctx) {
    if (j.is_number()) return j.get<float>();
    expect(ctx, j, "a number");
    return 0;
}

std::string quote(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

} // namespace platform::codec

namespace platform {

std::string printObjectRef(const Object* o) {
    if (!o) return "null";
    if (auto* c = dynamic_cast<const Component*>(o)) return c->gameObject().name();
    return o->name();
}

} // namespace platform
