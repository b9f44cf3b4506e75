/*
 * Opens an SDL window with an OpenGL 3.3 core context, puts Dear ImGui on top and carries finished
 * frames to the screen or into a PNG. The window, the context and the ImGui flag are gained in
 * that order by open() and given up in reverse by close(), which the destructor and the later
 * failures inside open() share. A frame runs beginFrame(), the caller's drawing, renderImGui() and
 * present(); screenshot() belongs between the last two because it reads the back buffer. The
 * viewport and the picture both take their measure from size().
 */
#include "platform/window/Window.h"

#include <SDL.h>

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace sky {

Window::~Window() {
    close();
}

bool Window::open(const Options& o, std::string& error) {
    // Without any display to reach, asking SDL would only have its Wayland probe complain about
    // XDG_RUNTIME_DIR before finding nothing.
    auto set = [](const char* v) {
        const char* e = std::getenv(v);
        // A variable that is set but empty counts as unset.
        return e && *e;
    };
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
        error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return false;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        SDL_Quit();
        return false;
    }
    // Drivers that show nobody anything are no display for a player.
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL returns null when no driver is running, and a std::string must not be built from null.
    const std::string name = driver ? driver : "";
    if (name.empty() || name == "offscreen" || name == "dummy" || name == "evdev") {
        error = "no display (video driver '" + name + "')";
        SDL_Quit();
        return false;
    }
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches come as touches; the mouse stays the mouse
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The attributes have to be set before the window is created, since SDL picks its pixel format
    // from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                               o.height, flags);
    if (!window_) {
        // The message is copied before close(), whose SDL calls could replace it.
        error = std::string("no window: ") + SDL_GetError();
        close();
        return false;
    }
    gl_ = SDL_GL_CreateContext(window_);
    if (!gl_) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, gl_);
    // The swap interval belongs to the current context, so this follows SDL_GL_MakeCurrent.
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini beside the player's files
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(window_, gl_);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    // Set only once both backends run; close() and the event methods rely on it to leave ImGui
    // alone before that.
    imgui_ = true;
    return true;
}

void Window::close() {
    // The backends go before the ImGui context they are attached to, and all of it before the GL
    // context that holds their textures and shaders.
    if (imgui_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        imgui_ = false;
    }
    if (gl_) SDL_GL_DeleteContext(gl_);
    gl_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_Quit();
}

Vec2 Window::size() const {
    int w = 0, h = 0;
    // With no window, or a drawable of zero size, the result is 1 x 1, so callers may divide by
    // it.
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return Vec2(std::max(w, 1), std::max(h, 1));
}

bool Window::passToImGui(const SDL_Event& e) const {
    return imgui_ && ImGui_ImplSDL2_ProcessEvent(&e);
}

bool Window::imguiWantsPointer() const {
    return imgui_ && ImGui::GetIO().WantCaptureMouse;
}

bool Window::imguiWantsKeyboard() const {
    return imgui_ && ImGui::GetIO().WantCaptureKeyboard;
}

void Window::toggleFullscreen() {
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Window::beginFrame() {
    // Both backends must hand over display size, time and input before ImGui::NewFrame() uses
    // them.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    const Vec2 s = size();
    glViewport(0, 0, static_cast<GLsizei>(s.x), static_cast<GLsizei>(s.y));
}

void Window::renderImGui() {
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void Window::present() {
    SDL_GL_SwapWindow(window_);
}

bool Window::screenshot(const std::string& path, std::string& error, int* colours) {
    const Vec2 s = size();
    const int w = static_cast<int>(s.x), h = static_cast<int>(s.y);
    pixels_.resize(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    // OpenGL's rows run bottom up; PNG's top down.
    const size_t row = static_cast<size_t>(w) * 4;
    std::vector<unsigned char> tmp(row);
    // Swaps rows in pairs from the outside in. With h = 5, rows 0 and 4 then 1 and 3 change
    // places, and row 2 stays.
    for (int y = 0; y < h / 2; ++y) {
        unsigned char* a = pixels_.data() + row * y;
        unsigned char* b = pixels_.data() + row * (h - 1 - y);
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    // Blending can leave any alpha in the back buffer; forcing it to opaque keeps the PNG from
    // showing see-through patches.
    for (size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;
    if (colours) {
        std::unordered_set<uint32_t> seen;
        // Looks at every seventh pixel both ways: 1280 x 720 gives 183 x 103 = 18849 samples.
        // Alpha is left out of the key.
        for (int y = 0; y < h; y += 7)
            for (int x = 0; x < w; x += 7) {
                const unsigned char* p = pixels_.data() + row * y + x * 4;
                seen.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
            }
        *colours = static_cast<int>(seen.size());
    }
    if (!stbi_write_png(path.c_str(), w, h, 4, pixels_.data(), static_cast<int>(row))) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace sky
