// The machines' rules behind the menu: which machine fits a route, keeping an owned tractor
// selected, the shop's unlocking by completed routes, buying and selling, the five upgrades, the
// driver and the paint, and the machine lines the pages print.
#include <cstdio>

#include "core/ESettings.h"
#include "game/CMenu.h"
#include "game/MachineRules.h"
#include "game/MachineSkin.h"
#include "game/CProfileMgr.h"
#include "render/EFont.h"
#include "vehicles/Physics.h"
#include "world/CRoutesMgr.h"

using namespace MachineRules;

namespace {

// NextDriver cycles the driver through 0 to 4.
constexpr int kDrivers = 5;

void Save() { g_ProfileMgr.SaveProfile(static_cast<uint32_t>(g_ProfileMgr.m_iCurrentSlot)); }

// The range test comes first, so -1 or any other out-of-range slot reads as not owned without
// indexing m_bOwned.
bool Owned(int slot) { return slot >= 0 && slot < kMachines && CurrentProfile().m_bOwned[slot]; }

// A tractor the player may buy: drivable, a tractor, not owned yet (its class not considered).
bool Buyable(int slot) {
    const VehicleType* type = TypeOf(slot);
    return type && type->m_bTraktor && !Owned(slot);
}

// A machine is for sale when it is buyable and its class is opened by the leading count of
// completed routes; Buyable alone ignores the class.
bool ForSale(int slot) {
    return Buyable(slot) && ClassOpen(TypeOf(slot)->m_iKlasa, LeadingCompletedRoutes(CurrentProfile()));
}

// The selection and the current machine follow the slot; the profile is written only when the
// choice changes, so a page built on every visit never writes it.
void SelectMachine(CMenu& menu, int slot) {
    // The menu's copy is set on every call; only the profile's field decides whether the current
    // machine is rebuilt and saved.
    menu.m_iSelectedMachine = slot;
    if (CurrentProfile().m_iSelectedMachine == slot) return;
    CurrentProfile().m_iSelectedMachine = slot;
    g_ProfileMgr.UpdateCurrentMachine();
    Save();
}

// Returns null unless the selected slot has a type, and callers check for that before touching the
// record.
MachineRecord* SelectedRecord() {
    const int slot = CurrentProfile().m_iSelectedMachine;
    return TypeOf(slot) ? &CurrentProfile().m_Machines[slot] : nullptr;
}

// The price of an upgrade offer 1..5 and whether the selected machine may still take it.
struct UpgradeOffer {
    uint32_t price;
    bool open;
};

// Offers 1 and 2 are two levels of upgrade 1, and offers 4 and 5 are two levels of upgrade 3. The
// first of each pair is open only at level 0, the second while below 2, so m_iUpgrade3 == 1 closes
// offer 4 but leaves offer 5 open. Offer 3 has a single level.
UpgradeOffer Offer(int offer) {
    const int slot = CurrentProfile().m_iSelectedMachine;
    const MachineRecord* m = SelectedRecord();
    if (!m) return {0, false};
    const ProfileRecord& p = CurrentProfile();
    switch (offer) {
        case 1: return {p.m_uUpgrade1Price1[slot], m->m_iUpgrade1 == 0};
        case 2: return {p.m_uUpgrade1Price2[slot], m->m_iUpgrade1 < 2};
        case 3: return {p.m_uUpgrade2Price[slot], m->m_iUpgrade2 == 0};
        case 4: return {p.m_uUpgrade3Price1[slot], m->m_iUpgrade3 == 0};
        case 5: return {p.m_uUpgrade3Price2[slot], m->m_iUpgrade3 < 2};
        default: return {0, false};
    }
}

// Prints at size 20, centred on x 512.
void PrintCentred(const char* line, float y) {
    CMenu::Print(line, 512, y, CMenu::kPlainColour, 20, true);
}

}  // namespace

// ---- The machine for a route -------------------------------------------------------------------

bool CMenu::MachineFits(int slot, bool needTractor, bool needCombine, bool needLoader) const {
    // The need flags only filter. A combine or loader must also suit the current country whether
    // or not it was asked for, and ownership counts only when a tractor is needed, so an unowned
    // combine can fit.
    const VehicleType* type = TypeOf(slot);
    if (!type) return false;
    if ((needTractor && !type->m_bTraktor) || (needLoader && !type->m_bTur) || (needCombine && !type->m_bKombajn))
        return false;
    if (type->m_bKombajn && !CombineFitsCountry(*type, m_uCountry)) return false;
    if (type->m_bTur && !LoaderFitsCountry(*type, m_uCountry)) return false;
    return !needTractor || Owned(slot);
}

int CMenu::NextFittingSlot(int from, int step, bool needTractor, bool needCombine, bool needLoader) const {
    // With none selected the forward search starts at slot 0 and the backward one at slot 63.
    const int start = from >= 0 && from < kMachines ? from : (step > 0 ? -1 : 0);
    // Each slot is tried once; the last try, i == kMachines, lands on the start slot itself, so
    // the current machine is kept when nothing else fits.
    for (int i = 1; i <= kMachines; ++i) {
        // (-1 % kMachines) is -1 in C++, so kMachines is added and the modulo taken again to wrap
        // it to the last slot.
        const int slot = ((start + step * i) % kMachines + kMachines) % kMachines;
        if (MachineFits(slot, needTractor, needCombine, needLoader)) return slot;
    }
    // Returns -1 when no slot fits; StepMachine then leaves the selection alone.
    return -1;
}

void CMenu::StepMachine(int step, bool needTractor, bool needCombine, bool needLoader) {
    const int slot = NextFittingSlot(CurrentProfile().m_iSelectedMachine, step, needTractor, needCombine, needLoader);
    if (slot >= 0) SelectMachine(*this, slot);
}

void CMenu::NextMachine(bool needTractor, bool needCombine, bool needLoader) {
    StepMachine(1, needTractor, needCombine, needLoader);
}

void CMenu::PrevMachine(bool needTractor, bool needCombine, bool needLoader) {
    StepMachine(-1, needTractor, needCombine, needLoader);
}

// The needs are exclusive: a tractor takes precedence over a combine, and a combine over a loader.
// An out-of-range route needs nothing.
void CMenu::RouteNeeds(int route, bool& needTractor, bool& needCombine, bool& needLoader) const {
    needTractor = needCombine = needLoader = false;
    if (route < 0 || route >= g_RoutesMgr.m_iRouteCount) return;
    const RouteRecord& r = g_RoutesMgr.m_Routes[route];
    needTractor = r.m_bWithOpponents || r.m_bSlalom || r.m_bBaling || r.m_bPlanting || r.m_bPloughing ||
                  r.m_bGrassMowing || r.m_bSowing || r.m_bGrain;
    needCombine = !needTractor && r.m_bMowing;
    needLoader = !needTractor && !needCombine && r.m_bBaleCollecting;
}

// The search runs forward from the current slot, which is tried last. On a combine or loader
// route, another fitting machine after it is taken, and the current one stays only as the sole
// fit. A tractor route keeps a selected tractor.
int CMenu::MachineForRoute(int route, int from) const {
    const VehicleType* selected = TypeOf(from);
    if (!selected) return from;
    bool tractor, combine, loader;
    RouteNeeds(route, tractor, combine, loader);
    int slot = from;
    const auto stepTo = [&](bool t, bool c, bool l) {
        if (const int next = NextFittingSlot(slot, 1, t, c, l); next >= 0) slot = next;
    };
    if (combine) stepTo(false, true, false);
    else if (tractor && !selected->m_bTraktor) stepTo(true, false, false);
    else if (loader) stepTo(false, false, true);
    const VehicleType* now = TypeOf(slot);
    // A machine whose country flag does not match m_uCountry is stepped past once more, this time
    // with all of the route's needs.
    if (now && HasCountryFlag(*now) && !CountryFlag(*now, m_uCountry)) stepTo(tractor, combine, loader);
    return slot;
}

void CMenu::FitMachineToRoute() {
    const int selected = CurrentProfile().m_iSelectedMachine;
    if (TypeOf(selected)) SelectMachine(*this, MachineForRoute(m_iSelectedRoute, selected));
}

void CMenu::StepMachineForRoute(int step) {
    bool tractor, combine, loader;
    RouteNeeds(m_iSelectedRoute, tractor, combine, loader);
    StepMachine(step, tractor, combine, loader);
}

// Does nothing without a selected profile or when a tractor is already selected.
void CMenu::EnsureTractorSelected() {
    if (!g_ProfileMgr.m_bProfileSelected) return;
    const VehicleType* selected = TypeOf(CurrentProfile().m_iSelectedMachine);
    if (selected && selected->m_bTraktor) return;
    int choice = -1;
    // Takes the last owned tractor unless one of class m_uCountry comes first. With owned tractors
    // at slots 3 (class 1) and 9 (class 2), country 1 gives 3 and country 5 gives 9.
    for (int t = 0; t < kMachines; ++t) {
        const VehicleType* type = TypeOf(t);
        if (!type || !type->m_bTraktor || !Owned(t)) continue;
        choice = t;
        if (static_cast<uint32_t>(type->m_iKlasa) == m_uCountry) break;
    }
    // A profile without a tractor keeps "none" as it was saved; a combine or loader chosen for a
    // route is let go.
    const int current = CurrentProfile().m_iSelectedMachine;
    if (choice < 0 && (current < 0 || current >= kMachines)) return;
    SelectMachine(*this, choice);
}

bool CMenu::HasOwnedTractor() const {
    for (int t = 0; t < kMachines; ++t)
        if (Owned(t) && TypeOf(t) && TypeOf(t)->m_bTraktor) return true;
    return false;
}

bool CMenu::MayLeaveShop() const { return HasOwnedTractor() || !TypeOf(m_iShopIndex); }

bool CMenu::IsMachineForSale() const {
    for (int t = 0; t < kMachines; ++t)
        if (Buyable(t)) return true;
    return false;
}

// True when at most one tractor is open for sale while another buyable one waits for its class,
// for example one open and two closed, or none open and one closed.
bool CMenu::OthersNotOpenYet() const {
    int open = 0;
    bool closed = false;
    for (int t = 0; t < kMachines; ++t) {
        open += ForSale(t) ? 1 : 0;
        closed = closed || (Buyable(t) && !ForSale(t));
    }
    return open <= 1 && closed;
}

// ---- Shop and sale -----------------------------------------------------------------------------

void CMenu::StepShop(int step) {
    // Uses the same wrap as NextFittingSlot: a start of -1 searches forward from slot 0, and the
    // slot already shown is tried last.
    const int start = m_iShopIndex >= 0 && m_iShopIndex < kMachines ? m_iShopIndex : (step > 0 ? -1 : 0);
    for (int i = 1; i <= kMachines; ++i) {
        const int slot = ((start + step * i) % kMachines + kMachines) % kMachines;
        if (ForSale(slot)) {
            m_iShopIndex = slot;
            return;
        }
    }
    // Nothing to sell: the buy button has no machine to act on.
    m_iShopIndex = -1;
}

void CMenu::NextShopMachine() { StepShop(1); }

void CMenu::PrevShopMachine() { StepShop(-1); }

void CMenu::BuyShopMachine() {
    // ForSale is checked again, so a stale index or a class not yet open buys nothing.
    if (!ForSale(m_iShopIndex)) return;
    ProfileRecord& p = CurrentProfile();
    const int32_t price = static_cast<int32_t>(p.m_Machines[m_iShopIndex].m_uPrice);
    if (p.m_iMoney < price) return;
    g_ProfileMgr.AddMoney(-price);
    p.m_bOwned[m_iShopIndex] = 1;
    // The bought machine becomes the selection in both the profile and the menu.
    p.m_iSelectedMachine = m_iSelectedMachine = m_iShopIndex;
    g_ProfileMgr.UpdateCurrentMachine();
    ++p.m_Achievements.m_uMachinesBought;
    g_ProfileMgr.CountOwnedMachines();
    // The first machine's driver is set before the profile is written, so the file never holds
    // a driver that does not exist.
    if (static_cast<int32_t>(p.m_uDriver) < 0) p.m_uDriver = 0;
    Save();
    // An index of -1 makes the next NextShopMachine start its search from slot 0.
    m_iShopIndex = -1;
    ShowPage(40);
}

void CMenu::SellSelectedMachine() {
    ProfileRecord& p = CurrentProfile();
    const int slot = p.m_iSelectedMachine;
    // The last machine is never sold: a player always has one to drive.
    if (!Owned(slot) || p.m_uOwnedCount < 2) return;
    // The refund is half the price rounded down, the sum the sale page shows.
    g_ProfileMgr.AddMoney(static_cast<int32_t>(p.m_Machines[slot].m_uPrice / 2));
    p.m_bOwned[slot] = 0;
    // The guard keeps the unsigned count from wrapping below zero.
    if (p.m_Achievements.m_uMachinesBought > 0) --p.m_Achievements.m_uMachinesBought;
    int next = -1;
    // Selects the next owned slot after the sold one, wrapping. The last try returns to the sold
    // slot, which is no longer owned, so next stays -1 only when no other machine is owned.
    for (int i = 1; i <= kMachines && next < 0; ++i)
        if (Owned((slot + i) % kMachines)) next = (slot + i) % kMachines;
    p.m_iSelectedMachine = m_iSelectedMachine = next;
    g_ProfileMgr.CountOwnedMachines();
    g_ProfileMgr.UpdateCurrentMachine();
    Save();
    m_iShopIndex = -1;
    ShowPage(40);
}

// Changes the selection in the profile and the menu without saving it; with no owned machine, the
// selection stays as it was.
void CMenu::StepOwnedMachine(int step) {
    const int selected = CurrentProfile().m_iSelectedMachine;
    const int start = selected >= 0 && selected < kMachines ? selected : (step > 0 ? -1 : 0);
    for (int i = 1; i <= kMachines; ++i) {
        const int slot = ((start + step * i) % kMachines + kMachines) % kMachines;
        if (Owned(slot) && TypeOf(slot)) {
            CurrentProfile().m_iSelectedMachine = m_iSelectedMachine = slot;
            g_ProfileMgr.UpdateCurrentMachine();
            return;
        }
    }
}

// ---- Upgrades, driver, paint -------------------------------------------------------------------

bool CMenu::UpgradeOffered(int offer) const {
    const UpgradeOffer o = Offer(offer);
    // The price is widened to int64 before it is compared with the money.
    return o.open && CurrentProfile().m_iMoney >= static_cast<int64_t>(o.price);
}

void CMenu::BuyUpgrade(int offer) {
    if (!UpgradeOffered(offer)) return;
    // Never null here: Offer returns a closed offer when SelectedRecord has no record, so
    // UpgradeOffered fails first.
    MachineRecord& m = *SelectedRecord();
    // Offer is read before the level changes, so the charge is the price that was checked.
    g_ProfileMgr.AddMoney(-static_cast<int32_t>(Offer(offer).price));
    switch (offer) {
        case 1: m.m_iUpgrade1 = 1; break;
        case 2: m.m_iUpgrade1 = 2; break;
        case 3: m.m_iUpgrade2 = 1; break;
        case 4: m.m_iUpgrade3 = 1; break;
        // Only offer 5 reaches the default, since UpgradeOffered rejects numbers outside 1 to 5.
        default: m.m_iUpgrade3 = 2; break;
    }
    Save();
}

void CMenu::NextDriver() {
    ProfileRecord& p = CurrentProfile();
    p.m_uDriver = p.m_uDriver + 1 >= kDrivers ? 0 : p.m_uDriver + 1;
    // Every showcase machine gets the new driver, not only the selected one.
    for (EObjectSlot* machine : m_pShowcase)
        if (machine) g_Physics.CreateDriver(machine, p.m_uDriver, 0);
    Save();
}

void CMenu::NextSkin() {
    MachineRecord* m = SelectedRecord();
    if (!m) return;
    m->m_uSkin = NextSkinIndex(m->m_uSkin);
    // The showcase is indexed by the selected slot, which is valid because SelectedRecord found a
    // type for it.
    SetSkin(this, m_pShowcase[CurrentProfile().m_iSelectedMachine], static_cast<int>(m->m_uSkin), 0);
    Save();
}

// ---- Machine lines -----------------------------------------------------------------------------

void CMenu::DrawMachineLine() {
    // Draws nothing without a selected machine.
    const VehicleType* type = TypeOf(CurrentProfile().m_iSelectedMachine);
    if (!type) return;
    char line[256];
    MachineLine(*type, line, sizeof line);
    g_Font.Begin();
    PrintCentred(line, 180);
    g_Font.Flush();
}

void CMenu::DrawMachineStats() {
    const MachineRecord* m = SelectedRecord();
    if (!m) return;
    char line[256];
    g_Font.Begin();
    // The owned machines' page names the machine with its own line.
    if (m_uPage != 41) {
        // TypeOf is non-null here because SelectedRecord returned a record.
        MachineLine(*TypeOf(CurrentProfile().m_iSelectedMachine), line, sizeof line);
        PrintCentred(line, 80);
    }
    UpgradeLine(*m, line, sizeof line);
    PrintCentred(line, 110);
    g_Font.Flush();
}
