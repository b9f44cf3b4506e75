/*
 * Runs the main menu: onStart fills in missing preferences and dresses the hero, onFrame polls the
 * back key and the coin balance, and the remaining methods answer buttons. The balance is read
 * from the preferences every frame, so a purchase or a reward made elsewhere in the menu appears
 * without any notification. The ways into the selection scenes click and ask for an interstitial
 * before the scene loads.
 */
#include "game/menus/MainMenu.h"

#include <charconv>

#include "game/ads/QuarnAdHandler.h"
#include "game/state/GameConstants.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/App.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Input.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Prefs.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/render3d/SkinnedMeshRenderer.h"
#include "platform/engine/ui/Text.h"
#include "platform/services/OpenAddress.h"

namespace sky {

SKY_REGISTER(MainMenu)

namespace {

using GC = GameConstants;

}  // namespace

void MainMenu::reflect(Reflector<MainMenu>& r) {
    using M = MainMenu;
    r.field("btnSound", &M::btnSound)
        .field("exitPanel", &M::exitPanel)
        .field("mainMenuPanel", &M::mainMenuPanel)
        .field("costumesPanel", &M::costumesPanel)
        .field("powersPanel", &M::powersPanel)
        .field("loading", &M::loading)
        .field("playerCurrency", &M::playerCurrency)
        .field("player", &M::player)
        .field("playerMaterials", &M::playerMaterials)
        .method("toModeSelection", &M::toModeSelection)
        .method("mode", &M::mode)
        .method("toLevelSelection", &M::toLevelSelection)
        .method("toVehicleSelection", &M::toVehicleSelection)
        .method("RateUs", &M::RateUs)
        .method("MoreApps", &M::MoreApps)
        .method("toggleExitScreen", &M::toggleExitScreen)
        .method("YesExit", &M::YesExit)
        .method("NoResumePlay", &M::NoResumePlay)
        .method("showPanels", &M::showPanels)
        .method("setActiveMaterial", &M::setActiveMaterial);
}

void MainMenu::onStart() {
    Time::setTimeScale(1);
    // Left unsaved on purpose: the next save of any writer, or an orderly quit, commits them.
    if (!Prefs::hasKey(GC::unlockedLevels)) Prefs::setInt(GC::unlockedLevels, 1);
    // Written only when the key is missing, so an existing balance survives each visit to the
    // menu.
    if (!Prefs::hasKey(GC::currency)) Prefs::setInt(GC::currency, 0);
    setActiveMaterial();
}

void MainMenu::onFrame() {
    // The key always passes 1, so pressing it again leaves the panel open; NoResumePlay is the way
    // back.
    if (Input::getKeyUp(Key::Escape)) toggleExitScreen(1);
    Text* t = playerCurrency.get();
    if (!t) return;
    // Formatted only when the balance changes.
    const int64_t balance = Prefs::getInt(GC::currency, 0);
    // shownCurrency_ starts at -1, so a balance of 0 still gets written the first time.
    if (balance == shownCurrency_) return;
    // The longest 64-bit value takes 20 characters with its sign, so to_chars cannot run out of
    // room. It writes no terminating zero, which is why the length comes from the returned
    // pointer.
    char buf[24];
    const auto end = std::to_chars(buf, buf + sizeof buf, balance).ptr;
    const std::string_view coins(buf, end - buf);
    if (t->text != coins) t->text.assign(coins);
    shownCurrency_ = balance;
}

void MainMenu::click() {
    if (AudioSource* a = btnSound.get()) a->play();
}

void MainMenu::toModeSelection() {
    click();
    setActive(loading, true);
    QuarnAdHandler::showPlayButtonInterstitial();
    // The load waits 2.5 seconds in mode() while the overlay stays up. toLevelSelection and
    // toVehicleSelection load directly and show no overlay.
    invoke(&MainMenu::mode, kModeDelay);
}

void MainMenu::mode() {
    Engine::loadScene(GC::kModeSelection);
}

void MainMenu::toLevelSelection() {
    click();
    QuarnAdHandler::showPlayButtonInterstitial();
    Engine::loadScene(GC::kLevelSelection);
}

void MainMenu::toVehicleSelection() {
    click();
    QuarnAdHandler::showPlayButtonInterstitial();
    Engine::loadScene(GC::kVehicleSelection);
}

void MainMenu::RateUs() {
    click();
    OpenAddress::open(GC::rateUsLink);
}

void MainMenu::MoreApps() {
    click();
    OpenAddress::open(GC::moreAppsLink);
}

// Panel and hero are set to opposite states, so the model is hidden while the exit question is up.
// 1 opens; any other value closes.
void MainMenu::toggleExitScreen(int val) {
    setActive(exitPanel, val == 1);
    setActive(player, val != 1);
}

void MainMenu::YesExit() {
    App::quit();
}

void MainMenu::NoResumePlay() {
    toggleExitScreen(0);
}

// 2 shows the costumes and 3 the powers; any other value returns to the main buttons. The three
// conditions exclude each other, so one panel at most is on.
void MainMenu::showPanels(int val) {
    setActive(mainMenuPanel, val != 2 && val != 3);
    setActive(costumesPanel, val == 2);
    setActive(powersPanel, val == 3);
}

void MainMenu::setActiveMaterial() {
    Object* p = player.get();
    if (!p) return;
    auto* body = p->getComponentInChildren<SkinnedMeshRenderer>(true);
    const int k = GC::activeCharacter - 1;
    // Without a mesh, or with a costume number outside the list, the hero keeps its look. Costume
    // 2 reads entry 1.
    if (!body || k < 0 || k >= static_cast<int>(playerMaterials.size())) return;
    std::vector<std::string> names = body->materialNames();
    // An empty list gets one entry first, so that index 0 exists. Names in higher slots are passed
    // back unchanged.
    if (names.empty()) names.emplace_back();
    names[0] = playerMaterials[k];
    body->setMaterialNames(std::move(names));
}

}  // namespace sky
