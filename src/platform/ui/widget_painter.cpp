/*
 * Draws the scene's widgets as one ImGui frame and feeds SDL input to them. Init makes the ImGui
 * context, the GL programs and the first font atlas, and Draw does nothing until it has succeeded.
 * HandleEvent passes mouse and finger events to the shared WidgetPointer, which DrawTree later
 * asks how each button should look; it also stores the raw mouse state that Draw hands to ImGui
 * for the developer overlay. Draw walks the object tree from its roots, adds the overlays and
 * renders the lists last, while an error screen replaces all of that.
 */
#include "platform/ui/widget_painter.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <map>

#include "platform/desktop/gl.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui/font_bank.h"
#include "platform/ui/layout.h"
#include "platform/ui/minimap.h"
#include "platform/ui/painter_overlays.h"
#include "platform/ui/text_fit.h"
#include "platform/ui/texture_cache.h"
#include "platform/ui/widget_draw.h"
#include "platform/ui/widget_gl.h"
#include "platform/ui/widget_pointer.h"
#include "platform/ui/widget_tree.h"
#include "platform/ui/widgets.h"

namespace qs {

// Owns the ImGui context and the font texture. ImGui works on one global current context, so the
// entry points that use it set this one first.
struct WidgetPainter::Impl {
    ImGuiContext* context = nullptr;
    // Set once the GL programs are built; until then Draw returns at once and the destructor makes
    // no GL calls of its own.
    bool glReady = false;
    unsigned fontTexture = 0;
    WidgetGl gl;
    FontBank fonts;
    TextureCache textures;
    WidgetStyle style;
    WidgetPointer pointer;
    // Counts the calls of Draw that get past its checks; Init bakes the fonts at 0.
    long frame = 0;
    std::map<SDL_FingerID, int> fingers;  // finger -> pointer number
    // Starts at 1 because FingerPointer answers 0 for a finger it does not know.
    int nextFinger = 1;
    bool helpShown = false;
    std::vector<HelpLine> helpLines;
    bool developerShown = false;
    DeveloperStats stats;
    std::optional<ErrorScreen> errorScreen;
    FrameHistory history;
    // The developer overlay's mouse (ImGui's own input).
    glm::vec2 mouse{-1.0f};
    bool mouseButtons[3] = {false, false, false};
    // Wheel steps added up since the last Draw.
    float wheel = 0.0f;

    // Once glReady is set, the GL context must still be current here for glDeleteTextures. This
    // body runs before the members are destroyed, so the ImGui context goes before fonts, textures
    // and gl.
    ~Impl() {
        if (context == nullptr) {
            return;
        }
        ImGui::SetCurrentContext(context);
        if (glReady) {
            if (fontTexture != 0) {
                glDeleteTextures(1, &fontTexture);
            }
            ImGui::GetIO().Fonts->SetTexID(nullptr);
        }
        ImGui::DestroyContext(context);
    }

    // Does its work once. HandleEvent calls it as well as Init, so an event that comes before Init
    // still finds a context.
    void MakeContext() {
        if (context != nullptr) {
            return;
        }
        context = ImGui::CreateContext();
        ImGui::SetCurrentContext(context);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;  // nothing written beside the game
        io.LogFilename = nullptr;
        ImGui::StyleColorsDark();
        ImGuiStyle& s = ImGui::GetStyle();
        s.WindowRounding = 8.0f;
        s.CircleTessellationMaxError = 0.5f;  // pixels; fewer triangles for the software renderer
        s.WindowBorderSize = 0.0f;
        s.Colors[ImGuiCol_WindowBg].w = 0.88f;
    }

    // Bakes the sizes the last frame wanted and uploads the atlas: one channel, read as white with
    // coverage for alpha (on OpenGL ES, which WebGL2 cannot swizzle, four channels of that white).
    void BakeFonts() {
        ImGuiIO& io = ImGui::GetIO();
        // On false, the texture and its id stay as they are.
        if (!fonts.Bake(*io.Fonts, frame)) {
            return;
        }
        io.FontDefault = fonts.Overlay();
        unsigned char* pixels = nullptr;
        int w = 0;
        int h = 0;
        const bool es = GlIsEs();
        if (es) {
            io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        } else {
            io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
        }
        const DriverAllocationsIgnored driverWork;
        // The texture name is made once; later bakes give it a new size and new pixels.
        if (fontTexture == 0) {
            glGenTextures(1, &fontTexture);
        }
        glBindTexture(GL_TEXTURE_2D, fontTexture);
        // The rows have no padding. With GL's default alignment of 4, one-byte pixels in a width
        // not divisible by 4 would come out skewed.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (es) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
        }
        // GL's default minifying filter expects mipmaps, and none are uploaded; without this the
        // texture would be incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        if (!es) {
            // Reads red as alpha and the other channels as 1: a coverage byte of 128 samples as
            // (1, 1, 1, 0.502), which the shader multiplies by the text's colour.
            const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
            glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        }
        // The id is the GL name cast to a pointer. WidgetGl::Render casts it back to bind it, and
        // compares it to find the commands that use the atlas.
        io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(fontTexture)));
        // The atlas keeps a copy of the font file for every size it baked (about 0.7 MB each); the glyphs
        // are in the texture now, and the next bake starts again from the bank's own copy.
        io.Fonts->ClearTexData();
        io.Fonts->ClearInputData();
    }

    // The order of the tests sets the precedence: disabled wins over pressed, and pressed over
    // hovered.
    WidgetState StateOf(const GameObject& object, bool interactable) const {
        if (!interactable) {
            return WidgetState::Disabled;
        }
        if (pointer.IsPressed(object)) {
            return WidgetState::Pressed;
        }
        return pointer.IsHovered(object) ? WidgetState::Hovered : WidgetState::Normal;
    }

    // `greyed`: the object lies on a button that cannot be pressed, and is drawn greyed with it (its
    // caption and icons as well as its box).
    void DrawTree(WidgetDrawer& drawer, const ScreenLayout& layout, const World& world, GameObject& object,
                  const WidgetBox& parent, const Affine2& visual, bool greyed = false) {
        // Returning here leaves out the children too.
        if (!object.activeSelf() || object.IsDestroyQueued()) {
            return;
        }
        // `box` is the laid-out place, `drawn` the same place with the shrink of pressed
        // ancestors. Children are laid out from `box`, so that a press does not move the layout or
        // count twice.
        const WidgetBox box = layout.Child(parent, object);
        WidgetBox drawn = box;
        drawn.toWindow = visual.Then(box.toWindow);
        Affine2 inner = visual;
        if (const auto* modal = object.GetComponent<ModalPanel>();
            modal != nullptr && modal->alpha > 0.0f && IsShownModal(object)) {
            // Everything drawn so far lies behind the panel: dimmed over the whole window.
            const ImVec2 display = ImGui::GetIO().DisplaySize;
            // Comes before the object's own image and children, which therefore stay undimmed
            // above it.
            drawer.Panel({0.0f, 0.0f}, {display.x, display.y},
                         glm::vec4(modal->color, std::min(modal->alpha, 1.0f)), 0.0f, false);
        }
        const auto* button = object.GetComponent<Button>();
        const bool buttonLive = button != nullptr && button->interactable && button->enabled();
        WidgetState state = greyed ? WidgetState::Disabled : WidgetState::Normal;
        // Under a greyed ancestor the button's own state is not asked, so a live button there
        // looks disabled too. Otherwise a disabled button starts the greying for its children.
        if (button != nullptr && !greyed) {
            state = StateOf(object, buttonLive);
            greyed = state == WidgetState::Disabled;
            // A button that answers a press it cannot act on (its refusal) still looks pressed.
            const bool refusing = !buttonLive && !button->onRefused.empty() && pointer.IsPressed(object);
            if (state == WidgetState::Pressed || refusing) {
                // Pressed: the button and all it holds a little smaller about its centre.
                const glm::vec2 c = drawn.CentreInWindow();
                // The last factor acts first: the centre moves to the origin, the scale applies,
                // and the centre moves back. At a scale of 0.94, a corner 100 pixels from the
                // centre ends 94 away.
                const Affine2 press = Affine2::Translate(c)
                                          .Then(Affine2::Scale(glm::vec2(style.pressScale)))
                                          .Then(Affine2::Translate(-c));
                // The centre came from a box that already had `visual` applied, so the press goes
                // on top of it. The children get `inner`, and shrink about the button's centre and
                // not their own.
                inner = press.Then(visual);
                drawn.toWindow = inner.Then(box.toWindow);
            }
        }
        // Guards only this object's own parts; the children are still walked.
        if (IsVisible(object)) {
            const auto* image = object.GetComponent<Image>();
            if (image != nullptr && image->enabled()) {
                // Such an image swaps only the disabled look for the normal one; hovering and
                // pressing still show.
                const bool ownColour = image->keepsColour && state == WidgetState::Disabled;
                drawer.DrawImage(drawn, *image, ownColour ? WidgetState::Normal : state);
            }
            if (const auto* slider = object.GetComponent<Slider>(); slider != nullptr && slider->enabled()) {
                drawer.DrawSlider(drawn, *slider, StateOf(object, slider->interactable));
            }
            if (const auto* map = object.GetComponent<MiniMap>(); map != nullptr && map->enabled()) {
                drawer.DrawMiniMap(drawn, *map, world, image != nullptr);
            }
            if (const auto* text = object.GetComponent<Text>(); text != nullptr && text->enabled()) {
                drawer.DrawText(drawn, *text, DrawsBold(object),
                                greyed ? WidgetState::Disabled : WidgetState::Normal);
            }
        }
        // Children come after their parent, in their stored order, so later ones cover earlier
        // ones.
        for (GameObject* child : object.children()) {
            DrawTree(drawer, layout, world, *child, box, inner, greyed);
        }
    }

    // The frame's draw lists into the current framebuffer.
    void Render() {
        // Ends the ImGui frame and builds the draw data; GetDrawData is valid only after it.
        ImGui::Render();
        const DriverAllocationsIgnored driverWork;
        const ImGuiIO& io = ImGui::GetIO();
        gl.Render(*ImGui::GetDrawData(), io.Fonts->TexID, io.Fonts->TexUvWhitePixel.x,
                  io.Fonts->TexUvWhitePixel.y);
    }

    // Gives each finger a pointer number. Only a finger going down passes make = true, so moves
    // and releases of a finger that no widget took get 0 and are left to the 3D view. Numbers are
    // not reused: the same finger touching twice gets 1, then 2.
    int FingerPointer(SDL_FingerID finger, bool make) {
        if (auto it = fingers.find(finger); it != fingers.end()) {
            return it->second;
        }
        if (!make) {
            return 0;
        }
        const int id = nextFinger++;
        fingers[finger] = id;
        return id;
    }
};

WidgetPainter::WidgetPainter() : m_impl(std::make_unique<Impl>()) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
WidgetPainter::~WidgetPainter() = default;

// Needs a current GL context. The ImGui context comes first because BakeFonts works on its atlas,
// and the fonts are loaded before they are baked. If the GL part fails, glReady stays false and
// Draw does nothing.
bool WidgetPainter::Init(const std::filesystem::path& assetsDir, std::string* error) {
    m_impl->MakeContext();
    ImGui::SetCurrentContext(m_impl->context);
    m_impl->textures.SetAssetsDir(assetsDir);
    m_impl->fonts.Load(assetsDir);
    {
        const DriverAllocationsIgnored driverWork;  // the driver compiles the programs
        std::string why;
        if (!m_impl->gl.Init(&why)) {
            *error = "the widget renderer could not start on this OpenGL: " + why;
            return false;
        }
    }
    m_impl->glReady = true;
    m_impl->BakeFonts();
    return true;
}

void WidgetPainter::SetHelp(bool shown, std::vector<HelpLine> lines) {
    m_impl->helpShown = shown;
    m_impl->helpLines = std::move(lines);
}

void WidgetPainter::SetDeveloperOverlay(bool shown, const DeveloperStats& stats) {
    m_impl->developerShown = shown;
    m_impl->stats = stats;
}

// Stores its own ErrorScreen and not the pointer; null brings the normal widgets back.
void WidgetPainter::SetErrorScreen(const ErrorScreen* screen) {
    if (screen == nullptr) {
        m_impl->errorScreen.reset();
    } else {
        m_impl->errorScreen = *screen;
    }
}

// Returns left, top, right and bottom in window pixels. A 1280 x 720 layout at scale 1 gives 520,
// 540, 760, 620. Draw passes this same box to DrawErrorScreen.
std::array<float, 4> WidgetPainter::ErrorScreenButton(int width, int height) {
    // 240 x 80 reference pixels, centred, its top three quarters of the way down.
    const ScreenLayout layout(width, height);
    const float s = layout.scale();
    const float cx = 0.5f * static_cast<float>(layout.width());
    const float top = 0.75f * static_cast<float>(layout.height());
    return {cx - 120.0f * s, top, cx + 120.0f * s, top + 80.0f * s};
}

namespace {

// An event's window coordinates in drawable pixels (they differ on high-density displays).
glm::vec2 ToPixels(Uint32 windowId, float x, float y, int width, int height) {
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    int w = 0;
    int h = 0;
    if (window != nullptr) {
        SDL_GetWindowSize(window, &w, &h);
    }
    // With the window gone or without a size, the coordinates are kept as they came, which also
    // avoids a division by zero.
    if (w <= 0 || h <= 0) {
        return {x, y};
    }
    // On an 800-wide window with 1600 drawable pixels, x = 300 becomes 600.
    return {x * static_cast<float>(width) / static_cast<float>(w),
            y * static_cast<float>(height) / static_cast<float>(h)};
}

}  // namespace

// True means that the widgets or the developer overlay took the event. The width and height are
// drawable pixels and must match those given to Draw, or the hit tests would not fit the picture.
bool WidgetPainter::HandleEvent(Engine& engine, const SDL_Event& event, int width, int height) {
    Impl& m = *m_impl;
    m.MakeContext();
    ImGui::SetCurrentContext(m.context);
    World& world = engine.world();
    const ScreenLayout layout(width, height);
    // The developer overlay's window takes the mouse while it is over it.
    const bool overlayHasMouse = m.developerShown && ImGui::GetIO().WantCaptureMouse;
    switch (event.type) {
        case SDL_MOUSEMOTION: {
            if (event.motion.which == SDL_TOUCH_MOUSEID) {
                return true;  // a finger's copy; the finger's own events count
            }
            const glm::vec2 p = ToPixels(event.motion.windowID, static_cast<float>(event.motion.x),
                                         static_cast<float>(event.motion.y), width, height);
            m.mouse = p;
            // While a press holds the mouse, its moves go to that press alone, even over the
            // overlay, and hovering is not updated.
            if (m.pointer.Holds(WidgetPointer::kMouse)) {
                return m.pointer.Move(world, layout, WidgetPointer::kMouse, p);
            }
            m.pointer.Hover(world, layout, p);
            return overlayHasMouse;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) {
                return true;
            }
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            const glm::vec2 p = ToPixels(event.button.windowID, static_cast<float>(event.button.x),
                                         static_cast<float>(event.button.y), width, height);
            m.mouse = p;
            // SDL counts buttons from 1, and side buttons have numbers above 3 that would fall
            // outside the array.
            if (event.button.button >= 1 && event.button.button <= 3) {
                m.mouseButtons[event.button.button - 1] = down;
            }
            // A press that a widget holds must still get its release over the overlay, or it would
            // not end.
            if (overlayHasMouse && !m.pointer.Holds(WidgetPointer::kMouse)) {
                return true;
            }
            if (event.button.button != SDL_BUTTON_LEFT) {
                // Other buttons press no widget, but a widget under them keeps them from the 3D view.
                return down && HitTest(world, layout, p).graphic != nullptr;
            }
            if (down) {
                return m.pointer.Down(world, layout, WidgetPointer::kMouse, p);
            }
            const bool taken = m.pointer.Up(world, layout, WidgetPointer::kMouse, p);
            // Moves during the press skipped hovering, so it is worked out again at the release
            // point.
            m.pointer.Hover(world, layout, p);
            return taken;
        }
        case SDL_MOUSEWHEEL:
            if (event.wheel.which == SDL_TOUCH_MOUSEID) {
                return true;
            }
            // Several wheel events may come between two Draws, so they are added up.
            m.wheel += static_cast<float>(event.wheel.y);
            // A negative x means that the mouse has left the window and nothing lies under it.
            return overlayHasMouse ||
                   (m.mouse.x >= 0.0f && HitTest(world, layout, m.mouse).graphic != nullptr);
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as 0..1 of the window, so they scale straight to drawable
            // pixels: 0.25 of 1600 is 400.
            const glm::vec2 p(event.tfinger.x * static_cast<float>(width),
                              event.tfinger.y * static_cast<float>(height));
            if (event.type == SDL_FINGERDOWN) {
                const int id = m.FingerPointer(event.tfinger.fingerId, true);
                const bool taken = m.pointer.Down(world, layout, id, p);
                if (!taken) {
                    m.fingers.erase(event.tfinger.fingerId);  // the 3D view's finger
                }
                return taken;
            }
            const int id = m.FingerPointer(event.tfinger.fingerId, false);
            if (id == 0) {
                return false;
            }
            if (event.type == SDL_FINGERMOTION) {
                return m.pointer.Move(world, layout, id, p);
            }
            // Forgotten at the release, so a later touch with the same SDL id gets a new number.
            m.fingers.erase(event.tfinger.fingerId);
            return m.pointer.Up(world, layout, id, p);
        }
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                event.window.event == SDL_WINDOWEVENT_HIDDEN ||
                event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                // The releases may not arrive after this, so held presses end here. With the map
                // cleared, later moves of those fingers get 0 and are ignored.
                m.pointer.CancelAll();
                m.fingers.clear();
            }
            if (event.window.event == SDL_WINDOWEVENT_LEAVE) {
                m.pointer.ClearHover();
                // Marks the mouse as absent, for the wheel test above and for Draw.
                m.mouse = glm::vec2(-1.0f);
            }
            return false;
        default:
            return false;
    }
}

void WidgetPainter::Draw(Engine& engine, int width, int height) {
    Impl& m = *m_impl;
    if (!m.glReady || width <= 0 || height <= 0) {
        return;
    }
    ImGui::SetCurrentContext(m.context);
    ++m.frame;
    // Must come before NewFrame, which needs a built atlas and locks it for the frame. The counter
    // is raised first, so the bake and the drawer see the same frame number.
    m.BakeFonts();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    // ImGui needs a frame time above zero, so a clock reading of 0 is passed on as 0.0001 seconds.
    io.DeltaTime = std::max(static_cast<float>(engine.clock().unscaledDeltaTime), 1.0e-4f);
    // ImGui takes -FLT_MAX as no mouse.
    io.MousePos = m.mouse.x >= 0.0f ? ImVec2(m.mouse.x, m.mouse.y) : ImVec2(-FLT_MAX, -FLT_MAX);
    for (int i = 0; i < 3; ++i) {
        io.MouseDown[i] = m.mouseButtons[i];
    }
    io.MouseWheel = m.wheel;
    // Cleared once handed over, or the same steps would scroll again in the next frame.
    m.wheel = 0.0f;
    ImGui::NewFrame();

    const ScreenLayout layout(width, height);
    m.textures.Prune(engine.images(), engine.clock().realTime);
    // ImGui draws the background list beneath its windows, so the widgets lie under the developer
    // overlay's window.
    WidgetDrawer drawer(*ImGui::GetBackgroundDrawList(), m.fonts, m.textures, engine.images(), m.style,
                        layout.scale(), m.frame);
    World& world = engine.world();
    // Still renders before returning, because the frame that NewFrame began has to be ended.
    if (m.errorScreen) {
        DrawErrorScreen(drawer, layout, *m.errorScreen, ErrorScreenButton(width, height));
        m.Render();
        return;
    }
    for (GameObject* root : RootsInDrawOrder(world)) {
        m.DrawTree(drawer, layout, world, *root, layout.Window(), Affine2{});
    }
    // Uses the same drawer after the tree, so the help covers the widgets.
    if (m.helpShown) {
        DrawHelpOverlay(drawer, layout, m.helpLines);
    }
    if (m.developerShown) {
        DeveloperOverlayInputs inputs;
        inputs.stats = m.stats;
        inputs.texturesLoaded = m.textures.Loaded();
        inputs.bakedBody = m.fonts.BakedSizes(false);
        inputs.bakedBold = m.fonts.BakedSizes(true);
        inputs.scale = layout.scale();
        DrawDeveloperOverlay(engine, inputs, m.history);
    }
    m.Render();
}

}  // namespace qs
