/*
 * Draws the simulated adverts from the state AdService reports at each call and passes button
 * presses back to it. The banner is painted straight onto the foreground list and its rectangle is
 * stored for onBanner(), while a full-screen advert is an ImGui window with real buttons. draw()
 * has to run inside an ImGui frame, and onBanner() answers from the latest draw().
 */
#include "platform/window/AdOverlay.h"

#include <imgui.h>

#include <algorithm>
#include <cstdint>

#include "platform/services/AdService.h"
#include "platform/window/SpriteSheet.h"

namespace sky {

namespace {

ImTextureID textureOf(const SpriteSheet::Sprite& s) {
    return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(s.texture));
}

}  // namespace

bool AdOverlay::draw(float width, float height, SpriteSheet& sprites) {
    // Assigned on every call, also when false, so onBanner() stops claiming taps as soon as the
    // banner is gone.
    bannerShown_ =
        AdService::bannerVisible() && !AdService::fullScreenShown();  // a full-screen advert hides it
    if (bannerShown_) {
        const float h = height * AdService::kBannerHeight;
        const float y = AdService::bannerPosition() == 0 ? 0.f : height - h;
        // Centres the strip: a width share of 0.8 in a 1000 pixel window would run from 100 to
        // 900.
        const float x0 = width * (1 - AdService::kBannerWidth) * 0.5f, x1 = width - x0;
        banner_[0] = x0, banner_[1] = y, banner_[2] = x1, banner_[3] = y + h;
        // This list lies over all ImGui windows but is not a window itself, so ImGui captures no
        // pointer for the banner.
        ImDrawList& dl = *ImGui::GetForegroundDrawList();
        dl.AddRectFilled(ImVec2(x0, y), ImVec2(x1, y + h), IM_COL32(250, 250, 250, 235));
        float textLeft = x0;
        if (const SpriteSheet::Sprite* s = sprites.find("AdBanner")) {
            // The picture keeps its shape at the strip's left; the words sit in the rest.
            const float w = std::min(h * s->width / std::max(s->height, 1), (x1 - x0) * 0.5f);
            dl.AddImage(textureOf(*s), ImVec2(x0, y), ImVec2(x0 + w, y + h));
            textLeft = x0 + w;
        }
        const char* text = "ADVERT BANNER";
        const ImVec2 ts = ImGui::CalcTextSize(text);
        dl.AddText(ImVec2(textLeft + (x1 - textLeft - ts.x) * 0.5f, y + (h - ts.y) * 0.5f),
                   IM_COL32(40, 40, 40, 255), text);
    }
    if (!AdService::fullScreenShown()) return false;

    const bool rewarded = AdService::shownKind() == AdService::Kind::Rewarded;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(width, height));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(20, 20, 28, 250));
    ImGui::Begin("##advert", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    if (const SpriteSheet::Sprite* s = sprites.find("AdFullScreen")) {
        // Height follows the picture's shape: in a 1000 pixel wide window a 400 by 200 sprite
        // becomes 500 by 250. The bottom edge is fixed at 38% of the height, just above the title
        // at 40%, so taller pictures grow upwards.
        const float w = width * 0.5f, h = w * s->height / std::max(s->width, 1);
        ImGui::GetWindowDrawList()->AddImage(textureOf(*s), ImVec2((width - w) * 0.5f, height * 0.38f - h),
                                             ImVec2((width + w) * 0.5f, height * 0.38f));
    }
    const char* title = rewarded ? "REWARDED VIDEO" : "ADVERT";
    ImGui::SetWindowFontScale(3.f);
    // Measured after the scale is set, because CalcTextSize uses the current font size; the other
    // order would put the title off centre.
    const ImVec2 ts = ImGui::CalcTextSize(title);
    ImGui::SetCursorPos(ImVec2((width - ts.x) * 0.5f, height * 0.4f));
    ImGui::TextUnformatted(title);
    ImGui::SetWindowFontScale(1.5f);
    const std::string& placement = AdService::shownPlacement();
    if (!placement.empty()) {
        const ImVec2 ps = ImGui::CalcTextSize(placement.c_str());
        ImGui::SetCursorPos(ImVec2((width - ps.x) * 0.5f, height * 0.4f + ts.y + 10));
        ImGui::TextUnformatted(placement.c_str());
    }
    ImGui::SetCursorPos(ImVec2(width - 140, 20));
    if (ImGui::Button("Close X", ImVec2(120, 48))) AdService::closeShown();
    if (rewarded) {
        ImGui::SetCursorPos(ImVec2(width * 0.5f - 160, height * 0.65f));
        if (ImGui::Button("Watch to the end", ImVec2(320, 60))) AdService::finishRewarded();
    }
    ImGui::SetWindowFontScale(1.f);
    ImGui::End();
    ImGui::PopStyleColor();
    // Still true in the frame a button closes the advert, so that same click does not reach the
    // game's widgets.
    return true;
}

}  // namespace sky
