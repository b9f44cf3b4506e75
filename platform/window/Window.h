#pragma once
// Window: the SDL2 window with its OpenGL 3.3 core context and Dear ImGui on top. One per process; the
// play loop owns it. Pixels are the drawable's (top-left origin), which is also what Camera and the
// canvases are told.
#include <string>
#include <vector>

#include "platform/engine/core/Types.h"

struct SDL_Window;
union SDL_Event;

namespace sky {

class Window {
  public:
    struct Options {
        int width = 1280;
        int height = 720;
        bool fullscreen = false;
        bool vsync = true;  // off to time the frame's own work
        std::string title = "Skyhook";
    };

    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False with the reason when there is no display or no usable OpenGL 3.3 context.
    bool open(const Options& o, std::string& error);
    void close();
    bool isOpen() const { return window_ != nullptr; }

    Vec2 size() const;  // drawable pixels
    // ImGui sees every event first; the return says whether it wants the pointer or keyboard for itself.
    bool passToImGui(const SDL_Event& e) const;
    bool imguiWantsPointer() const;
    bool imguiWantsKeyboard() const;

    void toggleFullscreen();
    void beginFrame();  // ImGui's new frame; the 3D pass may draw after this
    void renderImGui();
    void present();
    // The current back buffer as a PNG (call after drawing, before present). `colours` tells how many
    // distinct colours a coarse sample of it holds, so a blank picture can be told from a scene.
    bool screenshot(const std::string& path, std::string& error, int* colours = nullptr);

  private:
    SDL_Window* window_ = nullptr;
    void* gl_ = nullptr;
    bool imgui_ = false;
    std::vector<unsigned char> pixels_;  // kept for the next screenshot
};

}  // namespace sky
