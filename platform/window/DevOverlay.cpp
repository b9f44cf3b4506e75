/*
 * Shows a developer window with frame times, counts for the current scene and a console line with
 * its history. noteFrame() fills a ring of frame times whether or not the window is open; draw()
 * summarises and plots that ring, then hands an entered line to the console and appends the reply
 * to the history.
 */
#include "platform/window/DevOverlay.h"

#include <imgui.h>

#include <algorithm>

#include "platform/console/Console.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/physics/PhysicsWorld.h"

namespace sky {

void DevOverlay::noteFrame(double seconds) {
    // `next_` is the slot to overwrite, which makes it the oldest entry once the ring has filled.
    frameMs_[next_] = static_cast<float>(seconds * 1000.0);
    next_ = (next_ + 1) % static_cast<int>(frameMs_.size());
}

void DevOverlay::draw(const Scene* scene, int primitivesDrawn, int drawCalls, int culled) {
    if (!open) return;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(std::max(display.x - 540.f, 0.f), 20), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(520, 420), ImGuiCond_FirstUseEver);
    // False when the window is collapsed; ImGui wants End() even then.
    if (!ImGui::Begin("Developer", &open)) {
        ImGui::End();
        return;
    }
    float sum = 0, worst = 0;
    for (float ms : frameMs_) sum += ms, worst = std::max(worst, ms);
    // The rate comes from the mean time, so an average of 20 ms reads as 50 fps.
    const float avg = sum / frameMs_.size();
    ImGui::Text("frame %.2f ms (%.0f fps), worst %.2f ms", avg, avg > 0 ? 1000.f / avg : 0.f, worst);
    // Passing `next_` as the offset plots from oldest to newest. The fixed range of 0 to 50 ms
    // keeps the height of a spike comparable from frame to frame.
    ImGui::PlotLines("##frames", frameMs_.data(), static_cast<int>(frameMs_.size()), next_, nullptr, 0.f,
                     50.f, ImVec2(-1, 40));
    if (scene) {
        ImGui::Text("scene %s: %zu objects, %d primitives drawn in %d calls, %d culled",
                    scene->name().c_str(), scene->objectCount(), primitivesDrawn, drawCalls, culled);
        if (const PhysicsWorld* pw = scene->findSystem<PhysicsWorld>())
            ImGui::Text("physics: %zu bodies, %zu colliders, %zu contacts", pw->bodyCount(),
                        pw->colliderCount(), pw->openContactCount());
        else
            ImGui::TextUnformatted("physics: none in this scene");
        ImGui::Text("scripts: %zu frame hooks, %zu delayed calls, %zu routines", scene->frameHookCount(),
                    scene->pendingInvokes(), scene->runningRoutines());
    }
    ImGui::Separator();
    // Keeps one row free below the log for the input field; the negative height means "all but
    // this much".
    const float footer = ImGui::GetFrameHeightWithSpacing();
    ImGui::BeginChild("##log", ImVec2(0, -footer), false, ImGuiWindowFlags_HorizontalScrollbar);
    for (const std::string& line : history_) ImGui::TextUnformatted(line.c_str());
    // Follows new lines only while the view is at the bottom, so scrolling up to read is not
    // undone.
    if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.f);
    ImGui::EndChild();
    // Applies to the next widget, so it must stay directly before InputText. Enter ends editing,
    // and `focus_` gives the field back its focus a frame later.
    if (focus_) ImGui::SetKeyboardFocusHere();
    focus_ = false;
    if (ImGui::InputText("console", input_, sizeof input_, ImGuiInputTextFlags_EnterReturnsTrue)) {
        history_.push_back(std::string("> ") + input_);
        Console::Reply r = console_.execute(input_);
        if (!r.ok)
            history_.push_back("error: " + r.text);
        else if (!r.text.empty())
            history_.push_back(r.text);
        // Drops the oldest 100 lines at once, so 501 become 401 and the costly erase at the front
        // stays rare.
        if (history_.size() > 500) history_.erase(history_.begin(), history_.begin() + 100);
        input_[0] = '\0';
        focus_ = true;
    }
    ImGui::End();
}

}  // namespace sky
