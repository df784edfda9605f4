#include "platform/desktop/UiPainter.h"

#include "platform/core/GameObject.h"
#include "platform/input/OnScreenControls.h"
#include "platform/ui/Button.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <imgui.h>

namespace platform::desktop {
namespace {

constexpr std::array<float, 3> kFontSizes = {18, 36, 72}; // pixels baked into the atlas
constexpr float kBoldFrom = 44;          // reference font sizes from here up are titles, in bold
constexpr float kCornerRadius = 16;      // reference units; friendly rounded buttons
constexpr float kFullScreenShare = 0.8f; // panels covering this much of a side stay square
constexpr float kShadowOffset = 4;       // reference units below a button its shadow falls
const char* const kFontDir = "/usr/share/fonts/truetype/dejavu/";

ImU32 toImColor(Color c, float alpha) {
    const auto channel = [](float v) {
        return static_cast<int>(std::clamp(v, 0.f, 1.f) * 255 + 0.5f);
    };
    return IM_COL32(channel(c.r), channel(c.g), channel(c.b), channel(c.a * alpha));
}

Color shade(Color c, float factor) {
    return {std::min(c.r * factor, 1.f), std::min(c.g * factor, 1.f), std::min(c.b * factor, 1.f),
            c.a};
}

Color lighten(Color c, float towardsWhite) {
    return {c.r + (1 - c.r) * towardsWhite, c.g + (1 - c.g) * towardsWhite,
            c.b + (1 - c.b) * towardsWhite, c.a};
}

} // namespace

ScreenMap ScreenMap::forWindow(int width, int height) {
    return {static_cast<float>(width) / ui::referenceWidth,
            static_cast<float>(height) / ui::referenceHeight};
}

struct UiPainter::Cache {
    struct Line {
        int begin = 0, end = 0;
        float width = 0;
    };
    // What painting an element needs, looked up once per object and kept while the element list
    // shows the same live object with the same components.
    struct Entry {
        Ref<GameObject> ref;
        const GameObject* object = nullptr;
        std::size_t componentCount = 0;
        const Image* image = nullptr;
        const Text* text = nullptr;
        const Selectable* selectable = nullptr;
        const Slider* slider = nullptr;
        const OnScreenStick* stick = nullptr;
        bool round = false;
        // The last text layout, redone when the text, its size or the wrap width change.
        std::string laidOut;
        float laidSize = -1, laidWrap = -1;
        std::vector<Line> lines;
    };
    std::vector<Entry> entries;
    std::array<ImFont*, kFontSizes.size()> regular{};
    std::array<ImFont*, kFontSizes.size()> bold{};
    int vertices = 0;
};

UiPainter::UiPainter() : context_(ImGui::CreateContext()), cache_(std::make_unique<Cache>()) {
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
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
    if (!std::filesystem::exists(regular) || !std::filesystem::exists(bold)) {
        warning = "DejaVu Sans is not installed (" + regular +
                  "); the UI uses a small built-in font. Install the fonts-dejavu-core package";
        ImFont* fallback = io.Fonts->AddFontDefault();
        cache_->regular.fill(fallback);
        cache_->bold.fill(fallback);
    } else {
        for (std::size_t i = 0; i < kFontSizes.size(); ++i) {
            cache_->regular[i] = io.Fonts->AddFontFromFileTTF(regular.c_str(), kFontSizes[i]);
            cache_->bold[i] = io.Fonts->AddFontFromFileTTF(bold.c_str(), kFontSizes[i]);
        }
    }
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
}

void UiPainter::begin(int width, int height, float dt) {
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    io.DeltaTime = dt > 0 ? dt : 1.f / 60.f;
    map_ = ScreenMap::forWindow(width, height);
    ImGui::NewFrame();
}

void UiPainter::end() {
    ImGui::Render();
    cache_->vertices = ImGui::GetDrawData()->TotalVtxCount;
}

int UiPainter::vertexCount() const {
    return cache_->vertices;
}

void UiPainter::paintElements(const std::vector<ui::Element>& elements,
                              const PointerLook& pointer) {
    ImDrawList& dl = *ImGui::GetBackgroundDrawList();
    Cache& cache = *cache_;
    if (cache.entries.size() < elements.size()) cache.entries.resize(elements.size());
    const float u = map_.uniform();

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
        if (e.alpha <= 0.002f) continue;
        const Vector2 p0 = map_.toScreen({e.rect.x, e.rect.y});
        const Vector2 p1 = map_.toScreen({e.rect.xMax(), e.rect.yMax()});
        const ImVec2 a(p0.x, p0.y), b(p1.x, p1.y);

        if (c.image && c.image->enabled() && c.image->color.a * e.alpha > 0.002f) {
            Color color = c.image->color;
            float alpha = e.alpha;
            const bool button = c.selectable && !c.slider;
            if (c.selectable && c.selectable->enabled() && !c.selectable->isInteractable()) {
                const float grey = (color.r + color.g + color.b) / 3;
                color = Color::lerp(color, {grey, grey, grey, color.a}, 0.7f);
                alpha *= 0.55f;
            } else if (button && pointer.pressed == e.object) {
                color = shade(color, 0.78f);
            } else if (button && pointer.hovered == e.object) {
                color = lighten(color, 0.15f);
            }
            const bool fullScreen = e.rect.width >= ui::referenceWidth * kFullScreenShare ||
                                    e.rect.height >= ui::referenceHeight * kFullScreenShare;
            const float radius = fullScreen ? 0 : std::min(kCornerRadius * u, (b.y - a.y) * 0.5f);
            const ImVec2 centre((a.x + b.x) / 2, (a.y + b.y) / 2);
            const float circle = std::min(b.x - a.x, b.y - a.y) / 2;
            if (button && color.a >= 0.99f) {
                const ImVec2 drop(0, kShadowOffset * u);
                const ImU32 shadow = toImColor({0, 0, 0, 0.25f}, alpha);
                if (c.round)
                    dl.AddCircleFilled(ImVec2(centre.x, centre.y + drop.y), circle, shadow, 48);
                else
                    dl.AddRectFilled(ImVec2(a.x, a.y + drop.y), ImVec2(b.x, b.y + drop.y), shadow,
                                     radius);
            }
            const float fill = c.image->fillAmount();
            if (c.slider) {
                // A track in the image's colour and the filled part in a brighter one.
                dl.AddRectFilled(a, b, toImColor(shade(color, 0.6f), alpha), radius);
                const float to = a.x + (b.x - a.x) * c.slider->normalizedValue();
                if (to > a.x + 1)
                    dl.AddRectFilled(a, ImVec2(to, b.y), toImColor(lighten(color, 0.35f), alpha),
                                     radius);
            } else if (c.round) {
                dl.AddCircleFilled(centre, circle, toImColor(color, alpha), 48);
                if (c.stick) {
                    dl.AddCircle(centre, circle - 2 * u, toImColor({1, 1, 1, 0.6f}, alpha), 48,
                                 3 * u);
                    dl.AddCircleFilled(centre, circle * 0.4f, toImColor({1, 1, 1, 0.55f}, alpha),
                                       32);
                }
            } else if (fill < 1) {
                if (fill > 0)
                    dl.AddRectFilled(a, ImVec2(a.x + (b.x - a.x) * fill, b.y),
                                     toImColor(color, alpha), radius);
            } else {
                dl.AddRectFilled(a, b, toImColor(color, alpha), radius);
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
    const float u = map_.uniform();
    const Vector2 ref = map_.toReference(pointerPosition);
    for (const gui::DrawnButton& button : gui::drawnButtons()) {
        const Vector2 p0 = map_.toScreen({button.rect.x, button.rect.y});
        const Vector2 p1 = map_.toScreen({button.rect.xMax(), button.rect.yMax()});
        const bool over = button.rect.contains(ref);
        const Color base{0.28f, 0.3f, 0.36f, 0.92f};
        const Color color = over ? (pointerDown ? shade(base, 0.8f) : lighten(base, 0.15f)) : base;
        dl.AddRectFilled(ImVec2(p0.x, p0.y), ImVec2(p1.x, p1.y), toImColor(color, 1), 6 * u);
        ImFont* font = cache_->regular[0];
        const float size = std::min(18 * u, (p1.y - p0.y) * 0.6f);
        const ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, 0, button.label.c_str());
        dl.AddText(font, size, ImVec2((p0.x + p1.x - ts.x) / 2, (p0.y + p1.y - ts.y) / 2),
                   IM_COL32_WHITE, button.label.c_str());
    }
}

void UiPainter::paintHint(const std::string& text, float alpha) {
    if (text.empty() || alpha <= 0) return;
    ImDrawList& dl = *ImGui::GetForegroundDrawList();
    const float u = map_.uniform();
    ImFont* font = cache_->regular[1];
    const float size = 22 * u;
    const ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const ImVec2 centre(display.x / 2, display.y - 36 * u); // between the stick and the buttons
    const ImVec2 pad(18 * u, 10 * u);
    dl.AddRectFilled(ImVec2(centre.x - ts.x / 2 - pad.x, centre.y - ts.y / 2 - pad.y),
                     ImVec2(centre.x + ts.x / 2 + pad.x, centre.y + ts.y / 2 + pad.y),
                     toImColor({0.1f, 0.12f, 0.18f, 0.75f}, alpha), 14 * u);
    dl.AddText(font, size, ImVec2(centre.x - ts.x / 2, centre.y - ts.y / 2),
               toImColor({1, 1, 1, 1}, alpha), text.c_str());
}

} // namespace platform::desktop
