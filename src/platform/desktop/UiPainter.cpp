#include "platform/desktop/UiPainter.h"

#include "platform/core/GameObject.h"
#include "platform/desktop/ScreenFill.h"
#include "platform/input/OnScreenControls.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <imgui.h>

namespace platform::desktop {
namespace {

constexpr std::array<float, 3> kFontSizes = {18, 36, 72}; // pixels baked into the atlas
constexpr float kBoldFrom = 44;          // reference font sizes from here up are titles, in bold
constexpr float kCornerRadius = 16;      // canvas units; friendly rounded buttons
constexpr float kFullScreenShare = 0.8f; // panels covering this much of a side stay square
constexpr float kShadowOffset = 4;       // canvas units below a button its shadow falls
constexpr int kMaxCornerSegments = 8;    // a rounded corner this large still looks smooth
constexpr int kGroupRefresh = 30;        // frames between lookups of an element's canvas groups
const char* const kFontDir = "/usr/share/fonts/truetype/dejavu/";

// Clamps before scaling because IM_COL32 packs bytes: a channel of 1.2 would spill into its
// neighbour. Adding 0.5 rounds to nearest, so 0.5 becomes 128. The extra alpha multiplies the
// colour's own.
ImU32 toImColor(Color c, float alpha) {
    const auto channel = [](float v) {
        return static_cast<int>(std::clamp(v, 0.f, 1.f) * 255 + 0.5f);
    };
    return IM_COL32(channel(c.r), channel(c.g), channel(c.b), channel(c.a * alpha));
}

// Only the top is capped, so factors must not be negative. Alpha is kept.
Color shade(Color c, float factor) {
    return {std::min(c.r * factor, 1.f), std::min(c.g * factor, 1.f), std::min(c.b * factor, 1.f),
            c.a};
}

// Moves each channel a share of its distance to white: 0.28 with 0.15 gives 0.28 + 0.72 * 0.15 =
// 0.388. A share from 0 to 1 keeps the channels in range.
Color lighten(Color c, float towardsWhite) {
    return {c.r + (1 - c.r) * towardsWhite, c.g + (1 - c.g) * towardsWhite,
            c.b + (1 - c.b) * towardsWhite, c.a};
}

// One look per element; when several apply, Disabled wins over Pressed and Pressed over Hovered.
enum class Look { Normal, Hovered, Pressed, Disabled };

// FNV-1a over the words of what the elements show.
struct Signature {
    std::uint64_t value = 14695981039346656037ull;
    // Each word is mixed into the running value, so order counts: the same words in another order
    // give another signature.
    Signature& add(std::uint64_t v) {
        value = (value ^ v) * 1099511628211ull;
        return *this;
    }
    // Hashes the bit pattern, so even the smallest change of a float is noticed.
    Signature& add(float f) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        return add(std::uint64_t{bits});
    }
    // Goes through 32 bits first so that a negative number is not sign-extended.
    Signature& add(int i) { return add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(i))); }
};

// Fills a convex polygon whose points run clockwise on screen. ImGui fans every triangle out of
// the first point; the long slivers that gives cost a block-based software rasteriser several
// times the shape's area (each sliver shades every 4x4 block it grazes). Here the triangles zig-
// zag between the two ends of the outline, so they stay fat. `smooth` adds a one-pixel fringe
// that fades the edge out: the inner outline sits half a pixel inside, the outer one half a pixel
// outside, both along the corner's mitre.
void fillConvex(ImDrawList& dl, const ImVec2* p, int n, ImU32 color, bool smooth) {
    if (n < 3) return;
    const ImVec2 uv = ImGui::GetIO().Fonts->TexUvWhitePixel;
    // With a fringe each outline point owns two neighbouring vertices: the inner one at an even
    // offset, the faded outer one right after it.
    const int stride = smooth ? 2 : 1;
    // The reservation must match what is written below exactly. Four smooth points take 6 + 24 =
    // 30 indices and 8 vertices.
    dl.PrimReserve(3 * (n - 2) + (smooth ? 6 * n : 0), stride * n);
    // Read after PrimReserve, which may restart the vertex numbering, and before PrimWriteVtx,
    // which advances it.
    const auto base = static_cast<unsigned>(dl._VtxCurrentIdx);
    const auto at = [&](int i) { return static_cast<ImDrawIdx>(base + stride * i); };
    if (!smooth) {
        for (int i = 0; i < n; ++i)
            dl.PrimWriteVtx(p[i], uv, color);
    } else {
        // Same colour with zero alpha, so the edge fades out without shifting towards black.
        const ImU32 faded = color & ~IM_COL32_A_MASK;
        // Unit normal on the outer side of a clockwise edge: one running right gives (0, -1),
        // which is up on screen. Coinciding points give a zero normal instead of a division by
        // zero.
        const auto outward = [](ImVec2 from, ImVec2 to) {
            const float dx = to.x - from.x, dy = to.y - from.y;
            const float length = std::sqrt(dx * dx + dy * dy);
            return length > 0 ? ImVec2(dy / length, -dx / length) : ImVec2(0, 0);
        };
        for (int i = 0; i < n; ++i) {
            const ImVec2 n0 = outward(p[(i + n - 1) % n], p[i]), n1 = outward(p[i], p[(i + 1) % n]);
            ImVec2 m((n0.x + n1.x) * 0.5f, (n0.y + n1.y) * 0.5f);
            // The mitre: the mean normal over its squared length, capped at sharp corners.
            const float squared = m.x * m.x + m.y * m.y;
            // At a square corner the mean normal is (-0.5, -0.5), its squared length 0.5 and the
            // scale 1, so the point moves half a pixel along both axes. Edges that fold back on
            // themselves have no usable mean and get no offset.
            const float scale = squared > 1e-6f ? 0.5f * std::min(1 / squared, 100.f) : 0;
            m = ImVec2(m.x * scale, m.y * scale);
            dl.PrimWriteVtx(ImVec2(p[i].x - m.x, p[i].y - m.y), uv, color);
            dl.PrimWriteVtx(ImVec2(p[i].x + m.x, p[i].y + m.y), uv, faded);
        }
        // Two triangles per edge join the inner outline to the outer one; the modulo closes the
        // ring.
        for (int i = 0; i < n; ++i) {
            const int j = (i + 1) % n;
            const auto inI = at(i), inJ = at(j);
            const auto outI = static_cast<ImDrawIdx>(inI + 1),
                       outJ = static_cast<ImDrawIdx>(inJ + 1);
            for (ImDrawIdx index : {inI, inJ, outJ, outJ, outI, inI})
                dl.PrimWriteIdx(index);
        }
    }
    // Takes the next point alternately from the low and the high end until no gap is left. Five
    // points give (0,1,4), (1,3,4) and (1,2,3): n - 2 triangles, as reserved.
    int lo = 0, hi = n - 1;
    for (bool fromLow = true; hi - lo >= 2; fromLow = !fromLow) {
        const int third = fromLow ? lo + 1 : hi - 1;
        for (ImDrawIdx index : {at(lo), at(third), at(hi)})
            dl.PrimWriteIdx(index);
        (fromLow ? lo : hi) = third;
    }
}

// A filled rectangle with rounded corners in as few vertices as look smooth at its radius: a
// HUD redraws dozens of them whenever anything changes. Shadows skip the anti-aliased fringe.
void fillRounded(ImDrawList& dl, ImVec2 a, ImVec2 b, float radius, ImU32 color,
                 bool smooth = true) {
    // A radius below half a pixel would not show, so four plain vertices do, without a fringe even
    // when smooth is asked for.
    if (radius < 0.5f) {
        const ImVec2 corners[] = {a, ImVec2(b.x, a.y), b, ImVec2(a.x, b.y)};
        fillConvex(dl, corners, 4, color, false);
        return;
    }
    // Quarter circles from a table: no sine or cosine per corner.
    static const auto quarters = [] {
        // Row n holds n + 1 points from 0 to 90 degrees, both ends included, with the cosine in x
        // and the sine in y. Row 0 stays empty, and n below never picks it.
        std::array<std::array<ImVec2, kMaxCornerSegments + 1>, kMaxCornerSegments + 1> t{};
        for (int n = 1; n <= kMaxCornerSegments; ++n)
            for (int k = 0; k <= n; ++k) {
                const float angle = 1.5707963f * static_cast<float>(k) / static_cast<float>(n);
                t[n][k] = ImVec2(std::cos(angle), std::sin(angle));
            }
        return t;
    }();
    // One segment per four pixels of radius: 16 gives 4 segments and 20 points in all, 40 or more
    // stops at 8. The cap also keeps n inside the table and the points inside their array.
    const int n = std::clamp(static_cast<int>(radius / 4), 2, kMaxCornerSegments);
    const auto& q = quarters[n];
    // Clockwise on screen (y down), from the left end of the top-left corner.
    const ImVec2 tl(a.x + radius, a.y + radius), tr(b.x - radius, a.y + radius);
    // The radius should be at most half of either side, or the corner centres cross over. At
    // exactly half, neighbouring corners share a point, which fillConvex tolerates.
    const ImVec2 br(b.x - radius, b.y - radius), bl(a.x + radius, b.y - radius);
    std::array<ImVec2, 4 * (kMaxCornerSegments + 1)> points;
    int count = 0;
    for (int k = 0; k <= n; ++k)
        points[count++] = ImVec2(tl.x - radius * q[k].x, tl.y - radius * q[k].y);
    // Sine and cosine swap roles at every other corner, so each arc starts on the side where the
    // previous one ended and the outline stays clockwise.
    for (int k = 0; k <= n; ++k)
        points[count++] = ImVec2(tr.x + radius * q[k].y, tr.y - radius * q[k].x);
    for (int k = 0; k <= n; ++k)
        points[count++] = ImVec2(br.x + radius * q[k].x, br.y + radius * q[k].y);
    for (int k = 0; k <= n; ++k)
        points[count++] = ImVec2(bl.x - radius * q[k].y, bl.y + radius * q[k].x);
    fillConvex(dl, points.data(), count, color, smooth);
}

// Bounds both the segment count and the fixed point array in fillCircle; raise it in this one
// place.
constexpr int kMaxCircleSegments = 40;

// A radius of 50 gives 20 segments; below 42.5 it stays at 16, and from 100 up at 40.
int circleSegments(float radius) {
    return std::clamp(static_cast<int>(radius / 2.5f), 16, kMaxCircleSegments);
}

void fillCircle(ImDrawList& dl, ImVec2 centre, float radius, ImU32 color, bool smooth = true) {
    const int n = circleSegments(radius);
    std::array<ImVec2, kMaxCircleSegments> points;
    for (int i = 0; i < n; ++i) {
        // Clockwise on screen: y grows downwards.
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        points[i] =
            ImVec2(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle));
    }
    fillConvex(dl, points.data(), n, color, smooth);
}

// The front end's own overlays are laid out for 1280 x 720 and scale with the window.
float hintScale(float width, float height) {
    // The tighter side decides, so overlays still fit: 1920 x 720 gives min(1.5, 1) = 1.
    return std::min(width / 1280.f, height / 720.f);
}

// Selectable::isInteractable over a known list of groups: the control's own switch and every
// switched-on group up to one that ignores the groups above it.
bool interactable(const Selectable& control, const std::vector<Ref<CanvasGroup>>& groups) {
    if (!control.interactable) return false;
    for (const Ref<CanvasGroup>& ref : groups) {
        // A null reference is either a group that has gone or the placeholder for "no groups";
        // neither blocks the control.
        const CanvasGroup* g = ref.get();
        if (!g || !g->enabled()) continue;
        if (!g->interactable) return false;
        // Tested after the group's own switch, so a group that ignores its parents still counts
        // itself. This needs the list to run from the nearest group upwards.
        if (g->ignoreParentGroups) break;
    }
    return true;
}

// A plain rectangle the element list fills by callback (ScreenFill) instead of with a shape.
struct PainterFill {
    ScreenFill* fill;
    int x, y, width, height, screenHeight; // pixels, y down
    ImU32 color;
};

void drawPainterFill(const ImDrawList*, const ImDrawCmd* command) {
    const auto& f = *static_cast<const PainterFill*>(command->UserCallbackData);
    f.fill->draw(f.x, f.y, f.width, f.height, f.screenHeight, f.color);
}

// Whether a rectangle's edges lie between pixels: then a scissor box covers the pixels a shape
// would, and no edge needs smoothing.
bool wholePixels(const Rect& r) {
    return r.x == std::floor(r.x) && r.y == std::floor(r.y) && r.width == std::floor(r.width) &&
           r.height == std::floor(r.height);
}

} // namespace

struct UiPainter::Cache {
    struct Line {
        int begin = 0, end = 0;
        float width = 0;
    };
    // What painting an element needs, looked up once per object and kept while the element list
    // shows the same live object with the same components.
    struct Entry {
        // The reference turns null when the object goes, which tells a dead object from a new one
        // at the same address; the raw pointer alone could not.
        Ref<GameObject> ref;
        const GameObject* object = nullptr;
        std::size_t componentCount = 0;
        const Image* image = nullptr;
        const Text* text = nullptr;
        const Selectable* selectable = nullptr;
        const Slider* slider = nullptr;
        const OnScreenStick* stick = nullptr;
        // Drawn as a circle; decided when the entry is made.
        bool round = false;
        Look look = Look::Normal;
        // The canvas groups on the object and above it, nearest first: the hierarchy is looked up
        // when the entry is made and again every kGroupRefresh frames, their switches every frame.
        std::vector<Ref<CanvasGroup>> groups;
        // Frames left until the groups are looked up again; it counts down.
        int groupsAge = 0;
        // The last text layout, redone when the text, its size or the wrap width change.
        std::string laidOut;
        float laidSize = -1, laidWrap = -1;
        std::vector<Line> lines;
    };
    std::vector<Entry> entries;
    struct Target {
        Rect rect;
        // Index into entries, whose reference tells hitTest whether the object is still there.
        std::size_t entry;
    };
    std::vector<Target> targets; // the last painted elements that take touches, back to front
    std::unique_ptr<ImDrawList> elements; // the retained element shapes
    // The rectangles the list fills by callback; the callbacks point into it, so it is only
    // appended to while the list is built and cleared with it (a deque keeps its addresses).
    std::deque<PainterFill> fills;
    ScreenFill screenFill;
    std::uint64_t signature = 0;
    int rebuilds = 0;
    // Backing array of drawData's list pointers, so it has to stay untouched until the frame has
    // been drawn.
    ImVector<ImDrawList*> lists;
    ImDrawData drawData;
    std::array<ImFont*, kFontSizes.size()> regular{};
    std::array<ImFont*, kFontSizes.size()> bold{};
    int vertices = 0;
};

ScreenCover screenCover(const std::vector<ui::Element>& elements, float width, float height) {
    for (auto i = static_cast<int>(elements.size()) - 1; i >= 0; --i) {
        const ui::Element& e = elements[static_cast<std::size_t>(i)];
        if (e.alpha < 0.999f || e.rect.x > 0 || e.rect.y > 0 || e.rect.xMax() < width ||
            e.rect.yMax() < height || !e.object)
            continue;
        const auto* image = e.object->getComponent<Image>();
        if (!image || !image->enabled() || image->color.a < 0.999f || image->fillAmount() < 1)
            continue;
        if (e.object->getComponent<Selectable>() || e.object->getComponent<Slider>() ||
            e.object->getComponent<OnScreenStick>() || e.object->getComponent<OnScreenButton>())
            continue;
        return {i, {image->color.r, image->color.g, image->color.b, 1}};
    }
    return {};
}

UiPainter::UiPainter() : context_(ImGui::CreateContext()), cache_(std::make_unique<Cache>()) {
    ImGuiIO& io = ImGui::GetIO();
    // Null file names keep ImGui from writing its settings and log files.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // Tells ImGui's back ends to leave the mouse cursor alone.
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
}

UiPainter::~UiPainter() {
    ImGui::DestroyContext(context_);
}

void UiPainter::loadFonts(std::string& warning) {
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    const std::string regular = std::string(kFontDir) + "DejaVuSans.ttf";
    const std::string bold = std::string(kFontDir) + "DejaVuSans-Bold.ttf";
    // Both files are required, so regular and bold text never mix DejaVu with the fallback. The
    // warning is left untouched when they are found.
    if (!std::filesystem::exists(regular) || !std::filesystem::exists(bold)) {
        warning = "DejaVu Sans is not installed (" + regular +
                  "); the UI uses a small built-in font. Install the fonts-dejavu-core package";
        // The one font fills every size slot, so code picking a slot needs no special case; the
        // text is scaled from it.
        ImFont* fallback = io.Fonts->AddFontDefault();
        cache_->regular.fill(fallback);
        cache_->bold.fill(fallback);
    } else {
        // The largest size is for titles and big buttons: Basic Latin is enough there and keeps
        // the atlas (and its copy on the GPU) small; the text sizes get Latin-1 as well.
        static const ImWchar basicLatin[] = {0x0020, 0x007E, 0};
        for (std::size_t i = 0; i < kFontSizes.size(); ++i) {
            const ImWchar* ranges = i + 1 == kFontSizes.size() ? basicLatin : nullptr;
            cache_->regular[i] =
                io.Fonts->AddFontFromFileTTF(regular.c_str(), kFontSizes[i], nullptr, ranges);
            cache_->bold[i] =
                io.Fonts->AddFontFromFileTTF(bold.c_str(), kFontSizes[i], nullptr, ranges);
        }
    }
    // Asking for the pixels bakes the atlas. They stay the atlas's property; only the size is kept
    // here.
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    atlasWidth_ = w;
    atlasHeight_ = h;
}

void UiPainter::begin(int width, int height, float dt) {
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    // ImGui requires a positive time step, so a paused or first frame with dt 0 counts as a
    // sixtieth of a second.
    io.DeltaTime = dt > 0 ? dt : 1.f / 60.f;
    // At least one pixel, so a minimised window still gives a positive overlay scale.
    width_ = static_cast<float>(std::max(width, 1));
    height_ = static_cast<float>(std::max(height, 1));
    ImGui::NewFrame();
}

void UiPainter::end() {
    ImGui::Render();
    Cache& c = *cache_;
    const ImDrawData& frame = *ImGui::GetDrawData();
    // Empties the array but keeps its memory for the next frame.
    c.lists.resize(0);
    // The retained list goes first and is therefore drawn beneath everything ImGui collected this
    // frame. It is included even when paintElements left it unchanged.
    if (c.elements && !c.elements->VtxBuffer.empty()) c.lists.push_back(c.elements.get());
    for (int i = 0; i < frame.CmdListsCount; ++i)
        c.lists.push_back(frame.CmdLists[i]);
    c.drawData = frame;
    // Taken only after the last push_back, since growing the array may move it.
    c.drawData.CmdLists = c.lists.Data;
    c.drawData.CmdListsCount = c.lists.Size;
    // Summed again because ImGui's totals know nothing of the retained list.
    c.drawData.TotalVtxCount = c.drawData.TotalIdxCount = 0;
    for (const ImDrawList* list : c.lists) {
        c.drawData.TotalVtxCount += list->VtxBuffer.Size;
        c.drawData.TotalIdxCount += list->IdxBuffer.Size;
    }
    c.vertices = c.drawData.TotalVtxCount;
}

// Walks the targets backwards, from the front element to the back. The first hit decides: if its
// object has gone the answer is null, not the element underneath.
GameObject* UiPainter::hitTest(Vector2 point) const {
    for (auto it = cache_->targets.rbegin(); it != cache_->targets.rend(); ++it)
        if (it->rect.contains(point)) return cache_->entries[it->entry].ref.get();
    return nullptr;
}

ImDrawData* UiPainter::drawData() const {
    return &cache_->drawData;
}
int UiPainter::vertexCount() const {
    return cache_->vertices;
}
int UiPainter::rebuilds() const {
    return cache_->rebuilds;
}

void UiPainter::paintElements(const std::vector<ui::Element>& elements,
                              const PointerLook& pointer) {
    Cache& cache = *cache_;
    if (cache.entries.size() < elements.size()) cache.entries.resize(elements.size());
    cache.targets.clear();
    // Pass one, every frame: what each element shows, folded into one signature.
    const ScreenCover cover = screenCover(elements, width_, height_);
    Signature sig;
    sig.add(width_).add(height_).add(elements.size()).add(cover.index);
    sig.add(reinterpret_cast<std::uintptr_t>(ImGui::GetIO().Fonts->TexID));
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const ui::Element& e = elements[i];
        Cache::Entry& c = cache.entries[i];
        if (c.object != e.object || c.ref.get() != e.object ||
            c.componentCount != e.object->components().size()) {
            c = {};
            c.ref = Ref<GameObject>(e.object);
            c.object = e.object;
            c.componentCount = e.object->components().size();
            c.image = e.object->getComponent<Image>();
            c.text = e.object->getComponent<Text>();
            c.selectable = e.object->getComponent<Selectable>();
            c.slider = e.object->getComponent<Slider>();
            c.stick = e.object->getComponent<OnScreenStick>();
            const bool control =
                c.selectable || c.stick || e.object->getComponent<OnScreenButton>();
            c.round = control && std::abs(e.rect.width - e.rect.height) < 1;
        }
        if (c.selectable && (c.groups.empty() || --c.groupsAge <= 0)) {
            // Staggered by index so a large HUD spreads its lookups over the frames.
            c.groupsAge = kGroupRefresh + static_cast<int>(i % kGroupRefresh);
            c.groups.clear();
            for (const Transform* t = &e.object->transform(); t; t = t->parent())
                for (CanvasGroup* g : t->gameObject().getComponents<CanvasGroup>())
                    c.groups.emplace_back(g);
            if (c.groups.empty()) c.groups.emplace_back(nullptr); // looked up: none
        }
        if (e.raycastTarget) cache.targets.push_back({e.rect, i});
        c.look = Look::Normal;
        if (c.selectable && c.selectable->enabled() && !interactable(*c.selectable, c.groups))
            c.look = Look::Disabled;
        else if (pointer.pressed == e.object)
            c.look = Look::Pressed;
        else if (pointer.hovered == e.object)
            c.look = Look::Hovered;
        sig.add(reinterpret_cast<std::uintptr_t>(e.object)).add(e.rect.x).add(e.rect.y);
        sig.add(e.rect.width).add(e.rect.height).add(e.alpha).add(e.scale);
        sig.add(static_cast<int>(c.look));
        if (c.image && c.image->enabled()) {
            const Color col = c.image->color;
            sig.add(col.r).add(col.g).add(col.b).add(col.a).add(c.image->fillAmount());
        }
        if (c.text && c.text->enabled()) {
            const Color col = c.text->color;
            sig.add(std::hash<std::string>{}(c.text->text)).add(c.text->fontSize);
            sig.add(col.r).add(col.g).add(col.b).add(col.a);
        }
        if (c.slider) sig.add(c.slider->normalizedValue());
    }
    if (cache.elements && sig.value == cache.signature) return;

    // Pass two, only when something changed: the shapes.
    cache.signature = sig.value;
    ++cache.rebuilds;
    if (!cache.elements)
        cache.elements = std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData());
    ImDrawList& dl = *cache.elements;
    dl._ResetForNewFrame();
    dl.PushTextureID(ImGui::GetIO().Fonts->TexID);
    dl.PushClipRectFullScreen();
    cache.fills.clear();
    for (auto i = static_cast<std::size_t>(std::max(cover.index, 0)); i < elements.size(); ++i) {
        const ui::Element& e = elements[i];
        Cache::Entry& c = cache.entries[i];
        if (e.alpha <= 0.002f) continue;
        const float u = e.scale; // pixels per canvas unit
        const ImVec2 a(e.rect.x, e.rect.y), b(e.rect.xMax(), e.rect.yMax());

        const bool covering = static_cast<int>(i) == cover.index; // cleared to, not painted
        if (!covering && c.image && c.image->enabled() && c.image->color.a * e.alpha > 0.002f) {
            Color color = c.image->color;
            float alpha = e.alpha;
            const bool button = c.selectable && !c.slider;
            if (c.look == Look::Disabled) {
                const float grey = (color.r + color.g + color.b) / 3;
                color = Color::lerp(color, {grey, grey, grey, color.a}, 0.7f);
                alpha *= 0.55f;
            } else if (button && c.look == Look::Pressed) {
                color = shade(color, 0.78f);
            } else if (button && c.look == Look::Hovered) {
                color = lighten(color, 0.15f);
            }
            const bool fullScreen = e.rect.width >= width_ * kFullScreenShare ||
                                    e.rect.height >= height_ * kFullScreenShare;
            const float radius = fullScreen ? 0 : std::min(kCornerRadius * u, (b.y - a.y) * 0.5f);
            const ImVec2 centre((a.x + b.x) / 2, (a.y + b.y) / 2);
            const float circle = std::min(b.x - a.x, b.y - a.y) / 2;
            const float fill = c.image->fillAmount();
            const float rounding = std::min(radius, (b.x - a.x) * 0.5f);
            if (button && color.a >= 0.99f) {
                const float drop = kShadowOffset * u;
                const ImU32 shadow = toImColor({0, 0, 0, 0.25f}, alpha);
                if (c.round)
                    fillCircle(dl, ImVec2(centre.x, centre.y + drop), circle, shadow, false);
                else
                    fillRounded(dl, ImVec2(a.x, a.y + drop), ImVec2(b.x, b.y + drop), rounding,
                                shadow, false);
            }
            if (c.slider) {
                // A track in the image's colour and the filled part in a brighter one.
                fillRounded(dl, a, b, rounding, toImColor(shade(color, 0.6f), alpha));
                const float to = a.x + (b.x - a.x) * c.slider->normalizedValue();
                if (to > a.x + 1)
                    fillRounded(dl, a, ImVec2(to, b.y), std::min(rounding, (to - a.x) * 0.5f),
                                toImColor(lighten(color, 0.35f), alpha));
            } else if (c.round) {
                fillCircle(dl, centre, circle, toImColor(color, alpha));
                if (c.stick) {
                    dl.AddCircle(centre, circle - 2 * u, toImColor({1, 1, 1, 0.6f}, alpha),
                                 circleSegments(circle), 3 * u);
                    fillCircle(dl, centre, circle * 0.4f, toImColor({1, 1, 1, 0.55f}, alpha));
                }
            } else if (fill < 1) {
                const float to = a.x + (b.x - a.x) * fill;
                if (fill > 0)
                    fillRounded(dl, a, ImVec2(to, b.y), std::min(rounding, (to - a.x) * 0.5f),
                                toImColor(color, alpha));
            } else if (rounding < 0.5f && !button && wholePixels(e.rect)) {
                // A panel or fader over most of the screen: filled without the font atlas.
                cache.fills.push_back({&cache.screenFill, static_cast<int>(a.x),
                                       static_cast<int>(a.y), static_cast<int>(b.x - a.x),
                                       static_cast<int>(b.y - a.y), static_cast<int>(height_),
                                       toImColor(color, alpha)});
                dl.AddCallback(drawPainterFill, &cache.fills.back());
                dl.AddCallback(ImDrawCallback_ResetRenderState, nullptr);
            } else {
                fillRounded(dl, a, b, rounding, toImColor(color, alpha));
            }
        }

        if (c.text && c.text->enabled() && !c.text->text.empty()) {
            const float reference = static_cast<float>(std::max(c.text->fontSize, 1));
            const float size = reference * u;
            std::size_t pick = kFontSizes.size() - 1;
            for (std::size_t f = 0; f < kFontSizes.size(); ++f)
                if (kFontSizes[f] >= size * 0.9f) {
                    pick = f;
                    break;
                }
            ImFont* font = reference >= kBoldFrom ? cache.bold[pick] : cache.regular[pick];
            const float wrap = std::max(b.x - a.x, size);
            const std::string& text = c.text->text;
            if (c.laidOut != text || c.laidSize != size || c.laidWrap != wrap) {
                c.laidOut = text;
                c.laidSize = size;
                c.laidWrap = wrap;
                c.lines.clear();
                const char* begin = text.data();
                const char* end = begin + text.size();
                const char* at = begin;
                while (at < end) {
                    const char* lineEnd =
                        font->CalcWordWrapPositionA(size / font->FontSize, at, end, wrap);
                    if (lineEnd == at) ++lineEnd;
                    const char* shown = lineEnd;
                    while (shown > at && (shown[-1] == ' ' || shown[-1] == '\n'))
                        --shown;
                    const float w = font->CalcTextSizeA(size, FLT_MAX, 0, at, shown).x;
                    c.lines.push_back(
                        {static_cast<int>(at - begin), static_cast<int>(shown - begin), w});
                    at = lineEnd;
                    while (at < end && *at == ' ')
                        ++at;
                }
            }
            const float lineHeight = size * 1.15f;
            float y = (a.y + b.y) / 2 - lineHeight * static_cast<float>(c.lines.size()) / 2;
            const ImU32 color = toImColor(c.text->color, e.alpha);
            for (const Cache::Line& line : c.lines) {
                const float x = (a.x + b.x) / 2 - line.width / 2;
                dl.AddText(font, size,
                           ImVec2(std::round(x), std::round(y + (lineHeight - size) / 2)), color,
                           text.data() + line.begin, text.data() + line.end);
                y += lineHeight;
            }
        }
    }
}

void UiPainter::paintGuiButtons(Vector2 pointerPosition, bool pointerDown) {
    ImDrawList& dl = *ImGui::GetForegroundDrawList();
    const float u = hintScale(width_, height_);
    for (const gui::DrawnButton& button : gui::drawnButtons()) {
        const Vector2 p0{button.rect.x, button.rect.y};
        const Vector2 p1{button.rect.xMax(), button.rect.yMax()};
        const bool over = button.rect.contains(pointerPosition);
        const Color base{0.28f, 0.3f, 0.36f, 0.92f};
        // A held pointer darkens a button only while it is over it.
        const Color color = over ? (pointerDown ? shade(base, 0.8f) : lighten(base, 0.15f)) : base;
        fillRounded(dl, ImVec2(p0.x, p0.y), ImVec2(p1.x, p1.y), 6 * u, toImColor(color, 1));
        ImFont* font = cache_->regular[0];
        // Text takes at most 60 percent of the height: a button 20 pixels high gets size 12 or
        // less. The width is not considered.
        const float size = std::min(18 * u, (p1.y - p0.y) * 0.6f);
        const ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, 0, button.label.c_str());
        dl.AddText(font, size, ImVec2((p0.x + p1.x - ts.x) / 2, (p0.y + p1.y - ts.y) / 2),
                   IM_COL32_WHITE, button.label.c_str());
    }
}

void UiPainter::paintHint(const std::string& text, float alpha) {
    if (text.empty() || alpha <= 0) return;
    ImDrawList& dl = *ImGui::GetForegroundDrawList();
    const float u = hintScale(width_, height_);
    ImFont* font = cache_->regular[1];
    const float size = 22 * u;
    const ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const ImVec2 centre(display.x / 2, display.y - 36 * u); // between the stick and the buttons
    const ImVec2 pad(18 * u, 10 * u);
    // The box is the text plus padding on each side: at scale 1 one line gives 22 + 20 = 42
    // pixels, ending 15 above the bottom of the window.
    fillRounded(dl, ImVec2(centre.x - ts.x / 2 - pad.x, centre.y - ts.y / 2 - pad.y),
                ImVec2(centre.x + ts.x / 2 + pad.x, centre.y + ts.y / 2 + pad.y), 14 * u,
                toImColor({0.1f, 0.12f, 0.18f, 0.75f}, alpha));
    dl.AddText(font, size, ImVec2(centre.x - ts.x / 2, centre.y - ts.y / 2),
               toImColor({1, 1, 1, 1}, alpha), text.c_str());
}

} // namespace platform::desktop
